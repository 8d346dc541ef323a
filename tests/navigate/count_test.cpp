// The navigator's count over the trees it stands in (numplantsHeld): the
// same answer as the count that produces in place (numplants, checked on a
// second, identical tree), the tree exactly as it was afterwards (what is
// produced and computed in it, and the records alive), also after an
// interrupt at any poll, and memory that does not grow with the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/render.hpp"
#include "generate/generate.hpp"
#include "lazy/pool.hpp"
#include "navigate/nav.hpp"
#include "navigate/nodes.hpp"
#include "platform/interrupt.hpp"
#include "support/nav_harness.hpp"

namespace zor {
namespace {

using navtest::deliveredTrees;
using navtest::isSetOf;

// What is produced and computed in a tree, read without producing or
// computing anything: per node its kind, its selection and which of its
// fields are computed (and their values); per list which cells are produced.
// (`fields` false: the cells only.)
void shapeOf(std::ostream& os, const Plants& list, std::size_t depth, bool fields);
void shapeOf(std::ostream& os, const Plant& p, std::size_t depth, bool fields) {
    os << std::string(depth, ' ');
    if (const auto* i = std::get_if<PlantI>(&p->v)) {
        os << "I " << courseListShow(i->selection);
        if (fields)
            os << " flag:" << (i->validBelow.forced() ? (i->validBelow.get() ? "yes" : "no") : "-")
               << " label:" << (i->label.forced() ? i->label.get() : std::string("-"));
        os << '\n';
        shapeOf(os, i->children, depth + 1, fields);
    } else if (const auto* e = std::get_if<EndPlant>(&p->v)) {
        os << "E " << e->totalCredit;
        if (fields) os << " complete:" << (e->complete && e->complete.forced() ? (e->complete.get() ? "yes" : "no") : "-");
        os << '\n';
    } else if (const auto* b = std::get_if<BadPlant>(&p->v)) {
        os << "B " << b->reason << '\n';
    } else {
        os << "S\n";
        shapeOf(os, std::get<SPlant>(p->v).inner, depth + 1, fields);
    }
}
void shapeOf(std::ostream& os, const Plants& list, std::size_t depth, bool fields) {
    Plants l = list;
    for (; l.produced() && !l.empty(); l = l.tail()) shapeOf(os, l.head(), depth, fields);
    if (!l.produced()) os << std::string(depth, ' ') << "...\n";
}
std::string shape(const Plants& trees, bool fields = true) {
    std::ostringstream os;
    shapeOf(os, trees, 0, fields);
    return os.str();
}

// The navigator's hold on a tree: the trees, and the nodes down a path, each
// with its flag computed as on arrival.
struct Held {
    Plants trees;
    std::vector<Plant> path;  // path[0]: a first-term node
};

// The first node with a valid plan below it, from l on (flags computed on the way).
Plant firstValid(Plants l) {
    while (!l.empty() && !validFlag(l.head())) l = l.tail();
    return l.empty() ? Plant() : l.head();
}

// The leftmost valid path, `depth` nodes deep.
Held leftmost(std::size_t depth) {
    Held h{deliveredTrees(isSetOf({})), {}};
    Plants l = h.trees;
    for (std::size_t d = 0; d < depth; ++d) {
        Plant p = firstValid(l);
        if (!p || navnode::kind(p) != navnode::Kind::Interior) break;
        h.path.push_back(p);
        l = navnode::children(p);
    }
    return h;
}

std::uint64_t held(const Plant& p, bool validOnly) { return numplantsHeld(validOnly, 0, navnode::children(p)); }
std::uint64_t inPlace(const Plant& p, bool validOnly) { return numplants(validOnly, 0, navnode::children(p)); }

// The count and the tree afterwards, against the count that produces in
// place on an identical tree: each count leaves exactly the records that
// were alive (what it reads of the first pass is made anew too).
std::uint64_t expectSameCountAndTree(const Plants& trees, const Plant& at, const Plant& same, bool validOnly) {
    const std::string before = shape(trees);
    const std::size_t live = pool::recordsLive();
    const std::uint64_t n = held(at, validOnly);
    EXPECT_EQ(shape(trees), before);
    EXPECT_EQ(pool::recordsLive(), live);
    EXPECT_EQ(held(at, validOnly), n);
    EXPECT_EQ(pool::recordsLive(), live);
    EXPECT_EQ(shape(trees), before);
    EXPECT_EQ(n, inPlace(same, validOnly));
    return n;
}

// The deepest nodes of the leftmost plan: their subtrees are small enough to
// count whole, with validity testing on and off.
TEST(HeldCount, EqualsTheCountInPlaceDownTheLeftmostPlan) {
    for (bool validOnly : {true, false}) {
        Held a = leftmost(20), b = leftmost(20);
        ASSERT_EQ(a.path.size(), b.path.size());
        ASSERT_GE(a.path.size(), 5u);
        std::uint64_t total = 0;
        for (std::size_t d = a.path.size(); d-- > a.path.size() - 3;) {
            SCOPED_TRACE("depth " + std::to_string(d) + (validOnly ? " valid" : " all"));
            total += expectSameCountAndTree(a.trees, a.path[d], b.path[d], validOnly);
        }
        EXPECT_GT(total, 10000u);
    }
}

// The shapes a navigation leaves: a node rebuilt over the level handed up
// (its left siblings, the node, the right siblings still to come), a node
// of it suspended, a node of it expunged, siblings produced to the right.
TEST(HeldCount, EqualsTheCountInPlaceOverRebuiltSuspendedAndExpungedLevels) {
    struct Case {
        const char* what;
        // The level below the path's last node, as the navigation hands it up.
        std::function<Level(const Plants& kids)> level;
    };
    auto nth = [](Plants l, std::size_t i) {
        for (; i > 0; --i) l = l.tail();
        return l;
    };
    const std::vector<Case> cases = {
        {"at the first, nothing produced to the right",
         [](const Plants& k) { return Level{Plants(), k.head(), k.tail()}; }},
        {"at the third, two to the left",
         [&](const Plants& k) {
             return Level{Plants::fromVector({nth(k, 1).head(), k.head()}), nth(k, 2).head(), nth(k, 3)};
         }},
        {"the second suspended",
         [&](const Plants& k) {
             return Level{Plants::cons(k.head(), Plants()), navnode::suspended(nth(k, 1).head()), nth(k, 2)};
         }},
        {"the second expunged",
         [&](const Plants& k) { return Level{Plants::cons(k.head(), Plants()), nth(k, 2).head(), nth(k, 3)}; }},
    };
    for (bool validOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (validOnly ? " valid" : " all"));
            auto rebuilt = [&](Held& h) {
                const std::size_t d = h.path.size() - 3;
                const Plant& p = h.path[d];
                // Four alternatives produced below the node, as moving right would.
                (void)nth(navnode::children(p), 4).empty();
                return navnode::withChildren(p, c.level(navnode::children(p)).list());
            };
            Held a = leftmost(20), b = leftmost(20);
            const Plant ra = rebuilt(a), rb = rebuilt(b);
            const Plants ta = Plants::cons(ra, a.trees);
            expectSameCountAndTree(ta, ra, rb, validOnly);
            // The level list examined first, as moving down again would.
            (void)navnode::children(ra).empty();
            (void)navnode::children(rb).empty();
            expectSameCountAndTree(ta, ra, rb, validOnly);
        }
    }
}

