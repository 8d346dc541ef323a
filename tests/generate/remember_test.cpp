// What a search remembers of the states it has decided (the first pass the
// levels below its nodes, validation the nodes without a plan below): over
// random definitions with prescribed rows, commitments, follow-on courses,
// requisites (some of them credit tests that read more than the total, so
// that the keys keep the courses' order), set limits, mutual exclusion and
// credit demands, the trees are the same with it on and off, node by node,
// flags and labels included; the same with a budget so small that it
// forgets all the time; remembered states are in fact met again; and CTRL-C
// at every poll resumes exactly.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "gen_support.hpp"
#include "generate/statememo.hpp"
#include "support/random_definition.hpp"

namespace zor::gentest {
namespace {

// Long enough plans over enough courses that the same courses are done, in
// other orders, below many nodes; with a minimum of 0 per term, empty terms.
DefinitionDraw rememberDraw(bool prioritySet, bool nested) {
    DefinitionDraw o;
    o.courses = {6, 8, 1};
    o.creditTables = {{2, 2, 2, 2, 4, 0}};
    o.incompatible = oneIn(6);
    o.requisite = oneIn(3);
    o.coRequisite = oneIn(4);
    o.secondWay = oneIn(3);
    o.offeringOutOf = 6;
    o.offerings = {Offering::FirstTerm, Offering::SecondTerm};
    o.followOn = oneIn(7);
    o.prioritySet = prioritySet;
    o.outsideThePrioritySet = oneIn(2);
    o.priorityLimit = {{0, 4, 2}, {unlimited(), aboveMinimum({0, 4, 2})}};
    o.degreeCredit = {10, 12, 2};
    o.maximumPerTerm = {4, 6, 2};
    o.minimumPerTerm = {0, 2, 2};  // now and then empty terms, and runs of them
    o.limitedSets = {0, 2, 1};
    o.inLimitedSet = percent(40);
    o.otherLimit = {{0, 2, 2}, {unlimited(), absolute({4, 6, 2})}};
    o.partition = oneIn(3);
    o.exclusion = oneIn(3);
    o.inExclusion = percent(30);
    o.demands = nested ? DefinitionDraw::Demands::Nested : DefinitionDraw::Demands::Loose;
    o.withDemands = allButOneIn(3);
    o.looseDemands = {1, 2, 1};
    o.inLooseDemand = percent(50);
    o.looseAmount = {0, 6, 2};
    o.completeFrom = 10;
    o.prior = oneIn(4);
    o.commitment = oneIn(3);
    o.secondPassCommitment = !prioritySet;
    o.duration = {4, 5, 1};
    o.rows = oneIn(3);
    o.rowCount = {1, 3, 1};
    o.courseInAnyRow = true;
    o.testInARow = oneIn(3);
    o.inRowTest = percent(50);
    o.placeholder = oneIn(4);
    return o;
}

struct Shape {
    const char* name;
    bool prioritySet, nested;
};
constexpr Shape kShapes[] = {{"one priority course", false, false},
                             {"a priority set", true, false},
                             {"a priority set, nested demands", true, true}};

struct Trees {
    std::string first, valid;
};

// The first pass and the validated tree of a definition, each shown whole.
Trees shown(RandomDefinition& def, bool remember, std::size_t budget) {
    auto env = std::make_shared<GenEnv>(*def.r.env);
    env->remember = remember;
    env->rememberBudget = budget;
    env->rememberAfter = 0;
    env->rememberWalked = 0;
    def.r.env = env;
    Trees t;
    t.first = showPP(def.r.firstPass());
    auto venv = std::make_shared<const ValidEnv>(def.r.env, def.r.symtab, Addable{def.all, {}, {}});
    t.valid = showP(vplantsH(venv, 0, def.r.priors, def.r.secondPass()), true);
    return t;
}

std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

const unsigned kSeeds = std::getenv("SEEDS") ? static_cast<unsigned>(std::atoi(std::getenv("SEEDS"))) : 150;

TEST(RememberedStates, SameTreesOnRandomDefinitions) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        std::uint64_t nodes = 0, refutedKnown = 0, futileKnown = 0, trees = 0, withPlans = 0, skipped = 0;
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            for (bool debug : {false, true}) {
                RandomDefinition def(seed, debug, rememberDraw(shape.prioritySet, shape.nested));
                const auto t0 = std::chrono::steady_clock::now();
                const std::string where = "seed " + std::to_string(seed) + (debug ? " debug" : "");
                Trees off;
                try {
                    off = shown(def, false, 0);
                } catch (const ZorError&) {
                    ++skipped;
                    continue;  // an internal error of the definition: not what this test is about
                }
                const GenStats g0 = genStats();
                const Trees on = shown(def, true, std::size_t{32} << 20);
                refutedKnown += genStats().refutedKnown - g0.refutedKnown;
                futileKnown += genStats().futileKnown - g0.futileKnown;
                ASSERT_EQ(on.first, off.first) << where;
                ASSERT_EQ(on.valid, off.valid) << where;
                nodes += lines(on.first) + lines(on.valid);
                ++trees;
                withPlans += on.valid.find("End complete") != std::string::npos;
                if (std::getenv("SEEDS")) std::printf("%s %s %zu %zu %.1fms\n", shape.name, where.c_str(), lines(on.first), lines(on.valid), std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
        }
        RecordProperty(std::string(shape.name) + ": nodes compared", std::to_string(nodes));
        RecordProperty(std::string(shape.name) + ": validation answered from memory", std::to_string(refutedKnown));
        RecordProperty(std::string(shape.name) + ": first pass answered from memory", std::to_string(futileKnown));
        // Varied: plans and none, and states that come back.
        EXPECT_GT(withPlans, trees / 10);
        EXPECT_LT(withPlans, trees);
        EXPECT_GT(refutedKnown, 100u);
        EXPECT_GT(futileKnown, 100u);
        EXPECT_LT(skipped, 50u);
    }
}

// A budget of a few hundred bytes keeps a handful of states at a time: the
// older go, are decided again when met, and the trees stay the same.
TEST(RememberedStates, ForgettingChangesNoTree) {
    std::uint64_t trees = 0;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        RandomDefinition def(seed, false, rememberDraw(true, seed % 2 == 0));
        Trees off;
        try {
            off = shown(def, false, 0);
        } catch (const ZorError&) {
            continue;
        }
        for (const std::size_t budget : {std::size_t{0}, std::size_t{600}, std::size_t{4096}}) {
            const Trees on = shown(def, true, budget);
            ASSERT_EQ(on.first, off.first) << "seed " << seed << " budget " << budget;
            ASSERT_EQ(on.valid, off.valid) << "seed " << seed << " budget " << budget;
        }
        ++trees;
    }
    EXPECT_GT(trees, 100u);
}

// CTRL-C at every poll of a walk that remembers: what an interrupted walk
// had not decided is not remembered, so the walk resumed shows the same tree.
TEST(RememberedStates, CtrlCAtEveryPollResumesExactly) {
    int walked = 0;
    for (unsigned seed = 1; seed <= 100 && walked < 3; ++seed) {
        RandomDefinition def(seed, false, rememberDraw(true, seed % 2 == 0));
        std::string all;
        try {
            all = shown(def, true, std::size_t{32} << 20).valid;
        } catch (const ZorError&) {
            continue;
        }
        if (lines(all) < 100 || lines(all) > 200) continue;
        ++walked;
        SCOPED_TRACE("seed " + std::to_string(seed));
        everyPoll(
            [&] {
                auto venv = std::make_shared<const ValidEnv>(def.r.env, def.r.symtab, Addable{def.all, {}, {}});
                return vplantsH(venv, 0, def.r.priors, def.r.secondPass());
            },
            [](const Plants& t) { return showP(t, true); });
    }
    EXPECT_EQ(walked, 3);
}

}  // namespace
}  // namespace zor::gentest
