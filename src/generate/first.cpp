// The first pass: for every term the priority courses it holds and the
// credit it reserves for everything else.
#include <algorithm>

#include "generate/firstkeep.hpp"
#include "generate/reach.hpp"
#include "generate/stepping.hpp"

namespace zor {

List<Choice1> g1semsH(const HP& hp, G1SemsArgs a) {
    if (!xcouldok(hp.setlims, a.totals)) return List<Choice1>();
    const Credit c = addCredit(addCredit(credits(a.prio), a.other), a.placeholder);
    const Credit r = subCredit(hp.totalC, a.creditAfter);
    const Credit upper = std::max<Credit>(0, std::min(subCredit(hp.creditPerSem, a.placeholder), r));
    const Credit lower = std::max<Credit>(0, std::min(subCredit(hp.minCPS, c), r));
    if (upper < lower) return List<Choice1>();
    if (hp.creditDelta <= 0) throw ZorError("credit granularity must be positive in g1semsH");

    // Common by every target: the candidates and the alternatives' common parts.
    struct Common {
        const HP* hp;
        G1SemsArgs a;
        Courses cands;
        Credit lower;
        // The courses done as bits, for the whole-term test of every alternative.
        DoneBits doneBits;
    };
    auto sh = std::make_shared<Common>();
    sh->hp = &hp;
    for (CourseRef x : a.pool)
        if (offered(hp, *x, a.term) && eachP(a.done, pcs(*x))) sh->cands.push_back(x);
    sh->lower = lower;
    if (a.index != nullptr) sh->doneBits = doneBits(*a.index, a.done);
    sh->a = std::move(a);
    std::shared_ptr<const Common> s = sh;

    // One list per target, from the upper bound down; target 0 ends the descent.
    auto perTarget = lunfold<List<Choice1>>(std::optional<Credit>(upper), [s](const std::optional<Credit>& t)
                                                -> std::optional<std::pair<List<Choice1>, std::optional<Credit>>> {
        if (!t || *t < s->lower) return std::nullopt;
        const Credit target = *t;
        List<Choice1> raws;
        std::optional<Credit> next;
        const G1SemsArgs& a = s->a;
        if (target == 0) {
            raws = single(Choice1{a.prio, 0});
        } else {
            // The priority courses lead every selection and are never candidates.
            raws = csub1Led(a.prio, a.counters, a.totals, s->hp->setlims, a.projected, a.outstanding, target,
                            s->cands, a.slack);
            next = target - s->hp->creditDelta;
        }
        List<Choice1> alts = lmapFilter<Choice1>(
            std::move(raws),
            [s](const Choice1& raw) { return Choice1{raw.first, addCredit(raw.second, s->a.other)}; },
            [s](const Choice1& alt) {
                return s->a.index != nullptr ? selok(*s->a.index, s->a.done, s->doneBits, alt.first)
                                             : selok(s->a.done, alt.first);
            });
        return std::make_pair(std::move(alts), next);
    });
    return lconcat(std::move(perTarget));
}

bool futilePP(const PPlant& p) {
    const auto* n = std::get_if<PPlantI>(&p->v);
    if (n == nullptr) return false;
    const PPlants& kids = n->children();
    if (kids.empty()) return true;
    if (!std::holds_alternative<BadPPlant>(kids.head()->v)) return false;
    return kids.tail().empty();
}

namespace {

// Every first-pass node is counted once, when it is built.
PPlant counted(PPlant p) {
    ++genStats().pplants;
    return p;
}

// What every level of one first-pass tree shares: the memo of the courses it
// meets, and (unless the environment keeps everything) the ring of the lists
// it has let go of.
struct TreeShare {
    explicit TreeShare(const GenEnv& env) : memo(env) {
        if (env.letGo) ring = std::make_unique<KeepRing>();
    }
    ReachMemo memo;
    std::unique_ptr<KeepRing> ring;
};
using Share = std::shared_ptr<TreeShare>;

PPlants g1children(G1Args a, Share share, bool hopeless);
PPlants g1plantsIn(G1Args a, Share share, bool children, bool hopeless);

// What one call derives from its arguments, once, shared by its tests, its
// alternatives and all their children; its alternatives' children are made
// anew from it.
struct G1State final : PPlantsAgain {
    G1Args a;
    Lazy<std::string> label;
    Share share;
    bool hopeless = false;  // no end node at or below this level

