// The running totals of a validation and their verdicts (tally.hpp).
#include "generate/tally.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

#include "rules/demands.hpp"

namespace zor {

// ---- the entry of a course ----

const Tally::Effect& Tally::of(const Course& c) const {
    return effects.of(c, [this](const Course& x) { return learn(x); });
}

Tally::Effect Tally::learn(const Course& c) const {
    Effect n;
    for (std::size_t d = 0; d < count; ++d)
        if ((*demands)[d].set(c)) n.sets |= std::uint64_t{1} << d;
    if (bounded) {
        for (std::size_t i = 0; i < addable.size() && n.index < 0; ++i)
            if (addable[i] == &c || courseEq(*addable[i], c)) n.index = static_cast<std::int64_t>(i);
        if (n.index >= 0) {
            const auto i = static_cast<std::size_t>(n.index);
            n.shutFrom = addableShut[i];
            n.shutTo = addableShut[i + 1];
        } else {
            // Ruled out below the course: what selok rejects beside it.
            n.shutFrom = static_cast<std::uint32_t>(shuts.size());
            for (std::size_t i = 0; i < addable.size(); ++i)
                if (elemInc(c, *addable[i]) || elemInc(*addable[i], c))
                    shuts.push_back(static_cast<std::uint32_t>(i));
            n.shutTo = static_cast<std::uint32_t>(shuts.size());
        }
    }
    return n;
}

// ---- blocks ----

namespace {
std::uint64_t* goneIn(const unsigned char* b) {
    return reinterpret_cast<std::uint64_t*>(const_cast<unsigned char*>(b));
}
}  // namespace

// The totals follow the gone bits.
template <class S>
S* Tally::totalsIn(const unsigned char* b) const {
    return reinterpret_cast<S*>(const_cast<unsigned char*>(b) + words * 8);
}

bool Tally::fillBlock(unsigned char* out, const unsigned char* above, CourseSpan courses) const {
    return width == 2   ? fill<std::int16_t>(out, above, courses)
           : width == 4 ? fill<std::int32_t>(out, above, courses)
                        : fill<std::int64_t>(out, above, courses);
}

template <class S>
bool Tally::fill(unsigned char* out, const unsigned char* above, CourseSpan courses) const {
    std::uint64_t* gone = goneIn(out);
    S* tot = totalsIn<S>(out);
    S* open = tot + count;
    if (above != nullptr) {
        std::memcpy(out, above, bytes);
    } else {
        std::fill(gone, gone + words, 0);
        for (std::size_t d = 0; d < count; ++d) {
            tot[d] = 0;
            open[d] = static_cast<S>(bounded ? open0[d] : 0);
        }
    }
    for (CourseRef c : courses) {
        const Effect& n = of(*c);
        const Credit cr = credit(*c);
        for (std::uint64_t m = n.sets; m != 0; m &= m - 1) {
            const auto d = static_cast<std::size_t>(std::countr_zero(m));
            const Credit t = addCredit(tot[d], cr);
            if constexpr (sizeof(S) < sizeof(Credit))
                if (t < std::numeric_limits<S>::min() || t > std::numeric_limits<S>::max()) return false;
            tot[d] = static_cast<S>(t);
        }
        if (!bounded) continue;
        if (n.index >= 0) goneCourse(gone, open, static_cast<std::size_t>(n.index));
        for (std::uint32_t i = n.shutFrom; i < n.shutTo; ++i) goneCourse(gone, open, shuts[i]);
    }
    return true;
}

template <class S>
void Tally::goneCourse(std::uint64_t* gone, S* open, std::size_t i) const {
    std::uint64_t& word = gone[i / 64];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (word & bit) return;
    word |= bit;
    for (std::uint64_t m = gainSets[i]; m != 0; m &= m - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(m));
        open[d] = static_cast<S>(open[d] - gain[i * count + d]);
    }
}

Credit Tally::total(const unsigned char* b, std::size_t d) const {
    return width == 2   ? totalsIn<std::int16_t>(b)[d]
           : width == 4 ? totalsIn<std::int32_t>(b)[d]
                        : totalsIn<std::int64_t>(b)[d];
}

// ---- the verdicts ----

bool Tally::completeBlock(const unsigned char* b) const {
    for (std::size_t d = 0; d < count; ++d)
        if (!meetsDemand((*demands)[d], total(b, d))) return false;
    return true;
}

