// What can still be reached below a first-pass level: a bound that tells,
// without expanding anything, that no end node lies at or below the level.
#pragma once

#include <cstdint>
#include <vector>

#include "generate/generate.hpp"
#include "generate/reachmemo.hpp"

namespace zor {

// True only where no end node can be at or below the level of state t in the
// first pass: a priority set's minimum or an outstanding commitment that the
// courses still within reach cannot meet, or, where the memo counts terms, the
// degree's credit that the terms left cannot hold, or a priority course
// prescribed before the credit its requisites need can be done
// (reachcredit.hpp); or, where it counts steps, a priority set's minimum that
// no total in the steps of the credit of the courses within reach meets below
// its maximum, or that needs more credit than the degree's still takes (the
// plan ends once its credit reaches the degree's; only a term's committed
// courses carry it further).
//
// Every priority course taken from t on comes from the pool, the prescribed
// rows or the follow-on courses of priority courses; it must pass the
// whole-term test, so it is compatible with what is done and with every
// commitment still to be taken, and its requisites hold over courses done or
// taken. Counting terms, a course is within reach only if it can be taken in
// one of the terms the plan can still take: a chosen course in a term it is
// offered in with its prerequisites done before, a prescribed one in its
// row's term, a follow-on course in the term after the course that brings
// it; so the chains of requisites among the priority courses and the terms
// in which they are offered bound the earliest term of each. The plan takes
// no term once its credit reaches the degree's, and every term adds at least
// the minimum per term (less its placeholders) or completes the degree: the
// terms left may be fewer than the maximum duration allows. False says
// nothing.
bool hopelessLevel(ReachMemo& memo, const HP& hp, const TermState& t);

// The courses that no plan from state t can hold in the terms it has left,
// in either pass: of the pool (here every course either pass may choose),
// the courses of the rows and the follow-on courses of all these, those
// whose earliest term, bounded as above with every catalogue course
// followed, lies beyond the terms left. Empty where the memo does not count
// terms. Pure but for the memo.
Courses outOfTime(ReachMemo& memo, const TermState& t);

}  // namespace zor
