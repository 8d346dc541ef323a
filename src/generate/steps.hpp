// Credit steps: a total that moves only by the credits of the courses still
// to be added stays in one residue class modulo their greatest common
// divisor, so an amount outside that class is never met, however many of
// them are taken.
#pragma once

#include <vector>

#include "generate/generate.hpp"

namespace zor {

// Beyond this magnitude a credit is not stepped: below it, no sum of the
// entries of any list that fits in memory leaves the exact range.
inline constexpr Credit kStepMagnitude = Credit{1} << 20;

// The step of totals that move by multiples of a and of b: the greatest
// common divisor of their magnitudes (0 for two zeros). Pure; both within
// kStepMagnitude.
Credit creditStep(Credit a, Credit b);

// Does no value that differs from `total` by a multiple of `step` lie within
// [lo, hi] (step 0: `total` alone; hi kUnlimited: no upper end)? Pure, exact
// for every value.
bool outOfStep(Credit total, Credit step, Credit lo, Credit hi);

// True only where no list made of `done` followed by courses of `a` (as
// Addable promises: each course at most once, each extra at most as often
// as listed) meets all of the demands: the total of `done` in the set of an
// equal demand differs from its amount by no multiple of the step of the
// credits in that set of the courses and extras. False says nothing (also
// wherever a credit lies beyond kStepMagnitude). Pure.
bool demandsOutOfStep(const std::vector<CreditDemand>& demands, const Courses& done, const Addable& a);

}  // namespace zor
