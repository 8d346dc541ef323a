// What validation of plan trees is given to apply its rule: the set limits
// as credit demands, the courses that can still be added in time, and a rule
// that meets nothing where the credit steps of those courses rule out every
// plan.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "generate/generate.hpp"
#include "model/setlimits.hpp"

namespace zor {

// The definition with every set limit that no credit demand on the same
// set already implies added to the demands, its completion rule asking them
// too; the definition itself where it gives no demands or none is added.
// Where every plan keeps to the limits the two rules agree.
std::shared_ptr<const HP> withLimitDemands(const std::shared_ptr<const HP>& hp, const std::vector<SetLimit>& limits);

// What can be added (`addable`) less the courses that no plan can take
// within the terms left: plans of the environment's definition that start
// in `start` after the prior study `priors`, choose from `pool`, keep to the
// prescribed `rows` and take at most `termsLeft` terms (the chains of
// requisites, the terms in which courses are offered, the rows' terms).
// `addable` itself where working that out raises an internal error: the
// search meets it where it would have anyway.
Addable addableInTime(Addable addable, const Env& env, const Courses& pool, const Rows& rows,
                      const Courses& priors, const When& start, std::int64_t termsLeft);

// The definition as validation may take it where no list of the prior
// study `priors` followed by courses of `a` can meet the demands of its rule
// (demandsOutOfStep): a rule that no list meets, given as one demand that
// nothing meets, so that the early decision answers at every root; else the
// definition itself. Where every plan's courses are among `a` the two rules
// agree on every plan.
std::shared_ptr<const HP> withStepsDecided(const std::shared_ptr<const HP>& hp, const Courses& priors,
                                           const Addable& a);

}  // namespace zor
