// The reach bound of the first pass (see reach.hpp).
#include "generate/reach.hpp"

#include "generate/steps.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace zor {

namespace {
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
}  // namespace

// What the bound works in. The counting of terms: one node per course
// number met at a level, the first `used` of `nodes`, their entries and
// links chained through two flat lists, so that a level makes no list of
// its own.
struct ReachMemo::Scratch {
    // An entry of a node's number that a term may hold.
    struct Obj {
        CourseRef c;
        const Info* in;
        // Pool entries: offered in the terms from t's on (1), not (-1), not
        // yet asked (0).
        signed char* offer;
        bool pooled;
        std::int32_t next;  // the node's next entry (-1: none)
    };
    // A term whose row prescribes a node's course, or a node whose course
    // it follows.
    struct Link {
        std::int64_t at;
        std::int32_t next;  // the node's next link of the kind (-1: none)
    };
    struct NumberNode {
        int number = -1;
        bool alive = false;
        bool fromPrev = false;  // due now as a follow-on of the previous term's courses
        int depth = 0;          // of its first entry's chains of requisites, at most 15
        // Its entries in `objs` in the order met, pool entries first (the
        // first and the last; -1: none), and its links: the terms whose rows
        // prescribe it, the nodes of the courses it follows.
        std::int32_t objs = -1, lastObj = -1, rows = -1, from = -1;
        std::int64_t earliest = 0;
    };
    std::vector<NumberNode> nodes;
    std::size_t used = 0;
    std::vector<Obj> objs;
    std::vector<Link> links;
    std::vector<std::uint32_t> order;  // of the nodes' sweeps
    std::vector<std::vector<signed char>> spares;  // offering terms out of the memo's range
    std::vector<std::uint32_t> slots;  // by number: the node plus one, 0 for none

    // One course within reach, and whether it is a pool entry (chosen in a
    // term it is offered in) rather than only prescribed or following.
    struct InReach {
        CourseRef c;
        const Info* in;
        bool pooled;
    };
    // An entry within reach at a level, and whether it is still taken into account.
    struct Cand {
        CourseRef c;
        const Info* info = nullptr;
        bool alive = true;
    };

    // The rest of one level's lists: the bound is asked at every first-pass
    // level, so they keep their room from one level to the next rather than
    // being made anew each time.
    std::vector<Credit> need;
    std::vector<Cand> cands;
    Courses twins, work;
    DoneBits done;
    std::vector<InReach> within;
    std::vector<const Cand*> live;
    std::vector<int> aliveBy, onlyAt;  // by course number
    std::vector<std::uint64_t> byNumber;
    std::vector<std::uint64_t> adj, clash, needs, with, excl, holders, barrers;
    std::vector<bool> void_;
    std::vector<Credit> weights;
    // The follow-on courses' most per mutual-exclusion group; the pace of
    // the terms, per term from t's and per credit the terms add.
    std::vector<__int128> groupMost, placeholders;
    std::vector<PaceTerm> terms;
    std::vector<std::int64_t> pace;
};

ReachMemo::ReachMemo(const GenEnv& env)
    : hp_(env.hp.get()), index_(env.index.get()), scratch_(std::make_shared<Scratch>()) {
    const HP& hp = *hp_;
    if (!env.reachBound || index_ == nullptr) return;
    // A name twice in the sequence would make the term after it depend on
    // more than its place: such sequences are not counted term by term.
    terms_ = env.termsBound && !hp.semseq.empty();
    steps_ = env.termsBound;
    for (std::size_t i = 0; terms_ && i < hp.semseq.size(); ++i)
        for (std::size_t j = i + 1; j < hp.semseq.size(); ++j)
            if (hp.semseq[i] == hp.semseq[j]) terms_ = false;
    // The bound stays out of definitions whose search would stop on an
    // internal error somewhere: skipping a subtree must never hide one.
    if (hp.creditDelta <= 0 || env.prionames.size() > 32) return;
    for (const std::string& name : env.prionames) {
        std::size_t i = 0;
        while (i < hp.setlims.size() && hp.setlims[i].name != name) ++i;
        if (i == hp.setlims.size()) return;
        limits_.push_back(i);
    }
    usable_ = true;
}

const ReachMemo::Info& ReachMemo::ofSlow(const Course& c) {
    auto it = info_.find(&c);
    if (it == info_.end()) {
        Info in;
        in.prio = priopred(*hp_, c);
        for (std::size_t k = 0; k < limits_.size(); ++k)
            if (hp_->setlims[limits_[k]].pred(c)) in.sets |= std::uint32_t{1} << k;
        in.number = index_->of(c);
        in.listed = index_->listed(c);
        it = info_.emplace(&c, std::move(in)).first;
    }
    // The map keeps its entries in place, so the slot may point at one.
    if (c.id >= 0) {
        const auto at = static_cast<std::size_t>(c.id);
        if (byId_.size() <= at) byId_.resize(at + 1);
        if (byId_[at].course == nullptr) byId_[at] = Slot{&c, &it->second};
    }
    return it->second;
}

std::optional<std::int64_t> ReachMemo::termKey(const When& w) const {
    // Years this far out are never reached by counting terms from a real one.
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    if (w.wyr > kFar || w.wyr < -kFar) return std::nullopt;
    const auto n = static_cast<std::int64_t>(hp_->semseq.size());
    for (std::int64_t i = 0; i < n; ++i)
        if (hp_->semseq[static_cast<std::size_t>(i)] == w.wsm) return w.wyr * n + i;
    return std::nullopt;
}

signed char ReachMemo::offeredIn(const Course& c, std::int64_t key) const {
    // An offering test that is missing says nothing here; the generator
    // meets it where it asks.
    if (!cterms(c)) return 1;
    const auto n = static_cast<std::int64_t>(hp_->semseq.size());
    const std::int64_t year = key >= 0 ? key / n : -((-key + n - 1) / n);
    const std::int64_t place = key - year * n;
    return offered(*hp_, c, When{hp_->semseq[static_cast<std::size_t>(place)], year}) ? 1 : -1;
}

signed char* ReachMemo::offerRow(const Info& in, std::int64_t key, std::int64_t count,
                                 std::vector<signed char>& spare) {
    if (!firstKey_) firstKey_ = key;
    const std::int64_t rel = key - *firstKey_;
    constexpr std::int64_t kKept = 4096;
    if (rel < 0 || rel + count > kKept) {
        spare.assign(static_cast<std::size_t>(count), 0);
        return spare.data();
    }
    const auto end = static_cast<std::size_t>(rel + count);
    if (in.offer.size() < end) in.offer.resize(end, 0);
    return in.offer.data() + rel;
}

