// The order of term names within a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/when.hpp"

namespace zor {
namespace {

// Both names must be in the list, and the first place of a must not come after the first place of
// b. In A, B, A the pair B, A fails, because A is first found at 0 and B at 1.
TEST(Monot, FirstOccurrencesInListOrder) {
    const std::vector<std::string> abc{"A", "B", "C"};
    const std::vector<std::string> aba{"A", "B", "A"};
    const std::vector<std::string> terms{"s1", "s2"};
    struct Row {
        const std::vector<std::string>* list;
        std::string a, b;
        bool want;
    };
    const std::vector<std::string> empty;
    // Names match exactly, so "S1" and "s1 " are not found in terms.
    const std::vector<Row> rows = {
        {&empty, "A", "A", false}, {&abc, "A", "C", true},  {&abc, "C", "A", false},
        {&abc, "B", "B", true},    {&abc, "D", "A", false}, {&abc, "A", "D", false},
        {&aba, "B", "A", false},   {&aba, "A", "B", true},  {&terms, "S1", "s2", false},
        {&terms, "s1 ", "s2", false}, {&terms, "s1", "s2", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.a + " " + r.b);
        EXPECT_EQ(monot(*r.list, r.a, r.b), r.want);
    }
}

}  // namespace
}  // namespace zor
