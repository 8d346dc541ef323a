// The second pass: every first-pass reserve filled with concrete courses,
// level by level, with the checks the first pass does not make.
#include "generate/stepping.hpp"

namespace zor {

namespace {
// The candidates of a term's fillings: the pool courses offered in the term
// whose prerequisites are done.
Courses fillCandidates(const HP& hp, const Courses& pool, const When& term, const Courses& done) {
    Courses cands;
    for (CourseRef x : courses(hp, pool, term))
        if (eachP(done, pcs(*x))) cands.push_back(x);
    return cands;
}

List<Courses> g12semsOver(const HP& hp, Credit allowance, const std::function<Courses()>& candidates,
                          const Courses& committed, const Courses& done, const Totals& totals,
                          const Totals& projected, const Courses& outstanding, const MutexCounters& counters) {
    if (!xcouldok(hp.setlims, totals)) return List<Courses>();
    auto d = std::make_shared<const Courses>(done);
    auto keep = [d](const Courses& x) { return selok(*d, x); };
    if (allowance <= 0) return lfilter(single(committed), keep);
    Courses fixed = committed;
    CoursePred notFixed([fixed](const Course& x) { return !courseElem(x, fixed); });
    List<Courses> picks = csub12(Courses(), committed, counters, totals, hp.setlims, projected, outstanding, allowance,
                                 std::move(notFixed), candidates());
    auto c = std::make_shared<const Courses>(committed);
    return lmapFilter<Courses>(
        std::move(picks), [c](const Courses& s) { return concatCourses(*c, s); }, std::move(keep));
}
}  // namespace

List<Courses> g12sems(const HP& hp, Credit allowance, const Courses& pool, const Courses& committed,
                      const When& term, const Courses& done, const Totals& totals, const Totals& projected,
                      const Courses& outstanding, const MutexCounters& counters) {
    return g12semsOver(
        hp, allowance, [&] { return fillCandidates(hp, pool, term, done); }, committed, done, totals, projected,
        outstanding, counters);
}

namespace {

// What one level derives once and shares between all its first-pass nodes.
struct Level {
    G12Args a;
    std::vector<CoursePred> rowTests;
    Courses followOns;
    Courses requiredNow;
    Courses requiredOthers;
    Lazy<std::string> label;  // the same for every node of the level
    // The fillings' candidates: the pool less the follow-on courses, offered
    // in the term, prerequisites done; the same for every first-pass node.
    Lazy<Courses> candidates;
};
using LevelP = std::shared_ptr<const Level>;

Plant makePlant(const LevelP& lv, Courses x, const PPlants& below) {
    ++genStats().plants;
    Selection sel(std::move(x));
    Plants children = memoDelay<Plant>([lv, sel, below]() {
        const G12Args& a = lv->a;
        return g12plants(G12Args{a.env, nextTerm(*a.env->hp, a.st, sel, std::nullopt), below});
    });
    return mkPlant(falseFlag(), lv->label, std::move(sel), std::move(children));
}

// What one first-pass node of the level yields.
Plants fromFirstPass(const LevelP& lv, const PPlant& pp) {
    const G12Args& a = lv->a;
    const HP& hp = *a.env->hp;
    if (const auto* bad = std::get_if<BadPPlant>(&pp->v)) {
        ++genStats().plants;
        return single(mkBadPlant(bad->reason));
    }
    if (std::holds_alternative<EndPPlant>(pp->v)) {
        ++genStats().plants;
        if (!xnowok(hp.setlims, a.st.totals)) return single(mkBadPlant("result doesn't make set limits (minima)"));
        if (!a.st.outstanding.empty()) return single(mkBadPlant("commitments still somehow not satisfied"));
        return single(mkEndPlant(unsetComplete(), a.st.credit,
                                 Lazy<SetCredits>::ready(namedTotals(hp.setlims, a.st.totals))));
    }
    return memoDelay<Plant>([lv, pp]() -> Plants {
        const auto& node = std::get<PPlantI>(pp->v);
        if (node.children.empty()) return Plants();
        const G12Args& a = lv->a;
        const HP& hp = *a.env->hp;
        const Courses fixed = concatCourses(node.prioSelection, lv->requiredOthers);
        MutexCounters counters = a.env->mutex0;
        for (CourseRef c : fixed) counters = mutexP(counters, *c);
        if (!mutexok(counters)) {
            ++genStats().plants;
            return single(mkBadPlant("mutex requirement violated by cs++uchoice2 in g12plant"));
        }
        const Credit allowance = subCredit(node.reserve, credits(lv->requiredOthers));
        const Totals totals = gen::advance(a.st.totals, hp.setlims, fixed);
        const Totals projected = gen::advance(a.st.projected, hp.setlims, courseListDiff(fixed, a.st.outstanding));
        List<Courses> fillings = g12semsOver(
            hp, allowance, [&] { return lv->candidates.get(); }, fixed, a.st.done, totals, projected, a.st.outstanding,
            counters);
        if (!lv->rowTests.empty())
            fillings = lfilter(std::move(fillings),
                               [lv](const Courses& x) { return patfit(lv->rowTests, lv->requiredNow, x); });
        PPlants below = node.children;
        return lmap(std::move(fillings), [lv, below](const Courses& x) { return makePlant(lv, x, below); });
    });
}

// Called once the level is known not to be empty; from here on nothing
// polls, so the arguments can be taken over rather than copied (an internal
// error on the way ends the run, and nothing asks again).
Plants g12level(G12Args a) {
    ++genStats().levels2;
    const HP& hp = *a.env->hp;
    auto lv = std::make_shared<Level>();
    Courses rowCourses;
    for (const Item& it : a.st.rows.first()) {
        if (it.isCourse()) rowCourses.push_back(it.course);
        else lv->rowTests.push_back(it.test);
    }
    lv->followOns = dedupCourses(followOns(a.st.prev));
    Courses req;
    for (CourseRef c : rowCourses)
        if (!isNullC(*c)) req.push_back(c);
    req.insert(req.end(), lv->followOns.begin(), lv->followOns.end());
    lv->requiredNow = dedupCourses(req);
    for (CourseRef c : lv->requiredNow)
        if (!priopred(hp, *c)) lv->requiredOthers.push_back(c);

    for (CourseRef c : lv->requiredNow)
        if (courseElem(*c, a.st.done) || !xnextok(*c, hp.setlims, a.st.totals) || !eachP(a.st.done, pcs(*c))) {
            ++genStats().plants;
            return single(mkBadPlant(
                "uchoice2 member either - done in prior12; would exceed set limits; or doesn't have prereqs - in  "
                "g2plants"));
        }
    const Credit toGo = subCredit(hp.totalC, a.st.credit);
    if (toGo < sumShortfalls(hp.partitions, hp.setlims, a.st.totals)) {
        ++genStats().plants;
        return single(mkBadPlant("#partitions foreshadowed undoable in g12plants"));
    }

    if (a.env->debug) {
        const Env env = a.env;
        const Totals totals = a.st.totals;
        lv->label = Lazy<std::string>([env, totals]() {
            const HP& h = *env->hp;
            return "Partitions: " + showCredits(tdiffsets(h.partitions, h.setlims, totals)) + "\n" +
                   "Limited Sets: " + showSetCredits(namedTotals(h.setlims, totals));
        });
    } else {
        lv->label = emptyLabel();
    }
    PPlants level = a.level;
    lv->a = std::move(a);
    const Level* raw = lv.get();  // the level outlives its own cell
    lv->candidates = Lazy<Courses>([raw]() {
        const G12Args& la = raw->a;
        return fillCandidates(*la.env->hp, courseListDiff(la.st.pool, raw->followOns), la.st.term, la.st.done);
    });
    LevelP clv = lv;
    return lflatMap<Plant>(std::move(level), [clv](const PPlant& pp) { return fromFirstPass(clv, pp); });
}

}  // namespace

Plants g12plants(G12Args a) {
    return memoDelay<Plant>([a = std::move(a)]() mutable {
        if (a.level.empty()) return Plants();
        return g12level(std::move(a));
    });
}

}  // namespace zor