void ReachMemo::noteRequisites(const Course& c, const Info& in) {
    // Appended to the one list: of() never adds to it.
    const std::size_t from = reqs_.size();
    auto add = [&](const std::vector<PCitem>& items) {
        reqs_.push_back(static_cast<int>(items.size()));
        for (const PCitem& i : items) reqs_.push_back(i.kind == PCitem::Kind::Named ? of(*i.course).number : kAnyTime);
    };
    for (const PC& a : pcs(c)) {
        add(a.pre);
        add(a.comp);
    }
    in.reqsFrom = static_cast<std::uint32_t>(from);
    in.reqsCount = static_cast<std::uint32_t>(reqs_.size() - from);
    in.reqsKnown = true;
}

int ReachMemo::depthSlow(const Course& c, const Info& in) {
    if (in.depth == -2 || c.kind != CourseKind::Course) return 0;
    in.depth = -2;  // being worked out
    int best = 0;
    bool first = true;
    for (const PC& a : pcs(c)) {
        int deepest = 0;
        for (const std::vector<PCitem>* items : {&a.pre, &a.comp})
            for (const PCitem& i : *items)
                if (i.kind == PCitem::Kind::Named) deepest = std::max(deepest, depthOf(*i.course, of(*i.course)) + 1);
        best = first ? deepest : std::min(best, deepest);
        first = false;
    }
    in.depth = best;
    return best;
}

namespace {

using Cand = ReachMemo::Scratch::Cand;

// The position of the lowest bit set in m (not 0).
std::size_t lowest(std::uint64_t m) { return static_cast<std::size_t>(__builtin_ctzll(m)); }

bool sameCourse(const Course& a, const Course& b) { return courseEq(a, b); }

// Could the requisite item hold once more courses are done: a credit rule
// always might; a named course must be done or still within reach (`alive`:
// by number, how many entries within reach are still alive).
bool couldHold(ReachMemo& memo, const PCitem& item, const DoneBits& done, const std::vector<int>& alive) {
    if (item.kind != PCitem::Kind::Named) return true;
    const int number = memo.of(*item.course).number;
    if (number < 0) return false;  // equal to nothing done or that could be taken
    if (hasBit(done.standing, number)) return true;
    return static_cast<std::size_t>(number) < alive.size() && alive[static_cast<std::size_t>(number)] > 0;
}

bool couldMeet(ReachMemo& memo, const Course& c, const DoneBits& done, const std::vector<int>& alive) {
    const std::vector<PC>& alts = pcs(c);
    if (alts.empty()) return true;
    return std::any_of(alts.begin(), alts.end(), [&](const PC& a) {
        auto holds = [&](const PCitem& i) { return couldHold(memo, i, done, alive); };
        return std::all_of(a.pre.begin(), a.pre.end(), holds) && std::all_of(a.comp.begin(), a.comp.end(), holds);
    });
}

// Would the whole-term test refuse c after the courses done (either way)?
bool clashesDone(const ReachMemo::Info& c, const DoneBits& done) {
    return meets(c.listed, done.standing) || (c.number >= 0 && hasBit(done.listed, c.number));
}

// Would the whole-term test refuse c next to one of the courses (either way)?
bool clashes(const Course& c, const Courses& with) {
    if (elemsInc(with, c)) return true;
    return std::any_of(with.begin(), with.end(),
                       [&](CourseRef d) { return !incs(*d).empty() && !sameCourse(*d, c) && elemInc(c, *d); });
}

// The greatest weight of a set of vertices no two of which are adjacent,
// group by group; a group too large to search counts whole (an upper bound).
Credit independentBest(const std::vector<Credit>& w, const std::vector<std::uint64_t>& adj, std::uint64_t left) {
    if (left == 0) return 0;
    const int v = __builtin_ctzll(left);
    const std::uint64_t bit = std::uint64_t{1} << v;
    const Credit skip = independentBest(w, adj, left & ~bit);
    if (w[static_cast<std::size_t>(v)] == 0) return skip;
    const Credit take = addCredit(w[static_cast<std::size_t>(v)], independentBest(w, adj, left & ~bit & ~adj[static_cast<std::size_t>(v)]));
    return std::max(skip, take);
}

Credit mostCredit(const std::vector<Credit>& w, const std::vector<std::uint64_t>& adj, bool exact) {
    Credit most = 0;
    if (!exact) {
        for (Credit x : w) most = addCredit(most, x);
        return most;
    }
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if ((seen >> i & 1U) != 0) continue;
        // The group of i: everything linked to it.
        std::uint64_t group = std::uint64_t{1} << i, edge = group;
        while (edge != 0) {
            const int v = __builtin_ctzll(edge);
            edge &= edge - 1;
            const std::uint64_t fresh = adj[static_cast<std::size_t>(v)] & ~group;
            group |= fresh;
            edge |= fresh;
        }
        seen |= group;
        if (__builtin_popcountll(group) <= 20) {
            most = addCredit(most, independentBest(w, adj, group));
        } else {
            for (std::uint64_t g = group; g != 0; g &= g - 1)
                most = addCredit(most, w[static_cast<std::size_t>(__builtin_ctzll(g))]);
        }
    }
    return most;
}

// ---- the terms left ----

// Beyond this many terms left the terms are not looked at one by one.
constexpr std::int64_t kHorizon = 512;

using Wide = __int128;

Wide positive(Credit c) { return c > 0 ? Wide{c} : Wide{0}; }
Wide magnitude(Credit c) { return c < 0 ? -Wide{c} : Wide{c}; }

// What the terms left can add to the credit at most, follow-on courses
// aside, and the magnitudes of everything that goes into that figure. A
// term adds its committed courses' credit (the priority courses among them,
// or all but the placeholders where that is more) and its target, which is
// at most the maximum per term less the term's placeholder credit and never
// below 0; the committed courses are the row's and the follow-on courses.
struct Capacity {
    Wide most = 0;
    Wide sizes = 0;
};
Capacity termsCapacity(const HP& hp, const TermState& t) {
    Capacity c;
    std::int64_t j = 0;
    for (Rows r = t.rows; !r.exhausted() && j < t.termsLeft; r = r.rest(), ++j) {
        Wide placeholder = 0;
        for (const Item& it : r.first()) {
            if (!it.isCourse()) continue;
            const Credit cr = credit(*it.course);
            c.sizes += magnitude(cr);
            if (isNullC(*it.course)) placeholder += cr;
            else c.most += positive(cr);
        }
        const Wide room = Wide{hp.creditPerSem} - placeholder;
        if (room > 0) c.most += room;
    }
    // The terms beyond the rows have empty rows.
    const Wide rest = Wide{t.termsLeft} - j;
    if (rest > 0 && hp.creditPerSem > 0) c.most += rest * hp.creditPerSem;
    c.sizes += magnitude(hp.creditPerSem) * (Wide{t.termsLeft} + 1) + magnitude(t.credit) + magnitude(hp.totalC);
    return c;
}

