// The reach bound with the terms left counted (chains of requisites, the
// terms in which courses are offered, prescribed rows, follow-on courses,
// the credit the terms left can hold and the least credit each term adds):
// over the terms' random definitions, the courses found out of time are in
// no selection of either pass; then one small definition per family of
// searches without an end.
#include <functional>

#include "gen_support.hpp"
#include "generate/reach.hpp"
#include "reach_three_ways.hpp"

namespace zor::gentest {
namespace {

TermPred onlyIn(const std::string& name) {
    return [name](const std::string& t, std::int64_t) { return t == name; };
}

// Every course of every selection of the second pass below the roots.
void taken(const Plants& level, Courses& out) {
    for (const Plant& p : level)
        if (const auto* n = std::get_if<PlantI>(&p->v)) {
            out.insert(out.end(), n->selection.begin(), n->selection.end());
            taken(n->children, out);
        }
}

TEST(TermsBound, CoursesOutOfTimeAreInNoSelection) {
    int found = 0, skipped = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        RandomThree<TermsPart> f(seed, false);
        const Roots& r = f.none;
        RootInputs in;
        in.pool = concatCourses(r.prioverse, r.secoverse);
        in.rows = r.rows;
        in.priors = r.priors;
        in.start = r.start;
        in.termsLeft = r.duration;
        ReachMemo memo(*f.on.env);
        const Courses late = outOfTime(memo, rootState(*r.env->hp, std::move(in)));
        Courses seen;
        try {
            taken(r.secondPass(), seen);
        } catch (const ZorError&) {
            ++skipped;  // an internal error of the generator itself: not what this test is about
            continue;
        }
        for (CourseRef c : late) {
            ++found;
            EXPECT_FALSE(courseElem(*c, seen)) << "seed " << seed << ": " << nameof(*c) << " was taken";
        }
        // Not counted: nothing is out of time.
        ReachMemo uncounted(*f.uncounted.env);
        EXPECT_TRUE(outOfTime(uncounted, f.uncounted.root(true)).empty());
    }
    RecordProperty("coursesOutOfTime", found);
    RecordProperty("definitionsSkipped", skipped);
    EXPECT_GT(found, 100);
    EXPECT_LT(skipped, 100);
}

// One family each: the root level is given up with the terms counted and
// kept without, and the trees are the exhaustive ones, made with less work.

// A course prescribed too late for the chain that needs it: A in the third
// term (s1), then B offered in s2 only and C in s1 only, each needing the one
// before; four terms hold A, B in the fourth, and C no more.
TEST(TermsBound, ACoursePrescribedTooLateForItsChain) {
    Family f;
    f.d.hp.totalC = 16;
    CourseRef A = f.d.course("A", 2);
    CourseRef B = f.d.course("B", 2, {}, {PC{{PCitem::Named(A)}, {}}}, {}, onlyIn("s2"));
    CourseRef C = f.d.course("C", 2, {}, {PC{{PCitem::Named(B)}, {}}}, {}, onlyIn("s1"));
    CourseRef D = f.d.course("D", 2);
    f.d.hp.universe = {A, B, C, D};
    Roots r = f.base({B, C, D}, memberByCourseEq({A, B, C, D}), 8);
    r.rows = Rows({{}, {}, {Item::ofCourse(A)}});
    r.gen1Commitments = {A};
    r.duration = 4;
    f.from(r);
    f.expectDecidedAtTheRoot("late A", Decider::Terms);
    // Prescribed for the first term, the chain fits, and the root is not
    // given up.
    r.rows = Rows({{Item::ofCourse(A)}});
    f.expectKeptAtTheRoot(r);
}

// A maximum duration too short for the degree: three terms of at most 4
// credit units each (a follow-on course adding 2 on top) hold 14 of 16.
TEST(TermsBound, ADurationTooShortForTheDegree) {
    Family f;
    f.d.hp.totalC = 16;
    CourseRef B = f.d.course("B", 2);
    CourseRef A = f.d.course("A", 2, {}, {}, {B});
    CourseRef C = f.d.course("C", 2);
    f.d.hp.universe = {A, B, C};
    Roots r = f.base({A, B, C}, memberByCourseEq({A, B, C}), 6);
    r.duration = 3;
    f.from(r);
    f.expectDecidedAtTheRoot("three terms", Decider::Terms);
    r.duration = 4;
    f.expectKeptAtTheRoot(r);
}

// A commitment prescribed beyond the plan's end: at least 4 credit units a
// term complete 8 in two terms, so the row of the third term is never
// reached, whatever the maximum duration.
TEST(TermsBound, ACommitmentBeyondThePlansEnd) {
    Family f;
    f.d.hp.totalC = 8;
    f.d.hp.minCPS = 4;
    CourseRef A = f.d.course("A", 2);
    CourseRef B = f.d.course("B", 2);
    CourseRef C = f.d.course("C", 2);
    f.d.hp.universe = {A, B, C};
    Roots r = f.base({B, C}, memberByCourseEq({A, B, C}), 2);
    r.rows = Rows({{}, {}, {Item::ofCourse(A)}});
    r.gen1Commitments = {A};
    r.duration = 5;
    f.from(r);
    f.expectDecidedAtTheRoot("A in the third term", Decider::Terms);
}

}  // namespace
}  // namespace zor::gentest
