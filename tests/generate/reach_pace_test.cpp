// The pace of the terms in the reach bound of the first pass (every term
// before the last adds at least the minimum per term, the priority set gains
// only what its courses' earliest terms allow, and the last term completes
// the degree within what it can still take): the pace's table of the terms
// meets a set's need exactly where one of the paths through the terms, tried
// one by one, does. Then one small definition per family.
#include <random>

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

// Every path through the terms tried one by one: a term before the last adds
// `least` to `most` short of the degree; each term is tried as the last.
// `met`: some path meets the need; `atTheEdges`: one adding the most it can
// (or the least it must) in every term before the last does.
struct EveryPath {
    const std::vector<PaceTerm>& terms;
    std::int64_t left, need, step;
    bool met = false, atTheEdges = false;

    std::int64_t stepped(std::int64_t d) const { return step == 0 ? 0 : d - d % step; }
    // From term j on, x added and b gained by the terms before it.
    void from(std::size_t j, std::int64_t x, std::int64_t b, bool most, bool least) {
        if (j == terms.size()) return;
        std::int64_t reach = 0, reachLast = 0, barred = 0;
        for (std::size_t i = 0; i <= j; ++i) {
            reach += terms[i].gains;
            reachLast += terms[i].lasts;
            if (i < j) barred += terms[i].gains - terms[i].lasts;
        }
        const PaceTerm& p = terms[j];
        const std::int64_t adds = std::min(std::max(left - x, p.commits), std::max(p.most, p.commits));
        if (adds >= left - x && std::min({reach, barred + reachLast, b + std::min(reachLast, stepped(adds))}) >= need) {
            met = true;
            atTheEdges = atTheEdges || most || least;
        }
        for (std::int64_t d = p.least; d <= p.most && x + d < left; ++d)
            from(j + 1, x + d, std::min(reach, b + stepped(d)), most && d == std::min(p.most, left - 1 - x),
                 least && d == p.least);
    }
};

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
        EveryPath all{terms, left, need, step};
        all.from(0, 0, 0, true, true);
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