// How many terms a plan from t can take at most: the terms left, or fewer
// where even the least credit each term adds completes the degree before.
// A term adds its committed courses and a target of at least the minimum
// per term less the whole committed credit, unless less completes the
// degree; with committed courses of no negative credit that is at least the
// minimum per term less the term's placeholder credit, or the degree is
// complete. (Every sum exact: see hopelessLevel.)
std::int64_t termsHeld(const HP& hp, const TermState& t, Wide sizes, const std::vector<Cand>& cands) {
    auto negative = [&](CourseSpan cs) {
        for (CourseRef c : cs) {
            sizes += magnitude(credit(*c));
            if (credit(*c) < 0) return true;
        }
        return false;
    };
    for (CourseRef p : t.prev)
        if ((p->kind == CourseKind::Course || p->kind == CourseKind::NullC) && negative(nexts(*p))) return t.termsLeft;
    for (const Cand& x : cands) {
        sizes += magnitude(credit(*x.c));
        if ((x.c->kind == CourseKind::Course || x.c->kind == CourseKind::NullC) && negative(nexts(*x.c)))
            return t.termsLeft;
    }
    sizes += magnitude(hp.minCPS) * (Wide{t.termsLeft} + 1);
    if (sizes >= (Wide{1} << 60)) return t.termsLeft;
    Wide least = t.credit;
    std::int64_t k = 0;
    Rows r = t.rows;
    for (; k < t.termsLeft; ++k, r = r.rest()) {
        if (least >= Wide{hp.totalC}) return k;
        Wide placeholder = 0;
        for (const Item& it : r.first())
            if (it.isCourse()) {
                if (isNullC(*it.course)) placeholder += credit(*it.course);
                else if (credit(*it.course) < 0) return t.termsLeft;
            }
        const Wide gain = Wide{hp.minCPS} - placeholder;
        if (gain > 0) least += gain;
    }
    return k;
}

// The earliest term, counted from t's as 0, in which each priority course
// within reach can be taken on the way to an end node, found as the least
// solution of the constraints below, which the true earliest terms meet:
// starting from 0 and raising each course to what the others' lower bounds
// demand keeps every value a lower bound. A course taken in term k
//  - came from the pool, and is offered in k, or was prescribed by the row of
//    term k, or follows a priority course taken in k - 1 (or in the previous
//    term, for k = 0);
//  - has every prerequisite of some requisite alternative done before k (the
//    term's first test), and every prerequisite and co-requisite of some
//    alternative done or taken in k (the whole-term test); a rule over the
//    credit done may hold at any time, a named course only once taken.
// Courses not within reach, and those whose earliest term lies beyond the
// terms left, are never taken: the candidates of such courses are marked
// gone.
class Timing {
public:
    // With `prioOnly` the prescribed and follow-on courses followed are the
    // priority courses (the first pass's view), otherwise every catalogue
    // course. `horizon`: the terms a plan can still take at most.
    Timing(ReachMemo& memo, const TermState& t, const DoneBits& db, std::int64_t key0, std::int64_t horizon,
           bool prioOnly)
        : memo_(memo), s_(memo.scratch()), t_(t), db_(db), key0_(key0), horizon_(horizon), prioOnly_(prioOnly) {
        for (std::size_t i = 0; i < s_.used; ++i) s_.slots[static_cast<std::size_t>(s_.nodes[i].number)] = 0;
        s_.used = 0;
        s_.objs.clear();
        s_.links.clear();
    }

    using InReach = ReachMemo::Scratch::InReach;
    // Entries of kinds other than catalogue courses are left out. The pool
    // entries come first in `within` (so they do in each node).
    void run(const std::vector<InReach>& within) {
        // The pool entries' offering terms, asked as the sweeps need them
        // (remembered in the memo; out of its range, in rows of their own).
        std::size_t spare = 0;
        for (const InReach& x : within) {
            if (x.c->kind != CourseKind::Course || x.in->number < 0) continue;
            const std::uint32_t n = node(x.in->number);
            s_.nodes[n].alive = true;
            signed char* offer = nullptr;
            if (x.pooled) {
                if (s_.spares.size() <= spare) s_.spares.emplace_back();
                offer = memo_.offerRow(*x.in, key0_, horizon_, s_.spares[spare]);
                if (offer == s_.spares[spare].data()) ++spare;
            }
            add(n, *x.c, *x.in, offer, x.pooled);
        }
        std::int64_t j = 0;
        for (Rows r = t_.rows; !r.exhausted() && j < horizon_; r = r.rest(), ++j)
            for (const Item& it : r.first())
                if (it.isCourse()) note(*it.course, [&](std::uint32_t n) { link(s_.nodes[n].rows, j); });
        for (CourseRef p : t_.prev)
            if (p->kind == CourseKind::Course || p->kind == CourseKind::NullC)
                for (CourseRef f : nexts(*p)) note(*f, [&](std::uint32_t n) { s_.nodes[n].fromPrev = true; });
        for (const InReach& x : within) {
            if (x.c->kind != CourseKind::Course || x.in->number < 0) continue;
            const std::uint32_t from = s_.slots[static_cast<std::size_t>(x.in->number)] - 1;
            for (CourseRef f : nexts(*x.c)) note(*f, [&](std::uint32_t n) { link(s_.nodes[n].from, from); });
        }
        // Requisites before the courses that need them: a sweep then mostly
        // settles everything, and one more finds nothing to raise. (The
        // order changes no value: the sweeps end on the least solution.)
        constexpr int kDepths = 16;
        std::uint32_t at[kDepths + 1] = {};
        for (std::size_t i = 0; i < s_.used; ++i) {
            NumberNode& n = s_.nodes[i];
            n.earliest = n.alive ? 0 : kNever;
            const Obj* front = n.objs < 0 ? nullptr : &s_.objs[static_cast<std::size_t>(n.objs)];
            n.depth = std::min(kDepths - 1, front == nullptr ? 0 : memo_.depthOf(*front->c, *front->in));
            ++at[n.depth + 1];
        }
        for (int d = 1; d <= kDepths; ++d) at[d] += at[d - 1];
        s_.order.resize(s_.used);
        for (std::size_t i = 0; i < s_.used; ++i) s_.order[at[s_.nodes[i].depth]++] = static_cast<std::uint32_t>(i);
        for (bool changed = true; changed;) {
            changed = false;
            for (std::uint32_t i : s_.order) {
                NumberNode& n = s_.nodes[i];
                if (n.earliest == kNever) continue;
                const std::int64_t e = std::max(n.earliest, bound(n));
                if (e != n.earliest) {
                    n.earliest = e;
                    changed = true;
                }
            }
        }
    }

