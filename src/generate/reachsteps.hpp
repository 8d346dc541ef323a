// The credit steps and the room the degree's credit leaves, tested by the
// reach bound for a short priority set.
#pragma once

#include <cstddef>
#include <vector>

#include "generate/reachroom.hpp"

namespace zor::reach_detail {

// Can no end node below t meet a short priority set's minimum, by the
// steps of the credit that the courses within reach (`cands`, the alive
// ones, and `twins`) add to the set, or by the room the degree's credit
// leaves? Both rest on what the first pass keeps to:
//  - an end node's set total is t's plus the set credit of the courses taken
//    from t on, each within reach; it is at least the minimum, and at most
//    the maximum (every alternative keeps the totals within the maxima);
//  - a term adds its committed courses and a target of at most what the
//    degree's credit still takes after them, its chosen courses within the
//    target and the reserve the rest of it; so with no credit below 0 the
//    set gains from t on at most the degree's credit less t's, plus the set
//    credit that one term's committed courses bring, less one (the credit
//    before the last term is short of the degree's).
bool stepsShut(const HP& hp, const TermState& t, const std::vector<std::size_t>& lims, const std::vector<Credit>& need,
               const std::vector<Cand>& cands, const Courses& twins, std::vector<Wide>& groups);

}  // namespace zor::reach_detail
