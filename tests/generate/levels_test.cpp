// The node records of the generators. Validating a second pass's own list
// (the generator validates as it goes) gives exactly what validation gives
// over the same second pass taken as any other list, over random
// definitions that use prescribed rows, follow-on courses, prerequisites,
// incompatibilities, mutual exclusion, set limits and partitions,
// commitments and prior study, with and without credit demands and debug
// labels; CTRL-C at every poll of such a tree resumes exactly; a long level
// goes without recursion; and a node rebuilt from a generator's node outlives
// the tree it came from.
#include "gen_support.hpp"
#include "lazy/pool.hpp"
#include "rules/demands.hpp"
#include "support/random_definition.hpp"
#include "support/small_stack.hpp"

namespace zor::gentest {
namespace {

// Prescribed rows with tests and placeholders, follow-on courses,
// prerequisites, incompatibilities, a first-term offering, mutual exclusion,
// set limits and partitions, second-pass commitments and prior study, with
// and without credit demands.
DefinitionDraw mixedDraw() {
    DefinitionDraw o;
    o.courses = {5, 8, 1};
    o.creditTables = {{2, 2, 2, 4, 0}};
    o.incompatible = oneIn(5);
    o.requisite = oneIn(4);
    o.offeringOutOf = 6;
    o.offerings = {Offering::FirstTerm};
    o.followOn = oneIn(6);
    o.degreeCredit = {8, 10, 2};
    o.limitedSets = {0, 2, 1};
    o.inLimitedSet = percent(40);
    o.otherLimit = {{0, 2, 2}, {unlimited(), absolute({4, 6, 2})}};
    o.partition = oneIn(2);
    o.exclusion = oneIn(3);
    o.inExclusion = percent(30);
    o.demands = DefinitionDraw::Demands::Loose;
    o.withDemands = oneIn(2);
    o.looseDemands = {1, 2, 1};
    o.inLooseDemand = percent(50);
    o.looseAmount = {0, 4, 2};
    o.completeFrom = 8;
    o.prior = oneIn(4);
    o.commitment = oneIn(4);
    o.secondPassCommitment = true;
    o.duration = {3, 4, 1};
    o.rows = oneIn(3);
    o.rowCount = {2, 2, 1};
    o.courseInAnyRow = true;
    o.testInARow = oneIn(2);
    o.inRowTest = percent(50);
    o.placeholder = oneIn(3);
    return o;
}

struct MixedDef : RandomDefinition {
    MixedDef(unsigned seed, bool debug) : RandomDefinition(seed, debug, mixedDraw()) {}

    std::shared_ptr<const ValidEnv> venv() const {
        return std::make_shared<const ValidEnv>(r.env, r.symtab, Addable{all, {}, {}});
    }
    // Validated as the second pass goes.
    Plants fused() const { return vplantsH(venv(), 0, r.priors, r.secondPass()); }
    // The same second pass as a list of another origin.
    Plants general() const {
        return vplantsH(venv(), 0, r.priors, lmap(r.secondPass(), [](const Plant& p) { return p; }));
    }
};

GenStats counted(const std::function<std::string()>& walk, std::string& shown) {
    const GenStats s0 = statsNow();
    try {
        shown = walk();
    } catch (const ZorError& e) {
        shown = std::string("error: ") + e.what();
    }
    return diffStats(statsNow(), s0);
}

// Letting go of what they have walked, the two give the same trees. Their
// work is compared where both keep all they walk: letting go, a subtree
// without a valid plan is made again each time a dump goes below it.
TEST(GeneratorRecords, ValidatedAsItGoesEqualsTheGeneralValidation) {
    int withPlans = 0, trees = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        for (bool debug : {false, true}) {
            MixedDef def(seed, debug);
            const std::string where = "seed " + std::to_string(seed) + (debug ? " debug" : "");
            std::string lettingGo, lettingGoGeneral;
            (void)counted([&] { return showP(def.fused(), true); }, lettingGo);
            (void)counted([&] { return showP(def.general(), true); }, lettingGoGeneral);
            ASSERT_EQ(lettingGo, lettingGoGeneral) << where;
            def.r.env = keepingAll(def.r.env);
            std::string fused, general;
            const GenStats a = counted([&] { return showP(def.fused(), true); }, fused);
            const GenStats b = counted([&] { return showP(def.general(), true); }, general);
            ASSERT_EQ(fused, general) << where;
            ASSERT_EQ(fused, lettingGo) << where;
            ASSERT_TRUE(sameStats(a, b)) << where;
            ++trees;
            withPlans += fused.find("End complete") != std::string::npos;
        }
    }
    // The definitions must reach trees with plans, and others.
    EXPECT_GT(withPlans, trees / 5);
    EXPECT_LT(withPlans, trees);
}

// A root without a valid plan below keeps its verdict and its label, and
// lets go of the subtree its flag walked: its children are not held (the
// records live are those of keeping all, less that subtree), and asking for
// them again makes an equal subtree.
TEST(GeneratorRecords, ANodeWithoutAPlanLetsGoOfWhatItsFlagWalked) {
    int refuted = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        for (bool debug : {false, true}) {
            MixedDef def(seed, debug);
            const std::string where = "seed " + std::to_string(seed) + (debug ? " debug" : "");
            struct Read {
                std::vector<bool> flags;
                std::vector<std::string> labels;
                std::size_t live = 0;
                std::string dump;
            };
            auto read = [&](const Env& env, bool checkHeld) {
                def.r.env = env;
                Read out;
                const std::size_t live0 = pool::recordsLive();
                Plants roots = def.fused();
                for (const Plant& p : roots) {
                    const auto* n = std::get_if<PlantI>(&p->v);
                    if (n == nullptr) continue;
                    out.flags.push_back(n->validBelow.get());
                    // Without a plan below, it holds no child (none was made,
                    // none was found, or they went); the label is read after.
                    if (checkHeld && !out.flags.back()) {
                        const bool held = n->children.produced() && !n->children.empty();
                        EXPECT_FALSE(held) << where;
                        refuted += n->children.produced() ? 0 : 1;
                    }
                    out.labels.push_back(n->label.get());
                }
                out.live = pool::recordsLive() - live0;
                out.dump = showP(roots, true);
                return out;
            };
            const Env lettingGo = def.r.env;
            // What the walks of one definition share is filled by the first
            // of them and stays: a walk before the two counted ones, so that
            // each counts only the records it holds itself.
            (void)read(lettingGo, false);
            const Read on = read(lettingGo, true);
            const Read off = read(keepingAll(lettingGo), false);
            ASSERT_EQ(on.flags, off.flags) << where;
            ASSERT_EQ(on.labels, off.labels) << where;
            EXPECT_LE(on.live, off.live) << where;
            ASSERT_EQ(on.dump, off.dump) << where;
        }
    }
    EXPECT_GT(refuted, 50);
}