    // The earliest term of a course by its number (-1: done; kNever: never).
    std::int64_t earliest(int number) const {
        if (number < 0) return kNever;
        if (hasBit(db_.standing, number)) return -1;
        const auto at = static_cast<std::size_t>(number);
        if (at >= s_.slots.size() || s_.slots[at] == 0) return kNever;
        const NumberNode& n = s_.nodes[s_.slots[at] - 1];
        return n.alive ? n.earliest : kNever;
    }

private:
    using NumberNode = ReachMemo::Scratch::NumberNode;
    using Obj = ReachMemo::Scratch::Obj;

    // The node of a number, made on first sight.
    std::uint32_t node(int number) {
        const auto at = static_cast<std::size_t>(number);
        if (s_.slots.size() <= at) s_.slots.resize(at + 1, 0);
        if (s_.slots[at] == 0) {
            if (s_.used == s_.nodes.size()) s_.nodes.emplace_back();
            s_.nodes[s_.used] = NumberNode{};
            s_.nodes[s_.used].number = number;
            s_.slots[at] = static_cast<std::uint32_t>(++s_.used);
        }
        return s_.slots[at] - 1;
    }

    // An entry at the end of node n's.
    void add(std::uint32_t n, const Course& c, const ReachMemo::Info& in, signed char* offer, bool pooled) {
        const auto i = static_cast<std::int32_t>(s_.objs.size());
        s_.objs.push_back(Obj{&c, &in, offer, pooled, -1});
        NumberNode& x = s_.nodes[n];
        if (x.lastObj >= 0) s_.objs[static_cast<std::size_t>(x.lastObj)].next = i;
        else x.objs = i;
        x.lastObj = i;
    }

    // A link ahead of those of the chain `head` (their order changes no value).
    void link(std::int32_t& head, std::int64_t at) {
        const auto i = static_cast<std::int32_t>(s_.links.size());
        s_.links.push_back(ReachMemo::Scratch::Link{at, head});
        head = i;
    }

    // A priority course committed to a term: its requisites are those of
    // this entry as well.
    template <class F>
    void note(const Course& c, F then) {
        if (c.kind != CourseKind::Course) return;
        const ReachMemo::Info& in = memo_.of(c);
        if ((prioOnly_ && !in.prio) || in.number < 0) return;
        const std::uint32_t n = node(in.number);
        add(n, c, in, nullptr, false);
        then(n);
    }

    std::int64_t bound(const NumberNode& n) {
        std::int64_t best = kNever, req = kNever;
        for (std::int32_t i = n.objs; i >= 0; i = s_.objs[static_cast<std::size_t>(i)].next) {
            const Obj& o = s_.objs[static_cast<std::size_t>(i)];
            const std::int64_t from = requisites(o);
            req = std::min(req, from);
            if (!o.pooled) continue;
            for (std::int64_t k = from; k < horizon_ && k < best; ++k) {
                signed char& offer = o.offer[k];
                if (offer == 0) offer = memo_.offeredIn(*o.c, key0_ + k);
                if (offer > 0) {
                    best = k;
                    break;
                }
            }
        }
        if (req != kNever) {
            for (std::int32_t i = n.rows; i >= 0; i = s_.links[static_cast<std::size_t>(i)].next) {
                const std::int64_t j = s_.links[static_cast<std::size_t>(i)].at;
                if (j >= req) best = std::min(best, j);
            }
            if (n.fromPrev && req <= 0) best = 0;
            for (std::int32_t i = n.from; i >= 0; i = s_.links[static_cast<std::size_t>(i)].next) {
                const NumberNode& x = s_.nodes[static_cast<std::size_t>(s_.links[static_cast<std::size_t>(i)].at)];
                const std::int64_t ep = x.alive ? x.earliest : kNever;
                if (ep != kNever) best = std::min(best, std::max(ep + 1, req));
            }
        }
        return best >= horizon_ ? kNever : best;
    }

    std::int64_t item(int number) { return number == ReachMemo::kAnyTime ? -1 : earliest(number); }

    // The earliest term in which the entry's requisites can hold, as the
    // term's first test and the whole-term test see them.
    std::int64_t requisites(const Obj& o) {
        const std::span<const int> r = memo_.requisitesOf(*o.c, *o.in);
        if (r.empty()) return 0;
        std::int64_t before = kNever, within = kNever;
        for (std::size_t at = 0; at < r.size();) {
            std::int64_t pre = 0, all = 0;
            const auto pres = static_cast<std::size_t>(r[at++]);
            for (std::size_t k = 0; k < pres; ++k) {
                const std::int64_t e = item(r[at + k]);
                if (e == kNever) {
                    pre = all = kNever;
                    break;
                }
                pre = std::max(pre, e + 1);
                all = std::max(all, e);
            }
            at += pres;
            const auto cos = static_cast<std::size_t>(r[at++]);
            for (std::size_t k = 0; k < cos && all != kNever; ++k) {
                const std::int64_t e = item(r[at + k]);
                all = e == kNever ? kNever : std::max(all, e);
            }
            at += cos;
            before = std::min(before, pre);
            within = std::min(within, all);
        }
        return std::max(before, within);
    }

    ReachMemo& memo_;
    ReachMemo::Scratch& s_;
    const TermState& t_;
    const DoneBits& db_;
    std::int64_t key0_;
    std::int64_t horizon_;
    bool prioOnly_;
};

// ---- the credit steps and the room left ----

// The most credit (as `worth` counts it) that the follow-on courses of one
// term's courses can bring, the term after t's or later: they follow courses
// within reach taken in one term, at most one of each mutual-exclusion group
// (each course counted in the first group that holds it). `most`: room
// for the groups' figures.
template <class Worth>
Wide followsMost(const HP& hp, const std::vector<Cand>& cands, Worth worth, std::vector<Wide>& most) {
    Wide later = 0;
    most.assign(hp.mutexsets.size(), 0);
    for (const Cand& x : cands) {
        if (!x.alive) continue;
        Wide brings = 0;
        for (CourseRef f : nexts(*x.c)) brings += worth(f);
        if (brings == 0) continue;
        std::size_t g = 0;
        while (g < hp.mutexsets.size() && !hp.mutexsets[g](*x.c)) ++g;
        if (g == hp.mutexsets.size()) later += brings;
        else most[g] = std::max(most[g], brings);
    }
    for (Wide m : most) later += m;
    return later;
}