Tally::Verdict Tally::hopelessBlock(const unsigned char* b) const {
    if (!bounded) return Verdict::Open;
    return width == 2   ? hopelessAt<std::int16_t>(b)
           : width == 4 ? hopelessAt<std::int32_t>(b)
                        : hopelessAt<std::int64_t>(b);
}

template <class S>
Tally::Verdict Tally::hopelessAt(const unsigned char* b) const {
    if (unreachable) return Verdict::Plain;
    const S* tot = totalsIn<S>(b);
    const S* open = tot + count;
    for (std::uint64_t m = above; m != 0; m &= m - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(m));
        if (tot[d] > (*demands)[d].amount) return Verdict::Plain;
    }
    const Verdict nest = nested ? throughTheNesting(goneIn(b), tot, open) : Verdict::Open;
    if (nest == Verdict::Capped) {
        for (std::uint64_t m = below; m != 0; m &= m - 1) {
            const auto d = static_cast<std::size_t>(std::countr_zero(m));
            if (Credit{tot[d]} + Credit{open[d]} < (*demands)[d].amount) return Verdict::Plain;
        }
        return Verdict::Capped;
    }
    for (std::uint64_t m = below; m != 0; m &= m - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(m));
        if (addCredit(tot[d], open[d]) < (*demands)[d].amount) return Verdict::Plain;
    }
    return nest;
}

// The verdict through the nesting of the sets, from the smallest up, in one
// pass:
//  - Capped where some set cannot reach its lower amount. What a set's
//    total can come to in a complete plan at most is the total and open
//    credit of its courses outside the sets inside it, plus what each of
//    those can come to, which their upper amounts bound as well. Every course
//    below is in the sets' universe and the sums stay in the narrow range,
//    so plain sums are exact (the amounts are clamped where that changes no
//    comparison). Never more than the open credit alone allows.
//  - Crowded where the sets inside a set need more credit still, to reach
//    their lower amounts, than its upper amount leaves it. The sets inside a
//    set are disjoint, so what each still needs adds up in the set, and so
//    does the credit of the courses that every complete plan still takes;
//    where no course of the set has credit below zero, its total only grows.
//    A set itself needs what it lacks of its own lower amount, or what the
//    sets inside it and the courses still to come in it need, whichever is
//    more.
template <class S>
Tally::Verdict Tally::throughTheNesting(const std::uint64_t* gone, const S* tot, const S* open) const {
    // Per set (one more slot: where the outermost sets put theirs): what the
    // sets inside it lose to their amounts, and what they and its courses
    // still to come need.
    Credit lost[65], needed[65];
    std::fill(lost, lost + count + 1, 0);
    std::fill(needed, needed + count + 1, 0);
    for (const Forced& f : forced)
        if ((gone[f.index / 64] >> (f.index % 64) & 1U) == 0) needed[f.innermost] += f.credit;
    bool crowdedSet = false;
    for (const Nest& n : forest) {
        const Credit total = tot[n.d];
        const Credit own = total + Credit{open[n.d]};
        Credit reach = own + lost[n.d];
        if (reach < n.lowest) return Verdict::Capped;
        reach = std::min(reach, n.highest);
        lost[n.parent] += reach - own;
        const Credit need = std::max(n.lowest > total ? n.lowest - total : 0, needed[n.d]);
        crowdedSet = crowdedSet || ((above >> n.d & 1U) != 0 && total + need > n.highest);
        needed[n.parent] += need;
    }
    return crowdedSet ? Verdict::Crowded : Verdict::Open;
}

std::vector<Tally::Forced> Tally::forcedOf(const Courses& courses) const {
    // Where each demand stands in the nesting: the smaller sets first.
    std::vector<std::size_t> at(count, 0);
    for (std::size_t k = 0; k < forest.size(); ++k) at[forest[k].d] = k;
    std::vector<Forced> out;
    for (CourseRef c : courses) {
        const Effect& e = of(*c);
        if (e.index < 0 || credit(*c) <= 0) continue;
        std::uint32_t innermost = static_cast<std::uint32_t>(count);
        for (std::uint64_t m = e.sets; m != 0; m &= m - 1) {
            const auto d = static_cast<std::uint32_t>(std::countr_zero(m));
            if (innermost == count || at[d] < at[innermost]) innermost = d;
        }
        out.push_back(Forced{static_cast<std::uint32_t>(e.index), credit(*c), innermost});
    }
    return out;
}

