// The early decision of hopeless nodes, over small random definitions whose
// completion rule is a list of equal / at-least / at-most credit demands,
// with zero and negative credits: the validated trees are the same with the
// early decision on and off, every flag says whether a complete plan lies
// below, nodes are in fact decided early, and CTRL-C at every poll resumes
// exactly.
#include <limits>

#include "gen_support.hpp"
#include "generate/demandrule.hpp"
#include "generate/tally.hpp"
#include "rules/demands.hpp"
#include "support/random_definition.hpp"

namespace zor::gentest {
namespace {

// Loose: each demand's set drawn on its own (they seldom nest), and now and
// then a course rules out an earlier one. Nested: one set made of a few
// disjoint groups and courses of its own, every group with an equal or
// at-most demand, so that a group's spare courses cannot help the set above
// it.
enum class Shape { Loose, Nested };

DefinitionDraw tallyDraw(Shape shape) {
    DefinitionDraw o;
    o.duration = exactly(3);
    if (shape == Shape::Nested) {
        o.courses = {5, 8, 1};
        o.creditTables = {{2, 2, 2, 2, 4, 0, -2}};
        o.incompatible = oneIn(5);
        o.demands = DefinitionDraw::Demands::Nested;
    } else {
        o.creditTables = {{2, 2, 2, 4, 0, -2}};
        o.incompatible = oneIn(4);
        o.demands = DefinitionDraw::Demands::Loose;
        o.looseDemands = {1, 3, 1};
        o.inLooseDemand = oneIn(2);
        o.looseAmount = {0, 6, 2};
    }
    return o;
}

struct RandomDef : RandomDefinition {
    using Shape = zor::gentest::Shape;
    RandomDef(unsigned seed, bool debug, Shape shape = Shape::Loose)
        : RandomDefinition(seed, debug, tallyDraw(shape)) {}

    // With `spare`, the addable courses also list one that no selection
    // holds, with that credit: large enough, it makes the running totals
    // take 32 or 64 bits where they would take 16, for the same decisions.
    Plants valid(bool early, Credit spare = 0) {
        Addable a;
        a.courses = all;
        if (spare != 0) a.extras.push_back(d.course("Spare", spare));
        auto venv = std::make_shared<const ValidEnv>(r.env, r.symtab, a, early);
        return vplantsH(venv, 0, r.priors, r.secondPass());
    }
};

// Is there a complete plan below (the flag's meaning), from the end nodes up;
// a run of null terms that is too long holds none (its label says so).
bool holdsPlan(const Plant& p) {
    if (const auto* n = std::get_if<PlantI>(&p->v)) {
        if (n->label.get() == "too many null semesters in vplantH") return false;
        for (const Plant& c : n->children)
            if (holdsPlan(c)) return true;
        return false;
    }
    if (const auto* e = std::get_if<EndPlant>(&p->v)) return e->complete.get();
    return false;
}

void expectFlagsTrue(const Plants& level, const std::string& where) {
    for (const Plant& p : level) {
        if (const auto* n = std::get_if<PlantI>(&p->v)) {
            ASSERT_EQ(n->validBelow.get(), holdsPlan(p)) << where << " at " << names(n->selection);
            expectFlagsTrue(n->children, where);
        }
    }
}

TEST(EarlyDecision, SameTreesAndTrueFlagsOnRandomDefinitions) {
    std::uint64_t decided = 0, withPlan = 0, skipped = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        for (bool debug : {false, true}) {
            RandomDef def(seed, debug);
            const std::string where = "seed " + std::to_string(seed) + (debug ? " debug" : "");
            std::string off;
            try {
                off = showP(def.valid(false), true);
            } catch (const ZorError&) {
                ++skipped;
                continue;  // an internal error of the generator itself: not what this test is about
            }
            const std::uint64_t e0 = genStats().early;
            const Plants on = def.valid(true);
            EXPECT_EQ(showP(on, true), off) << where;
            decided += genStats().early - e0;
            if (debug) expectFlagsTrue(on, where);
            for (const Plant& p : on) withPlan += validFlag(p) ? 1 : 0;
        }
    }
    // The definitions are varied enough to exercise both outcomes.
    EXPECT_GT(decided, 100u);
    EXPECT_GT(withPlan, 10u);
    EXPECT_LT(skipped, 100u);
}

// Sets made of groups with equal or at-most demands: the bound through the
// groups' amounts decides nodes that the open credit alone leaves open (some
// because the groups still need more than their set can take), and the trees
// and flags stay the same.
TEST(EarlyDecision, NestedSetsAreDecidedThroughTheirGroupsAmounts) {
    std::uint64_t decided = 0, capped = 0, crowded = 0, withPlan = 0, skipped = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        for (bool debug : {false, true}) {
            RandomDef def(seed, debug, RandomDef::Shape::Nested);
            const std::string where = "nested seed " + std::to_string(seed) + (debug ? " debug" : "");
            std::string off;
            try {
                off = showP(def.valid(false), true);
            } catch (const ZorError&) {
                ++skipped;
                continue;
            }
            const GenStats g0 = genStats();
            const Plants on = def.valid(true);
            EXPECT_EQ(showP(on, true), off) << where;
            decided += genStats().early - g0.early;
            capped += genStats().capped - g0.capped;
            crowded += genStats().crowded - g0.crowded;
            if (debug) expectFlagsTrue(on, where);
            for (const Plant& p : on) withPlan += validFlag(p) ? 1 : 0;
        }
    }
    RecordProperty("decidedEarly", std::to_string(decided));
    RecordProperty("throughTheGroupsAmounts", std::to_string(capped));
    RecordProperty("groupsNeedingMoreThanTheirSetLeaves", std::to_string(crowded));
    RecordProperty("rootsWithAPlan", std::to_string(withPlan));
    RecordProperty("skipped", std::to_string(skipped));
    EXPECT_GT(capped, 100u);
    EXPECT_GT(crowded, 100u);
    EXPECT_GT(capped, crowded);
    EXPECT_GT(decided, capped);
    EXPECT_GT(withPlan, 10u);
    EXPECT_LT(skipped, 100u);
}

