// What a search of the delivered definition remembers of the states it has
// decided changes no verdict: with it on and off, every built-in
// configuration, every choice of pre-university subjects the delivered
// program asks for, and configurations of one prescribed course (with plans
// and without) give the same nodes with the same flags, node by node, over
// the walk a student's search makes (down the valid nodes, every flag of
// their siblings on the way).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "driver/session.hpp"
#include "support/builtin_priors.hpp"
#include "support/delivered_search.hpp"

namespace zor {
namespace {

const When kStart{"s1", 2019};
const IsSet kIsSet = [](Options o) { return o == Options::Windows; };

using support::DeliveredConfig;

// The validated roots of a configuration's search, remembering or not.
struct Searched {
    std::unique_ptr<Search> search;
    Plants roots;
    Searched(const DeliveredConfig& c, bool remember) {
        search = std::make_unique<Search>(support::deliveredInputs(c));
        auto env = std::make_shared<GenEnv>(*searchEnv(*search, kIsSet));
        env->remember = remember;
        // Remember from the first level and the first node, so that short
        // searches are compared too.
        env->rememberAfter = 0;
        env->rememberWalked = 0;
        const Env e = env;
        roots = validTrees(*search, e, kStart, secondPassTrees(*search, e, kStart, firstPassTrees(*search, e, kStart)));
    }
};

// Depth first from the roots, every node's flag in turn and down every valid
// one, one line a node, until `most` nodes are read.
void walk(const Plants& level, int depth, std::size_t most, std::string& out, std::size_t& read) {
    for (Plants l = level; !l.empty() && read < most; l = l.tail()) {
        ++read;
        const Plant& p = l.head();
        out += std::to_string(depth);
        if (const auto* n = std::get_if<PlantI>(&p->v)) {
            const bool v = validFlag(p);
            for (CourseRef c : n->selection) out += " " + nameof(*c);
            out += v ? " +\n" : " -\n";
            if (v) walk(n->children, depth + 1, most, out, read);
        } else {
            out += validFlag(p) ? " end +\n" : " end -\n";
        }
    }
}

std::string walked(const DeliveredConfig& c, bool remember, std::size_t& read) {
    Searched s(c, remember);
    std::string out;
    read = 0;
    walk(s.roots, 0, 4000, out, read);
    return out;
}

std::vector<DeliveredConfig> configurations() {
    std::vector<DeliveredConfig> out;
    for (auto& [name, priors] : support::builtinPriors()) out.push_back(DeliveredConfig{name, priors, {}});
    // The delivered program's own searches: any of the four pre-university
    // subjects, and no prior study besides.
    const char* subjects[] = {"Mathematics", "Media", "Computing", "Physics"};
    for (int mask = 0; mask < 16; ++mask) {
        DeliveredConfig c{"subjects " + std::to_string(mask), {}, {}};
        for (int s = 0; s < 4; ++s)
            if ((mask & (1 << s)) != 0) c.priors.push_back(subjects[s]);
        out.push_back(c);
    }
    // One course prescribed in a study period: some with plans, some without
    // (their walks read every root; some have none at all).
    const std::pair<const char*, std::size_t> late[] = {
        {"COMP3900B", 3}, {"DATA1001", 10}, {"ELEC1601", 7}, {"MATH1002", 10}, {"NETW2001", 10},
        {"DATA1001", 11}, {"ELEC1601", 8},  {"MATH1061", 7}, {"ELEC1601", 6}, {"COMP3120", 11},
        {"COMP2123", 11}, {"MATH1061", 9},  {"COMP2300", 9}, {"COMP2300", 8}, {"COMP1100", 6},
    };
    for (const auto& [course, period] : late) out.push_back(support::prescribed(course, period));
    return out;
}

TEST(SearchRemember, EveryConfigurationHasTheSameFlagsNodeByNode) {
    std::size_t nodes = 0;
    for (const DeliveredConfig& c : configurations()) {
        SCOPED_TRACE(c.name);
        std::size_t readOff = 0, readOn = 0;
        const std::string off = walked(c, false, readOff);
        const std::string on = walked(c, true, readOn);
        ASSERT_EQ(on, off);
        ASSERT_EQ(readOn, readOff);
        nodes += readOn;
    }
    EXPECT_GT(nodes, 20000u);
    RecordProperty("configurations", std::to_string(configurations().size()));
    RecordProperty("nodes compared", std::to_string(nodes));
}

}  // namespace
}  // namespace zor
