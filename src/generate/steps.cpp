// Credit steps (see steps.hpp).
#include "generate/steps.hpp"

#include <numeric>

#include "rules/demands.hpp"

namespace zor {

Credit creditStep(Credit a, Credit b) { return std::gcd(a, b); }

bool outOfStep(Credit total, Credit step, Credit lo, Credit hi) {
    using Wide = __int128;
    if (hi != kUnlimited && hi < lo) return true;
    if (step == 0) return total < lo || (hi != kUnlimited && total > hi);
    if (hi == kUnlimited) return false;
    const Wide g = step < 0 ? -Wide{step} : Wide{step};
    // The least value of the class at or above lo.
    Wide off = (Wide{total} - Wide{lo}) % g;
    if (off < 0) off += g;
    return Wide{lo} + off > Wide{hi};
}

bool demandsOutOfStep(const std::vector<CreditDemand>& demands, const Courses& done, const Addable& a) {
    auto small = [](const Courses& cs) {
        for (CourseRef c : cs)
            if (credit(*c) > kStepMagnitude || credit(*c) < -kStepMagnitude) return false;
        return true;
    };
    // Every total then stays far inside the exact range: the sums do not
    // saturate, and the steps tell.
    if (!small(done) || !small(a.courses) || !small(a.extras)) return false;
    for (const CreditDemand& d : demands) {
        if (d.rel != Relation::Equal) continue;
        Credit step = 0;
        for (const Courses* cs : {&a.courses, &a.extras})
            for (CourseRef c : *cs)
                if (d.set(*c)) step = creditStep(step, credit(*c));
        if (outOfStep(demandTotal(d, done), step, d.amount, d.amount)) return true;
    }
    return false;
}

}  // namespace zor