// Totals too large for 16 bits are kept in 32, too large for 32 in 64: the
// same trees and the same decisions as with the narrowest totals, except
// that 64-bit totals may saturate and so give up the bound through the
// groups' amounts. (The decisions are counted where the trees keep what
// they walk: a node the bound leaves open is otherwise made again below
// where the dump looks.)
TEST(EarlyDecision, WiderTotalsDecideAsNarrowOnes) {
    std::uint64_t decided = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        for (RandomDef::Shape shape : {RandomDef::Shape::Loose, RandomDef::Shape::Nested}) {
            RandomDef def(seed, true, shape);
            def.r.env = keepingAll(def.r.env);
            const std::string where = "seed " + std::to_string(seed);
            std::string narrow;
            const GenStats g0 = genStats();
            try {
                narrow = showP(def.valid(true), true);
            } catch (const ZorError&) {
                continue;
            }
            const GenStats g1 = genStats();
            EXPECT_EQ(showP(def.valid(true, Credit{1} << 20), true), narrow) << where;
            const GenStats g2 = genStats();
            EXPECT_EQ(g2.early - g1.early, g1.early - g0.early) << where;
            EXPECT_EQ(g2.capped - g1.capped, g1.capped - g0.capped) << where;
            EXPECT_EQ(showP(def.valid(true, Credit{1} << 40), true), narrow) << where;
            const GenStats g3 = genStats();
            EXPECT_EQ(g3.early - g2.early, g1.early - g0.early - (g1.capped - g0.capped)) << where;
            EXPECT_EQ(g3.capped, g2.capped) << where;
            decided += g3.early - g2.early;
        }
    }
    EXPECT_GT(decided, 100u);
}

