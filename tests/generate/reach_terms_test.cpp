// The reach bound with the terms left counted (chains of requisites, the
// terms in which courses are offered, prescribed rows, follow-on courses,
// the credit the terms left can hold and the least credit each term adds),
// over small random definitions: the first-pass trees are the same with the
// terms counted and not and with no bound at all, a level the bound gives up
// never has an end node at or below it, the terms do decide levels the rest
// of the bound leaves open, the courses found out of time are in no
// selection of either pass, and CTRL-C at every poll resumes exactly. Then
// one small definition per family of searches without an end.
#include <functional>
#include <iostream>
#include <random>

#include "gen_support.hpp"
#include "generate/reach.hpp"
#include "reach_three_ways.hpp"

namespace zor::gentest {
namespace {

TermPred onlyIn(const std::string& name) {
    return [name](const std::string& t, std::int64_t) { return t == name; };
}

struct RandomTimed : Three {
    Def d;
    Courses all;

    RandomTimed(unsigned seed, bool debug) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto some = [&](int i) { return all[static_cast<std::size_t>(pick(i))]; };
        const int n = 4 + pick(4);
        const Credit creditOf[] = {2, 2, 2, 2, 4, 0, -2};
        for (int i = 0; i < n; ++i) {
            Courses incs;
            if (i > 0 && pick(5) == 0) incs.push_back(some(i));
            // Mostly chains: a course needs an earlier one, now and then with
            // a co-requisite or another way in (a second course, or credit).
            std::vector<PC> pcs;
            if (i > 0 && pick(3) != 0) {
                PC a;
                a.pre.push_back(PCitem::Named(some(i)));
                if (pick(4) == 0) a.comp.push_back(PCitem::Named(some(i)));
                pcs.push_back(a);
                if (pick(4) == 0) {
                    PC b;
                    if (pick(2) == 0) b.pre.push_back(PCitem::Named(some(i)));
                    else b.pre.push_back(PCitem::CreditRuled([k = static_cast<Credit>(2 * pick(3))](const Courses& cs) {
                        return zor::credits(cs) >= k;
                    }));
                    pcs.push_back(b);
                }
            } else if (i > 0 && pick(4) == 0) {
                pcs.push_back(PC{{}, {PCitem::Named(some(i))}});  // a co-requisite alone
            }
            TermPred offered;
            switch (pick(6)) {
                case 0: offered = onlyIn("s1"); break;
                case 1: offered = onlyIn("s2"); break;
                case 2: offered = [](const std::string& t, std::int64_t y) { return t == "s1" && y % 2 == 0; }; break;
                default: break;
            }
            Courses nexts;
            if (i > 0 && pick(6) == 0) nexts.push_back(some(i));
            all.push_back(d.course(std::string(1, static_cast<char>('A' + i)), creditOf[pick(7)], incs, pcs, nexts,
                                   offered));
        }
        Courses members, others;
        for (CourseRef c : all) (pick(4) != 0 ? members : others).push_back(c);
        CoursePred inP = memberByCourseEq(members);
        d.hp.totalC = 6 + 2 * pick(4);
        d.hp.minCPS = 2 * pick(3);
        d.hp.universe = all;
        d.hp.priorities = {SymbolRef(SetRef{"P", inP})};
        d.hp.setlims = {SetLimit{"P", inP, static_cast<Credit>(2 * pick(5)), pick(2) == 0 ? kUnlimited : 8}};
        Roots r;
        r.env = makeEnv(d.share(), debug ? options({Options::Debug}) : options({}));
        for (CourseRef c : members)
            if (pick(5) != 0) r.prioverse.push_back(c);
        r.secoverse = others;
        r.secoverse.push_back(d.course("Z", 4));
        if (pick(4) == 0) r.priors = {some(n)};
        if (pick(3) == 0) r.gen1Commitments = {some(n)};
        r.duration = 1 + pick(5);
        if (pick(3) == 0) r.start = When{"s2", 2019};
        // Now and then a course prescribed late, or a placeholder taking room.
        if (pick(2) == 0) {
            std::vector<Row> rows(static_cast<std::size_t>(1 + pick(5)));
            rows.back().push_back(Item::ofCourse(some(n)));
            if (pick(3) == 0) rows[static_cast<std::size_t>(pick(static_cast<int>(rows.size())))].push_back(
                Item::ofCourse(d.nullc("N", 2 * pick(3))));
            r.rows = Rows(std::move(rows));
        }
        from(r);
    }
};

TEST(TermsBound, FirstPassTreesAreTheSameCountedUncountedAndUnbounded) { expectSameFirstPassTrees<RandomTimed>(400); }

TEST(TermsBound, AGivenUpLevelNeverHasAnEndBelow) {
    Count n;
    ASSERT_NO_FATAL_FAILURE(checkEveryLevel<RandomTimed>(400, &ReachMemo::countsTerms, Decider::Terms, n));
    // The terms decide levels that the rest of the bound leaves open, and
    // the bound does not fire everywhere.
    std::cout << "terms: " << n.asked << " levels asked, " << n.fired << " given up, " << n.byPart
              << " of them by the terms\n";
    EXPECT_GT(n.byPart, n.asked / 50) << n.byPart << " of " << n.asked;
    EXPECT_LT(n.fired, n.asked);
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
        RandomTimed f(seed, false);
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
    std::cout << "out of time: " << found << " courses, " << skipped << " definitions skipped\n";
    EXPECT_GT(found, 100);
    EXPECT_LT(skipped, 100);
}

TEST(TermsBound, InterruptAtEveryPollWithTheTermsCounted) {
    EXPECT_TRUE(
        everyPollWhereTheBoundSaves<RandomTimed>(400, [](RandomTimed& f) -> Roots& { return f.uncounted; }))
        << "no seed where counting the terms saves work";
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