// The most credit (as `worth` counts it) that one term's committed courses
// can bring from t's term on: a row's, and the follow-on courses of the
// previous term's courses (t's own term) or as followsMost.
template <class Worth>
Wide committedMost(const HP& hp, const TermState& t, const std::vector<Cand>& cands, Worth worth,
                   std::vector<Wide>& groups) {
    Wide row = 0;
    for (Rows r = t.rows; !r.exhausted(); r = r.rest()) {
        Wide here = 0;
        for (const Item& it : r.first())
            if (it.isCourse()) here += worth(it.course);
        row = std::max(row, here);
    }
    Wide now = 0;
    for (CourseRef p : t.prev)
        for (CourseRef f : nexts(*p)) now += worth(f);
    return row + std::max(now, followsMost(hp, cands, worth, groups));
}

// Does `ok` hold for every course that the courses within reach bring into
// a term below t: those within reach (`cands`, alive or not, and `twins`),
// their follow-on courses and the previous term's?
template <class Ok>
bool everyBrought(const TermState& t, const std::vector<Cand>& cands, const Courses& twins, Ok ok) {
    for (const Cand& x : cands) {
        if (!ok(x.c)) return false;
        for (CourseRef f : nexts(*x.c))
            if (!ok(f)) return false;
    }
    for (CourseRef c : twins)
        if (!ok(c)) return false;
    for (CourseRef p : t.prev)
        for (CourseRef f : nexts(*p))
            if (!ok(f)) return false;
    return true;
}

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
               const std::vector<Cand>& cands, const Courses& twins, std::vector<Wide>& groups) {
    auto small = [](CourseRef c) { return credit(*c) <= kStepMagnitude && credit(*c) >= -kStepMagnitude; };
    // A twin is not followed further: one that brings courses of its own
    // leaves both to the rest of the bound.
    const bool leads = std::any_of(twins.begin(), twins.end(), [](CourseRef c) { return !nexts(*c).empty(); });
    bool stepped = !leads && std::all_of(twins.begin(), twins.end(), small);
    for (const Cand& x : cands) stepped = stepped && small(x.c);
    // Every course that can add credit from t on: those within reach, the
    // rows' entries and the follow-on courses of the courses within reach
    // and of the previous term's.
    bool roomy = !leads && hp.totalC > -(Credit{1} << 60) && hp.totalC < (Credit{1} << 60) &&
                 t.credit > -(Credit{1} << 60) && t.credit < (Credit{1} << 60);
    auto unsigned_ = [&](CourseRef c) { return credit(*c) >= 0 && small(c); };
    roomy = roomy && everyBrought(t, cands, twins, unsigned_);
    for (Rows r = t.rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse() && !unsigned_(it.course)) roomy = false;
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (need[k] <= 0) continue;
        const SetLimit& lim = hp.setlims[lims[k]];
        const Credit total = t.totals[lims[k]];
        if (stepped && total > -(Credit{1} << 60) && total < (Credit{1} << 60)) {
            Credit step = 0;
            for (const Cand& x : cands)
                if (x.alive && (x.info->sets >> k & 1U) != 0) step = creditStep(step, credit(*x.c));
            for (CourseRef c : twins)
                if (lim.pred(*c)) step = creditStep(step, credit(*c));
            if (outOfStep(total, step, lim.minC, lim.maxC)) return true;
        }
        if (roomy) {
            auto inSet = [&](CourseRef c) { return c->kind != CourseKind::NullC && lim.pred(*c) ? Wide{credit(*c)} : 0; };
            const Wide committed = committedMost(hp, t, cands, inSet, groups);
            const Wide room = Wide{hp.totalC} - Wide{t.credit} + std::max<Wide>(0, committed - 1);
            if (Wide{need[k]} > room) return true;
        }
    }
    return false;
}

// ---- the pace of the terms ----

// Beyond this much credit left, or this much work, the pace is not followed.
constexpr Credit kPaceCredit = 2048;
constexpr std::int64_t kPaceWork = std::int64_t{1} << 20;
constexpr Credit kFarCredit = Credit{1} << 40;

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
bool paceShut(ReachMemo& memo, const HP& hp, const TermState& t, const std::vector<std::size_t>& lims, const std::vector<Credit>& need,
              const std::vector<Cand>& cands, const Courses& twins, const Timing& timing, std::int64_t held) {
    auto within = [](Credit c) { return c <= kStepMagnitude && c >= -kStepMagnitude; };
    const Wide left = Wide{hp.totalC} - Wide{t.credit};
    if (held <= 0 || held > kHorizon || left <= 0 || left > kPaceCredit || !within(hp.minCPS) ||
        !within(hp.creditPerSem))
        return false;
    // Every course a term can add is of no negative credit and small (the
    // placeholders of the rows only small): the sums below stay exact.
    auto unsigned_ = [&](CourseRef c) { return credit(*c) >= 0 && within(credit(*c)); };
    bool plain = everyBrought(t, cands, twins, unsigned_);
    ReachMemo::Scratch& s = memo.scratch();
    std::vector<Wide>& placeholders = s.placeholders;  // per term from t's
    placeholders.clear();
    Rows r = t.rows;
    for (std::int64_t j = 0; j < held; ++j, r = r.rest()) {
        Wide placeholder = 0;
        for (const Item& it : r.first()) {
            if (!it.isCourse()) continue;
            if (!isNullC(*it.course)) plain = plain && unsigned_(it.course);
            else if (!within(credit(*it.course))) plain = false;
            else placeholder += credit(*it.course);
        }
        placeholders.push_back(placeholder);
    }
    for (; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse() && !within(credit(*it.course))) plain = false;
    if (!plain) return false;
    // The most credit each term's committed courses can bring: its row's,
    // and the follow-on courses of the previous term's (t's own) or of
    // courses within reach (a later term's).
    auto worth = [](CourseRef c) { return credit(*c) < 0 ? -Wide{credit(*c)} : Wide{credit(*c)}; };
    const Wide follows = followsMost(hp, cands, worth, s.groupMost);
    Wide followsNow = 0;
    for (CourseRef p : t.prev)
        for (CourseRef f : nexts(*p)) followsNow += worth(f);
    const auto R = static_cast<std::int64_t>(left);
    std::vector<PaceTerm>& terms = s.terms;
    terms.assign(static_cast<std::size_t>(held), PaceTerm{});
    std::int64_t work = 0;
    r = t.rows;
    for (std::size_t j = 0; j < terms.size(); ++j, r = r.rest()) {
        Wide row = j == 0 ? followsNow : follows;
        for (const Item& it : r.first())
            if (it.isCourse()) row += worth(it.course);
        if (row > kPaceCredit) return false;
        PaceTerm& p = terms[j];
        p.commits = static_cast<std::int64_t>(row);
        p.least = static_cast<std::int64_t>(std::max<Wide>(0, Wide{hp.minCPS} - placeholders[j]));
        p.most = p.commits + static_cast<std::int64_t>(std::max<Wide>(0, Wide{hp.creditPerSem} - placeholders[j]));
        work += R * (std::max<std::int64_t>(0, std::min(p.most, R) - p.least) + 1);
    }
    if (work > kPaceWork) return false;

    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (need[k] <= 0) continue;
        const SetLimit& lim = hp.setlims[lims[k]];
        // The set credit that can come in each term at the earliest, and
        // the step of it; and of that, what the last term can hold: a
        // course whose follow-on priority course would take the set past
        // its maximum once the need is met is refused there (the level after
        // it checks the follow-on courses before it ends the plan).
        for (PaceTerm& p : terms) p.gains = p.lasts = 0;
        const Credit total = t.totals[lims[k]];
        const bool capped = lim.maxC != kUnlimited && total > -kFarCredit && total < kFarCredit &&
                            lim.maxC > -kFarCredit && lim.maxC < kFarCredit;
        const Credit spare = capped ? lim.maxC - total - need[k] : 0;
        Credit step = 0;
        auto add = [&](CourseRef c, std::int64_t e) {
            if (e >= held) return;
            PaceTerm& p = terms[static_cast<std::size_t>(std::max<std::int64_t>(e, 0))];
            p.gains += credit(*c);
            step = creditStep(step, credit(*c));
            if (capped && c->kind == CourseKind::Course)
                for (CourseRef f : nexts(*c))
                    if (memo.of(*f).prio && lim.pred(*f) && credit(*f) > spare) return;
            p.lasts += credit(*c);
        };
        for (const Cand& x : cands)
            if (x.alive && (x.info->sets >> k & 1U) != 0)
                add(x.c, x.c->kind == CourseKind::Course ? timing.earliest(x.info->number) : 0);
        // A twin shares the earliest term of its name.
        for (CourseRef c : twins)
            if (lim.pred(*c)) add(c, c->kind == CourseKind::Course ? timing.earliest(memo.of(*c).number) : 0);
        if (!paceMeets(terms, R, need[k], step, s.pace)) return true;
    }
    return false;
}

}  // namespace

