// What validation is given to apply its rule (demandrule.hpp).
#include "generate/demandrule.hpp"

#include <string>
#include <utility>

#include "generate/reach.hpp"
#include "generate/steps.hpp"
#include "model/error.hpp"
#include "rules/demands.hpp"

namespace zor {

std::shared_ptr<const HP> withLimitDemands(const std::shared_ptr<const HP>& hp, const std::vector<SetLimit>& limits) {
    if (!hp->demands) return hp;
    const std::vector<CreditDemand>& ds = *hp->demands;
    // Does a demand on the set of that name already say as much?
    auto implied = [&](const std::string& name, Relation rel, Credit amount) {
        for (const CreditDemand& d : ds) {
            if (d.name != name) continue;
            if (rel == Relation::AtLeast && d.rel != Relation::AtMost && d.amount >= amount) return true;
            if (rel == Relation::AtMost && d.rel != Relation::AtLeast && d.amount <= amount) return true;
        }
        return false;
    };
    std::vector<CreditDemand> more;
    for (const SetLimit& l : limits) {
        // A minimum of 0 or less is left to the second pass: it binds only
        // where credit can be negative.
        if (l.minC > 0 && !implied(l.name, Relation::AtLeast, l.minC))
            more.push_back(CreditDemand{l.name, l.pred, Relation::AtLeast, l.minC});
        if (l.maxC != kUnlimited && !implied(l.name, Relation::AtMost, l.maxC))
            more.push_back(CreditDemand{l.name, l.pred, Relation::AtMost, l.maxC});
    }
    if (more.empty()) return hp;
    auto out = std::make_shared<HP>(*hp);
    out->demands->insert(out->demands->end(), more.begin(), more.end());
    out->valid = [valid = hp->valid, more](const Courses& cs) { return valid(cs) && meetsDemands(more, cs); };
    return out;
}

Addable addableInTime(Addable addable, const Env& env, const Courses& pool, const Rows& rows,
                      const Courses& priors, const When& start, std::int64_t termsLeft) {
    RootInputs in;
    in.pool = pool;
    in.rows = rows;
    in.priors = priors;
    in.start = start;
    in.termsLeft = termsLeft;
    ReachMemo memo(*env);
    Courses late;
    try {
        late = outOfTime(memo, rootState(*env->hp, std::move(in)));
    } catch (const ZorError&) {
        // A definition that raises an internal error here raises it where
        // the search meets it; nothing is taken out before.
        return addable;
    }
    if (late.empty()) return addable;
    Courses kept;
    for (CourseRef c : addable.courses)
        if (!courseElem(*c, late)) kept.push_back(c);
    addable.courses = std::move(kept);
    return addable;
}

std::shared_ptr<const HP> withStepsDecided(const std::shared_ptr<const HP>& hp, const Courses& priors,
                                           const Addable& a) {
    if (!hp->demands || !demandsOutOfStep(*hp->demands, priors, a)) return hp;
    auto out = std::make_shared<HP>(*hp);
    out->valid = [](const Courses&) { return false; };
    out->demands = std::vector<CreditDemand>{
        CreditDemand{"#out of step", CoursePred([](const Course&) { return false; }), Relation::AtLeast, 1}};
    return out;
}

}  // namespace zor
