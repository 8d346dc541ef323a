// The running totals of a validation and their verdicts (tally.hpp).
#include "generate/tally.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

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
    const S* tot = totalsIn<S>(b);
    const S* open = tot + count;
    for (std::uint64_t m = above; m != 0; m &= m - 1) {
        const auto d = static_cast<std::size_t>(std::countr_zero(m));
        if (tot[d] > (*demands)[d].amount) return Verdict::Plain;
    }
    if (nested && !reachable(tot, open)) {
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
    return Verdict::Open;
}

// Can every set with a lower amount still reach it? What a set's total
// can come to in a complete plan at most is the total and open credit of
// its courses outside the sets inside it, plus what each of those can
// come to, which their upper amounts bound as well. Every course below
// is in the sets' universe and the sums stay in the narrow range, so
// plain sums are exact (the amounts are clamped where that changes no
// comparison). Never more than the open credit alone allows.
template <class S>
bool Tally::reachable(const S* tot, const S* open) const {
    // Per set: what the sets inside it lose to their amounts (one more
    // slot: where the outermost sets put theirs).
    Credit inner[65];
    std::fill(inner, inner + count + 1, 0);
    for (const Nest& n : forest) {
        const Credit own = Credit{tot[n.d]} + Credit{open[n.d]};
        Credit reach = own + inner[n.d];
        if (reach < n.lowest) return false;
        reach = std::min(reach, n.highest);
        inner[n.parent] += reach - own;
    }
    return true;
}

// ---- making the bookkeeping ----

namespace {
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
}  // namespace