bool hopelessLevel(ReachMemo& memo, const HP& hp, const TermState& t) {
    if (!memo.usable()) return false;
    if (ssq(hp.semseq, t.term.wsm).kind == SsqResult::Kind::NotFound) return false;
    const std::vector<std::size_t>& lims = memo.limits();
    ReachMemo::Scratch& s = memo.scratch();
    std::vector<Credit>& need = s.need;
    need.assign(lims.size(), 0);
    bool short_ = false;
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (lims[k] >= t.totals.size()) return false;
        need[k] = tdiff(hp.setlims[lims[k]].minC, t.totals[lims[k]]);
        short_ = short_ || need[k] > 0;
    }
    // Counting terms: the credit the terms left can hold without follow-on
    // courses, and whether that is short of the degree's (the follow-on
    // courses then decide, once the courses within reach are known). Every
    // figure is worked out exactly: the generator's sums do not saturate
    // while all the values that make them up stay this small.
    constexpr Wide kModest = Wide{1} << 60;
    const bool counting = memo.countsTerms() && t.termsLeft > 0;
    const Capacity room = counting ? termsCapacity(hp, t) : Capacity{};
    const bool tight = counting && room.sizes < kModest && Wide{t.credit} + room.most < Wide{hp.totalC};
    if (!short_ && t.outstanding.empty() && !tight) return false;
    // An outstanding entry that no course equals is never taken off.
    for (CourseRef o : t.outstanding)
        if (o->kind != CourseKind::Course) return true;

    // Within reach: every pool entry (each can be chosen once), and the
    // priority entries of the rows and of the follow-on courses, which a
    // term takes as committed, each course once (taken again, it is done)
    // and not beside a pool entry of its name: taking it as committed takes
    // that entry off the pool, and once taken it cannot be committed again.
    std::vector<Cand>& cands = s.cands;
    cands.clear();
    for (CourseRef c : t.pool) cands.push_back(Cand{c});
    auto seenExtra = [&](const Course& c) {
        for (std::size_t i = 0; i < cands.size(); ++i)
            if (sameCourse(*cands[i].c, c)) return true;
        return false;
    };
    // Entries left out beside one of their name may still be taken as
    // themselves, with credit of their own.
    Courses& twins = s.twins;
    twins.clear();
    for (Rows r = t.rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse() && memo.of(*it.course).prio) {
                if (it.course->kind != CourseKind::Course || !seenExtra(*it.course)) cands.push_back(Cand{it.course});
                else twins.push_back(it.course);
            }
    // Follow-on courses of the previous term and of every course within
    // reach, closed; one that no course equals could come back every term.
    Courses& work = s.work;
    work.assign(t.prev.begin(), t.prev.end());
    for (const Cand& x : cands) work.push_back(x.c);
    for (std::size_t w = 0; w < work.size(); ++w)
        for (CourseRef f : nexts(*work[w])) {
            if (!memo.of(*f).prio) continue;
            if (f->kind != CourseKind::Course) return false;
            if (seenExtra(*f)) {
                twins.push_back(f);
                continue;
            }
            cands.push_back(Cand{f});
            work.push_back(f);
        }

    DoneBits& db = s.done;
    db.standing.clear();
    db.listed.clear();
    addDone(memo.index(), db, t.done);
    bool blocks = false;
    for (Cand& x : cands) {
        x.info = &memo.of(*x.c);
        blocks = blocks || x.c->kind == CourseKind::BlockC;
        const bool gone = x.c->kind == CourseKind::Course ? clashesDone(*x.info, db) : clashes(*x.c, t.done);
        if (gone || clashes(*x.c, t.outstanding)) x.alive = false;
    }
    // By number, how many entries within reach are alive, kept as they go:
    // the requisites ask it of every course named.
    std::vector<int>& aliveBy = s.aliveBy;
    aliveBy.assign(memo.index().size(), 0);
    for (const Cand& x : cands)
        if (x.alive && x.info->number >= 0) ++aliveBy[static_cast<std::size_t>(x.info->number)];
    auto drop = [&](Cand& x) {
        x.alive = false;
        if (x.info->number >= 0) --aliveBy[static_cast<std::size_t>(x.info->number)];
    };
    // Requisites that only gone courses could meet, until nothing changes
    // (a block taken would stand for courses of its own: not followed).
    if (!blocks)
        for (bool changed = true; changed;) {
            changed = false;
            for (Cand& x : cands)
                if (x.alive && !couldMeet(memo, *x.c, db, aliveBy)) {
                    drop(x);
                    changed = true;
                }
        }

    // The terms left: what cannot be taken in time is out of reach; and
    // the credit the terms left can hold, follow-on courses included, falls
    // short of the degree's (each course within reach is taken once at most,
    // and brings its follow-on courses into the term after it).
    std::optional<Timing> timing;
    std::int64_t held = 0;
    const std::optional<std::int64_t> key0 = counting ? memo.termKey(t.term) : std::nullopt;
    if (key0 && !blocks && t.termsLeft <= kHorizon) {
        held = termsHeld(hp, t, room.sizes, cands);
        timing.emplace(memo, t, db, *key0, held, true);
        std::vector<Timing::InReach>& within = s.within;
        within.clear();
        for (std::size_t i = 0; i < cands.size(); ++i)
            if (cands[i].alive) within.push_back(Timing::InReach{cands[i].c, cands[i].info, i < t.pool.size()});
        timing->run(within);
        for (Cand& x : cands)
            if (x.alive && x.c->kind == CourseKind::Course && timing->earliest(x.info->number) == kNever) drop(x);
    }
    if (tight) {
        Wide most = Wide{t.credit} + room.most, sizes = room.sizes;
        bool known = true;
        for (CourseRef p : t.prev)
            for (CourseRef f : nexts(*p)) {
                most += positive(credit(*f));
                sizes += magnitude(credit(*f));
            }
        for (const Cand& x : cands) {
            sizes += magnitude(credit(*x.c));
            if (!x.alive) continue;
            // One that no course equals may come back term after term.
            if (x.c->kind != CourseKind::Course) {
                if (x.c->kind == CourseKind::NullC && !nexts(*x.c).empty()) known = false;
                continue;
            }
            // Its follow-on courses come a term after it, within the terms left.
            if (timing && timing->earliest(x.info->number) > t.termsLeft - 2) continue;
            for (CourseRef f : nexts(*x.c)) {
                most += positive(credit(*f));
                sizes += magnitude(credit(*f));
            }
        }
        if (known && sizes < kModest && most < Wide{hp.totalC}) return true;
    }
    if (!short_ && t.outstanding.empty()) return false;

    for (CourseRef o : t.outstanding)
        if (std::none_of(cands.begin(), cands.end(), [&](const Cand& x) { return x.alive && sameCourse(*o, *x.c); }))
            return true;
    // The most credit each short set can still gain: no two courses that
    // exclude each other are both taken, so within each group of courses
    // linked by exclusions only an independent choice counts.
    std::vector<const Cand*>& live = s.live;
    live.clear();
    for (const Cand& x : cands)
        if (x.alive) live.push_back(&x);
    std::vector<std::uint64_t>& adj = s.adj;
    adj.assign(live.size(), 0);
    std::vector<bool>& void_ = s.void_;
    void_.assign(live.size(), false);
    const bool exact = live.size() <= 64 && !blocks;
    if (exact) {
        // By number, the live entries of it as bits, and the one live entry
        // of it (-1: none, -2: more than one).
        std::vector<std::uint64_t>& byNumber = s.byNumber;
        std::vector<int>& onlyAt = s.onlyAt;
        byNumber.assign(aliveBy.size(), 0);
        onlyAt.assign(aliveBy.size(), -1);
        for (std::size_t j = 0; j < live.size(); ++j) {
            const int n = live[j]->info->number;
            if (n < 0) continue;
            byNumber[static_cast<std::size_t>(n)] |= std::uint64_t{1} << j;
            int& at = onlyAt[static_cast<std::size_t>(n)];
            at = at == -1 ? static_cast<int>(j) : -2;
        }
        // Two live entries exclude each other where either lists the
        // other's number.
        std::vector<std::uint64_t>& clash = s.clash;
        clash.assign(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i) {
            const CourseBits& listed = live[i]->info->listed;
            const std::uint64_t self = std::uint64_t{1} << i;
            for (std::size_t w = 0; w < listed.size(); ++w)
                for (std::uint64_t m = listed[w]; m != 0; m &= m - 1) {
                    const std::size_t n = w * 64 + lowest(m);
                    if (n >= byNumber.size()) break;
                    const std::uint64_t them = byNumber[n] & ~self;
                    clash[i] |= them;
                    for (std::uint64_t b = them; b != 0; b &= b - 1) clash[lowest(b)] |= self;
                }
        }
        // What a course cannot be taken without: the named requisites, not
        // done, that every alternative still possible names (each the only
        // entry of its name within reach), and theirs in turn.
        auto only = [&](const Course& c) -> int {
            const int number = memo.of(c).number;
            if (number < 0 || static_cast<std::size_t>(number) >= onlyAt.size()) return -1;
            return std::max(-1, onlyAt[static_cast<std::size_t>(number)]);
        };
        std::vector<std::uint64_t>& needs = s.needs;
        needs.assign(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i) {
            const std::vector<PC>& alts = pcs(*live[i]->c);
            bool first = true;
            std::uint64_t common = 0;
            for (const PC& a : alts) {
                bool possible = true;
                std::uint64_t named = 0;
                auto note = [&](const PCitem& it) {
                    if (!couldHold(memo, it, db, aliveBy)) possible = false;
                    if (it.kind != PCitem::Kind::Named) return;
                    const int n = memo.of(*it.course).number;
                    if (n < 0 || hasBit(db.standing, n)) return;
                    const int j = only(*it.course);
                    if (j >= 0) named |= std::uint64_t{1} << j;
                };
                for (const PCitem& it : a.pre) note(it);
                for (const PCitem& it : a.comp) note(it);
                if (!possible) continue;
                common = first ? named : (common & named);
                first = false;
            }
            needs[i] = common & ~(std::uint64_t{1} << i);
        }
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t i = 0; i < live.size(); ++i) {
                std::uint64_t more = needs[i];
                for (std::uint64_t m = needs[i]; m != 0; m &= m - 1) more |= needs[lowest(m)];
                more &= ~(std::uint64_t{1} << i);
                if (more != needs[i]) {
                    needs[i] = more;
                    changed = true;
                }
            }
        }
        // Taking i takes what it needs: it excludes whatever those exclude,
        // and it cannot be taken at all if they exclude one another.
        std::vector<std::uint64_t>& with = s.with;
        std::vector<std::uint64_t>& excl = s.excl;
        with.assign(live.size(), 0);
        excl.assign(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i) {
            with[i] = needs[i] | (std::uint64_t{1} << i);
            for (std::uint64_t m = with[i]; m != 0; m &= m - 1) excl[i] |= clash[lowest(m)];
            void_[i] = (excl[i] & with[i]) != 0;
        }
        // i and j are linked where one excludes what the other takes: by
        // each entry, whose `with` holds it and whose `excl` does.
        std::vector<std::uint64_t>& holders = s.holders;
        std::vector<std::uint64_t>& barrers = s.barrers;
        holders.assign(live.size(), 0);
        barrers.assign(live.size(), 0);
        for (std::size_t j = 0; j < live.size(); ++j) {
            const std::uint64_t self = std::uint64_t{1} << j;
            for (std::uint64_t m = with[j]; m != 0; m &= m - 1) holders[lowest(m)] |= self;
            for (std::uint64_t m = excl[j]; m != 0; m &= m - 1) barrers[lowest(m)] |= self;
        }
        for (std::size_t i = 0; i < live.size(); ++i) {
            std::uint64_t linked = 0;
            for (std::uint64_t m = excl[i]; m != 0; m &= m - 1) linked |= holders[lowest(m)];
            for (std::uint64_t m = with[i]; m != 0; m &= m - 1) linked |= barrers[lowest(m)];
            adj[i] = linked & ~(std::uint64_t{1} << i);
        }
    }
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (need[k] <= 0) continue;
        std::vector<Credit>& w = s.weights;
        w.assign(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i)
            if (!void_[i] && (live[i]->info->sets >> k & 1U) != 0) w[i] = std::max<Credit>(0, credit(*live[i]->c));
        if (mostCredit(w, adj, exact) < need[k]) return true;
    }
    if (memo.countsSteps() && stepsShut(hp, t, lims, need, cands, twins, s.groupMost)) {
        memo.noteStepsShut();
        return true;
    }
    if (timing && paceShut(memo, hp, t, lims, need, cands, twins, *timing, held)) {
        memo.notePaceShut();
        return true;
    }
    return false;
}

