// Every allocation of a short search made to fail in turn: the whole
// validated tree of a small definition, and the first valid plan of the
// delivered definition's by-hand configuration (the search's values, both
// passes, validation).
//
// A failed search is not asked again here: the level generators of plan
// generation keep progress that a failed allocation cuts off halfway (a
// level then skips or repeats a node), unlike the CTRL-C they are made to
// resume after; and the program never asks a tree again after a failed
// allocation, it ends.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "driver/search.hpp"
#include "fault_support.hpp"
#include "generate/gen_support.hpp"
#include "support/delivered_search.hpp"

namespace zor::faulttest {
namespace {

using gentest::Def;
using gentest::Roots;
using gentest::showP;

// A priority course P, courses A, B (2 credits), C, D (4), a partition set
// over A and B and a completion rule that needs C: a tree of a few dozen
// nodes with every kind of node.
struct SmallTree {
    struct State {
        std::optional<Plants> tree;
    };
    static constexpr bool resumes = false;  // see above
    Def d;
    Roots r;
    SmallTree() {
        CourseRef P = d.course("P", 2), A = d.course("A", 2), B = d.course("B", 2), C = d.course("C", 4),
                  D = d.course("D", 4);
        d.hp.priorities = {SymbolRef(P)};
        d.hp.universe = {P, A, B, C, D};
        d.hp.setlims = {SetLimit{"S", support::memberByCourseEq({A, B}), 2, 2}};
        d.hp.partitions = {"S"};
        d.hp.valid = [C](const Courses& cs) { return courseElem(*C, cs); };
        r.env = makeEnv(d.share(), gentest::options({Options::Debug}));
        r.prioverse = {P};
        r.secoverse = {A, B, C, D};
        r.duration = 3;
    }
    std::string run(State& s) {
        if (!s.tree) s.tree = r.valid();
        return showP(*s.tree, true);
    }
};

TEST(SearchFaults, EveryAllocationOfASmallTreeWalk) {
    SmallTree scenario;
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 1000u);
}

// The leftmost valid plan: each term's selection and label, then the end.
std::string leftmostPlan(const Plants& roots) {
    std::string out;
    Plants l = roots;
    for (;;) {
        while (!l.empty() && !validFlag(l.head())) l = l.tail();
        if (l.empty()) return out + "no plan\n";
        const PlantNode& node = *l.head();
        if (const auto* n = std::get_if<PlantI>(&node.v)) {
            out += courseListShow(n->selection) + " <" + gentest::oneLine(n->label.get()) + ">\n";
            l = n->children;
            continue;
        }
        if (const auto* e = std::get_if<EndPlant>(&node.v))
            return out + "end " + std::to_string(e->totalCredit) + gentest::showSets(e->setCredits.get()) + "\n";
        return out + "no end\n";
    }
}

// The delivered definition's search of one configuration, built as far as
// the first valid plan.
struct FirstPlan {
    struct State {
        std::unique_ptr<Search> search;
        Env env;
        std::optional<Plants> roots;
    };
    static constexpr bool resumes = false;  // see above
    support::DeliveredConfig config;
    std::string run(State& s) {
        if (!s.search) s.search = std::make_unique<Search>(support::deliveredInputs(config));
        if (!s.env) s.env = searchEnv(*s.search, [](Options o) { return o == Options::Windows; });
        const When start{"s1", 2019};
        if (!s.roots)
            s.roots = validTrees(*s.search, s.env, start,
                                 secondPassTrees(*s.search, s.env, start, firstPassTrees(*s.search, s.env, start)));
        return leftmostPlan(*s.roots);
    }
};

TEST(SearchFaults, EveryAllocationOfTheDeliveredFirstPlan) {
    FirstPlan scenario{support::DeliveredConfig{"by hand", {}, {}}};
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 1000u);
}

}  // namespace
}  // namespace zor::faulttest
