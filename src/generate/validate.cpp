// Validation: which nodes have a complete plan below them that satisfies the
// completion rule, the texts of the nodes that have none, and the completed
// end nodes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "generate/levels.hpp"
#include "generate/stepping.hpp"
#include "rules/demands.hpp"

namespace zor {

namespace {
// The root link keeps its environment just before it, in the same allocation.
using EnvOwner = std::shared_ptr<const ValidEnv>;
EnvOwner* ownerOf(const DoneLink* root) { return reinterpret_cast<EnvOwner*>(const_cast<DoneLink*>(root)) - 1; }

// The environment of a chain, which its root keeps.
const ValidEnv& envOf(const DoneLink* l) {
    while (l->up != nullptr) l = l->up;
    return **ownerOf(l);
}

constexpr std::int64_t kRunMax = (std::int64_t{1} << 29) - 1;
std::int32_t runOf(std::int64_t run) { return static_cast<std::int32_t>(std::clamp(run, -kRunMax - 1, kRunMax)); }
}  // namespace

void Done::release(const DoneLink* p) noexcept {
    // Iteratively: dropping a leaf link may free the whole chain above it.
    while (p != nullptr && --p->refs == 0) {
        const DoneLink* up = p->up;
        p->~DoneLink();
        if (up == nullptr) {
            EnvOwner* own = ownerOf(p);
            std::destroy_at(own);
            ::operator delete(own);
        } else {
            ::operator delete(const_cast<DoneLink*>(p));
        }
        p = up;
    }
}

// The demand bookkeeping of one validation: the demands, and where the
// caller says what can still be added, what the courses still open could
// add to each set at most.
//
// A link's running totals follow its record: the bits of the addable courses
// gone, then per demand the total of the courses done, then per demand the
// credit the courses still open could add. Where every sum provably stays
// within 16 or 32 bits the totals take that many bits each; otherwise 64,
// with the saturating sums of the credit rules.
struct Tally {
    const std::vector<CreditDemand>* demands = nullptr;  // the definition's (the environment keeps it)
    std::size_t count = 0;
    bool bounded = false;  // early decision on, and the addable courses known
    // Bytes per total: 2 or 4 where no sum can leave that range (the sums are
    // then exact, never saturated), else 8.
    std::size_t width = 8;
    bool narrow = false;  // width below 8
    // The demands' sets nest (any two are disjoint or one holds the other),
    // so a set's open credit is bounded through the amounts of the demands
    // inside it.
    bool nested = false;
    std::uint64_t above = 0;  // bit d: a total past demand d's upper amount can never come down again
    std::uint64_t below = 0;  // bit d: demand d has a lower amount and its open credit is a true bound
    std::size_t words = 0;    // bitset words of the addable courses gone
    std::size_t bytes = 0;    // of the running totals that follow a link
    Courses addable;
    std::vector<Credit> open0;           // per demand: the credit all addable courses and extras could add
    std::vector<Credit> gain;            // per addable course and demand: its credit in the set, if positive
    std::vector<std::uint64_t> gainSets;  // per addable course: the demands with a gain
    // The nesting: every demand after those inside its set, with the
    // smallest demand whose set holds its set (-1: none).
    struct Nest {
        std::uint32_t d = 0;
        std::uint32_t parent = 0;  // the demand, or `count` for none
        // The amount (clamped to +-2^40) where it bounds the total from
        // below, from above; else far beyond any reach.
        Credit lowest = 0, highest = 0;
    };
    std::vector<Nest> forest;

    // What one course does to the bookkeeping, found once per course object.
    struct Info {
        std::uint64_t sets = 0;  // bit d: the course is in demand d's set
        std::int64_t index = -1;  // its place among the addable courses
        std::uint32_t shutFrom = 0, shutTo = 0;  // in `shuts`: the addable courses it rules out
    };
    mutable std::vector<Info> infos;
    mutable std::vector<std::uint32_t> shuts;
    // Course object -> place in `infos`: open addressing over the pointers,
    // a power of two in size, at most half full.
    mutable std::vector<std::pair<const Course*, std::uint32_t>> table;
    std::vector<std::uint32_t> addableShut;  // per addable course: its first entry in `shuts` (one more: the end)