bool paceMeets(const std::vector<PaceTerm>& terms, std::int64_t left, std::int64_t need, std::int64_t step,
               std::vector<std::int64_t>& space) {
    const std::int64_t R = left;
    auto stepped = [step](std::int64_t d) { return step == 0 ? 0 : d - d % step; };
    // Two paths through the table below first: every term adding the most
    // it can short of the degree, or the least it must, each term tried as
    // the last. The table keeps at every credit the most that any path
    // gains, so where one of these paths meets the need, the table does
    // too; and for a set well within reach one mostly does.
    auto pathMeets = [&](bool fast) {
        std::int64_t x = 0, b = 0, reach = 0, reachLast = 0, barred = 0;
        for (std::size_t j = 0; j < terms.size(); ++j) {
            const PaceTerm& p = terms[j];
            if (j > 0) barred += terms[j - 1].gains - terms[j - 1].lasts;
            reach += p.gains;
            reachLast += p.lasts;
            const std::int64_t ends = std::min(reach, barred + reachLast);
            const std::int64_t room = std::max<std::int64_t>(0, p.most - p.commits);
            const std::int64_t adds = std::min(std::max(R - x, p.commits), p.commits + room);
            if (adds >= R - x && std::min(ends, b + std::min(reachLast, stepped(adds))) >= need) return true;
            const std::int64_t d = fast ? std::min(p.most, R - 1 - x) : p.least;
            if (d < p.least || d > p.most || x + d >= R) return false;
            b = std::min(reach, b + stepped(d));
            x += d;
        }
        return false;
    };
    if (pathMeets(true) || pathMeets(false)) return true;
    // best[x]: the most the set can have gained once the terms so far have
    // added x (-1: they cannot add x).
    space.assign(static_cast<std::size_t>(2 * R), -1);
    std::int64_t* best = space.data();
    std::int64_t* next = best + R;
    best[0] = 0;
    // Through term j: all the set credit within reach, what the last term
    // can hold of it, and, through the term before, what only a term before
    // the last can hold.
    std::int64_t reach = 0, reachLast = 0, barred = 0;
    bool open = false;
    for (std::size_t j = 0; j < terms.size() && !open; ++j) {
        const PaceTerm& p = terms[j];
        if (j > 0) barred += terms[j - 1].gains - terms[j - 1].lasts;
        reach += p.gains;
        reachLast += p.lasts;
        const std::int64_t ends = std::min(reach, barred + reachLast);
        // Term j the last.
        const std::int64_t C = p.commits;
        const std::int64_t room = std::max<std::int64_t>(0, p.most - C);
        bool any = false;
        for (std::int64_t x = 0; x < R && !open; ++x) {
            if (best[x] < 0) continue;
            any = true;
            const std::int64_t adds = std::min(std::max(R - x, C), C + room);
            if (adds < R - x) continue;
            const std::int64_t last = std::min(reachLast, stepped(adds));
            open = std::min(ends, best[x] + last) >= need;
        }
        if (!any) break;
        // Term j not the last.
        std::fill(next, next + R, -1);
        for (std::int64_t x = 0; x < R; ++x) {
            const std::int64_t b = best[x];
            if (b < 0) continue;
            for (std::int64_t d = p.least; d <= p.most && x + d < R; ++d)
                next[x + d] = std::max(next[x + d], std::min(reach, b + stepped(d)));
        }
        std::swap(best, next);
    }
    return open;
}