// ---- making the bookkeeping ----

namespace {

// Bit d for each of the first n demands (n at most 64).
std::uint64_t firstDemands(std::size_t n) { return n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// Sum of the magnitudes of the credits, nothing if beyond `limit`.
bool addMagnitudes(Credit& sum, const Courses& cs, Credit limit) {
    for (CourseRef c : cs) {
        const Credit cr = credit(*c);
        if (cr == kCreditMin) return false;
        const auto s = addCreditChecked(sum, cr < 0 ? -cr : cr);
        if (!s || *s > limit) return false;
        sum = *s;
    }
    return true;
}

// Bytes per total where every course that can be done below the roots is
// `root`'s or listed in `a`: 2 or 4 where the magnitudes of all their
// credits sum within that range, so that no sum of them can leave it; else 8.
std::size_t totalWidth(const Courses& root, const Addable& a) {
    Credit magnitude = 0;
    if (!addMagnitudes(magnitude, root, kCreditMax) || !addMagnitudes(magnitude, a.courses, kCreditMax) ||
        !addMagnitudes(magnitude, a.extras, kCreditMax))
        return 8;
    if (magnitude <= std::numeric_limits<std::int16_t>::max()) return 2;
    if (magnitude <= std::numeric_limits<std::int32_t>::max()) return 4;
    return 8;
}

// The credit the courses still open could add to the demands' sets, at the
// roots. Kept only for a demand whose open credit is a bound (bit d of
// `bounds`): the positive credit of the courses in its set sums within a
// quarter of the credit range, so it stays exact once reduced; for the
// others it is 0 throughout.
struct OpenCredit {
    std::vector<Credit> open0;            // per demand: of every addable course and extra
    std::vector<Credit> gain;             // per addable course and demand: its share, if positive
    std::vector<std::uint64_t> gainSets;  // per addable course: the demands with a share
    std::uint64_t bounds = 0;
    std::uint64_t unlowered = 0;  // bit d: no course in demand d's set has negative credit
};
OpenCredit openCredit(const std::vector<CreditDemand>& ds, const Courses& addable, const Courses& extras) {
    const std::size_t n = ds.size();
    OpenCredit o;
    o.open0.assign(n, 0);
    o.gain.assign(addable.size() * n, 0);
    o.gainSets.assign(addable.size(), 0);
    o.bounds = o.unlowered = firstDemands(n);
    // `slot`: the place among the addable courses, or none for an extra.
    auto count = [&](const Course& c, std::optional<std::size_t> slot) {
        for (std::size_t d = 0; d < n; ++d) {
            if (!ds[d].set(c)) continue;
            const std::uint64_t bit = std::uint64_t{1} << d;
            const Credit cr = credit(c);
            if (cr < 0) o.unlowered &= ~bit;
            if (cr <= 0) continue;
            const auto sum = addCreditChecked(o.open0[d], cr);
            if (!sum || *sum > kCreditMax / 4) o.bounds &= ~bit;
            else o.open0[d] = *sum;
            if (slot) {
                o.gain[*slot * n + d] = cr;
                o.gainSets[*slot] |= bit;
            }
        }
    };
    for (std::size_t i = 0; i < addable.size(); ++i) count(*addable[i], i);
    for (CourseRef c : extras) count(*c, std::nullopt);
    for (std::size_t d = 0; d < n; ++d) {
        const std::uint64_t bit = std::uint64_t{1} << d;
        if (o.bounds & bit) continue;
        o.open0[d] = 0;
        for (std::size_t i = 0; i < addable.size(); ++i) o.gain[i * n + d] = 0;
        for (std::uint64_t& g : o.gainSets) g &= ~bit;
    }
    return o;
}

// Bit d for the demands with an upper amount (`upper`), else with a lower one.
std::uint64_t withAmount(const std::vector<CreditDemand>& ds, bool upper) {
    const Relation none = upper ? Relation::AtLeast : Relation::AtMost;
    std::uint64_t m = 0;
    for (std::size_t d = 0; d < ds.size(); ++d)
        if (ds[d].rel != none) m |= std::uint64_t{1} << d;
    return m;
}

// The addable courses that each addable course rules out (selok rejects
// the two together: either includes the other), a run per course in
// `shuts`, course i's from `from[i]` to `from[i + 1]`.
struct ShutRuns {
    std::vector<std::uint32_t> shuts;
    std::vector<std::uint32_t> from;
};
ShutRuns shutsAmong(const Courses& addable) {
    ShutRuns r;
    r.from.push_back(0);
    for (std::size_t i = 0; i < addable.size(); ++i) {
        for (std::size_t j = 0; j < addable.size(); ++j)
            if (i != j && (elemInc(*addable[i], *addable[j]) || elemInc(*addable[j], *addable[i])))
                r.shuts.push_back(static_cast<std::uint32_t>(j));
        r.from.push_back(static_cast<std::uint32_t>(r.shuts.size()));
    }
    return r;
}

// Every course that can be done below the roots: theirs, then the addable
// courses, then the extras.
Courses everyCourse(const Courses& root, const Addable& a) {
    Courses all = root;
    all.insert(all.end(), a.courses.begin(), a.courses.end());
    all.insert(all.end(), a.extras.begin(), a.extras.end());
    return all;
}

// How the demands' sets overlap, given per course the demands whose sets
// hold it (`in`): per demand the courses in its set, and per pair of
// demands d, e the courses in both (`common[d * n + e]`).
struct Overlap {
    std::vector<std::size_t> size;
    std::vector<std::size_t> common;
};
Overlap overlapOf(const std::vector<std::uint64_t>& in, std::size_t n) {
    Overlap o;
    o.size.assign(n, 0);
    o.common.assign(n * n, 0);
    for (std::uint64_t s : in) {
        for (std::uint64_t m = s; m != 0; m &= m - 1) ++o.size[static_cast<std::size_t>(std::countr_zero(m))];
        for (std::uint64_t a = s; a != 0; a &= a - 1)
            for (std::uint64_t b = s; b != 0; b &= b - 1)
                ++o.common[static_cast<std::size_t>(std::countr_zero(a)) * n +
                           static_cast<std::size_t>(std::countr_zero(b))];
    }
    return o;
}

// Where the n sets nest (any two disjoint, or one holding the other): per
// demand the smallest other demand whose set holds its set (-1: none);
// among sets alike, the earlier holds the later. Nothing where two sets
// overlap otherwise.
std::optional<std::vector<std::int32_t>> nestParents(const Overlap& o, std::size_t n) {
    const std::vector<std::size_t>& size = o.size;
    std::vector<std::int32_t> parent(n, -1);
    for (std::size_t d = 0; d < n; ++d) {
        for (std::size_t e = 0; e < n; ++e) {
            if (e == d) continue;
            const std::size_t both = o.common[d * n + e];
            if (both != 0 && both != size[d] && both != size[e]) return std::nullopt;
            // e holds d; among sets alike, the earlier holds the later.
            const bool holds = both == size[d] && (size[e] != size[d] || e < d);
            if (!holds) continue;
            const auto p = parent[d];
            if (p < 0 || size[e] < size[static_cast<std::size_t>(p)] ||
                (size[e] == size[static_cast<std::size_t>(p)] && static_cast<std::int32_t>(e) > p))
                parent[d] = static_cast<std::int32_t>(e);
        }
    }
    return parent;
}

// The nesting in the order the verdicts walk it, every demand after those
// inside its set (smaller sets first; among sets alike, the later, held,
// first), each with its parent (`parent`, -1: none) and its amounts.
std::vector<Tally::Nest> nestForest(const std::vector<CreditDemand>& ds, const std::vector<std::size_t>& size,
                                    const std::vector<std::int32_t>& parent) {
    const std::size_t n = ds.size();
    std::vector<std::uint32_t> order;
    for (std::size_t d = 0; d < n; ++d) order.push_back(static_cast<std::uint32_t>(d));
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return size[a] != size[b] ? size[a] < size[b] : a > b; });
    // Totals stay within 2^31 in magnitude: an amount beyond 2^40 either
    // way compares with every reach as that bound does.
    constexpr Credit kFar = Credit{1} << 40;
    constexpr Credit kNone = std::numeric_limits<Credit>::max();  // no reach comes near it
    std::vector<Tally::Nest> forest;
    for (std::uint32_t d : order) {
        const Credit amount = std::clamp(ds[d].amount, -kFar, kFar);
        forest.push_back(Tally::Nest{
            d, parent[d] < 0 ? static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(parent[d]),
            ds[d].rel != Relation::AtMost ? amount : -kNone, ds[d].rel != Relation::AtLeast ? amount : kNone});
    }
    return forest;
}

}  // namespace