TEST(GeneratorRecords, ValidatedAsItGoesResumesAtEveryPoll) {
    int tried = 0;
    for (unsigned seed = 1; seed <= 400 && tried < 6; ++seed) {
        const MixedDef def(seed, seed % 2 == 0);
        // Small trees only: every poll of the walk is tried, each with a walk.
        platform::clearInterrupts();
        const std::uint64_t p0 = platform::pollsSoFar();
        const std::string whole = showP(def.fused(), true);
        const std::uint64_t polls = platform::pollsSoFar() - p0;
        if (polls < 20 || polls > 300 || whole.find("End complete") == std::string::npos) continue;
        ++tried;
        SCOPED_TRACE("seed " + std::to_string(seed));
        everyPoll([&] { return def.fused(); }, [](const Plants& t) { return showP(t, true); });
    }
    EXPECT_EQ(tried, 6);
}

// A term of 20,475 alternatives (four of 28 courses), each with its end.
struct WideLevel {
    Def d;
    Roots r;
    WideLevel() {
        Courses others;
        for (int i = 0; i < 28; ++i) {
            // Appended, not "C" + ...: GCC 12 misreads that one in a Release build (-Wrestrict).
            std::string name = "C";
            name += std::to_string(i);
            others.push_back(d.course(name, 2));
        }
        d.hp.universe = others;
        d.hp.creditPerSem = 8;
        d.hp.minCPS = 8;
        d.hp.totalC = 8;
        r.env = makeEnv(d.share(), options({}));
        r.secoverse = others;
        r.duration = 1;
    }
};

TEST(GeneratorRecords, LongLevelsGoWithoutRecursion) {
    for (bool validated : {false, true}) {
        std::size_t n = 0, ends = 0;
        support::runOnSmallStack(1 << 18, [&] {
            WideLevel w;
            Plants level = validated ? w.r.valid() : w.r.secondPass();
            for (Plants l = level; !l.empty(); l = l.tail()) {
                ++n;
                const auto* node = std::get_if<PlantI>(&l.head()->v);
                ASSERT_NE(node, nullptr);
                if (validated) {
                    ASSERT_TRUE(node->validBelow.get());
                }
                ends += node->children.size();
            }
            level = Plants();
        });
        EXPECT_EQ(n, 20475u) << validated;
        EXPECT_EQ(ends, 20475u) << validated;
    }
}

// What the navigator's expunge does: a node with the same flag, label and
// selection and other children. It keeps what it shares of the node it came
// from, after that node's tree is gone.
TEST(GeneratorRecords, RebuiltNodesOutliveTheirTree) {
    for (bool debug : {false, true}) {
        WideLevel w;  // the courses outlive everything here
        if (debug) w.r.env = makeEnv(w.d.share(), options({Options::Debug}));
        Plant rebuilt, original;
        std::string label;
        bool flag = false;
        {
            Plants level = w.r.valid();
            original = level.tail().head();
            const PlantI& n = std::get<PlantI>(original->v);
            rebuilt = mkPlant(n.validBelow, n.label, n.selection, Plants());
            // The original's flag and label are read only once its tree is gone.
        }
        const PlantI& m = std::get<PlantI>(rebuilt->v);
        flag = m.validBelow.get();
        label = m.label.get();
        EXPECT_TRUE(flag);
        EXPECT_EQ(names(m.selection), "[C0,C1,C2,C4]");
        EXPECT_EQ(label, debug ? "Partitions: []\nLimited Sets: []" : "");
        const PlantI& o = std::get<PlantI>(original->v);
        EXPECT_FALSE(m.selection.sameAs(o.selection));  // a copy of its own
        EXPECT_EQ(o.children.size(), 1u);
        original = Plant();
        EXPECT_TRUE(m.validBelow.get());
        EXPECT_EQ(names(m.selection), "[C0,C1,C2,C4]");
    }
}

}  // namespace
}  // namespace zor::gentest