    PPlants of(const PPlantI& node) const override { return below(node.prioSelection, node.reserve); }
    // The children of the alternative that takes cs and reserves `reserve`.
    PPlants below(const Courses& cs, Credit reserve) const {
        return g1children(G1Args{a.env, nextTerm(*a.env->hp, a.st, cs, reserve)}, share, hopeless);
    }
};

PPlant makeNode(const std::shared_ptr<const G1State>& st, const Choice1& alt) {
    ++genStats().pplants;
    const std::string label = st->a.env->debug ? st->label.get() : std::string();
    Courses cs = alt.first;
    const Credit reserve = alt.second;
    PPlants children = memoDelay<PPlant>([st, cs, reserve]() { return st->below(cs, reserve); });
    return mkPPlant(label, std::move(cs), reserve, std::move(children), st, st->share->ring.get());
}

// The level of one call, as a list that is not yet forced. A children level
// (`children`) with no end node at or below it is left without its
// alternatives: every one of them would be futile and dropped. The arguments
// are taken over only once nothing can fail any more: a failed allocation on
// the way leaves them as they were.
PPlants g1level(G1Args& a, Share& share, bool children, bool hopeless) {
    ++genStats().levels1;
    const HP& hp = *a.env->hp;
    const TermState& t = a.st;
    // The term's committed entries and the previous term's follow-on courses.
    const Courses follow = followOns(t.prev);
    Courses uchoice1;
    for (const Item& it : t.rows.first())
        if (it.isCourse()) uchoice1.push_back(it.course);
    uchoice1.insert(uchoice1.end(), follow.begin(), follow.end());
    uchoice1 = dedupCourses(uchoice1);

    MutexCounters counters = a.env->mutex0;
    for (CourseRef c : uchoice1) countMutex(counters, *c);
    if (!mutexok(counters)) return single(counted(mkBadPPlant("mutex requirement violated by uchoice in g1plantsH")));

    const Courses prio = priosfrom(hp, uchoice1);
    for (CourseRef c : prio)
        if (courseElem(*c, t.done) || !xnextok(*c, hp.setlims, t.totals) || !eachP(t.done, pcs(*c)))
            return single(counted(mkBadPPlant(
                "uchoice1 member either - done in prior1; would exceed set limits; or doesn't have prereqs - in  "
                "g1plantsH")));

    if (t.credit >= hp.totalC) {
        if (sumShortfalls(a.env->prionames, hp.setlims, t.totals) > 0)
            return single(counted(mkBadPPlant("priorities left undone when credit exhausted")));
        if (t.outstanding.empty()) return single(counted(mkEndPPlant(t.credit, namedTotals(hp.setlims, t.totals))));
        return single(counted(mkBadPPlant("commitments not satisfied")));
    }
    if (t.allowance < 0) return single(counted(mkBadPPlant("out of secondary allowance in g1plantsH")));
    if (t.termsLeft <= 0) return single(counted(mkBadPPlant("duration limit exceeded in g1plantsH")));
    hopeless = hopeless || hopelessLevel(share->memo, hp, t);
    if (children && hopeless) return PPlants();

    Credit placeholder = 0;
    for (const Item& it : t.rows.first())
        if (it.isCourse() && isNullC(*it.course)) placeholder = addCredit(placeholder, credit(*it.course));
    const Credit prioCredit = credits(prio);
    const Credit other = std::max<Credit>(0, subCredit(subCredit(credits(uchoice1), prioCredit), placeholder));

    G1SemsArgs s;
    s.pool = courseListDiff(t.pool, follow);
    s.slack = t.allowance;
    s.prio = prio;
    s.other = other;
    s.placeholder = placeholder;
    s.term = t.term;
    s.done = t.done;
    s.creditAfter = addCredit(addCredit(t.credit, prioCredit), other);
    s.totals = gen::advance(t.totals, hp.setlims, prio);
    s.projected = gen::advanceExcept(t.projected, hp.setlims, prio, t.outstanding);
    s.outstanding = t.outstanding;
    s.counters = std::move(counters);
    s.index = a.env->index.get();
    List<Choice1> alts = g1semsH(hp, std::move(s));

    auto st = std::make_shared<G1State>();
    if (a.env->debug) {
        const Env env = a.env;
        const Totals totals = t.totals;
        st->label = Lazy<std::string>([env, totals]() {
            return "Priority Sets: " + showCredits(tdiffsets(env->prionames, env->hp->setlims, totals));
        });
    }
    st->hopeless = hopeless;
    std::shared_ptr<const G1State> cst = st;
    PPlants level = lmap(std::move(alts), [cst](const Choice1& alt) { return makeNode(cst, alt); });
    // Nothing is made until the level is read: its state may be filled in now.
    st->a = std::move(a);
    st->share = std::move(share);
    return level;
}

// A child level: the call's result without the futile nodes; in debug mode
// an emptied level says so.
PPlants g1children(G1Args a, Share share, bool hopeless) {
    const bool debug = a.env->debug;
    PPlants kept = lfilter(g1plantsIn(std::move(a), std::move(share), true, hopeless),
                           [](const PPlant& p) { return !futilePP(p); });
    if (!debug) return kept;
    return PPlants::lazy([kept]() {
        if (kept.empty()) return Step<PPlant>::of(counted(mkBadPPlant("no valid sub-PPs")), PPlants());
        return kept.step();
    });
}

PPlants g1plantsIn(G1Args a, Share share, bool children, bool hopeless) {
    // g1level takes the arguments over once it has made the level (rather
    // than copying them), and a failure before leaves them here as they were.
    return memoDelay<PPlant>([a = std::move(a), share = std::move(share), children, hopeless]() mutable {
        return g1level(a, share, children, hopeless);
    });
}

}  // namespace

PPlants g1plantsH(G1Args a) {
    // One memo of the courses met, and one ring, serve the whole tree of this call.
    auto share = std::make_shared<TreeShare>(*a.env);
    return g1plantsIn(std::move(a), std::move(share), false, false);
}

}  // namespace zor
