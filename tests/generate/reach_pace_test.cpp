// The pace of the terms in the reach bound of the first pass (every term
// before the last adds at least the minimum per term, the priority set gains
// only what its courses' earliest terms allow, and the last term completes
// the degree within what it can still take): the pace's table of the terms
// meets a set's need exactly where one of the paths through the terms, tried
// one by one, does. Then one small definition per family.
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "gen_support.hpp"
#include "generate/reach.hpp"
#include "generate/reachpace.hpp"
#include "reach_three_ways.hpp"

namespace zor::gentest {
namespace {

TermPred onlyIn(const std::string& name) {
    return [name](const std::string& t, std::int64_t) { return t == name; };
}

// ---- the table of the terms against every path ----

// Whether some path through the terms, tried one by one, meets the need (a
// term before the last adds `least` to `most` short of the degree; each term
// is tried as the last), and whether one adding the most it can (or the
// least it must) in every term before the last does.
struct EveryPath {
    bool met = false, atTheEdges = false;
};

// A path into a term: x added and b gained by the terms before it, and
// whether it added the most it could (or the least it had to) in each.
struct PathSoFar {
    std::int64_t x = 0, b = 0;
    bool most = true, least = true;
};

// Every path through `terms`, one term at a time: the paths into a term are
// each tried with it as the last, then each go on into the next term once
// for every amount it may add.
EveryPath everyPath(const std::vector<PaceTerm>& terms, std::int64_t left, std::int64_t need, std::int64_t step) {
    const auto stepped = [step](std::int64_t d) { return step == 0 ? 0 : d - d % step; };
    EveryPath all;
    std::vector<PathSoFar> paths{PathSoFar{}};
    // Over the terms up to this one; barred over those before it.
    std::int64_t reach = 0, reachLast = 0, barred = 0;
    for (const PaceTerm& p : terms) {
        reach += p.gains;
        reachLast += p.lasts;
        std::vector<PathSoFar> next;
        for (const PathSoFar& s : paths) {
            const std::int64_t adds = std::min(std::max(left - s.x, p.commits), std::max(p.most, p.commits));
            if (adds >= left - s.x &&
                std::min({reach, barred + reachLast, s.b + std::min(reachLast, stepped(adds))}) >= need) {
                all.met = true;
                all.atTheEdges = all.atTheEdges || s.most || s.least;
            }
            for (std::int64_t d = p.least; d <= p.most && s.x + d < left; ++d)
                next.push_back(PathSoFar{s.x + d, std::min(reach, s.b + stepped(d)),
                                         s.most && d == std::min(p.most, left - 1 - s.x), s.least && d == p.least});
        }
        barred += p.gains - p.lasts;
        paths = std::move(next);
    }
    return all;
}

TEST(PaceBound, TheTableMeetsTheNeedExactlyWhereAPathDoes) {
    std::mt19937 rng(4201);
    auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
    int met = 0, unmet = 0, offTheEdges = 0;
    std::vector<std::int64_t> space;
    for (int n = 0; n < 20000; ++n) {
        std::vector<PaceTerm> terms(static_cast<std::size_t>(pick(1, 4)));
        for (PaceTerm& p : terms) {
            p.commits = pick(0, 3) == 0 ? pick(0, 4) : 0;
            p.least = pick(0, 5);
            p.most = p.least + pick(-1, 5);
            p.gains = pick(0, 8);
            p.lasts = pick(0, static_cast<int>(p.gains));
        }
        const std::int64_t left = pick(1, 24), need = pick(1, 16), step = pick(0, 3);
        const EveryPath all = everyPath(terms, left, need, step);
        ASSERT_EQ(paceMeets(terms, left, need, step, space), all.met) << "case " << n;
        (all.met ? met : unmet) += 1;
        if (all.met && !all.atTheEdges) ++offTheEdges;
    }
    // Both answers come, and some needs only a path off the edges meets.
    EXPECT_GT(met, 1000) << met;
    EXPECT_GT(unmet, 1000) << unmet;
    EXPECT_GT(offTheEdges, 50) << offTheEdges;
}

// ---- one family each ----

// A chain A, B, C, D of one course a term towards a core of 8, each term
// adding exactly 4: after three terms the credit is 12 and the fourth can
// add only what the degree still takes, too little for D. The terms hold
// the chain, the steps and the room hold the core; only the pace does not.
TEST(PaceBound, TheMinimumPerTermForcesTheCreditPastTheChain) {
    Family f;
    f.d.hp.totalC = 13;
    f.d.hp.minCPS = 4;
    f.d.hp.creditPerSem = 4;
    f.d.hp.creditDelta = 1;
    CourseRef A = f.d.course("A", 2);
    CourseRef B = f.d.course("B", 2, {}, {PC{{PCitem::Named(A)}, {}}});
    CourseRef C = f.d.course("C", 2, {}, {PC{{PCitem::Named(B)}, {}}});
    CourseRef D = f.d.course("D", 2, {}, {PC{{PCitem::Named(C)}, {}}});
    f.d.hp.universe = {A, B, C, D};
    Roots r = f.base({A, B, C, D}, memberByCourseEq({A, B, C, D}), 8);
    r.duration = 6;
    f.from(r);
    f.expectDecidedAtTheRoot("chain of four", Decider::Pace);
    // With 14 to earn, the fourth term takes D.
    f.d.hp.totalC = 14;
    r.env = makeEnv(f.d.share(), options({}));
    f.from(r);
    ASSERT_TRUE(endBelow(f.none.env, f.none.root(true)));
    f.expectKeptAtTheRoot(r);
}

// A course whose follow-on course is in the set cannot complete the set in
// the last term: with 1 of prior study outside a core of exactly 4, the
// credit of the terms stays odd, so the last term always adds an odd amount
// and holds one course of 2 at most; A there would bring B past the core's
// maximum, and C and D are offered in s1 only, one a term before the last.
TEST(PaceBound, AFollowOnCourseCannotCompleteTheSetInTheLastTerm) {
    Family f;
    f.d.hp.totalC = 7;
    f.d.hp.minCPS = 3;
    f.d.hp.creditPerSem = 4;
    f.d.hp.creditDelta = 1;
    CourseRef X = f.d.course("X", 1);
    CourseRef B = f.d.course("B", 2);
    CourseRef A = f.d.course("A", 2, {}, {}, {B}, onlyIn("s2"));
    CourseRef C = f.d.course("C", 2, {}, {}, {}, onlyIn("s1"));
    f.d.hp.universe = {A, B, C};
    Roots r = f.base({A, C}, memberByCourseEq({A, B, C}), 4);
    r.priors = {X};
    r.duration = 3;
    f.from(r);
    ASSERT_FALSE(endBelow(f.none.env, f.none.root(true)));
    ReachMemo memo(*f.on.env);
    EXPECT_TRUE(hopelessLevel(memo, *f.on.env->hp, f.on.root(true)));
    EXPECT_EQ(showPP(f.on.firstPass()), showPP(f.none.firstPass()));
}

}  // namespace
}  // namespace zor::gentest