// An interrupt at any poll of the count: the interrupt comes out of it, and
// the tree is as it was before.
TEST(HeldCount, AnInterruptAtAnyPollLeavesTheTreeAsItWas) {
    Held h = leftmost(20);
    const Plant& at = h.path[h.path.size() - 2];
    const std::uint64_t p0 = platform::pollsSoFar();
    const std::uint64_t n = held(at, true);
    const std::uint64_t polls = platform::pollsSoFar() - p0;
    ASSERT_GT(polls, 10u);
    const std::string before = shape(h.trees);
    const std::size_t live = pool::recordsLive();
    for (std::uint64_t k = 1; k <= polls; ++k) {
        SCOPED_TRACE("poll " + std::to_string(k));
        platform::throwAtPoll(k);
        EXPECT_THROW(held(at, true), platform::UserInterrupt);
        platform::clearInterrupts();
        EXPECT_EQ(pool::recordsLive(), live);
        EXPECT_EQ(shape(h.trees), before);
    }
    EXPECT_EQ(held(at, true), n);
}

// Reads the flag and the label of every interior node produced from l on,
// producing nothing else (a validated node's label says whether its
// children are empty, so reading it produces their first cell).
void readFields(const Plants& list) {
    for (Plants l = list; l.produced() && !l.empty(); l = l.tail()) {
        if (navnode::kind(l.head()) != navnode::Kind::Interior) continue;
        (void)navnode::validBelow(l.head());
        (void)navnode::label(l.head());
        readFields(navnode::children(l.head()));
    }
}

// The debug dump walks the tree as the count does: the same text as over an
// identical tree walked in place, and nothing produced in the tree but what
// reading the flags and labels it prints produces (as any reader's reading).
TEST(HeldDump, WritesTheSameTextAndProducesNothingInTheTree) {
    for (std::size_t up : {1, 2, 3}) {
        SCOPED_TRACE("levels above the last: " + std::to_string(up));
        Held a = leftmost(20), b = leftmost(20);
        const Plant& at = a.path[a.path.size() - up];
        readFields(Plants::cons(at, Plants()));
        const std::string before = shape(a.trees, false);
        std::ostringstream held, inPlace;
        dplant(held, 0, {}, at);
        EXPECT_EQ(shape(a.trees, false), before);
        // In place: the walk the dump made before it walked trees others hold.
        std::vector<Plants> stack{Plants::cons(b.path[b.path.size() - up], Plants())};
        for (; !stack.empty();) {
            if (stack.back().empty()) {
                stack.pop_back();
                continue;
            }
            const Plant p = stack.back().head();
            stack.back() = stack.back().tail();
            if (navnode::kind(p) == navnode::Kind::Interior) stack.push_back(navnode::children(p));
        }
        dplant(inPlace, 0, {}, b.path[b.path.size() - up]);
        EXPECT_EQ(held.str(), inPlace.str());
        EXPECT_GT(held.str().size(), 100u);
    }
}

