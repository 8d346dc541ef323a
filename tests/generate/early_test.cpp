// The early decision of hopeless nodes, over small random definitions whose
// completion rule is a list of equal / at-least / at-most credit demands,
// with zero and negative credits: the validated trees are the same with the
// early decision on and off, every flag says whether a complete plan lies
// below, nodes are in fact decided early, and CTRL-C at every poll resumes
// exactly.
#include <random>

#include "gen_support.hpp"
#include "rules/demands.hpp"

namespace zor::gentest {
namespace {

struct RandomDef {
    Def d;
    Roots r;
    Courses all;
    std::vector<CreditDemand> demands;

    RandomDef(unsigned seed, bool debug) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int n = 4 + pick(4);
        const Credit credits[] = {2, 2, 2, 4, 0, -2};
        for (int i = 0; i < n; ++i) {
            Courses incs;
            // Now and then a course rules out an earlier one.
            if (i > 0 && pick(4) == 0) incs.push_back(all[static_cast<std::size_t>(pick(i))]);
            all.push_back(d.course(std::string(1, static_cast<char>('A' + i)), credits[pick(6)], incs));
        }
        d.hp.universe = all;
        d.hp.priorities = {SymbolRef(all[0])};
        const int sets = 1 + pick(3);
        const Relation rels[] = {Relation::Equal, Relation::AtLeast, Relation::AtMost};
        for (int s = 0; s < sets; ++s) {
            Courses members;
            for (CourseRef c : all)
                if (pick(2) == 0) members.push_back(c);
            demands.push_back(CreditDemand{"S" + std::to_string(s), memberByCourseEq(members), rels[pick(3)],
                                           static_cast<Credit>(2 * pick(4))});
        }
        d.hp.demands = demands;
        d.hp.valid = [ds = demands](const Courses& cs) { return meetsDemands(ds, cs); };
        r.env = makeEnv(d.share(), debug ? options({Options::Debug}) : options({}));
        r.prioverse = {all[0]};
        r.secoverse = Courses(all.begin() + 1, all.end());
        r.duration = 3;
    }

    Plants valid(bool early) const {
        Addable a;
        a.courses = all;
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
}

}  // namespace
}  // namespace zor::gentest
