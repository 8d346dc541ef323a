// The reach bound's tests of its terms, credit steps and room: the same
// search made three ways, the checks over random definitions that compare
// them, and the base of the small hand-made definitions, one a family.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gen_support.hpp"
#include "generate/reach.hpp"

namespace zor::gentest {

// The same search three ways: the bound whole, without the terms, steps and
// room (the switch they share), and no bound.
struct Three {
    Roots on, uncounted, none;
    void from(const Roots& r) {
        on = r;
        uncounted = r;
        none = r;
        auto u = std::make_shared<GenEnv>(*r.env);
        u->termsBound = false;
        uncounted.env = u;
        auto n = std::make_shared<GenEnv>(*r.env);
        n->reachBound = false;
        none.env = n;
    }
};

// Which part of the bound a given-up level is put down to: the terms (the
// bound without the switch keeps the level), the steps and the room, or the
// pace of the terms (they shut it, and the bound without the switch keeps
// it).
enum class Decider { Terms, Steps, Pace };

// Levels asked, levels given up, and those given up by the part alone.
struct Count {
    int asked = 0, fired = 0, byPart = 0;
};

// Every state below t, the bound asked at each whole and without the
// switch: never hopeless with an end below.
inline void checkStates(const Three& f, ReachMemo& on, ReachMemo& uncounted, const TermState& t, Count& n,
                        const std::string& where, Decider by) {
    ++n.asked;
    const Env& env = f.none.env;
    const bool end = endBelow(env, t);
    const std::uint64_t stepped = on.stepsShut(), paced = on.paceShut();
    if (hopelessLevel(on, *env->hp, t)) {
        ++n.fired;
        const bool part = by == Decider::Terms || (by == Decider::Steps && on.stepsShut() > stepped) ||
                          (by == Decider::Pace && on.paceShut() > paced);
        if (part && !hopelessLevel(uncounted, *env->hp, t)) ++n.byPart;
        EXPECT_FALSE(end) << "a level with an end below was given up, " << where << " at depth " << t.depth;
    }
    for (const PPlant& p : g1plantsH(G1Args{env, t}))
        if (const auto* x = std::get_if<PPlantI>(&p->v))
            checkStates(f, on, uncounted, nextTerm(*env->hp, t, x->prioSelection, x->reserve), n, where, by);
}

// checkStates from the root of the random fixture of every seed 1 to
// `last`; `counts` (a ReachMemo query) holds for the memo of the whole bound
// and not for the one without the switch.
template <class Fixture>
inline void checkEveryLevel(unsigned last, bool (ReachMemo::*counts)() const, Decider by, Count& n) {
    for (unsigned seed = 1; seed <= last; ++seed) {
        Fixture f(seed, false);
        ReachMemo on(*f.on.env), uncounted(*f.uncounted.env);
        ASSERT_TRUE((on.*counts)());
        ASSERT_FALSE((uncounted.*counts)());
        checkStates(f, on, uncounted, f.on.root(true), n, "seed " + std::to_string(seed), by);
    }
}

// The first-pass trees of the random fixture of every seed 1 to `last`,
// without and with Debug, are the same three ways.
template <class Fixture>
inline void expectSameFirstPassTrees(unsigned last) {
    for (bool debug : {false, true})
        for (unsigned seed = 1; seed <= last; ++seed) {
            Fixture f(seed, debug);
            const std::string where = "seed " + std::to_string(seed) + (debug ? " debug" : "");
            const GenStats s0 = statsNow();
            const std::string unbounded = showPP(f.none.firstPass());
            const GenStats s1 = statsNow();
            const std::string uncounted = showPP(f.uncounted.firstPass());
            const GenStats s2 = statsNow();
            const std::string counted = showPP(f.on.firstPass());
            const GenStats s3 = statsNow();
            ASSERT_EQ(uncounted, unbounded) << where;
            ASSERT_EQ(counted, unbounded) << where;
            // Only the work may change, and only downwards.
            EXPECT_LE(diffStats(s3, s2).pplants, diffStats(s2, s1).pplants) << where;
            EXPECT_LE(diffStats(s2, s1).pplants, diffStats(s1, s0).pplants) << where;
        }
}

// One small definition of a family of searches without an end.
struct Family : Three {
    Def d;
    // The search for a priority set "core" of exactly `need` credit units
    // from `pool`, with two courses of 4 for the second pass.
    Roots base(Courses pool, CoursePred core, Credit need) {
        d.hp.priorities = {SymbolRef(SetRef{"core", core})};
        d.hp.setlims = {SetLimit{"core", core, need, need}};
        Roots r;
        r.env = makeEnv(d.share(), options({}));
        r.prioverse = std::move(pool);
        r.secoverse = {d.course("Z", 4), d.course("Y", 4)};
        return r;
    }
    // The root level is given up by the part `by` of the bound and kept
    // without the switch, and the tree is the exhaustive one, made with less
    // work (with the terms or the pace, fewer levels as well; with the steps,
    // the steps or the room shut the root once; with the pace, the pace).
    void expectDecidedAtTheRoot(const std::string& what, Decider by) {
        ReachMemo counting(*on.env), notCounting(*uncounted.env);
        EXPECT_TRUE(hopelessLevel(counting, *on.env->hp, on.root(true))) << what;
        if (by == Decider::Steps) {
            EXPECT_EQ(counting.stepsShut(), 1u) << what;
        }
        if (by == Decider::Pace) {
            EXPECT_EQ(counting.paceShut(), 1u) << what;
        }
        EXPECT_FALSE(hopelessLevel(notCounting, *on.env->hp, on.root(true))) << what;
        const GenStats s0 = statsNow();
        const std::string exhaustive = showPP(none.firstPass());
        const GenStats s1 = statsNow();
        const std::string counted = showPP(on.firstPass());
        const GenStats s2 = statsNow();
        EXPECT_EQ(counted, exhaustive) << what;
        EXPECT_LT(diffStats(s2, s1).pplants, diffStats(s1, s0).pplants) << what;
        if (by != Decider::Steps) {
            EXPECT_LT(diffStats(s2, s1).levels1, diffStats(s1, s0).levels1) << what;
        }
    }
    // The root level of `r` is kept by the whole bound.
    void expectKeptAtTheRoot(const Roots& r) {
        from(r);
        ReachMemo memo(*on.env);
        EXPECT_FALSE(hopelessLevel(memo, *on.env->hp, on.root(true)));
    }
};

}  // namespace zor::gentest
