// The reach bound's tests of its terms, credit steps and room: the same
// search made three ways, the random definitions each part of the bound is
// checked over and the checks that compare the three ways over them, and
// the base of the small hand-made definitions, one a family.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gen_support.hpp"
#include "generate/reach.hpp"
#include "support/random_definition.hpp"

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

// A random definition of a part's draw, searched three ways.
template <class Part>
struct RandomThree : Three {
    RandomDefinition def;
    RandomThree(unsigned seed, bool debug) : def(seed, debug, Part::draw()) { from(def.r); }
};

// Which part of the bound a given-up level is put down to: the terms (the
// bound without the switch keeps the level), the steps and the room, or the
// pace of the terms, or a course prescribed before its requisites' credit
// (they shut it, and the bound without the switch keeps it).
enum class Decider { Terms, Steps, Pace, Credit };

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
    const std::uint64_t stepped = on.stepsShut(), paced = on.paceShut(), credited = on.creditShut();
    if (hopelessLevel(on, *env->hp, t)) {
        ++n.fired;
        const bool part = by == Decider::Terms || (by == Decider::Steps && on.stepsShut() > stepped) ||
                          (by == Decider::Pace && on.paceShut() > paced) ||
                          (by == Decider::Credit && on.creditShut() > credited);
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

// ---- the parts of the bound, each with its random definitions ----
//
// Per part: what its definitions are made of (draw), the seeds its checks
// take, the memo query that says the whole bound counts it, how often it
// must decide a level on its own, and the seeds the interrupt check keeps
// (at least `fewest` nodes with the bound, and those `wanted` accepts).

// Is the root level of f given up by the whole bound, with `shut` (a
// ReachMemo count) counting it?
inline bool rootShutBy(const Three& f, std::uint64_t (ReachMemo::*shut)() const) {
    ReachMemo probe(*f.on.env);
    return hopelessLevel(probe, *f.on.env->hp, f.on.root(true)) && (probe.*shut)() != 0;
}

// The terms left: chains of requisites with co-requisites and other ways
// in, terms of offering, follow-on courses, prior study and commitments
// among the courses, late starts and prescribed rows, zero and negative
// credits.
struct TermsPart {
    static DefinitionDraw draw() {
        DefinitionDraw o;
        o.creditTables = {{2, 2, 2, 2, 4, 0, -2}};
        o.incompatible = oneIn(5);
        // Mostly chains: a course needs an earlier one, now and then with a
        // co-requisite or another way in (a second course, or credit).
        o.requisite = allButOneIn(3);
        o.coRequisite = oneIn(4);
        o.secondWay = oneIn(4);
        o.coRequisiteAlone = oneIn(4);
        o.offeringOutOf = 6;
        o.offerings = {Offering::FirstTerm, Offering::SecondTerm, Offering::FirstTermOfEvenYears};
        o.followOn = oneIn(6);
        o.prioritySet = true;
        o.outsideThePrioritySet = oneIn(4);
        o.leftOutOfThePool = oneIn(5);
        o.degreeCredit = {6, 12, 2};
        o.minimumPerTerm = {0, 4, 2};
        o.priorityLimit = {{0, 8, 2}, {unlimited(), absolute(exactly(8))}};
        o.prior = oneIn(4);
        o.commitment = oneIn(3);
        o.duration = {1, 5, 1};
        o.startInTheSecondTerm = oneIn(3);
        // Now and then a course prescribed late, or a placeholder taking room.
        o.rows = oneIn(2);
        o.rowCount = {1, 5, 1};
        o.placeholder = oneIn(3);
        o.placeholderCredit = {0, 4, 2};
        return o;
    }
    static constexpr const char* name = "Terms";
    static constexpr unsigned seeds = 400;
    static constexpr bool (ReachMemo::*counts)() const = &ReachMemo::countsTerms;
    static constexpr Decider by = Decider::Terms;
    static constexpr int decidesOneIn = 50;
    static constexpr std::uint64_t fewest = 6;
    static bool wanted(const Three&) { return true; }
    static constexpr const char* saves = "no seed where counting the terms saves work";
};

// The credit steps and the room the degree's credit leaves: credits odd now
// and then or sharing a common divisor, set maxima, prior study of odd
// credit in the priority set, follow-on courses, mutual-exclusion groups and
// prescribed rows.
struct StepsPart {
    static DefinitionDraw draw() {
        DefinitionDraw o;
        // Half the definitions step by 2 or 3 (with a few odd credits among
        // the 2s); the others mix every credit.
        o.creditTables = {{2, 2, 4, 6}, {3, 3, 6}, {2, 2, 2, 4, 1, 3}, {1, 2, 2, 3, 4, 0}};
        o.incompatible = oneIn(6);
        o.requisite = oneIn(4);
        o.followOn = oneIn(4);
        o.prioritySet = true;
        o.outsideThePrioritySet = oneIn(4);
        o.leftOutOfThePool = oneIn(5);
        o.extraCourse = {1, 4, 1};
        o.degreeCredit = {6, 14, 1};
        o.minimumPerTerm = {0, 3, 1};
        o.maximumPerTerm = {4, 8, 1};
        o.priorityLimit = {{0, 8, 1}, {unlimited(), aboveMinimum(exactly(0)), aboveMinimum({0, 3, 1})}};
        o.exclusion = oneIn(3);
        o.inExclusion = oneIn(2);
        // Prior study in the priority set, odd or even.
        o.prior = oneIn(2);
        o.priorOfItsOwn = true;
        o.priorInThePrioritySet = oneIn(2);
        o.commitment = oneIn(4);
        o.duration = {1, 5, 1};
        o.rows = oneIn(3);
        o.rowCount = {1, 3, 1};
        return o;
    }
    static constexpr const char* name = "Steps";
    static constexpr unsigned seeds = 400;
    static constexpr bool (ReachMemo::*counts)() const = &ReachMemo::countsSteps;
    static constexpr Decider by = Decider::Steps;
    static constexpr int decidesOneIn = 100;
    // Only where the steps or the room give up the root itself.
    static constexpr std::uint64_t fewest = 3;
    static bool wanted(const Three& f) { return rootShutBy(f, &ReachMemo::stepsShut); }
    static constexpr const char* saves = "no seed where the steps save work at the root";
};

// The pace of the terms: chains of requisites, terms of offering, follow-on
// courses, exact set limits, prior study of odd credit outside the priority
// set and minima per term close to the maxima.
struct PacePart {
    static DefinitionDraw draw() {
        DefinitionDraw o;
        o.creditTables = {{2, 2, 2, 4, 1, 3}};
        o.incompatible = oneIn(6);
        // Mostly chains, now and then with a co-requisite.
        o.requisite = allButOneIn(3);
        o.coRequisite = oneIn(5);
        o.offeringOutOf = 5;
        o.offerings = {Offering::FirstTerm, Offering::SecondTerm};
        o.followOn = oneIn(5);
        o.prioritySet = true;
        o.outsideThePrioritySet = oneIn(5);
        o.leftOutOfThePool = oneIn(6);
        o.extraCourse = {1, 4, 1};
        o.degreeCredit = {5, 14, 1};
        o.maximumPerTerm = {3, 6, 1};
        o.minimumBelowMaximum = true;
        o.minimumPerTerm = {0, 2, 1};
        o.creditDelta = {1, 2, 1};
        o.priorityLimit = {{2, 6, 1}, {unlimited(), aboveMinimum({0, 1, 1}), aboveMinimum({0, 1, 1})}};
        o.exclusion = oneIn(3);
        o.inExclusion = oneIn(2);
        // Prior study outside the priority set, odd or even.
        o.prior = oneIn(2);
        o.priorOfItsOwn = true;
        o.commitment = oneIn(4);
        o.duration = {2, 6, 1};
        o.startInTheSecondTerm = oneIn(3);
        // Now and then a course prescribed late, or a placeholder taking room.
        o.rows = oneIn(3);
        o.rowCount = {1, 4, 1};
        o.placeholder = oneIn(3);
        o.placeholderCredit = {1, 2, 1};
        return o;
    }
    static constexpr const char* name = "Pace";
    static constexpr unsigned seeds = 1000;
    static constexpr bool (ReachMemo::*counts)() const = &ReachMemo::countsTerms;
    static constexpr Decider by = Decider::Pace;
    static constexpr int decidesOneIn = 200;
    // Only where the pace gives up the root itself.
    static constexpr std::uint64_t fewest = 3;
    static bool wanted(const Three& f) { return rootShutBy(f, &ReachMemo::paceShut); }
    static constexpr const char* saves = "no seed where the pace saves work at the root";
};

// Courses prescribed before their requisites' credit can be done: courses
// that need only a total of credit done, chains of courses after them,
// follow-on courses, prior study, placeholders and many prescribed rows,
// zero and negative credits.
struct CreditPart {
    static DefinitionDraw draw() {
        DefinitionDraw o;
        o.courses = {4, 8, 1};
        o.creditTables = {{2, 2, 2, 2, 4, 0, -2}};
        o.incompatible = oneIn(6);
        o.creditAlone = oneIn(2);
        o.creditLeast = {4, 12, 2};
        o.requisite = allButOneIn(3);
        o.coRequisite = oneIn(5);
        o.secondWay = oneIn(4);
        o.offeringOutOf = 6;
        o.offerings = {Offering::FirstTerm, Offering::SecondTerm};
        o.followOn = oneIn(4);
        o.prioritySet = true;
        o.outsideThePrioritySet = oneIn(4);
        o.leftOutOfThePool = oneIn(6);
        o.degreeCredit = {10, 16, 2};
        o.minimumPerTerm = {0, 4, 2};
        o.priorityLimit = {{0, 8, 2}, {unlimited(), absolute(exactly(8))}};
        o.prior = oneIn(4);
        o.commitment = oneIn(4);
        o.duration = {3, 6, 1};
        o.startInTheSecondTerm = oneIn(3);
        o.rows = always();
        o.rowCount = {2, 5, 1};
        o.courseInAnyRow = true;
        o.placeholder = oneIn(4);
        o.placeholderCredit = {0, 4, 2};
        return o;
    }
    static constexpr const char* name = "Credit";
    static constexpr unsigned seeds = 600;
    static constexpr bool (ReachMemo::*counts)() const = &ReachMemo::countsTerms;
    static constexpr Decider by = Decider::Credit;
    static constexpr int decidesOneIn = 150;
    // Only where the credit gives up the root itself.
    static constexpr std::uint64_t fewest = 3;
    static bool wanted(const Three& f) { return rootShutBy(f, &ReachMemo::creditShut); }
    static constexpr const char* saves = "no seed where the credit saves work at the root";
};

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
