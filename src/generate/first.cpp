// The first pass: for every term the priority courses it holds and the
// credit it reserves for everything else.
#include <algorithm>

#include "generate/firstkeep.hpp"
#include "generate/reach.hpp"
#include "generate/statememo.hpp"
#include "generate/stepping.hpp"
#include "lazy/scratch.hpp"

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

// What the tree remembers of the level below a node (of its state), once
// found: whether the node is futile (futilePP).
enum FirstVerdict : std::uint8_t { kFutile = 1, kNotFutile };

// What every level of one first-pass tree shares: the memo of the courses it
// meets, (unless the environment keeps everything) the ring of the lists it
// has let go of, and (unless the environment says not to) what it has found
// of the levels below its nodes, by state.
struct TreeShare {
    TreeShare(const GenEnv& env, const TermState& root) : memo(env) {
        if (env.letGo) ring = std::make_unique<KeepRing>();
        if (!env.remember) return;
        found = std::make_unique<StateMemo>(env.rememberBudget / 2);
        const std::uint64_t made = genStats().levels1;
        keepFrom = env.rememberAfter > ~made ? ~std::uint64_t{0} : made + env.rememberAfter;
        rootPool = root.pool;
        rootRows = root.rows;
    }
    ReachMemo memo;
    std::unique_ptr<KeepRing> ring;
    // The FirstVerdict of the levels below nodes, by the state they are made
    // from (G1State::keyBelow).
    std::unique_ptr<StateMemo> found;
    KeyNumbers numbers;
    // The count of levels made (GenStats::levels1) from which on the tree
    // remembers what it finds.
    std::uint64_t keepFrom = 0;
    // Do keys write the courses done as a set and the reserves by their
    // total, else in order? As doneReadAsSet says of every course the tree
    // can choose or must take (its pool, its rows'), asked when the first key
    // is written.
    bool asSet() const {
        if (!setKeys) setKeys = doneReadAsSet(rootPool, rootRows);
        return *setKeys;
    }

private:
    Courses rootPool;
    Rows rootRows;
    mutable std::optional<bool> setKeys;
};
using Share = std::shared_ptr<TreeShare>;

PPlants g1children(G1Args a, Share share, bool hopeless, bool remember);
PPlants g1plantsIn(G1Args a, Share share, bool children, bool hopeless, bool remember);

// What one call derives from its arguments, once, shared by its tests, its
// alternatives and all their children; its alternatives' children are made
// anew from it.
struct G1State final : PPlantsAgain {
    G1Args a;
    Lazy<std::string> label;
    Share share;
    bool hopeless = false;  // no end node at or below this level
    // The levels below it ask and tell what the tree remembers of states
    // (not those of a list made aside, which keep nothing).
    bool remember = true;

    PPlants of(const PPlantI& node) const override { return below(node.prioSelection, node.reserve, remember); }
    PPlants aside(const PPlantI& node) const override { return below(node.prioSelection, node.reserve, false); }
    bool writeBelow(const PPlantI& node, StateKey& k, bool coursesAhead) const override {
        if (!share->found) return false;
        keyBelow(node.prioSelection, node.reserve, k, coursesAhead);
        return true;
    }
    const void* keyTree() const override { return share.get(); }
    bool doneAsSet() const override { return share->found && share->asSet(); }
    // The children of the alternative that takes cs and reserves `reserve`.
    PPlants below(const Courses& cs, Credit reserve, bool remembering) const {
        return g1children(G1Args{a.env, nextTerm(*a.env->hp, a.st, cs, reserve)}, share, hopeless, remembering);
    }
    // Appends the key of the state the level below the alternative (cs,
    // reserve) is made from: all that nextTerm makes of this level's state
    // and that the level below reads, and this level's hopeless flag, which
    // it inherits. Written so that equal keys make equal levels: what the
    // level below derives from the courses done (its pool, the set totals,
    // the commitments outstanding) follows from them, and its terms left
    // from its depth, and is left out. `coursesAhead`: the courses cs are
    // not written (the caller's key has them, just before).
    void keyBelow(const Courses& cs, Credit reserve, StateKey& k, bool coursesAhead = false) const;

private:
    // This level's courses done as the keys below it write them (their
    // numbers as bits, or all in order with the reserves among them), made
    // on first asking.
    mutable std::optional<std::vector<std::uint64_t>> doneWords;
    const std::vector<std::uint64_t>& doneKeyed() const;
};

