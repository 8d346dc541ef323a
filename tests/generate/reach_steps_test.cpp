// The credit steps and the room the degree's credit leaves, in the reach
// bound of the first pass: the steps themselves, checked against every
// value and every choice of the courses, and one small definition per
// family.
#include <random>
#include <string>

#include "gen_support.hpp"
#include "generate/reach.hpp"
#include "generate/steps.hpp"
#include "reach_three_ways.hpp"
#include "rules/demands.hpp"

namespace zor::gentest {
namespace {

// ---- the steps themselves ----

TEST(CreditSteps, OutOfStepAgainstEveryValue) {
    for (Credit step : {0, 1, 2, 3, -4, 5})
        for (Credit total = -7; total <= 7; ++total)
            for (Credit lo = -6; lo <= 6; ++lo)
                for (Credit hi : {lo - 1, lo, lo + 1, lo + 2, lo + 5, kUnlimited}) {
                    bool met = false;
                    if (step == 0) met = total >= lo && (hi == kUnlimited || total <= hi);
                    for (Credit v = lo; step != 0 && v <= (hi == kUnlimited ? lo + 10 : hi); ++v)
                        met = met || (v - total) % step == 0;
                    EXPECT_EQ(outOfStep(total, step, lo, hi), !met)
                        << total << " by " << step << " in " << lo << ".." << hi;
                }
    EXPECT_FALSE(outOfStep(kCreditMin, 3, kCreditMax - 2, kCreditMax));
    EXPECT_EQ(creditStep(0, -6), 6);
    EXPECT_EQ(creditStep(4, 6), 2);
    EXPECT_EQ(creditStep(0, 0), 0);
}

// Where the demands are found out of step, no choice of the addable
// courses (each at most once) after the courses done meets them all.
TEST(CreditSteps, DemandsOutOfStepHoldForNoChoice) {
    support::CourseStore store;
    int found = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const Credit credits[] = {1, 2, 2, 3, 4, 6, 0, -2};
        Courses done, addable;
        // Names made by append: g++ 12 warns, wrongly, on a literal plus a
        // temporary string in an optimised build.
        for (int i = 0, k = pick(3); i < k; ++i)
            done.push_back(store.course(std::string(1, 'D').append(std::to_string(i)), credits[pick(8)]));
        for (int i = 0, k = 1 + pick(6); i < k; ++i)
            addable.push_back(store.course(std::string(1, 'A').append(std::to_string(i)), credits[pick(8)]));
        Courses all = done;
        all.insert(all.end(), addable.begin(), addable.end());
        std::vector<CreditDemand> demands;
        for (int i = 0, k = 1 + pick(2); i < k; ++i) {
            Courses in;
            for (CourseRef c : all)
                if (pick(2) == 0) in.push_back(c);
            const Relation rel = pick(3) == 0 ? Relation::AtLeast : Relation::Equal;
            demands.push_back(CreditDemand{"S", support::memberByCourseEq(in), rel, static_cast<Credit>(pick(12))});
        }
        if (!demandsOutOfStep(demands, done, Addable{addable, {}, {}})) continue;
        ++found;
        for (std::uint32_t m = 0; m < (1U << addable.size()); ++m) {
            Courses list = done;
            for (std::size_t i = 0; i < addable.size(); ++i)
                if ((m >> i & 1U) != 0) list.push_back(addable[i]);
            EXPECT_FALSE(meetsDemands(demands, list)) << "seed " << seed;
        }
    }
    EXPECT_GT(found, 200);
}

// ---- one family each ----

// Prior study X, then A, B and C of 2 credit units and D in the pool, towards
// a core of exactly 8.
struct PriorThenCore {
    Credit total, prior, lastCourse;
    bool priorInCore;
    std::int64_t duration;
};
Roots priorThenCore(Family& f, const PriorThenCore& p) {
    f.d.hp.totalC = p.total;
    CourseRef X = f.d.course("X", p.prior);
    CourseRef A = f.d.course("A", 2), B = f.d.course("B", 2), C = f.d.course("C", 2);
    CourseRef D = f.d.course("D", p.lastCourse);
    f.d.hp.universe = {A, B, C, D};
    Courses core = {A, B, C, D};
    if (p.priorInCore) core.insert(core.begin(), X);
    Roots r = f.base({A, B, C, D}, memberByCourseEq(core), 8);
    r.priors = {X};
    r.duration = p.duration;
    f.from(r);
    return r;
}

// Prior study of 3 credit units in a core of exactly 8 that the rest can
// only fill in steps of 2: 3 + 2k is never 8.
TEST(StepsBound, AnOddPriorInAnEvenCore) {
    Family f;
    Roots r = priorThenCore(f, {.total = 12, .prior = 3, .lastCourse = 4, .priorInCore = true, .duration = 4});
    f.expectDecidedAtTheRoot("3 of 8", Decider::Steps);
    // With 4 of prior study the core can be completed.
    r.priors = {f.d.course("X", 4)};
    f.expectKeptAtTheRoot(r);
}

// A core of 8 when the degree takes only 6 more: the plan ends once its
// credit reaches the degree's, so the core is never completed, though its
// courses and the terms would hold it.
TEST(StepsBound, ACoreLargerThanTheCreditLeft) {
    Family f;
    priorThenCore(f, {.total = 10, .prior = 4, .lastCourse = 2, .priorInCore = false, .duration = 5});
    f.expectDecidedAtTheRoot("8 of 6 left", Decider::Steps);
}

// A follow-on course carries the last term past the degree's credit: 4
// more core credit after 2 of 5, A in the first term (credit 4) and B,
// which follows it, in the second (credit 6). The root stays.
TEST(StepsBound, AFollowOnCourseCarriesTheLastTermPastTheCredit) {
    Family f;
    f.d.hp.totalC = 5;
    f.d.hp.creditDelta = 1;
    CourseRef X = f.d.course("X", 2);
    CourseRef B = f.d.course("B", 2);
    CourseRef A = f.d.course("A", 2, {}, {}, {B});
    f.d.hp.universe = {A, B};
    Roots r = f.base({A}, memberByCourseEq({A, B}), 4);
    r.priors = {X};
    r.duration = 4;
    f.from(r);
    ASSERT_TRUE(endBelow(f.none.env, f.none.root(true)));
    ReachMemo memo(*f.on.env);
    EXPECT_FALSE(hopelessLevel(memo, *f.on.env->hp, f.on.root(true)));
    EXPECT_EQ(showPP(f.on.firstPass()), showPP(f.none.firstPass()));
}

}  // namespace
}  // namespace zor::gentest
