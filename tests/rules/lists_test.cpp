// The list helpers of the rules: matching a term's row tests to its
// courses, subsequences, the shortfalls of partition sets and their sum, and
// the shown form of a credit list.
#include <string>
#include <vector>

#include "rules/lists.hpp"
#include "rules/rules_support.hpp"

namespace zor {
namespace {

using support::memberByCourseEq;
using testing::expectZorError;
using testing::World;

// Ordered matching of tests to distinct courses at increasing positions:
// giving every test the earliest course after the previous match decides
// the same question as trying every way. The order-free patfit below is
// what the second pass asks of a term's rows.
bool psinc(const std::vector<CoursePred>& tests, const Courses& cs) {
    std::size_t j = 0;
    for (const CoursePred& t : tests) {
        while (j < cs.size() && !t(*cs[j])) ++j;
        if (j == cs.size()) return false;
        ++j;
    }
    return true;
}

TEST(RowTests, OrderedMatchingAndPatterns) {
    World w;
    CourseRef a = w.cat("a", 2), b = w.cat("b", 2);
    CoursePred A = memberByCourseEq({a}), B = memberByCourseEq({b});
    EXPECT_TRUE(psinc({}, {}));
    EXPECT_FALSE(psinc({A}, {}));
    EXPECT_TRUE(psinc({A, B}, {a, b}));
    EXPECT_FALSE(psinc({A, B}, {b, a}));
    EXPECT_FALSE(psinc({A, A}, {a}));
    EXPECT_TRUE(psinc({A, A}, {a, a}));
    // patfit tries every ordering: a matching of tests to distinct courses.
    EXPECT_TRUE(patfit({A, B}, {}, {b, a}));
    CoursePred AB = memberByCourseEq({a, b});
    EXPECT_FALSE(patfit({AB, AB}, {}, {a}));
    EXPECT_TRUE(patfit({A, AB}, {}, {b, a}));
    EXPECT_FALSE(patfit({A}, {a}, {a}));  // a required course never meets a test
    EXPECT_TRUE(patfit({}, {a}, {}));
}

TEST(Helpers, SubseqShortfallsAndShownForms) {
    World w;
    CourseRef c = w.cat("c", 2), dd = w.cat("d", 2), e = w.cat("e", 2);
    EXPECT_TRUE(subseq({}, {}));
    EXPECT_FALSE(subseq({c}, {}));
    EXPECT_FALSE(subseq({c, c}, {c}));
    EXPECT_FALSE(subseq({dd, c}, {c, dd}));
    EXPECT_TRUE(subseq({c, dd}, {c, e, dd}));
    CourseRef n = w.nullc("NULL2", 2);
    EXPECT_FALSE(subseq({n}, {n}));

    std::vector<SetLimit> lims = {SetLimit{"A", {}, 12, 20}, SetLimit{"B", {}, 0, 4}, SetLimit{"A", {}, 99, 99}};
    EXPECT_EQ(tdiffsets({"A", "B", "A"}, lims, {3, 7, 0}), (std::vector<Credit>{9, 0, 9}));
    EXPECT_EQ(tdiffsets({"A"}, lims, {12, 0, 0}), (std::vector<Credit>{0}));
    EXPECT_TRUE(tdiffsets({}, {}, {}).empty());
    // The sum without the list: the same sums and the same errors.
    EXPECT_EQ(sumShortfalls({"A", "B", "A"}, lims, {3, 7, 0}), 18);
    EXPECT_EQ(sumShortfalls({"A"}, lims, {12, 0, 0}), 0);
    EXPECT_EQ(sumShortfalls({}, {}, {}), 0);
    for (bool summed : {false, true}) {
        auto call = [&](const std::vector<std::string>& names, const std::vector<SetLimit>& ls, const Totals& ts) {
            if (summed) sumShortfalls(names, ls, ts);
            else tdiffsets(names, ls, ts);
        };
        expectZorError([&] { call({"A"}, {}, {}); }, "(setlims hp,xsofars) exhausted in tdiffsets");
        // B lies beyond the shorter list of totals.
        expectZorError([&] { call({"B"}, lims, {1}); }, "can't find set/partitions name in tdiffsets");
    }
    EXPECT_EQ(showCredits({52, -1}), "[52,-1]");
}

}  // namespace
}  // namespace zor