// Does the item hold over the root's courses done alone (a named course
// done there, or a block there stands for it)?
bool heldAtRoot(const PCitem& it, const Courses& root) {
    if (it.kind != PCitem::Kind::Named) return false;
    if (courseElem(*it.course, root)) return true;
    for (CourseRef c : root)
        if (c->kind == CourseKind::BlockC && courseElem(*it.course, exempts(*c))) return true;
    return false;
}

// The courses every complete plan holds that the roots have not done: the
// required ones, and, for each, the courses named by every way into it (its
// requisite alternatives, prerequisites and co-requisites) that the roots
// have not done, and theirs in turn. A course a plan holds has one of its
// ways met by the time it is taken, so it holds every course all the ways
// name (where none is met by the roots alone).
Courses forcedBelow(const Courses& required, const Courses& root) {
    Courses out;
    for (CourseRef c : required)
        if (!courseElem(*c, root) && !courseElem(*c, out)) out.push_back(c);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Course& c = *out[i];
        if (!hasTermFields(c) || pcs(c).empty()) continue;
        // The named items every alternative still needs: those of the first,
        // less those another lacks; none where an alternative needs none.
        Courses common;
        bool first = true;
        for (const PC& alt : pcs(c)) {
            Courses needs;
            for (const std::vector<PCitem>* items : {&alt.pre, &alt.comp})
                for (const PCitem& it : *items)
                    if (it.kind == PCitem::Kind::Named && !heldAtRoot(it, root)) needs.push_back(it.course);
            if (first) {
                common = needs;
                first = false;
            } else {
                Courses both;
                for (CourseRef x : common)
                    if (courseElem(*x, needs)) both.push_back(x);
                common = std::move(both);
            }
        }
        for (CourseRef x : common)
            if (!courseElem(*x, out)) out.push_back(x);
    }
    return out;
}

