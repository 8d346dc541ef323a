// Walk traces of the delivered definition: every node a depth-first walk of
// the first 100,000 valid complete plans visits (depth, kind, flag,
// selection, credits, set totals, reasons, and the labels in debug mode),
// hashed, for the by-hand configuration and every built-in one, in normal
// and in debug mode. The recorded digests in data/walk_digests.txt were
// taken from the generator before it decided hopeless nodes early; any
// change to a tree, its order, a flag, a label or a text shows here.
//
// TREVANIC_RECORD_WALK_DIGESTS=1 rewrites the file from the current code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "support/builtin_priors.hpp"
#include "support/names.hpp"

namespace zor {
namespace {

struct Config {
    std::string name;
    std::vector<std::string> priors;
};

// The by-hand configuration without prior study, then every built-in one
// with the prior study of its chain of parents (oldest first, no repeats).
std::vector<Config> configs() {
    std::vector<Config> out{{"by hand", {}}};
    for (auto& [name, priors] : support::builtinPriors()) out.push_back(Config{name, std::move(priors)});
    return out;
}

// FNV-1a over the trace text, record by record.
struct Digest {
    std::uint64_t h = 1469598103934665603ULL;
    std::uint64_t records = 0;
    void add(const std::string& s) {
        for (unsigned char ch : s) {
            h ^= ch;
            h *= 1099511628211ULL;
        }
        h ^= 0xff;
        h *= 1099511628211ULL;
        ++records;
    }
};

std::string showSets(const SetCredits& sc) {
    std::string out;
    for (const auto& [n, v] : sc) out += " " + n + "=" + std::to_string(v);
    return out;
}

struct Trace {
    Digest digest;
    std::uint64_t plans = 0;
};

Trace walkTrace(const Config& c, bool debug, std::uint64_t limit) {
    SearchInputs in;
    HP hp = programHP();
    hp.semstart = "s1";
    in.hp = std::make_shared<const HP>(std::move(hp));
    in.symtab = programSymtab();
    for (const std::string& n : c.priors) in.priors.push_back(lkustc(n, in.symtab));
    Search search(std::move(in));
    const IsSet isSet = [debug](Options o) { return o == Options::Windows || (debug && o == Options::Debug); };
    const Env env = searchEnv(search, isSet);
    const When start{"s1", 2019};
    Plants roots =
        validTrees(search, env, start, secondPassTrees(search, env, start, firstPassTrees(search, env, start)));

    Trace t;
    std::vector<Plants> stack{roots};
    while (!stack.empty() && t.plans < limit) {
        Plants& top = stack.back();
        if (top.empty()) {
            stack.pop_back();
            continue;
        }
        const Plant p = top.head();
        top = top.tail();
        std::string rec = std::to_string(stack.size() - 1);
        if (const auto* n = std::get_if<PlantI>(&p->v)) {
            const bool valid = n->validBelow.get();
            rec += valid ? " I+ " : " I- ";
            rec += support::names(n->selection.get(), support::DummyShown::ByCredit);
            if (debug) rec += " <" + n->label.get() + ">";
            t.digest.add(rec);
            if (valid) stack.push_back(n->children);
        } else if (const auto* e = std::get_if<EndPlant>(&p->v)) {
            const bool complete = e->complete.get();
            rec += complete ? " E+ " : " E- ";
            rec += std::to_string(e->totalCredit) + showSets(e->setCredits.get());
            t.digest.add(rec);
            if (complete) ++t.plans;
        } else if (const auto* b = std::get_if<BadPlant>(&p->v)) {
            t.digest.add(rec + " B " + b->reason);
        } else {
            t.digest.add(rec + " S");
        }
    }
    return t;
}

std::string digestLine(const std::string& name, bool debug, const Trace& t) {
    std::ostringstream o;
    o << (debug ? "debug" : "plain") << '\t' << name << '\t' << t.plans << '\t' << t.digest.records << '\t' << std::hex
      << t.digest.h;
    return o.str();
}

std::string dataPath() { return std::string(TREVANIC_SOURCE_DIR) + "/tests/driver/data/walk_digests.txt"; }

std::map<std::string, std::string> recorded() {
    std::map<std::string, std::string> out;
    std::ifstream in(dataPath());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Keyed by mode and configuration name (the first two fields).
        const std::size_t a = line.find('\t');
        const std::size_t b = line.find('\t', a + 1);
        out[line.substr(0, b)] = line;
    }
    return out;
}

struct Case {
    std::size_t config;
    bool debug;
};

class WalkTrace : public ::testing::TestWithParam<Case> {};

TEST_P(WalkTrace, EqualsTheRecordedDigest) {
    const Config c = configs().at(GetParam().config);
    const bool debug = GetParam().debug;
    const std::string line = digestLine(c.name, debug, walkTrace(c, debug, 100000));
    const std::string key = line.substr(0, line.find('\t', line.find('\t') + 1));
    if (const char* rec = std::getenv("TREVANIC_RECORD_WALK_DIGESTS"); rec != nullptr && std::string(rec) == "1") {
        std::ofstream out(dataPath(), std::ios::app);
        out << line << '\n';
        GTEST_SKIP() << "recorded " << line;
    }
    const auto all = recorded();
    const auto it = all.find(key);
    ASSERT_NE(it, all.end()) << "no recorded digest for " << key;
    EXPECT_EQ(it->second, line);
}

std::vector<Case> cases() {
    std::vector<Case> out;
    const std::size_t n = configs().size();
    for (bool debug : {false, true})
        for (std::size_t i = 0; i < n; ++i) out.push_back(Case{i, debug});
    return out;
}

INSTANTIATE_TEST_SUITE_P(DeliveredDefinition, WalkTrace, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.debug ? "Debug" : "Plain") + "_" +
                                    std::to_string(i.param.config);
                         });