// Decided early, a subtree is not generated for its flag; an internal error
// that only its generation raises is then not raised by reading the flag.
TEST(EarlyDecision, ADecidedSubtreeIsNotGeneratedForItsFlag) {
    Def d;
    CourseRef a = d.course("A", 4), b = d.course("B", 4), c = d.course("C", 4);
    d.hp.totalC = 4;
    d.hp.universe = {a, b, c};
    d.hp.demands = std::vector<CreditDemand>{CreditDemand{"S", memberByCourseEq({c}), Relation::AtLeast, 4}};
    d.hp.valid = [ds = *d.hp.demands](const Courses& cs) { return meetsDemands(ds, cs); };
    Roots r;
    r.env = makeEnv(d.share(), options({}));
    r.secoverse = {a, b};  // C is nowhere to be had
    r.duration = 2;
    Addable add;
    add.courses = {a, b};
    const std::uint64_t e0 = genStats().early;
    const std::uint64_t v0 = genStats().vplants;
    const Plants roots = vplantsH(std::make_shared<const ValidEnv>(r.env, r.symtab, add), 0, {}, r.secondPass());
    std::size_t n = 0;
    for (const Plant& p : roots) {
        EXPECT_FALSE(validFlag(p));
        ++n;
    }
    EXPECT_GT(n, 0u);
    EXPECT_EQ(genStats().early - e0, n);
    EXPECT_EQ(genStats().vplants - v0, n);  // no child validated for the flags
}

// A block holds a word of gone bits per 64 addable courses and two totals
// per demand, each as narrow as every credit that can be done below the
// roots allows: 2 bytes while the magnitudes of the roots', the addable
// courses' and the extras' credits sum to at most 2^15 - 1, 4 bytes to
// 2^31 - 1, else 8. Without the early decision (off, or nothing known of
// what can be added) the totals take 8 bytes and there are no gone bits;
// without demands, or with more than 64, there is no tally at all.
TEST(EarlyDecision, ABlockIsAsNarrowAsTheCreditsBelowTheRootsAllow) {
    constexpr Credit k16 = std::numeric_limits<std::int16_t>::max();
    constexpr Credit k32 = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        Credit root, addable, extra;
        bool known = true, early = true;
        std::size_t demands = 1;
        std::size_t bytes = 0;  // 0: no tally
    };
    const Case cases[] = {
        {"small credits", 4, 4, 2, true, true, 1, 8 + 2 * 2},
        {"16 bits just", k16 - 6, 4, 2, true, true, 1, 8 + 2 * 2},
        {"16 bits just past", k16 - 5, 4, 2, true, true, 1, 8 + 2 * 4},
        {"a negative credit by its magnitude", -(k16 - 5), 4, 2, true, true, 1, 8 + 2 * 4},
        {"an extra counts", 4, 4, k16, true, true, 1, 8 + 2 * 4},
        {"32 bits just", k32 - 6, 4, 2, true, true, 1, 8 + 2 * 4},
        {"32 bits just past", k32 - 5, 4, 2, true, true, 1, 8 + 2 * 8},
        {"the least credit", std::numeric_limits<Credit>::min(), 4, 2, true, true, 1, 8 + 2 * 8},
        {"three demands", 4, 4, 2, true, true, 3, 8 + 3 * 2 * 2},
        {"the early decision off", 4, 4, 2, true, false, 1, 2 * 8},
        {"nothing known of what can be added", 4, 4, 2, false, true, 1, 2 * 8},
        {"64 demands", 4, 4, 2, true, true, 64, 8 + 64 * 2 * 2},
        {"65 demands", 4, 4, 2, true, true, 65, 0},
        {"no demands given", 4, 4, 2, true, true, 0, 0},
    };
    for (const Case& k : cases) {
        Def d;
        CourseRef r = d.course("R", k.root), a = d.course("A", k.addable), x = d.course("X", k.extra);
        if (k.demands > 0) {
            d.hp.demands.emplace();
            for (std::size_t i = 0; i < k.demands; ++i)
                d.hp.demands->push_back(CreditDemand{"S", memberByCourseEq({a}), Relation::AtLeast, 4});
        }
        std::optional<Addable> add;
        if (k.known) add = Addable{{a}, {x}, {}};
        const ValidEnv v(makeEnv(d.share(), options({})), Symtree{}, add, k.early);
        const std::shared_ptr<const Tally> t = makeTally(v, {r});
        if (k.bytes == 0) {
            EXPECT_EQ(t, nullptr) << k.what;
            continue;
        }
        ASSERT_NE(t, nullptr) << k.what;
        EXPECT_EQ(t->bytes, k.bytes) << k.what;
    }
}