std::shared_ptr<const Tally> makeTally(const ValidEnv& v, const Courses& root) {
    const HP& hp = *v.env->hp;
    if (!hp.demands || hp.demands->size() > 64) return nullptr;
    const std::vector<CreditDemand>& ds = *hp.demands;
    auto t = std::make_shared<Tally>();
    t->demands = &ds;
    t->count = ds.size();
    t->bounded = v.early && v.addable.has_value();
    if (t->bounded) {
        t->width = totalWidth(root, *v.addable);
        t->addable = v.addable->courses;
        t->words = (t->addable.size() + 63) / 64;
    }
    t->narrow = t->width < 8;
    t->bytes = 8 * t->words + t->width * 2 * t->count;
    if (!t->bounded) return t;

    OpenCredit open = openCredit(ds, t->addable, v.addable->extras);
    t->open0 = std::move(open.open0);
    t->gain = std::move(open.gain);
    t->gainSets = std::move(open.gainSets);
    t->above = open.unlowered & withAmount(ds, true);
    t->below = open.bounds & withAmount(ds, false);
    ShutRuns runs = shutsAmong(t->addable);
    t->shuts = std::move(runs.shuts);
    t->addableShut = std::move(runs.from);

    // Every course that can be done below the roots is learnt now, in
    // order, and tells the sets it is in.
    const Courses all = everyCourse(root, *v.addable);
    std::vector<std::uint64_t> in(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) in[k] = t->of(*all[k]).sets;
    // Through the amounts of the sets inside a set only where the sums are
    // exact and every open credit is a bound.
    if (t->narrow && open.bounds == firstDemands(t->count)) {
        const Overlap o = overlapOf(in, t->count);
        if (const auto parent = nestParents(o, t->count)) {
            t->forest = nestForest(ds, o.size, *parent);
            t->nested = true;
        }
    }
    const Courses forced = forcedBelow(v.addable->required, root);
    for (CourseRef c : forced) t->unreachable = t->unreachable || t->of(*c).index < 0;
    if (t->nested) t->forced = t->forcedOf(forced);
    return t;
}

}  // namespace zor
