// The pace of the terms: its terms, whether they can meet a set's need, and
// the reach bound's test of it for a short priority set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generate/reachroom.hpp"
#include "generate/reachterms.hpp"

namespace zor {

// One term of a short priority set's pace through the terms (see
// hopelessLevel, reach.hpp), counted from the level's: a term before the
// last adds `least` to `most` credit; the last adds its committed courses,
// which bring at most `commits`, and what the degree still takes, up to
// `most` in all; `gains` of the set's credit can come in it at the
// earliest, and `lasts` of that a last term can hold.
struct PaceTerm {
    std::int64_t least = 0, most = 0, commits = 0, gains = 0, lasts = 0;
};

// Can the terms, one after the other as `terms` has them, reach a last term
// that completes the degree (`creditLeft` from the level's on, 1 to 2048)
// and brings the set its `need`, the set gaining, in each term, at most the
// set credit come so far and a part of what the term adds that is a
// multiple of `step` (0: nothing)? `space`: room for the work, its contents
// not read. Pure otherwise.
bool paceMeets(const std::vector<PaceTerm>& terms, std::int64_t creditLeft, std::int64_t need, std::int64_t step,
               std::vector<std::int64_t>& space);

}  // namespace zor

namespace zor::reach_detail {

// Can no end node below t meet a short priority set's minimum at the pace
// the terms keep? What the first pass keeps to, with no credit below 0:
//  - every term before the last adds at least the minimum per term less
//    its placeholder credit (else it completes the degree), at most its
//    committed courses and the maximum per term less the placeholders, and
//    leaves the credit short of the degree's;
//  - the last term adds its committed courses and at most what the degree's
//    credit still takes after them: it ends on the degree's credit, or on
//    the credit before it plus its committed courses;
//  - the set gains by the end of a term at most the credit of the courses
//    within reach whose earliest term (`timing`) lies at or before it, each
//    once, and in each term a part of what the term adds that is a multiple
//    of the step of their credits.
// Followed term by term (paceMeets): for each credit the terms so far can
// have added, the most the set can have gained; a last term that can
// complete the degree from there and bring the set its need keeps the level
// open. `held`: the terms a plan can still take at most.
bool paceShut(ReachMemo& memo, const HP& hp, const TermState& t, const std::vector<std::size_t>& lims,
              const std::vector<Credit>& need, const std::vector<Cand>& cands, const Courses& twins,
              const Timing& timing, std::int64_t held);

}  // namespace zor::reach_detail
