// A level's generator: the next node it finds, walking its first-pass nodes
// and their fillings in order, with the checks the first pass does not make.
#include <optional>
#include <utility>

#include "generate/aside.hpp"
#include "generate/firstkeep.hpp"
#include "generate/leveltotals.hpp"
#include "generate/levels.hpp"
#include "lazy/scratch.hpp"

namespace zor::levels {

namespace {

// Views of literals: nothing of them is made before main.
constexpr std::string_view kMinima = "result doesn't make set limits (minima)";
constexpr std::string_view kCommitments = "commitments still somehow not satisfied";
constexpr std::string_view kMutex = "mutex requirement violated by cs++uchoice2 in g12plant";

// Does the filling pass the whole-term test after the courses done and fit
// the term's rows?
bool fits(LevelGen& l, const Courses& sel) {
    const Required* req = l.req();
    return selok(*l.root->env->index, l.doneList(), l.bits(), sel, &derivedOf(l).settled) &&
           (req == nullptr || req->rowTests.empty() || patfit(req->rowTests, req->requiredNow, sel));
}

// Does the first-pass node have no children? Known without making its list
// where the list is made already, or where its level's filter found the
// node not futile.
bool childless(const LevelGen& l, const PPlantI& node) {
    if (node.kept.nonEmpty) return false;
    if (!l.aside && !node.kept.gone && node.kept.list.produced()) return node.kept.list.empty();
    return l.aside ? asideChildren(node, &l.current, nullptr).empty() : node.children().empty();
}

// The level moves past a first-pass node it makes no node of: the node's
// list (read just now) may go as one whose users have gone.
void passBy(LevelGen& l, const PPlantI& node) {
    if (!l.aside) passChildren(node);
    l.rest = l.rest.tail();
}

// The next filling of the node whose fillings the level walks (l.fill) that
// passes the tests, into `sel`: its first-pass node; null once they are all
// walked (the walk then goes, and the node's list may go as in passBy).
const PPlantI* nextFilling(LevelGen& l, Courses& sel) {
    // The committed courses lead every selection and are never candidates.
    while (l.fill->walk.next(l.fill->at, sel)) {
        if (fits(l, sel)) {
            ++genStats().plants;
            return l.fill->from;
        }
        // Moved past it for good (the tests are pure).
        platform::poll();
    }
    if (!l.aside) passChildren(*l.fill->from);
    l.fill.reset();
    return nullptr;
}

// The node of a first-pass dead end or end at the head of the level's rest;
// the level moves past it. An end whose set totals miss a minimum, or that
// leaves commitments outstanding, is a dead end.
Found leafNode(LevelGen& l, const PPlantNode& pp) {
    ++genStats().plants;
    l.rest = l.rest.tail();
    if (const auto* bad = std::get_if<BadPPlant>(&pp.v)) return Found{Found::Bad, bad->reason};
    if (!xnowok(l.hp().setlims, l.totals())) return Found{Found::Bad, kMinima};
    if (!l.outstanding.empty()) return Found{Found::Bad, kCommitments};
    return Found{Found::End};
}

// The term's fixed courses into `sel`: the node's, then the required
// others; the credit left to fill after them.
Credit fixedCourses(const LevelGen& l, const PPlantI& node, Courses& sel) {
    const Required* req = l.req();
    sel.assign(node.prioSelection.begin(), node.prioSelection.end());
    if (req) sel.insert(sel.end(), req->requiredOthers.begin(), req->requiredOthers.end());
    return subCredit(node.reserve, req ? credits(req->requiredOthers) : 0);
}

// Sets up the walk of the node's fillings (l.fill) after its fixed courses
// `sel`, whose set totals are `totals` and whose mutual exclusions
// `counters` counts, with `allowance` credit to fill; then the level moves
// past the node.
void startWalk(LevelGen& l, const PPlantI& node, const Courses& sel, const MutexCounters& counters,
               const Totals& totals, Credit allowance) {
    Totals& projected = scratch<Totals, struct NextNodeProjected>();
    projected = l.projected();
    advanceIn(*l.root, projected, courseListDiff(sel, l.outstanding));
    const Courses& cands = l.candidates();
    LedSubsets::Memberships known;
    if (l.root->masks) {
        known.limitBits = l.candidateLimits().data();
        known.groupBits = l.candidateGroups().data();
    }
    // The walk's facts are worked out (interruptibly) before the level moves on.
    LedSubsets walk(sel, counters, totals, l.hp().setlims, projected, l.outstanding, allowance, cands, known);
    l.fill.emplace(Fill{&node, std::move(walk), {}});
    l.rest = l.rest.tail();
}

// Starts the first-pass node at the head of the level's rest, its fixed
// courses into `sel`: the node they make where the node leaves nothing to
// fill, or the dead end where they break a mutual exclusion; nothing where
// the level moves past the node without a node of it, or walks its
// fillings from now on (l.fill).
std::optional<Found> startNode(LevelGen& l, const PPlantI& node, Courses& sel) {
    if (childless(l, node)) {
        l.rest = l.rest.tail();
        platform::poll();
        return std::nullopt;
    }
    const Credit allowance = fixedCourses(l, node, sel);
    const bool walks = allowance > 0;
    MutexCounters& counters = scratch<MutexCounters, struct NextNodeCounters>();
    if (!mutexOkIn(*l.root, sel, walks ? &counters : nullptr)) {
        ++genStats().plants;
        passBy(l, node);
        return Found{Found::Bad, kMutex};
    }
    Totals& totals = scratch<Totals, struct NextNodeTotals>();
    totals.assign(l.totals().begin(), l.totals().end());
    advanceIn(*l.root, totals, sel);
    if (!xcouldok(l.hp().setlims, totals)) {
        // Some set already over its maximum: no filling.
        passBy(l, node);
        return std::nullopt;
    }
    if (walks) {
        startWalk(l, node, sel, counters, totals, allowance);
        return std::nullopt;
    }
    // The fixed courses alone, tested at once.
    l.rest = l.rest.tail();
    if (fits(l, sel)) {
        ++genStats().plants;
        return Found{Found::Filling, {}, &node};
    }
    if (!l.aside) passChildren(node);
    platform::poll();
    return std::nullopt;
}

}  // namespace

bool knownOver(const LevelGen& l) {
    return l.badLevel == nullptr && (!l.fill || l.fill->at.over) && l.rest.produced() && l.rest.empty();
}

Found nextNode(LevelGen& l, Courses& sel) {
    if (l.badLevel != nullptr) return Found{Found::Bad, *std::exchange(l.badLevel, nullptr)};
    for (;;) {
        if (l.fill)
            if (const PPlantI* from = nextFilling(l, sel)) return Found{Found::Filling, {}, from};
        if (l.rest.empty()) return Found{};
        // The root keeps every first-pass node a level of the tree reaches;
        // a level made aside keeps the one it is at.
        if (l.aside) l.current = l.rest.head();
        const PPlantNode& pp = *l.rest.head();
        const auto* node = std::get_if<PPlantI>(&pp.v);
        if (node == nullptr) return leafNode(l, pp);
        if (const std::optional<Found> f = startNode(l, *node, sel)) return *f;
    }
}

}  // namespace zor::levels
