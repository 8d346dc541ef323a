// The completion rule's demand table against the rule written out as credit
// comparisons, on random course lists with prior study and blocks.
#include <gtest/gtest.h>

#include <random>

#include "definition/definition.hpp"
#include "rules/demands.hpp"
#include "support/courses.hpp"

namespace zor {
namespace {

// The rule as the degree states it, comparison by comparison.
bool rule0(const Courses& cs) {
    return setCredit(zorSet(7), cs) == 52 && setCredit(zorSet(8), cs) == 4 && setCredit(zorSet(9), cs) == 2 &&
           setCredit(zorSet(10), cs) == 2 && setCredit(zorSet(11), cs) == 2 && setCredit(zorSet(12), cs) == 4;
}
bool rule1(const Courses& cs) {
    return setCredit(zorSet(3), cs) == 12 && setCredit(zorSet(4), cs) >= 6 && setCredit(zorSet(5), cs) <= 4 &&
           setCredit(zorSet(6), cs) <= 4;
}
bool mainRule(const Courses& cs) { return setCredit(zorSet(2), cs) == 64 && rule0(cs) && rule1(cs); }

TEST(DemandTable, IsTheDefinitionsRule) {
    const HP& hp = programHP();
    ASSERT_TRUE(hp.demands.has_value());
    EXPECT_EQ(hp.demands->size(), programDemands().size());
    support::CourseStore store;
    // Blocks under every set name, of varied credit (negative and large included).
    Courses blocks;
    const Credit blockCredits[] = {2, 4, 6, -2, 12, 52};
    std::size_t k = 0;
    for (int set : zorSetNumbers())
        blocks.push_back(store.block(zorSetName(set), {}, blockCredits[k++ % std::size(blockCredits)]));
    const Courses& cat = programCatalogue();
    std::mt19937 rng(7);
    int rule0s = 0, rule1s = 0;
    for (int round = 0; round < 20000; ++round) {
        Courses cs;
        // Prior study first (pre-university subjects and blocks), then courses.
        for (CourseRef p : hp.preuniverse)
            if (rng() % 3 == 0) cs.push_back(p);
        for (CourseRef b : blocks)
            if (rng() % 8 == 0) cs.push_back(b);
        // Mostly the core, so that the exact demands are met now and then.
        for (CourseRef c : cat) {
            bool group = false;
            for (int g : {8, 9, 10, 11, 12}) group = group || zorSet(g)(*c);
            const unsigned percent = group ? 60u : zorSet(7)(*c) ? 97u : 10u;
            if (rng() % 100 < percent) cs.push_back(c);
        }
        std::shuffle(cs.begin(), cs.end(), rng);
        const bool want = mainRule(cs);
        ASSERT_EQ(zorRule_mainrule(cs), want) << round;
        ASSERT_EQ(meetsDemands(*hp.demands, cs), want) << round;
        ASSERT_EQ(hp.valid(cs), want) << round;
        ASSERT_EQ(zorRule_0(cs), rule0(cs)) << round;
        ASSERT_EQ(zorRule_1(cs), rule1(cs)) << round;
        rule0s += rule0(cs);
        rule1s += rule1(cs);
    }
    // Both verdicts of every rule occur.
    EXPECT_GT(rule0s, 0);
    EXPECT_LT(rule0s, 20000);
    EXPECT_GT(rule1s, 0);
    EXPECT_LT(rule1s, 20000);
}

}  // namespace
}  // namespace zor
