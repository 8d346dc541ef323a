// A level's generator: the next node it finds, walking its first-pass nodes
// and their fillings in order, with the checks the first pass does not make.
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

}  // namespace

bool knownOver(const LevelGen& l) {
    return l.badLevel == nullptr && (!l.fill || l.fill->at.over) && l.rest.produced() && l.rest.empty();
}

Found nextNode(LevelGen& l, Courses& sel) {
    const HP& hp = l.hp();
    if (l.badLevel != nullptr) {
        Found f{Found::Bad, *l.badLevel};
        l.badLevel = nullptr;
        return f;
    }
    for (;;) {
        if (l.fill) {
            // The committed courses lead every selection and are never candidates.
            if (l.fill->walk.next(l.fill->at, sel)) {
                if (fits(l, sel)) {
                    ++genStats().plants;
                    return Found{Found::Filling, {}, l.fill->from};
                }
                // Moved past it for good (the tests are pure).
                platform::poll();
                continue;
            }
            if (!l.aside) passChildren(*l.fill->from);
            l.fill.reset();
        }
        if (l.rest.empty()) return Found{};
        // The root keeps every first-pass node a level of the tree reaches;
        // a level made aside keeps the one it is at.
        if (l.aside) l.current = l.rest.head();
        const PPlantNode& pp = *l.rest.head();
        if (const auto* bad = std::get_if<BadPPlant>(&pp.v)) {
            ++genStats().plants;
            l.rest = l.rest.tail();
            return Found{Found::Bad, bad->reason};
        }
        if (std::holds_alternative<EndPPlant>(pp.v)) {
            ++genStats().plants;
            l.rest = l.rest.tail();
            if (!xnowok(hp.setlims, l.totals())) return Found{Found::Bad, kMinima};
            if (!l.outstanding.empty()) return Found{Found::Bad, kCommitments};
            return Found{Found::End};
        }
        const auto& node = std::get<PPlantI>(pp.v);
        if (l.aside ? asideChildren(node, &l.current, nullptr).empty() : node.children().empty()) {
            l.rest = l.rest.tail();
            platform::poll();
            continue;
        }
        const Required* req = l.req();
        // The term's fixed courses: the node's, then the required others.
        sel.assign(node.prioSelection.begin(), node.prioSelection.end());
        if (req) sel.insert(sel.end(), req->requiredOthers.begin(), req->requiredOthers.end());
        const Credit allowance = subCredit(node.reserve, req ? credits(req->requiredOthers) : 0);
        const bool walks = allowance > 0;
        MutexCounters& counters = scratch<MutexCounters, struct NextNodeCounters>();
        // A node the level moves past without making a node of it leaves
        // its list (read just now) to go as one whose users have gone.
        if (!mutexOkIn(*l.root, sel, walks ? &counters : nullptr)) {
            ++genStats().plants;
            if (!l.aside) passChildren(node);
            l.rest = l.rest.tail();
            return Found{Found::Bad, kMutex};
        }
        Totals& totals = scratch<Totals, struct NextNodeTotals>();
        totals.assign(l.totals().begin(), l.totals().end());
        advanceIn(*l.root, totals, sel);
        if (!xcouldok(hp.setlims, totals)) {
            // Some set already over its maximum: no filling.
            if (!l.aside) passChildren(node);
            l.rest = l.rest.tail();
            continue;
        }
        if (!walks) {
            // The fixed courses alone, tested at once.
            l.rest = l.rest.tail();
            if (fits(l, sel)) {
                ++genStats().plants;
                return Found{Found::Filling, {}, &node};
            }
            if (!l.aside) passChildren(node);
            platform::poll();
            continue;
        }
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
        LedSubsets walk(sel, counters, totals, hp.setlims, projected, l.outstanding, allowance, cands, known);
        l.fill.emplace(Fill{&node, std::move(walk), {}});
        l.rest = l.rest.tail();
    }
}

}  // namespace zor::levels