TEST(EarlyDecision, CtrlCAtEveryPollResumesExactly) {
    // A seed whose tree has early decisions, in both modes.
    for (bool debug : {false, true}) {
        for (unsigned seed = 1;; ++seed) {
            ASSERT_LT(seed, 200u);
            RandomDef def(seed, debug);
            const std::uint64_t e0 = genStats().early;
            try {
                showP(def.valid(true), true);
            } catch (const ZorError&) {
                continue;
            }
            if (genStats().early - e0 < 3 || genStats().vplants < 20) continue;
            everyPoll([&] { return def.valid(true); }, [](const Plants& t) { return showP(t, true); });
            break;
        }
    }
    // And one whose nodes are also decided through the groups' amounts.
    for (unsigned seed = 1;; ++seed) {
        ASSERT_LT(seed, 200u);
        RandomDef def(seed, true, RandomDef::Shape::Nested);
        const GenStats g0 = genStats();
        try {
            showP(def.valid(true), true);
        } catch (const ZorError&) {
            continue;
        }
        const GenStats& g = genStats();
        if (g.capped - g0.capped < 3 || g.vplants - g0.vplants < 20 || g.vplants - g0.vplants > 120) continue;
        everyPoll([&] { return def.valid(true); }, [](const Plants& t) { return showP(t, true); });
        break;
    }
}

// The courses every plan holds (the search's commitments) and the most
// credit a plan ends with, as the search tells validation: the validated
// trees are those of nodes decided by their children only, and the
// commitments decide nodes early that the totals alone leave open.
TEST(EarlyDecision, WhatEveryPlanHoldsChangesNoFlag) {
    std::uint64_t trees = 0, decided = 0, decidedWithout = 0, withPlan = 0, skipped = 0;
    for (const Shape shape : {Shape::Loose, Shape::Nested}) {
        DefinitionDraw o = tallyDraw(shape);
        o.commitment = allButOneIn(4);
        o.secondPassCommitment = true;
        o.rows = oneIn(2);
        for (unsigned seed = 1; seed <= 300; ++seed) {
            for (bool debug : {false, true}) {
                RandomDefinition def(seed, debug, o);
                if (def.r.genCommitments.empty()) continue;
                const std::string where = std::string(shape == Shape::Loose ? "loose" : "nested") + " seed " +
                                          std::to_string(seed) + (debug ? " debug" : "");
                const auto validated = [&](bool committed) {
                    ValidationInputs in;
                    in.prioverse = def.r.prioverse;
                    in.secoverse = def.r.secoverse;
                    for (Rows x = def.r.rows; !x.exhausted(); x = x.rest()) in.rows.push_back(x.first());
                    in.priors = def.r.priors;
                    in.start = def.r.start;
                    in.termsLeft = def.r.duration;
                    in.symtab = def.r.symtab;
                    if (committed) in.commitments = def.r.genCommitments;
                    return vplantsH(validationEnv(def.r.env, in), 0, def.r.priors, def.r.secondPass());
                };
                std::string off;
                try {
                    off = showP(vplantsH(std::make_shared<const ValidEnv>(def.r.env, def.r.symtab), 0, def.r.priors,
                                         def.r.secondPass()),
                                true);
                } catch (const ZorError&) {
                    ++skipped;
                    continue;
                }
                const GenStats g0 = genStats();
                EXPECT_EQ(showP(validated(false), true), off) << where;
                const GenStats g1 = genStats();
                const Plants on = validated(true);
                EXPECT_EQ(showP(on, true), off) << where;
                decidedWithout += g1.early - g0.early;
                decided += genStats().early - g1.early;
                if (debug) expectFlagsTrue(on, where);
                for (const Plant& p : on) withPlan += validFlag(p) ? 1 : 0;
                ++trees;
            }
        }
    }
    RecordProperty("trees", std::to_string(trees));
    RecordProperty("decidedEarlyWithTheCommitments", std::to_string(decided));
    RecordProperty("decidedEarlyWithout", std::to_string(decidedWithout));
    EXPECT_GT(trees, 300u);
    EXPECT_GT(decided, decidedWithout + 100);
    EXPECT_GT(withPlan, 10u);
    EXPECT_LT(skipped, 100u);
}

}  // namespace
}  // namespace zor::gentest
