// The small readers of the program-definition record and of a
// configuration record.
#include "model/hp.hpp"
#include "model/model_support.hpp"
#include "model/schema.hpp"
#include "model/set.hpp"

namespace zor {
namespace {

using testing::cat;

TEST(HpReaders, OutCredAndPrionamed) {
    HP hp;
    EXPECT_EQ(outCred(hp, 12), "12");
    EXPECT_EQ(outCred(hp, -4), "-4");
    EXPECT_EQ(outCred(hp, 0), "0");
    // The smallest value has no positive counterpart in 64 bits, so negating it before printing
    // would overflow.
    EXPECT_EQ(outCred(hp, INT64_MIN), "-9223372036854775808");
    hp.ctxpre = "#";
    hp.ctxpost = " cu";
    EXPECT_EQ(outCred(hp, 12), "#12 cu");

    EXPECT_TRUE(prionamed(hp).empty());
    Course c = cat("P1");
    CoursePred any([](const Course&) { return true; });
    // A course among the priorities contributes no name; only sets do.
    hp.priorities = {SymbolRef{&c}};
    EXPECT_TRUE(prionamed(hp).empty());
    hp.priorities = {SymbolRef{SetRef{"S1", any}}, SymbolRef{&c}, SymbolRef{SetRef{"S2", any}},
                     SymbolRef{SetRef{"S1", any}}};
    // The order of the list is kept and repeats stay: S1 appears twice, and the course between the
    // sets leaves no gap.
    EXPECT_EQ(prionamed(hp), (std::vector<std::string>{"S1", "S2", "S1"}));

    Schema s;
    s.schname = "Conf";
    s.schpriors = {"x"};
    EXPECT_EQ(schname(s), "Conf");
}

}  // namespace
}  // namespace zor
