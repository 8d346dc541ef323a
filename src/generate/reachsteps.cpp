// The credit steps and the room the degree's credit leaves, tested by the
// reach bound (see reachsteps.hpp).
#include "generate/reachsteps.hpp"

#include <algorithm>

#include "generate/reachbrought.hpp"
#include "generate/steps.hpp"

namespace zor::reach_detail {

bool stepsShut(const HP& hp, const TermState& t, const std::vector<std::size_t>& lims, const std::vector<Credit>& need,
               const std::vector<Cand>& cands, const Courses& twins, std::vector<Wide>& groups) {
    auto small = [](CourseRef c) { return credit(*c) <= kStepMagnitude && credit(*c) >= -kStepMagnitude; };
    // A twin is not followed further: one that brings courses of its own
    // leaves both to the rest of the bound.
    const bool leads = std::any_of(twins.begin(), twins.end(), [](CourseRef c) { return !nexts(*c).empty(); });
    bool stepped = !leads && std::all_of(twins.begin(), twins.end(), small);
    for (const Cand& x : cands) stepped = stepped && small(x.c);
    // Every course that can add credit from t on: those within reach, the
    // rows' entries and the follow-on courses of the courses within reach
    // and of the previous term's.
    bool roomy = !leads && hp.totalC > -(Credit{1} << 60) && hp.totalC < (Credit{1} << 60) &&
                 t.credit > -(Credit{1} << 60) && t.credit < (Credit{1} << 60);
    auto smallUnsigned = [&](CourseRef c) { return credit(*c) >= 0 && small(c); };
    roomy = roomy && everyBrought(t, cands, twins, smallUnsigned);
    for (Rows r = t.rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse() && !smallUnsigned(it.course)) roomy = false;
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (need[k] <= 0) continue;
        const SetLimit& lim = hp.setlims[lims[k]];
        const Credit total = t.totals[lims[k]];
        if (stepped && total > -(Credit{1} << 60) && total < (Credit{1} << 60)) {
            Credit step = 0;
            for (const Cand& x : cands)
                if (x.alive && (x.info->sets >> k & 1U) != 0) step = creditStep(step, credit(*x.c));
            for (CourseRef c : twins)
                if (lim.pred(*c)) step = creditStep(step, credit(*c));
            if (outOfStep(total, step, lim.minC, lim.maxC)) return true;
        }
        if (roomy) {
            auto inSet = [&](CourseRef c) { return c->kind != CourseKind::NullC && lim.pred(*c) ? Wide{credit(*c)} : 0; };
            const Wide committed = committedMost(hp, t, cands, inSet, groups);
            const Wide room = Wide{hp.totalC} - Wide{t.credit} + std::max<Wide>(0, committed - 1);
            if (Wide{need[k]} > room) return true;
        }
    }
    return false;
}

}  // namespace zor::reach_detail