std::shared_ptr<const Tally> makeTally(const ValidEnv& v, const Courses& root) {
    const HP& hp = *v.env->hp;
    if (!hp.demands || hp.demands->size() > 64) return nullptr;
    auto t = std::make_shared<Tally>();
    const std::vector<CreditDemand>& ds = *hp.demands;
    t->demands = &ds;
    t->count = ds.size();
    t->bounded = v.early && v.addable.has_value();
    const std::size_t n = t->count;
    // Every course that can be done below the roots is listed: no sum
    // leaves a range that the magnitudes of all their credits stay within.
    Credit magnitude = 0;
    const bool bounded = t->bounded && addMagnitudes(magnitude, root, kCreditMax) &&
                         addMagnitudes(magnitude, v.addable->courses, kCreditMax) &&
                         addMagnitudes(magnitude, v.addable->extras, kCreditMax);
    if (bounded && magnitude <= std::numeric_limits<std::int16_t>::max()) t->width = 2;
    else if (bounded && magnitude <= std::numeric_limits<std::int32_t>::max()) t->width = 4;
    t->narrow = t->width < 8;
    if (t->bounded) {
        t->addable = v.addable->courses;
        t->words = (t->addable.size() + 63) / 64;
    }
    t->bytes = 8 * t->words + t->width * 2 * n;
    if (!t->bounded) return t;

    std::vector<char> fromAbove(n, 1), fromBelow(n, 1);
    t->open0.assign(n, 0);
    t->gain.assign(t->addable.size() * n, 0);
    t->gainSets.assign(t->addable.size(), 0);
    auto count = [&](const Course& c, std::size_t slot, bool addable) {
        for (std::size_t d = 0; d < n; ++d) {
            if (!ds[d].set(c)) continue;
            const Credit cr = credit(c);
            if (cr < 0) fromAbove[d] = 0;
            if (cr <= 0) continue;
            const auto sum = addCreditChecked(t->open0[d], cr);
            // Beyond the range the open credit would be no bound once reduced.
            if (!sum || *sum > kCreditMax / 4) fromBelow[d] = 0;
            else t->open0[d] = *sum;
            if (addable) {
                t->gain[slot * n + d] = cr;
                t->gainSets[slot] |= std::uint64_t{1} << d;
            }
        }
    };
    for (std::size_t i = 0; i < t->addable.size(); ++i) count(*t->addable[i], i, true);
    for (CourseRef c : v.addable->extras) count(*c, 0, false);
    for (std::size_t d = 0; d < n; ++d) {
        if (!fromBelow[d]) {
            // No bound: the open credit is not kept at all.
            t->open0[d] = 0;
            for (std::size_t i = 0; i < t->addable.size(); ++i) t->gain[i * n + d] = 0;
            for (std::uint64_t& g : t->gainSets) g &= ~(std::uint64_t{1} << d);
        }
        if (fromAbove[d] && ds[d].rel != Relation::AtLeast) t->above |= std::uint64_t{1} << d;
        if (fromBelow[d] && ds[d].rel != Relation::AtMost) t->below |= std::uint64_t{1} << d;
    }
    t->addableShut.push_back(0);
    for (std::size_t i = 0; i < t->addable.size(); ++i) {
        for (std::size_t j = 0; j < t->addable.size(); ++j)
            if (i != j && (elemInc(*t->addable[i], *t->addable[j]) || elemInc(*t->addable[j], *t->addable[i])))
                t->shuts.push_back(static_cast<std::uint32_t>(j));
        t->addableShut.push_back(static_cast<std::uint32_t>(t->shuts.size()));
    }

    // Nesting, over every course that can be done below the roots.
    Courses all = root;
    all.insert(all.end(), t->addable.begin(), t->addable.end());
    all.insert(all.end(), v.addable->extras.begin(), v.addable->extras.end());
    std::vector<std::uint64_t> in(all.size());  // per course: its demands
    std::vector<std::size_t> size(n, 0);
    for (std::size_t k = 0; k < all.size(); ++k) {
        in[k] = t->of(*all[k]).sets;
        for (std::uint64_t m = in[k]; m != 0; m &= m - 1) ++size[static_cast<std::size_t>(std::countr_zero(m))];
    }
    bool nests = t->narrow && std::all_of(fromBelow.begin(), fromBelow.end(), [](char b) { return b != 0; });
    // common[d][e]: the courses in both sets
    std::vector<std::size_t> common(n * n, 0);
    for (std::uint64_t s : in)
        for (std::uint64_t a = s; a != 0; a &= a - 1)
            for (std::uint64_t b = s; b != 0; b &= b - 1)
                ++common[static_cast<std::size_t>(std::countr_zero(a)) * n +
                         static_cast<std::size_t>(std::countr_zero(b))];
    std::vector<std::int32_t> parent(n, -1);
    for (std::size_t d = 0; d < n && nests; ++d) {
        for (std::size_t e = 0; e < n; ++e) {
            if (e == d) continue;
            const std::size_t both = common[d * n + e];
            if (both != 0 && both != size[d] && both != size[e]) nests = false;
            // e holds d; among sets alike, the earlier holds the later.
            const bool holds = both == size[d] && (size[e] != size[d] || e < d);
            if (!holds) continue;
            const auto p = parent[d];
            if (p < 0 || size[e] < size[static_cast<std::size_t>(p)] ||
                (size[e] == size[static_cast<std::size_t>(p)] && static_cast<std::int32_t>(e) > p))
                parent[d] = static_cast<std::int32_t>(e);
        }
    }
    if (nests) {
        std::vector<std::uint32_t> order;
        for (std::size_t d = 0; d < n; ++d) order.push_back(static_cast<std::uint32_t>(d));
        // Smaller sets first; among sets alike, the later (held) first.
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return size[a] != size[b] ? size[a] < size[b] : a > b;
        });
        // Totals stay within 2^31 in magnitude: an amount beyond 2^40 either
        // way compares with every reach as that bound does.
        constexpr Credit kFar = Credit{1} << 40;
        constexpr Credit kNone = std::numeric_limits<Credit>::max();  // no reach comes near it
        for (std::uint32_t d : order) {
            const Credit amount = std::clamp(ds[d].amount, -kFar, kFar);
            t->forest.push_back(Tally::Nest{
                d, parent[d] < 0 ? static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(parent[d]),
                ds[d].rel != Relation::AtMost ? amount : -kNone, ds[d].rel != Relation::AtLeast ? amount : kNone});
        }
        t->nested = true;
    }
    return t;
}

}  // namespace zor