// A reserve among the courses done, in a key that keeps the order: a word
// no course number reaches, then its credit.
constexpr std::uint64_t kReserveWord = ~std::uint64_t{0};

const std::vector<std::uint64_t>& G1State::doneKeyed() const {
    if (doneWords) return *doneWords;
    // The reserves come in as their total (the level's credit and allowance
    // say it) where the courses done are a set.
    std::vector<std::uint64_t> w;
    for (CourseRef c : a.st.done) {
        if (c->kind == CourseKind::Dummy) {
            if (share->asSet()) continue;
            w.push_back(kReserveWord);
            w.push_back(static_cast<std::uint64_t>(credit(*c)));
        } else if (share->asSet()) {
            addNumber(w, share->numbers.of(*c));
        } else {
            w.push_back(share->numbers.of(*c));
        }
    }
    doneWords = std::move(w);
    return *doneWords;
}

void G1State::keyBelow(const Courses& cs, Credit reserve, StateKey& k, bool coursesAhead) const {
    const TermState& t = a.st;
    const bool asSet = share->asSet();
    // This level's courses done, then cs (and the reserve) after them.
    const std::vector<std::uint64_t>& done = doneKeyed();
    std::vector<std::uint32_t>& taken = scratch<std::vector<std::uint32_t>, struct FirstKeyTaken>();
    taken.clear();
    Credit takenCredit = 0;
    std::size_t words = done.size();
    for (CourseRef c : cs) {
        taken.push_back(share->numbers.of(*c));
        takenCredit = addCredit(takenCredit, credit(*c));
        words = asSet ? std::max<std::size_t>(words, taken.back() / 64 + 1) : words + 1;
    }
    if (!asSet) words += 2;
    const Credit creditBelow = addCredit(addCredit(t.credit, takenCredit), reserve);
    const Credit allowanceBelow = subCredit(t.allowance, reserve);
    // Credit in two's complement, so that a negative one fits only as far as its bits reach.
    auto narrow = [](Credit c) { return static_cast<std::uint64_t>(c) + (std::uint64_t{1} << 31); };
    k.fields({{static_cast<std::uint64_t>(addCredit(t.depth, 1)), 24},
              {hopeless ? 1U : 0U, 1},
              {asSet ? 1U : 0U, 1},
              {cs.size(), 8},
              {words, 12},
              {narrow(creditBelow), 32},
              {narrow(allowanceBelow), 32}});
    // The courses taken in the term, in order (the level below reads their
    // follow-on courses in that order).
    if (!coursesAhead) k.numbers(taken);
    std::uint64_t* w = k.more(words);
    std::copy(done.begin(), done.end(), w);
    if (asSet) {
        for (std::uint32_t n : taken) w[n / 64] |= std::uint64_t{1} << (n % 64);
    } else {
        w += done.size();
        for (std::uint32_t n : taken) *w++ = n;
        *w++ = kReserveWord;
        *w = static_cast<std::uint64_t>(reserve);
    }
}

