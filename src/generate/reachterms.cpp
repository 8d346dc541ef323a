// The terms left below a level, counted for the reach bound: what they can
// hold, how many a plan can take, the earliest term of each course within
// reach, and the courses out of time (see reachterms.hpp, reach.hpp).
#include "generate/reachterms.hpp"

#include <algorithm>

#include "generate/reach.hpp"

namespace zor {

namespace reach_detail {

// Works out what the terms below a level can still hold and when each course can come at the
// earliest. Two credit sums walk the rows: one for the most the terms can bring, one for how many
// terms pass before even the least credit completes the degree. Timing keeps one node per course
// number in the memo's scratch; run() fills the nodes and sweeps them with bound(), which draws on
// requisites(), until no term rises. Earliest terms are meaningful only after run(). outOfTime()
// gathers the courses within reach, runs a Timing over them and returns those left at kNever.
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
        // Placeholders use up the term's maximum, while committed courses come on top of it: with
        // a maximum of 18, a 3-credit placeholder and a 4-credit course, the term counts 4 + 15 =
        // 19.
        const Wide room = Wide{hp.creditPerSem} - placeholder;
        if (room > 0) c.most += room;
    }
    // The terms beyond the rows have empty rows.
    const Wide rest = Wide{t.termsLeft} - j;
    if (rest > 0 && hp.creditPerSem > 0) c.most += rest * hp.creditPerSem;
    // `sizes` adds up magnitudes, so credits of opposite sign cannot cancel and hide a sum that is
    // too large to trust.
    c.sizes += magnitude(hp.creditPerSem) * (Wide{t.termsLeft} + 1) + magnitude(t.credit) + magnitude(hp.totalC);
    return c;
}

// An upper bound on the terms a plan can take: each term is credited with only its minimum less
// placeholders, and committed courses are not counted. From 90 of 120 credits with a minimum of
// 12, the sums 90, 102, 114, 126 give 3. Where negative credit could undo progress, or the sizes
// reach 2^60, it falls back to termsLeft.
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
        // Tested before the term is counted, so a degree already complete at t gives 0.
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

// The nodes live in the memo's scratch, so making another Timing over the same memo wipes the
// nodes of this one.
Timing::Timing(ReachMemo& memo, const TermState& t, const DoneBits& db, std::int64_t key0, std::int64_t horizon,
               bool prioOnly)
    : memo_(memo), s_(memo.scratch()), t_(t), db_(db), key0_(key0), horizon_(horizon), prioOnly_(prioOnly) {
    // Only the slots of the last run's numbers are cleared, which needs `used` and the nodes
    // intact; hence this comes before the reset of `used`.
    for (std::size_t i = 0; i < s_.used; ++i) s_.slots[static_cast<std::size_t>(s_.nodes[i].number)] = 0;
    s_.used = 0;
    s_.objs.clear();
    s_.links.clear();
}

