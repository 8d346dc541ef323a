// What validation is given to apply its rule (demandrule.hpp).
#include "generate/demandrule.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "generate/reach.hpp"
#include "generate/steps.hpp"
#include "model/error.hpp"
#include "rules/demands.hpp"

namespace zor {

Courses closeNexts(const std::function<const Courses&(const Course&)>& follow, const Courses& xs) {
    if (xs.empty()) return {};
    Courses cur = xs;
    for (;;) {
        Courses next = cur;
        for (CourseRef x : cur) {
            const Courses& f = follow(*x);
            next.insert(next.end(), f.begin(), f.end());
        }
        next = dedupCourses(next);
        bool same = next.size() == cur.size();
        for (std::size_t i = 0; same && i < next.size(); ++i) same = courseEq(*next[i], *cur[i]);
        if (same) return cur;
        cur = std::move(next);
    }
}

namespace {
const Courses& nextsOf(const Course& c) { return nexts(c); }
}  // namespace

Addable addableOf(const Courses& prioverse, const Courses& secoverse, const std::vector<Row>& rows) {
    // Second-pass selections hold pool courses, the rows' entries and the
    // follow-on courses of what is taken: the pools and the rows' courses,
    // closed under follow-ons. Placeholders may stand in several rows.
    Addable a;
    Courses named = concatCourses(prioverse, secoverse);
    for (const Row& row : rows)
        for (const Item& it : row) {
            if (!it.isCourse()) continue;
            if (isNullC(*it.course)) a.extras.push_back(it.course);
            else named.push_back(it.course);
        }
    Courses closed = closeNexts(nextsOf, dedupCourses(named));
    for (CourseRef c : closed) {
        if (isNullC(*c)) a.extras.push_back(c);
        else a.courses.push_back(c);
    }
    return a;
}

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

Credit mostCreditOf(const HP& hp, const Courses& courses, const std::vector<Row>& rows) {
    auto positive = [](const Course& c) { return std::max<Credit>(0, credit(c)); };
    Credit rowMost = 0;
    Courses named = courses;
    for (const Row& row : rows) {
        Credit sum = 0;
        for (const Item& it : row) {
            if (!it.isCourse() || isNullC(*it.course)) continue;
            sum = addCredit(sum, positive(*it.course));
            named.push_back(it.course);
        }
        rowMost = std::max(rowMost, sum);
    }
    // Every follow-on course once: a plan takes each at most once.
    Courses follow;
    for (CourseRef c : named)
        if (hasTermFields(*c))
            for (CourseRef n : nexts(*c))
                if (!courseElem(*n, follow)) follow.push_back(n);
    Credit most = addCredit(hp.totalC, rowMost);
    for (CourseRef n : follow) most = addCredit(most, positive(*n));
    return most;
}

std::shared_ptr<const HP> withCreditCap(const std::shared_ptr<const HP>& hp, Credit most) {
    if (!hp->demands) return hp;
    const CreditDemand cap{"#all credit", CoursePred([](const Course&) { return true; }), Relation::AtMost, most};
    auto out = std::make_shared<HP>(*hp);
    out->demands->push_back(cap);
    out->valid = [valid = hp->valid, cap](const Courses& cs) {
        return valid(cs) && meetsDemand(cap, demandTotal(cap, cs));
    };
    return out;
}

std::shared_ptr<const ValidEnv> validationEnv(const Env& env, ValidationInputs in) {
    // The second pass ends a plan only within the set limits, so validation
    // may ask them as part of the rule: its early decision then also sees a
    // limit that what can still be added cannot meet. The "#somewheres"
    // limit is left out: its courses need not nest with the rule's sets, and
    // the commitments are followed by both passes.
    std::shared_ptr<const HP> hp = withLimitDemands(env->hp, in.limits);
    // What can be added less what comes too late; either pass chooses from
    // its pool, here both at once.
    Addable addable = addableOf(in.prioverse, in.secoverse, in.rows);
    // A plan ends once the first pass's credit reaches the degree's: the
    // courses a term must take and those the second pass takes beyond the
    // first pass's reserves carry it only so far past that. Told only where
    // the search has commitments: the courses every plan then holds may lie
    // outside every set of the rule, where nothing but this bounds them;
    // elsewhere it would cost a total at every node for next to nothing.
    if (env->termsBound && !in.commitments.empty())
        hp = withCreditCap(hp, mostCreditOf(*env->hp, addable.courses, in.rows));
    addable.required = in.commitments;
    const Courses pool = concatCourses(in.prioverse, in.secoverse);
    addable = addableInTime(std::move(addable), env, pool, Rows(std::move(in.rows)), in.priors, in.start,
                            in.termsLeft);
    // A demand that the credit steps of what can be added never meet makes
    // every plan fail the rule: validation is told so at once.
    if (env->termsBound) hp = withStepsDecided(hp, in.priors, addable);
    Env venvEnv = env;
    if (hp != env->hp) {
        auto e = std::make_shared<GenEnv>(*env);
        e->hp = std::move(hp);
        venvEnv = std::move(e);
    }
    return std::make_shared<const ValidEnv>(ValidEnv(std::move(venvEnv), std::move(in.symtab), std::move(addable)));
}

}  // namespace zor