// Is the node futile? As the tree remembers it by the state of the level
// below the node, where it does, without making that level; else as making
// it finds, which the tree then remembers.
bool futileRemembered(const G1State& st, const PPlantI& n, const PPlant& p) {
    const TreeShare& share = *st.share;
    if (!share.found || !st.remember) return futilePP(p);
    const auto depth = static_cast<std::uint32_t>(st.a.st.depth + 1);
    // The key's room is not held while the level below is made (which
    // writes keys of its own): it is written again to be kept. No key is
    // written for a depth the tree holds nothing of.
    StateKey& k = scratch<StateKey, struct FutileKey>();
    if (share.found->anyTagged(depth)) {
        k.clear();
        st.keyBelow(n.prioSelection, n.reserve, k);
        if (const std::uint8_t v = share.found->find(k); v != StateMemo::kNone) {
            ++genStats().futileKnown;
            return v == kFutile;
        }
    }
    const bool futile = futilePP(p);
    if (genStats().levels1 < share.keepFrom) return futile;
    k.clear();
    st.keyBelow(n.prioSelection, n.reserve, k);
    const FirstVerdict v = futile ? kFutile : kNotFutile;
    share.found->add(k, v, depth);
    ++genStats().futileKept;
    return futile;
}

// Is the node futile? Asked of the nodes of a level below another (all made
// by makeNode, so a term's node has its level's G1State). A node found not
// futile is known to have children, whether its list is made or not.
bool futileBelow(const PPlant& p) {
    const auto* n = std::get_if<PPlantI>(&p->v);
    if (n == nullptr) return false;
    const bool futile = futileRemembered(static_cast<const G1State&>(*n->again), *n, p);
    if (!futile) n->kept.nonEmpty = true;
    return futile;
}

PPlant makeNode(const std::shared_ptr<const G1State>& st, const Choice1& alt) {
    ++genStats().pplants;
    const std::string label = st->a.env->debug ? st->label.get() : std::string();
    Courses cs = alt.first;
    const Credit reserve = alt.second;
    PPlants children = memoDelay<PPlant>([st, cs, reserve]() { return st->below(cs, reserve, st->remember); });
    return mkPPlant(label, std::move(cs), reserve, std::move(children), st, st->share->ring.get());
}

// The level of one call, as a list that is not yet forced. A children level
// (`children`) with no end node at or below it is left without its
// alternatives: every one of them would be futile and dropped. The arguments
// are taken over only once nothing can fail any more: a failed allocation on
// the way leaves them as they were.
PPlants g1level(G1Args& a, Share& share, bool children, bool hopeless, bool remember) {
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
    st->remember = remember;
    std::shared_ptr<const G1State> cst = st;
    PPlants level = lmap(std::move(alts), [cst](const Choice1& alt) { return makeNode(cst, alt); });
    // Nothing is made until the level is read: its state may be filled in now.
    st->a = std::move(a);
    st->share = std::move(share);
    return level;
}

// A child level: the call's result without the futile nodes; in debug mode
// an emptied level says so.
PPlants g1children(G1Args a, Share share, bool hopeless, bool remember) {
    const bool debug = a.env->debug;
    PPlants kept = lfilter(g1plantsIn(std::move(a), std::move(share), true, hopeless, remember),
                           [](const PPlant& p) { return !futileBelow(p); });
    if (!debug) return kept;
    return PPlants::lazy([kept]() {
        if (kept.empty()) return Step<PPlant>::of(counted(mkBadPPlant("no valid sub-PPs")), PPlants());
        return kept.step();
    });
}

PPlants g1plantsIn(G1Args a, Share share, bool children, bool hopeless, bool remember) {
    // g1level takes the arguments over once it has made the level (rather
    // than copying them), and a failure before leaves them here as they were.
    return memoDelay<PPlant>([a = std::move(a), share = std::move(share), children, hopeless, remember]() mutable {
        return g1level(a, share, children, hopeless, remember);
    });
}

}  // namespace

PPlants g1plantsH(G1Args a) {
    // One memo of the courses met, and one ring, serve the whole tree of this call.
    auto share = std::make_shared<TreeShare>(*a.env, a.st);
    return g1plantsIn(std::move(a), std::move(share), false, false, true);
}

}  // namespace zor