// A search of the delivered definition from 2019 s1 with its validated roots.
struct DeliveredSearch {
    std::unique_ptr<Search> search;
    Env env;
    Plants roots;
    explicit DeliveredSearch(std::vector<SchemaItem> nowheres = {}) {
        SearchInputs in;
        HP hp = programHP();
        hp.semstart = "s1";
        in.hp = std::make_shared<const HP>(std::move(hp));
        in.symtab = programSymtab();
        in.nowhereItems = std::move(nowheres);
        search = std::make_unique<Search>(std::move(in));
        env = searchEnv(*search, [](Options o) { return o == Options::Windows; });
        const When start{"s1", 2019};
        roots = validTrees(*search, env, start,
                           secondPassTrees(*search, env, start, firstPassTrees(*search, env, start)));
    }
};

Plants firstValid(Plants l) {
    while (!l.empty() && !validFlag(l.head())) l = l.tail();
    return l;
}

// The leftmost valid path builds only what it looks at and the few nodes its
// flags need: the node counts of today's generator, as a guard on laziness.
TEST(FirstPlan, BuildsFewValidatedNodes) {
    DeliveredSearch run;
    const GenStats s0 = genStats();
    std::size_t terms = 0;
    for (Plants l = firstValid(run.roots); !l.empty();) {
        const auto* n = std::get_if<PlantI>(&l.head()->v);
        if (n == nullptr) {
            EXPECT_TRUE(std::holds_alternative<EndPlant>(l.head()->v));
            break;
        }
        ++terms;
        l = firstValid(n->children);
    }
    const GenStats& s = genStats();
    EXPECT_EQ(terms, 8u);
    EXPECT_EQ(s.vplants - s0.vplants, 32u);
    EXPECT_EQ(s.pplants + s.plants + s.vplants - s0.pplants - s0.plants - s0.vplants, 78u);
}

// A configuration that forbids both courses of a core group has no valid
// plan: the root nodes are decided from below (the open credit cannot meet
// the group's demand) without their children, so the answer comes at once
// (before, the search went through the whole tree).
TEST(NoValidPlan, ForbiddenCoreGroupIsAnsweredAtTheRoots) {
    DeliveredSearch run({SchemaItem::Name("COMP3308"), SchemaItem::Name("COMP3608")});
    const GenStats s0 = genStats();
    std::size_t roots = 0;
    for (Plants l = run.roots; !l.empty(); l = l.tail(), ++roots) EXPECT_FALSE(validFlag(l.head()));
    EXPECT_GT(roots, 0u);
    const GenStats& s = genStats();
    EXPECT_EQ(s.early - s0.early, roots);
    EXPECT_EQ(s.vplants - s0.vplants, roots);
}

// Forbidding a core course that no other course can stand in for leaves no
// valid plan even though the core set's open credit is enough: its groups
// take at most their amounts, so the spare courses of a group cannot make up
// for it. The roots are decided through the groups' amounts, at once.
TEST(NoValidPlan, ForbiddenCoreCourseIsAnsweredThroughTheGroupsAmounts) {
    const std::vector<std::vector<SchemaItem>> cases = {
        {SchemaItem::Pattern("STAT")},   // matches STAT2011 only
        {SchemaItem::Name("SENG3011")},
    };
    for (const auto& nowheres : cases) {
        DeliveredSearch run(nowheres);
        const GenStats s0 = genStats();
        std::size_t roots = 0;
        for (Plants l = run.roots; !l.empty(); l = l.tail(), ++roots) EXPECT_FALSE(validFlag(l.head()));
        EXPECT_GT(roots, 0u);
        const GenStats& s = genStats();
        EXPECT_EQ(s.early - s0.early, roots) << nowheres[0].text;
        EXPECT_EQ(s.capped - s0.capped, roots) << nowheres[0].text;
        EXPECT_EQ(s.vplants - s0.vplants, roots) << nowheres[0].text;
    }
}

}  // namespace
}  // namespace zor
