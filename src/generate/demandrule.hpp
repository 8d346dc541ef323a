// What validation of plan trees is given to apply its rule: the set limits
// as credit demands, the courses that can still be added in time, and a rule
// that meets nothing where the credit steps of those courses rule out every
// plan; and the one call that makes validation's environment of them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "generate/generate.hpp"
#include "model/setlimits.hpp"
#include "model/symtab.hpp"
#include "model/when.hpp"
#include "rules/lists.hpp"

namespace zor {

// The list followed by the follow-on courses of its members, first
// occurrences kept, repeated until nothing changes.
Courses closeNexts(const std::function<const Courses&(const Course&)>& follow, const Courses& xs);

// What second-pass trees that choose from the pools `prioverse` and
// `secoverse` and keep to the prescribed `rows` can add below their roots:
// the pools and the rows' courses, closed under follow-ons, in `courses`;
// the placeholders in `extras`, one for each row entry that names one (a
// placeholder may stand in several rows).
Addable addableOf(const Courses& prioverse, const Courses& secoverse, const std::vector<Row>& rows);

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

// The most credit the end of a second-pass plan can have, for plans of `hp`
// whose selections hold only `courses` (closed under follow-ons) and that
// keep to the prescribed `rows`: the degree's credit, and on top of it what
// the courses a term must take can carry its last term past it (a row's
// courses; the follow-on courses) and what the second pass takes beyond the
// first pass's reserves (the follow-on courses of other courses). Credit
// below zero counts as none.
Credit mostCreditOf(const HP& hp, const Courses& courses, const std::vector<Row>& rows);

// The definition with the demand that a plan's credit in all is at most
// `most` added, its completion rule asking it too; the definition itself
// where it gives no demands. Where no plan ends with more, the two rules
// agree.
std::shared_ptr<const HP> withCreditCap(const std::shared_ptr<const HP>& hp, Credit most);

// The values of one search that validation's rule reads.
struct ValidationInputs {
    std::vector<SetLimit> limits;  // the configuration's set limits, "#somewheres" not among them
    Courses prioverse;             // the first pass's pool: the priority courses
    Courses secoverse;             // the second pass's pool: the other courses
    std::vector<Row> rows;         // the prescribed rows, one per study period
    Courses priors;                // prior study as the rule counts it (blocks as their credit)
    When start;                    // the plans' first term
    std::int64_t termsLeft = 0;    // the maximum duration
    Symtree symtab;                // the search's names
    Courses commitments;           // what every plan of the second pass must hold
};
// Validation's environment for the second-pass trees of `env` made from
// `in`: the definition with the set limits as demands (withLimitDemands)
// and, where the environment bounds the terms, the most credit a plan ends
// with as a demand (withCreditCap) and the steps decided
// (withStepsDecided); what can be added (addableOf) less what comes too late
// (addableInTime), and what every plan holds (the commitments). The
// environment itself is kept where the definition stays the same.
std::shared_ptr<const ValidEnv> validationEnv(const Env& env, ValidationInputs in);

}  // namespace zor