// A count that stops at its cap, noting the records alive every 1000 nodes.
struct Reached {};
struct Sampled {
    std::uint64_t n = 0;
    std::uint64_t cap = 0;
    std::size_t peak = 0;
    Sampled& operator++() {
        if (++n % 1000 == 0) peak = std::max(peak, pool::recordsLive());
        if (n == cap) throw Reached{};
        return *this;
    }
};

// The records the count takes above those alive before it, at most, and
// those it leaves behind, for counts of `cap` nodes at the first node.
struct Taken {
    std::size_t peak = 0;
    std::ptrdiff_t kept = 0;
};
template <class Count>
Taken taken(std::uint64_t cap, Count count) {
    Sampled n{0, cap, 0};
    const std::size_t live = pool::recordsLive();
    try {
        count(n);
    } catch (const Reached&) {
    }
    EXPECT_EQ(n.n, cap);
    return Taken{n.peak > live ? n.peak - live : 0,
                 static_cast<std::ptrdiff_t>(pool::recordsLive()) - static_cast<std::ptrdiff_t>(live)};
}

// At the first node, as the navigator holds it on arrival: what the count
// takes does not grow with the count, and it leaves exactly the records that
// were alive, from the first count on: the first-pass lists it reads are
// made anew (a bounded number kept for the next readers while it runs), so
// nothing it reads stays in the tree.
TEST(HeldCount, MemoryDoesNotGrowWithTheCount) {
    Held h = leftmost(1);
    const Plant& first = h.path[0];
    auto count = [&](Sampled& n) { numplantsHeldInto(true, n, navnode::children(first)); };
    const Taken small = taken(20000, count);
    const Taken large = taken(40000, count);
    EXPECT_EQ(small.kept, 0);
    EXPECT_EQ(large.kept, 0);
    EXPECT_LT(small.peak, 2000u);
    // Further, over regions the counts above did not read: what the walk
    // holds and the lists kept for it (a bounded number).
    for (std::uint64_t cap : {80000, 320000}) {
        SCOPED_TRACE("cap " + std::to_string(cap));
        const Taken far = taken(cap, count);
        EXPECT_EQ(far.kept, 0);
        EXPECT_LT(far.peak, 12000u);
    }
}

// The driver's count, given the only handle on the trees, holds no more: the
// list after a generator's node lives in the node's own record, which holds
// the node's children, so the walk lets go of a node before going below it.
TEST(HeldCount, TheDriversCountLetsGoOfWhatItCounted) {
    auto fresh = [] {
        Plants kids = navnode::children(deliveredTrees(isSetOf({})).head());
        return kids;
    };
    const Taken small = taken(10000, [&](Sampled& n) { numplantsInto(false, n, fresh()); });
    const Taken large = taken(40000, [&](Sampled& n) { numplantsInto(false, n, fresh()); });
    EXPECT_LT(large.peak, 2000u + small.peak);
    EXPECT_LT(large.peak, 5000u);
}

// The driver's count takes trees a generator has not yet begun as a list
// made aside: then the first-pass lists it reads do not stay behind, though
// the trees it was given are still held (here, by the test), but for the
// first term's own first-pass level, which the trees' root keeps. Validated
// trees or not, and with the first pass's dominated alternatives pruned.
TEST(HeldCount, TheDriversCountOfTreesNotYetBegunKeepsNothingItRead) {
    struct Case {
        const char* what;
        std::set<Options> options;
        bool validated;
    };
    const Case cases[] = {
        {"validated", {}, true},
        {"second pass alone", {}, false},
        {"longest alternatives only", {Options::Longests, Options::PowerUser}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Plants trees = deliveredTrees(isSetOf(c.options), c.validated);
        auto count = [&](Sampled& n) {
            std::optional<Plants> made = madeAside(trees);
            ASSERT_TRUE(made.has_value());
            numplantsInto(c.validated, n, std::move(*made));
        };
        const Taken first = taken(20000, count);
        EXPECT_LT(first.kept, 100);
        for (std::uint64_t cap : {20000, 80000}) {
            SCOPED_TRACE("cap " + std::to_string(cap));
            const Taken t = taken(cap, count);
            EXPECT_EQ(t.kept, 0);
            EXPECT_LT(t.peak, 12000u);
        }
        EXPECT_FALSE(trees.produced());
    }
}

}  // namespace
}  // namespace zor