Courses outOfTime(ReachMemo& memo, const TermState& t) {
    if (!memo.countsTerms() || t.termsLeft <= 0 || t.termsLeft > kHorizon) return {};
    const std::optional<std::int64_t> key0 = memo.termKey(t.term);
    if (!key0) return {};
    // Within reach: the pool, the rows' courses and the follow-on courses of
    // everything within reach.
    std::vector<Timing::InReach> within;
    CourseBits seen;
    auto add = [&](CourseRef c, bool pooled) {
        if (c->kind != CourseKind::Course) return false;
        const ReachMemo::Info& in = memo.of(*c);
        if (in.number < 0 || (!pooled && hasBit(seen, in.number))) return false;
        within.push_back(Timing::InReach{c, &in, pooled});
        setBit(seen, in.number);
        return true;
    };
    for (CourseRef c : t.pool) add(c, true);
    for (Rows r = t.rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse()) add(it.course, false);
    Courses work(t.prev.begin(), t.prev.end());
    for (const Timing::InReach& x : within) work.push_back(x.c);
    for (std::size_t w = 0; w < work.size(); ++w) {
        if (work[w]->kind != CourseKind::Course && work[w]->kind != CourseKind::NullC) continue;
        for (CourseRef f : nexts(*work[w]))
            if (add(f, false)) work.push_back(f);
    }
    const DoneBits db = doneBits(memo.index(), t.done);
    Timing timing(memo, t, db, *key0, t.termsLeft, false);
    timing.run(within);
    Courses out;
    for (const Timing::InReach& x : within)
        if (timing.earliest(x.in->number) == kNever) out.push_back(x.c);
    return out;
}

}  // namespace zor