    static std::size_t slot(const Course* c, std::size_t mask) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(c) >> 3) * 0x9E3779B97F4A7C15ULL >> 20) &
               mask;
    }

    // Catalogue course id -> place in `infos` + 1 (0: not yet learnt), with
    // the course object the place was learnt for.
    mutable std::vector<std::pair<const Course*, std::uint32_t>> byId;

    const Info& of(const Course& c) const {
        if (c.id >= 0 && static_cast<std::size_t>(c.id) < byId.size()) {
            const auto& e = byId[static_cast<std::size_t>(c.id)];
            if (e.first == &c) return infos[e.second];
        }
        return ofSlow(c);
    }
    [[gnu::noinline]] const Info& ofSlow(const Course& c) const {
        const Info& n = ofByAddress(c);
        if (c.id >= 0) {
            const auto id = static_cast<std::size_t>(c.id);
            if (byId.size() <= id) byId.resize(id + 1, {nullptr, 0});
            // An id names one entry of one catalogue; another object with it stays with the table.
            if (byId[id].first == nullptr) byId[id] = {&c, static_cast<std::uint32_t>(&n - infos.data())};
        }
        return n;
    }

    const Info& ofByAddress(const Course& c) const {
        std::size_t mask = table.size() - 1;
        for (std::size_t i = slot(&c, mask);; i = (i + 1) & mask) {
            if (table[i].first == &c) return infos[table[i].second];
            if (table[i].first == nullptr) break;
        }
        learn(c);
        mask = table.size() - 1;
        for (std::size_t i = slot(&c, mask);; i = (i + 1) & mask)
            if (table[i].first == &c) return infos[table[i].second];
    }

    void learn(const Course& c) const {
        Info n;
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
        infos.push_back(n);
        if (2 * (infos.size() + 1) > table.size()) {
            std::vector<std::pair<const Course*, std::uint32_t>> old(std::bit_ceil(4 * infos.size()));
            old.swap(table);
            for (const auto& e : old)
                if (e.first != nullptr) insert(e.first, e.second);
        }
        insert(&c, static_cast<std::uint32_t>(infos.size() - 1));
    }

    void insert(const Course* c, std::uint32_t at) const {
        const std::size_t mask = table.size() - 1;
        std::size_t i = slot(c, mask);
        while (table[i].first != nullptr) i = (i + 1) & mask;
        table[i] = {c, at};
    }

    // The running totals of a link are a block of `bytes` bytes: the gone
    // bits, then the totals, then the open credit. A link's block follows
    // its record.
    template <class S>
    S* totalsIn(const unsigned char* b) const {
        return reinterpret_cast<S*>(const_cast<unsigned char*>(b) + words * 8);
    }
    static std::uint64_t* goneIn(const unsigned char* b) {
        return reinterpret_cast<std::uint64_t*>(const_cast<unsigned char*>(b));
    }
    static const unsigned char* blockOf(const DoneLink* l) { return reinterpret_cast<const unsigned char*>(l + 1); }

    // The link of `courses` done after `up`, with its totals where `up` has
    // them; `mem` has room for the record and the totals.
    void fillLink(DoneLink* l) const {
        l->tallied = fillBlock(const_cast<unsigned char*>(blockOf(l)), l->up ? blockOf(carrier(l->up)) : nullptr,
                               l->courses);
    }

    // The block after `courses` are done after the block `above` (null: at
    // the roots). False where a total leaves the narrow range after all (the
    // link then goes without totals, and so does everything below it).
    bool fillBlock(unsigned char* out, const unsigned char* above, CourseSpan courses) const {
        return width == 2   ? fill<std::int16_t>(out, above, courses)
               : width == 4 ? fill<std::int32_t>(out, above, courses)
                            : fill<std::int64_t>(out, above, courses);
    }

    template <class S>
    bool fill(unsigned char* out, const unsigned char* above, CourseSpan courses) const {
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
            const Info& n = of(*c);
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
    void goneCourse(std::uint64_t* gone, S* open, std::size_t i) const {
        std::uint64_t& word = gone[i / 64];
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if (word & bit) return;
        word |= bit;
        for (std::uint64_t m = gainSets[i]; m != 0; m &= m - 1) {
            const auto d = static_cast<std::size_t>(std::countr_zero(m));
            open[d] = static_cast<S>(open[d] - gain[i * count + d]);
        }
    }

    // The link whose totals hold for `l` (an empty term's are those above it).
    static const DoneLink* carrier(const DoneLink* l) {
        while (l->through) l = l->up;
        return l;
    }
    // Was the link made by this tally with its totals?
    bool fits(const DoneLink* l) const { return l != nullptr && carrier(l)->tallied; }

    Credit total(const unsigned char* b, std::size_t d) const {
        return width == 2   ? totalsIn<std::int16_t>(b)[d]
               : width == 4 ? totalsIn<std::int32_t>(b)[d]
                            : totalsIn<std::int64_t>(b)[d];
    }

    bool complete(const DoneLink* l) const { return completeBlock(blockOf(carrier(l))); }
    bool completeBlock(const unsigned char* b) const {
        for (std::size_t d = 0; d < count; ++d)
            if (!meetsDemand((*demands)[d], total(b, d))) return false;
        return true;
    }

    // No plan below a node whose courses done have these totals can meet
    // the demands: a total is already past an upper amount that nothing can
    // lower, or cannot reach its lower amount with all the open credit
    // (Plain), or not with what the sets inside its set can take in a
    // complete plan (Capped).
    enum class Verdict { Open, Plain, Capped };
    Verdict hopeless(const DoneLink* l) const { return hopelessBlock(blockOf(carrier(l))); }
    Verdict hopelessBlock(const unsigned char* b) const {
        if (!bounded) return Verdict::Open;
        return width == 2   ? hopelessAt<std::int16_t>(b)
               : width == 4 ? hopelessAt<std::int32_t>(b)
                            : hopelessAt<std::int64_t>(b);
    }

    template <class S>
    Verdict hopelessAt(const unsigned char* b) const {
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
    bool reachable(const S* tot, const S* open) const {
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
};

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

std::shared_ptr<const Tally> makeTally(const ValidEnv& v, const Courses& root) {
    const HP& hp = *v.env->hp;
    if (!hp.demands || hp.demands->size() > 64) return nullptr;
    auto t = std::make_shared<Tally>();
    const std::vector<CreditDemand>& ds = *hp.demands;
    t->demands = &ds;
    t->count = ds.size();
    t->bounded = v.early && v.addable.has_value();
    t->table.assign(64, {nullptr, 0});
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
}  // namespace

Courses doneList(const Done& d) {
    std::size_t n = 0;
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up) n += l->courses.size();
    // Filled from the back: the newest link's courses go last.
    Courses out(n);
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up) {
        n -= l->courses.size();
        std::copy(l->courses.begin(), l->courses.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

namespace {
std::size_t tallyBytes(const ValidEnv& v) { return v.tally ? v.tally->bytes : 0; }

// The link of `courses` done after `up`, for a level with no empty term
// above it; with its totals where `up` has them.
Done extendDone(Done up, Selection courses) {
    const ValidEnv& v = envOf(up.get());
    const bool totals = v.tally && v.tally->fits(up.get());
    auto* l = new (::operator new(sizeof(DoneLink) + (totals ? tallyBytes(v) : 0))) DoneLink;
    l->up = up.take();
    l->courses = std::move(courses);
    Done out = Done::adopt(l);
    if (totals) v.tally->fillLink(l);
    return out;
}

// The level below an empty term: the same courses done, one more empty term.
Done throughDone(Done up) {
    auto* l = new (::operator new(sizeof(DoneLink))) DoneLink;
    l->run = runOf(std::int64_t{up->run} + 1);
    l->through = 1;
    l->up = up.take();
    return Done::adopt(l);
}

// The root of a validation: the courses done before it, with the
// environment, which the root keeps.
Done rootDone(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Selection courses) {
    void* mem = ::operator new(sizeof(EnvOwner) + sizeof(DoneLink) + tallyBytes(*venv));
    auto* own = new (mem) EnvOwner(std::move(venv));
    auto* l = new (static_cast<unsigned char*>(mem) + sizeof(EnvOwner)) DoneLink;
    l->run = runOf(run);
    l->courses = std::move(courses);
    Done out = Done::adopt(l);
    if ((*own)->tally) (*own)->tally->fillLink(l);
    return out;
}

Plants validFrom(Done level, Plants nodes);
Plants laterFrom(Done level, Selection selection, Plants nodes);
}  // namespace

bool validFlag(const Plant& p) {
    if (const auto* n = std::get_if<PlantI>(&p->v)) return n->validBelow.get();
    if (const auto* e = std::get_if<EndPlant>(&p->v)) return e->complete.get();
    return false;
}

namespace {
// What the flag and the label of a validated interior node are computed
// from, with their two cells: one allocation per node. A node
// whose own label is already known to be empty (no debug option) keeps no
// label of its own (WithLabel false).
struct NoLabel {};
template <bool WithLabel>
struct ValidState : LazyRecord {
    ValidState(Plants k, const PlantField<std::string>& old, bool many, bool null, Tally::Verdict none)
        : kids(std::move(k)), tooMany(many), nullTerm(null), hopeless(none) {
        if constexpr (WithLabel) oldLabel = old;
    }
    typename Lazy<bool>::Slot flag{[](LazyRecord& r) { return static_cast<ValidState&>(r).computeFlag(); }};
    typename Lazy<std::string>::Slot label{
        [](LazyRecord& r) { return static_cast<ValidState&>(r).computeLabel(); }};
    Plants kids;
    [[no_unique_address]] std::conditional_t<WithLabel, PlantField<std::string>, NoLabel> oldLabel;
    bool tooMany;
    bool nullTerm;
    // Decided early: no plan below can complete, so the children are not
    // asked (they stay there for the views that show them).
    Tally::Verdict hopeless;

    bool computeFlag() const {
        bool any = false;
        if (!tooMany && hopeless == Tally::Verdict::Open)
            for (Plants l = kids; !l.empty(); l = l.tail())
                if (validFlag(l.head())) {
                    any = true;
                    break;
                }
        ++genStats().flags;
        if (hopeless != Tally::Verdict::Open && !tooMany) {
            ++genStats().early;
            if (hopeless == Tally::Verdict::Capped) ++genStats().capped;
        }
        return any;
    }
    std::string computeLabel() const {
        if (tooMany) return "too many null semesters in vplantH";
        if (kids.empty())
            return nullTerm ? "empty list of valid (sub-)Plants (of null semester)"
                            : "empty list of valid (sub-)Plants (of non-null semester)";
        if constexpr (WithLabel) return oldLabel.get();
        else return std::string();
    }
};

// The validated interior node over its state.
template <bool WithLabel>
Plant validNode(ValidState<WithLabel>* st, const Selection& selection) {
    Lazy<bool> flag = Lazy<bool>::in(*st, st->flag);
    Lazy<std::string> label = Lazy<std::string>::in(*st, st->label);
    Plants kids = st->kids;
    return mkPlant(std::move(flag), std::move(label), selection, std::move(kids));
}

// The per-set totals of an end node, from its level's courses done.
SetCredits setsOf(const Done& level) {
    const ValidEnv& v = envOf(level.get());
    return outsets(v.env->isSet, v.symtab, doneList(level));
}

// The same for an end node: its completion flag and its per-set totals.
struct EndState : LazyRecord {
    explicit EndState(Done l) : level(std::move(l)) {}
    Lazy<bool>::Slot complete{[](LazyRecord& r) {
        const Done& level = static_cast<EndState&>(r).level;
        return envOf(level.get()).env->hp->valid(doneList(level));
    }};
    Lazy<SetCredits>::Slot sets{[](LazyRecord& r) { return setsOf(static_cast<EndState&>(r).level); }};
    Done level;
};

// An end node whose level has running totals: its flag is a few
// comparisons, settled at once, so only the totals per set wait.
struct EndSets : LazyRecord {
    explicit EndSets(Done l) : level(std::move(l)) {}
    Lazy<SetCredits>::Slot sets{[](LazyRecord& r) { return setsOf(static_cast<EndSets&>(r).level); }};
    Done level;
};

// A settled flag, shared by every node that has it.
const Lazy<bool>& settled(bool v) {
    static const Lazy<bool> yes = Lazy<bool>::constant(true), no = Lazy<bool>::constant(false);
    return v ? yes : no;
}

// One node validated, in the level that `level` describes.
Plant vplantH(const Done& level, const Plant& node) {
    const ValidEnv& venv = envOf(level.get());
    if (const auto* n = std::get_if<PlantI>(&node->v)) {
        ++genStats().vplants;
        const bool nullTerm = n->selection.empty();
        const auto termNames = static_cast<std::int64_t>(venv.env->hp->semseq.size());
        const bool tooMany = nullTerm && level->run >= termNames - 1;
        // One validated children list, shared by the flag, the label and the node.
        Done below = nullTerm ? throughDone(level) : extendDone(level, n->selection);
        const Tally::Verdict hopeless =
            venv.tally && venv.tally->fits(below.get()) ? venv.tally->hopeless(below.get()) : Tally::Verdict::Open;
        // The children of a node decided early are seldom asked for: their
        // level's link is made again if they are.
        Plants kids = hopeless == Tally::Verdict::Open ? validFrom(std::move(below), n->children)
                                                       : laterFrom(level, n->selection, n->children);
        if (n->label.forced() && n->label.get().empty())
            return validNode(new ValidState<false>(std::move(kids), n->label, tooMany, nullTerm, hopeless), n->selection);
        return validNode(new ValidState<true>(std::move(kids), n->label, tooMany, nullTerm, hopeless), n->selection);
    }
    if (const auto* e = std::get_if<EndPlant>(&node->v)) {
        ++genStats().vplants;
        if (venv.tally && venv.tally->fits(level.get())) {
            auto* st = new EndSets(level);
            return mkEndPlant(settled(venv.tally->complete(level.get())), e->totalCredit,
                              Lazy<SetCredits>::in(*st, st->sets));
        }
        auto* st = new EndState(level);
        Lazy<bool> complete = Lazy<bool>::in(*st, st->complete);
        return mkEndPlant(std::move(complete), e->totalCredit, Lazy<SetCredits>::in(*st, st->sets));
    }
    if (std::holds_alternative<BadPlant>(node->v)) return node;
    // A suspended node shows at depth 0 as a line break, "Suspension" and a line break.
    throw ZorError("weird Plant in vplantH: \nSuspension\n");
}

// One cell per validated node: the dead ends before it are passed over in
// the same step. A step that is interrupted moves on from where it was
// (dead ends already passed stay passed); nothing is built until a node
// that is not a dead end is found. The cell holds its level and its place.
Step<Plant> validStep(const Done& level, Plants& nodes) {
    for (;;) {
        if (nodes.empty()) return Step<Plant>::nil();
        if (!std::holds_alternative<BadPlant>(nodes.head()->v)) break;
        nodes = nodes.tail();
        platform::poll();
    }
    Plant v = vplantH(level, nodes.head());
    return Step<Plant>::of(std::move(v), validFrom(level, nodes.tail()));
}

Plants validFrom(Done level, Plants nodes) {
    return Plants::lazy(
        [level = std::move(level), nodes = std::move(nodes)]() mutable { return validStep(level, nodes); });
}

// The same list for the level below a node of `level` with this selection,
// its link made when the first cell is asked for.
Plants laterFrom(Done level, Selection selection, Plants nodes) {
    return Plants::lazy([level = std::move(level), selection = std::move(selection), nodes = std::move(nodes)]() mutable {
        const Done below = selection.empty() ? throughDone(level) : extendDone(level, selection);
        return validStep(below, nodes);
    });
}
}  // namespace

// ---- validated as the second pass goes (levels.hpp) ----

namespace levels {

using namespace plant_detail;

std::size_t tallySize(const Tally& t) { return t.bytes; }
bool tallyAtRoot(const Tally& t, unsigned char* out, CourseSpan courses) { return t.fillBlock(out, nullptr, courses); }
bool tallyAfter(const Tally& t, unsigned char* out, const unsigned char* above, CourseSpan courses) {
    return t.fillBlock(out, above, courses);
}

namespace {

// The state of a field a validated record computes (its `bits`, 0-1).
enum FieldState : std::uint8_t { Open = 0, Running = 1, No = PlantRec::kBoolNo, Yes = PlantRec::kBoolYes };
// A validated term's other bits.
constexpr std::uint8_t kTooMany = 4, kNullTerm = 8, kWithLabel = 64;
constexpr unsigned kVerdictShift = 4;

FieldState fieldState(const PlantNode* p) { return static_cast<FieldState>(p->bits & 3U); }
void setFieldState(const PlantNode* p, FieldState s) {
    p->bits = static_cast<std::uint8_t>((p->bits & ~3U) | s);
}
Tally::Verdict verdictOf(const PlantNode* p) { return static_cast<Tally::Verdict>((p->bits >> kVerdictShift) & 3U); }

// Where a validated term keeps the handle to its level's label.
Lazy<std::string>* labelSlot(const NodeRec* n) {
    auto* at = reinterpret_cast<unsigned char*>(const_cast<NodeRec*>(n) + 1) +
               Selection::inRecordBytes(static_cast<std::size_t>(n->extra));
    return reinterpret_cast<Lazy<std::string>*>(at);
}

const Root& rootOf(const PlantNode* link) {
    while (!isRoot(link)) link = static_cast<const NodeRec*>(link)->up;
    return *static_cast<const Root*>(link);
}

// A bool field computed on first read and remembered, as a Lazy is: reading
// it while it is computed is an internal error, and an interrupt leaves it
// to be computed again.
template <class F>
const bool& computedFlag(const PlantNode* p, F compute) {
    static const bool yes = true, no = false;
    switch (fieldState(p)) {
        case Yes: return yes;
        case No: return no;
        case Running: throw ZorError("lazy value read while it is being computed");
        case Open: break;
    }
    // Keeps the record alive through the computation, whatever it does to
    // the handles that share it.
    ++p->refs;
    struct Keep {
        const PlantNode* p;
        ~Keep() {
            if (--p->refs == 0) dropNode(p);
        }
    } keep{p};
    setFieldState(p, Running);
    bool v;
    try {
        v = compute();
    } catch (...) {
        setFieldState(p, Open);
        throw;
    }
    setFieldState(p, v ? Yes : No);
    return v ? yes : no;
}

// ---- a validated term (ValidI) ----

const bool& termFlag(const PlantNode* p) {
    return computedFlag(p, [p] {
        const bool tooMany = (p->bits & kTooMany) != 0;
        const Tally::Verdict hopeless = verdictOf(p);
        bool any = false;
        if (!tooMany && hopeless == Tally::Verdict::Open) {
            // Along the children's cells: the chain from p's own cell holds
            // every node on it (and p is kept through the computation).
            const PlantNode* at = p;
            unsigned which = 0;
            while (HostedCells<Plant>::force(cellWord(at, which))) {
                const Plant& child = cellAt(at, which)->head;
                if (validFlag(child)) {
                    any = true;
                    break;
                }
                at = child.get();
                which = 1;
            }
        }
        ++genStats().flags;
        if (hopeless != Tally::Verdict::Open && !tooMany) {
            ++genStats().early;
            if (hopeless == Tally::Verdict::Capped) ++genStats().capped;
        }
        return any;
    });
}
bool termFlagForced(const PlantNode* p) noexcept { return fieldState(p) >= No; }

const std::string& termLabel(const PlantNode* p) {
    static const std::string tooMany = "too many null semesters in vplantH";
    static const std::string nullEmpty = "empty list of valid (sub-)Plants (of null semester)";
    static const std::string emptyHere = "empty list of valid (sub-)Plants (of non-null semester)";
    static const std::string none;
    if (p->bits & kTooMany) return tooMany;
    if (ownCellList(p, 0).empty()) return (p->bits & kNullTerm) ? nullEmpty : emptyHere;
    if (p->bits & kWithLabel) return labelSlot(static_cast<const NodeRec*>(p))->get();
    return none;
}
bool termLabelForced(const PlantNode* p) noexcept {
    if (p->bits & kTooMany) return true;
    const CellState s = cellState(p, 0);
    if (s == CellState::Nil) return true;
    if (s != CellState::Cons) return false;
    return (p->bits & kWithLabel) == 0 || labelSlot(static_cast<const NodeRec*>(p))->forced();
}

void termDrop(PlantNode* p) noexcept {
    auto* n = static_cast<NodeRec*>(p);
    dropCells(n);
    if (n->bits & kWithLabel) labelSlot(n)->~Lazy();
    n->v.~variant();
}
const PlantNode* termFree(PlantNode* p) noexcept {
    auto* n = static_cast<NodeRec*>(p);
    const PlantNode* up = n->up;
    pool::deallocate(p, nodeRecordBytes(static_cast<std::size_t>(n->extra), (n->bits & kWithLabel) != 0));
    return up;
}

// ---- a validated end (ValidEnd) ----

const bool& endFlag(const PlantNode* p) {
    return computedFlag(p, [p] {
        const Root& root = rootOf(static_cast<const LeafRec*>(p)->up);
        return root.venv->env->hp->valid(chainCourses(static_cast<const LeafRec*>(p)->up, true));
    });
}
bool endFlagForced(const PlantNode* p) noexcept { return fieldState(p) >= No; }

const SetCredits& endSets(const PlantNode* p) {
    const auto* n = static_cast<const LeafRec*>(p);
    if (n->sets == nullptr) {
        const Root& root = rootOf(n->up);
        n->sets = new SetCredits(outsets(root.venv->env->isSet, root.venv->symtab, chainCourses(n->up, true)));
    }
    return *n->sets;
}
bool endSetsForced(const PlantNode* p) noexcept { return static_cast<const LeafRec*>(p)->sets != nullptr; }

void endDrop(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    dropCells(n);
    delete n->sets;
    n->sets = nullptr;
    n->v.~variant();
}
const PlantNode* endFree(PlantNode* p) noexcept {
    const PlantNode* up = static_cast<LeafRec*>(p)->up;
    pool::deallocate(p, sizeof(LeafRec));
    return up;
}

}  // namespace

BelowTally& lastBelow() {
    static thread_local BelowTally below;
    return below;
}

Plant validNode(Level& l, CourseSpan sel, const PPlantI* from) {
    ++genStats().vplants;
    const Root& root = *l.root;
    const bool nullTerm = sel.empty();
    const bool tooMany = nullTerm && l.run >= root.termNames - 1;
    // Decided early where the courses done below show no plan can complete:
    // the children are then made only if something asks for them.
    Tally::Verdict hopeless = Tally::Verdict::Open;
    if (l.tallied) {
        const Tally& t = *root.venv->tally;
        if (nullTerm) {
            hopeless = t.hopelessBlock(l.tallyBytes());
        } else {
            BelowTally& below = lastBelow();
            below.serial = 0;
            below.bytes.resize(t.bytes);
            below.fits = t.fillBlock(below.bytes.data(), l.tallyBytes(), sel);
            below.courses.assign(sel.begin(), sel.end());
            below.serial = l.serial;
            if (below.fits) hopeless = t.hopelessBlock(below.bytes.data());
        }
    }
    // A level whose label is known to be empty gives its nodes none to keep.
    const bool withLabel = !(l.label.forced() && l.label.get().empty());
    void* mem = pool::allocate(nodeRecordBytes(sel.size(), withLabel));
    auto* n = new (mem) NodeRec;
    n->kind = ValidI;
    n->extra = static_cast<std::int32_t>(sel.size());
    n->bits = static_cast<std::uint8_t>((tooMany ? kTooMany : 0) | (nullTerm ? kNullTerm : 0) |
                                        (static_cast<unsigned>(hopeless) << kVerdictShift) |
                                        (withLabel ? kWithLabel : 0));
    n->v.emplace<PlantI>(PlantI{PlantField<bool>::ofRecord(n, true), PlantField<std::string>::ofRecord(n, true),
                                Selection::inRecord(n + 1, sel), ownCellList(n, 0)});
    if (withLabel) new (labelSlot(n)) Lazy<std::string>(l.label);
    n->up = l.link;
    ++l.link->links;
    n->from = from;
    // Children that no flag will ask for start, if asked, from the chain.
    if (!tooMany && hopeless == Tally::Verdict::Open) {
        n->kids.work = &l;
        retain(&l);
    }
    return Plant::adopt(n);
}

Plant validEnd(Level& l) {
    ++genStats().vplants;
    void* mem = pool::allocate(sizeof(LeafRec));
    auto* n = new (mem) LeafRec;
    n->kind = ValidEnd;
    n->up = l.link;
    ++l.link->links;
    // Where the level has running totals the flag is a few comparisons, settled at once.
    PlantField<bool> complete = l.tallied
                                    ? PlantField<bool>(settled(l.root->venv->tally->completeBlock(l.tallyBytes())))
                                    : PlantField<bool>::ofRecord(n, true);
    n->v.emplace<EndPlant>(EndPlant{std::move(complete), l.credit, PlantField<SetCredits>::ofRecord(n, true)});
    return Plant::adopt(n);
}

}  // namespace levels

namespace plant_detail {
using namespace levels;
const KindOps validIOps{termDrop, termFree, produceCell, termFlag, termFlagForced, termLabel, termLabelForced, nullptr,
                        nullptr};
const KindOps validEndOps{endDrop, endFree,       produceCell, endFlag, endFlagForced, nullptr, nullptr, endSets,
                          endSetsForced};
const KindOps validRootOps{dropRoot, freeRoot, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}  // namespace plant_detail

Plants vplantsH(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done, Plants nodes) {
    if (!venv->tally && venv->env->hp->demands) {
        auto v = std::make_shared<ValidEnv>(*venv);
        v->tally = makeTally(*v, done);
        venv = std::move(v);
    }
    // A second pass's own list is validated as it is made: the generator
    // makes the validated nodes itself.
    if (const std::uintptr_t w = nodes.hostedWord(); w != 0) {
        const auto* p = reinterpret_cast<const PlantNode*>(w & ~std::uintptr_t{7});
        if (p->kind == plant_detail::SecondRoot && ((w >> 1) & 1U) == 0) {
            const auto& second = *static_cast<const levels::Root*>(p);
            void* mem = pool::allocate(sizeof(levels::Root));
            auto* r = new (mem) levels::Root;
            r->kind = plant_detail::ValidRoot;
            r->env = second.env;
            r->start = second.start;
            r->forest = second.forest;
            r->termNames = static_cast<std::int64_t>(venv->env->hp->semseq.size());
            r->venv = std::move(venv);
            r->run = runOf(run);
            r->vdone = std::move(done);
            r->setUp();
            return Plants::ofHosted(plant_detail::cellWord(r, 0));
        }
    }
    return validFrom(rootDone(std::move(venv), run, Selection(std::move(done))), std::move(nodes));
}

}  // namespace zor