// Entries of `within` make their numbers alive; numbers met only in rows or as follow-on courses
// get nodes too, but those stay at kNever.
void Timing::run(const std::vector<InReach>& within) {
    // The pool entries' offering terms, asked as the sweeps need them
    // (remembered in the memo; out of its range, in rows of their own).
    std::size_t spare = 0;
    for (const InReach& x : within) {
        if (x.c->kind != CourseKind::Course || x.in->number < 0) continue;
        const std::uint32_t n = node(x.in->number);
        s_.nodes[n].alive = true;
        ReachMemo::Later& later = memo_.later(*x.in);
        signed char* offer = nullptr;
        if (x.pooled) {
            if (s_.spares.size() <= spare) s_.spares.emplace_back();
            offer = memo_.offerRow(later, key0_, horizon_, s_.spares[spare]);
            // A spare row is used up only if offerRow handed it back. Growing `spares` moves the
            // inner vectors but not their buffers, so `offer` pointers taken earlier stay valid.
            if (offer == s_.spares[spare].data()) ++spare;
        }
        add(n, *x.c, later, offer, x.pooled);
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
        // An index rather than a reference, because note() may add nodes and move the whole list.
        const std::uint32_t from = s_.slots[static_cast<std::size_t>(x.in->number)] - 1;
        for (CourseRef f : nexts(*x.c)) note(*f, [&](std::uint32_t n) { link(s_.nodes[n].from, from); });
    }
    // Requisites before the courses that need them: a sweep then mostly
    // settles everything, and one more finds nothing to raise. (The
    // order changes no value: the sweeps end on the least solution.)
    constexpr int kDepths = 16;
    // A counting sort by depth: counts are stored one place up, so that after the sums at[d] is
    // where depth d starts. Depths 0, 2, 0 give starts 0, 2, 2 and the order 0, 2, 1.
    std::uint32_t at[kDepths + 1] = {};
    for (std::size_t i = 0; i < s_.used; ++i) {
        NumberNode& n = s_.nodes[i];
        // Live nodes start at the lowest value and only rise, which ends the sweeps: two courses
        // that each need the other beforehand push one another up to the horizon and then to
        // kNever.
        n.earliest = n.alive ? 0 : kNever;
        const Obj* front = n.objs < 0 ? nullptr : &s_.objs[static_cast<std::size_t>(n.objs)];
        n.depth = std::min(kDepths - 1, front == nullptr ? 0 : memo_.depthOf(*front->c, *front->later));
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

// Slots hold the index plus one, so zero-filled growth means no node. A call may reallocate
// `nodes`, so no reference to a node may be held across it.
std::uint32_t Timing::node(int number) {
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

// Appends at the tail, which keeps pool entries first when they are added first; the depth is
// taken from the head entry.
void Timing::add(std::uint32_t n, const Course& c, ReachMemo::Later& later, signed char* offer, bool pooled) {
    const auto i = static_cast<std::int32_t>(s_.objs.size());
    s_.objs.push_back(Obj{&c, &later, offer, pooled, -1});
    NumberNode& x = s_.nodes[n];
    if (x.lastObj >= 0) s_.objs[static_cast<std::size_t>(x.lastObj)].next = i;
    else x.objs = i;
    x.lastObj = i;
}

// Prepends, since bound() takes a minimum over the links and their order does not matter.
void Timing::link(std::int32_t& head, std::int64_t at) {
    const auto i = static_cast<std::int32_t>(s_.links.size());
    s_.links.push_back(ReachMemo::Scratch::Link{at, head});
    head = i;
}

template <class F>
void Timing::note(const Course& c, F then) {
    if (c.kind != CourseKind::Course) return;
    const ReachMemo::Info& in = memo_.of(c);
    if ((prioOnly_ && !in.prio) || in.number < 0) return;
    const std::uint32_t n = node(in.number);
    // A null `offer` is fine here: bound() reads offers of pooled entries only, yet still counts
    // this entry's requisites.
    add(n, c, memo_.later(in), nullptr, false);
    then(n);
}

// The earliest term over the ways to take the number: chosen from the pool, prescribed by a row,
// or following another course. It uses the other nodes' present values, so it may rise in a later
// sweep.
std::int64_t Timing::bound(const NumberNode& n) {
    std::int64_t best = kNever, req = kNever;
    for (std::int32_t i = n.objs; i >= 0; i = s_.objs[static_cast<std::size_t>(i)].next) {
        const Obj& o = s_.objs[static_cast<std::size_t>(i)];
        const std::int64_t from = requisites(o);
        req = std::min(req, from);
        if (!o.pooled) continue;
        for (std::int64_t k = from; k < horizon_ && k < best; ++k) {
            // Held by reference so that the answer is written back and each term is asked about
            // once.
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
        // Follow-on courses of the previous term fall due in term 0 and cannot wait for a
        // requisite.
        if (n.fromPrev && req <= 0) best = 0;
        for (std::int32_t i = n.from; i >= 0; i = s_.links[static_cast<std::size_t>(i)].next) {
            const NumberNode& x = s_.nodes[static_cast<std::size_t>(s_.links[static_cast<std::size_t>(i)].at)];
            const std::int64_t ep = x.alive ? x.earliest : kNever;
            // The leading course may itself be taken later than its earliest: with that at 2 and
            // requisites met from 4, the result is 4, not 3.
            if (ep != kNever) best = std::min(best, std::max(ep + 1, req));
        }
    }
    return best >= horizon_ ? kNever : best;
}

// Any-time items count as taken before t: -1 plus one gives term 0.
std::int64_t Timing::item(int number) { return number == ReachMemo::kAnyTime ? -1 : earliest(number); }

// The list holds alternatives, each a count and its prerequisites, then a count and its
// corequisites. The two minima may come from different alternatives, so the result can be early
// but not late: alternatives with (before, within) of (3, 5) and (5, 4) give max(3, 4) = 4, though
// each alone needs 5.
std::int64_t Timing::requisites(const Obj& o) {
    const std::span<const int> r = memo_.requisitesOf(*o.c, *o.later);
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
        // Skips the full count even after the break, so the next count is read from its proper
        // place.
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

}  // namespace reach_detail

using reach_detail::InReach;
using reach_detail::kHorizon;
using reach_detail::kNever;
using reach_detail::Timing;

// An empty result can also mean that the terms could not be counted.
Courses outOfTime(ReachMemo& memo, const TermState& t) {
    if (!memo.countsTerms() || t.termsLeft <= 0 || t.termsLeft > kHorizon) return {};
    const std::optional<std::int64_t> key0 = memo.termKey(t.term);
    if (!key0) return {};
    // Within reach: the pool, the rows' courses and the follow-on courses of
    // everything within reach.
    std::vector<InReach> within;
    CourseBits seen;
    auto add = [&](CourseRef c, bool pooled) {
        if (c->kind != CourseKind::Course) return false;
        const ReachMemo::Info& in = memo.of(*c);
        // Pool entries are kept even when they share a number; others are added once per number,
        // which also makes the walk over follow-on courses end.
        if (in.number < 0 || (!pooled && hasBit(seen, in.number))) return false;
        within.push_back(InReach{c, &in, pooled});
        setBit(seen, in.number);
        return true;
    };
    for (CourseRef c : t.pool) add(c, true);
    for (Rows r = t.rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse()) add(it.course, false);
    // The previous term's courses lead to others but are not themselves within reach.
    Courses work(t.prev.begin(), t.prev.end());
    for (const InReach& x : within) work.push_back(x.c);
    for (std::size_t w = 0; w < work.size(); ++w) {
        if (work[w]->kind != CourseKind::Course && work[w]->kind != CourseKind::NullC) continue;
        for (CourseRef f : nexts(*work[w]))
            if (add(f, false)) work.push_back(f);
    }
    const DoneBits db = doneBits(memo.index(), t.done);
    Timing timing(memo, t, db, *key0, t.termsLeft, false);
    timing.run(within);
    Courses out;
    for (const InReach& x : within)
        if (timing.earliest(x.in->number) == kNever) out.push_back(x.c);
    return out;
}

}  // namespace zor
