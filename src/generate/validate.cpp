// Validation: which nodes have a complete plan below them that satisfies the
// completion rule, the texts of the nodes that have none, and the completed
// end nodes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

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
        std::int32_t parent = -1;
        bool lower = false, upper = false;  // the amount bounds the total from below, from above
        Credit amount = 0;                  // clamped to +-2^40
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

    const Info& of(const Course& c) const {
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

    template <class S>
    static S* totalsOf(const DoneLink* l, std::size_t words) {
        return reinterpret_cast<S*>(reinterpret_cast<unsigned char*>(const_cast<DoneLink*>(l) + 1) + words * 8);
    }
    static std::uint64_t* goneOf(const DoneLink* l) {
        return reinterpret_cast<std::uint64_t*>(const_cast<DoneLink*>(l) + 1);
    }

    // The link of `courses` done after `up`, with its totals where `up` has
    // them; `mem` has room for the record and the totals.
    void fillLink(DoneLink* l) const {
        l->tallied = width == 2 ? fill<std::int16_t>(l) : width == 4 ? fill<std::int32_t>(l) : fill<std::int64_t>(l);
    }

    // False where a total leaves the narrow range after all (the link then
    // goes without totals, and so does everything below it).
    template <class S>
    bool fill(DoneLink* l) const {
        std::uint64_t* gone = goneOf(l);
        S* tot = totalsOf<S>(l, words);
        S* open = tot + count;
        if (l->up != nullptr) {
            std::memcpy(gone, goneOf(carrier(l->up)), bytes);
        } else {
            std::fill(gone, gone + words, 0);
            for (std::size_t d = 0; d < count; ++d) {
                tot[d] = 0;
                open[d] = static_cast<S>(bounded ? open0[d] : 0);
            }
        }
        for (CourseRef c : l->courses) {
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

    Credit total(const DoneLink* l, std::size_t d) const {
        l = carrier(l);
        return width == 2   ? totalsOf<std::int16_t>(l, words)[d]
               : width == 4 ? totalsOf<std::int32_t>(l, words)[d]
                            : totalsOf<std::int64_t>(l, words)[d];
    }

    bool complete(const DoneLink* l) const {
        l = carrier(l);
        for (std::size_t d = 0; d < count; ++d)
            if (!meetsDemand((*demands)[d], total(l, d))) return false;
        return true;
    }

    // No plan below a node whose courses done have these totals can meet
    // the demands: a total is already past an upper amount that nothing can
    // lower, or cannot reach its lower amount with all the open credit
    // (Plain), or not with what the sets inside its set can take in a
    // complete plan (Capped).
    enum class Verdict { Open, Plain, Capped };
    Verdict hopeless(const DoneLink* l) const {
        if (!bounded) return Verdict::Open;
        l = carrier(l);
        return width == 2   ? hopelessAt<std::int16_t>(l)
               : width == 4 ? hopelessAt<std::int32_t>(l)
                            : hopelessAt<std::int64_t>(l);
    }

    template <class S>
    Verdict hopelessAt(const DoneLink* l) const {
        const S* tot = totalsOf<S>(l, words);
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
        Credit inner[64];  // per set: what the sets inside it lose to their amounts
        std::fill(inner, inner + count, 0);
        for (const Nest& n : forest) {
            const Credit own = Credit{tot[n.d]} + Credit{open[n.d]};
            Credit reach = own + inner[n.d];
            if (n.lower && reach < n.amount) return false;
            if (n.upper && reach > n.amount) reach = n.amount;
            if (n.parent >= 0) inner[n.parent] += reach - own;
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
        for (std::uint32_t d : order)
            t->forest.push_back(Tally::Nest{d, parent[d], ds[d].rel != Relation::AtMost,
                                            ds[d].rel != Relation::AtLeast, std::clamp(ds[d].amount, -kFar, kFar)});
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
    ValidState(Plants k, const Lazy<std::string>& old, bool many, bool null, Tally::Verdict none)
        : kids(std::move(k)), tooMany(many), nullTerm(null), hopeless(none) {
        if constexpr (WithLabel) oldLabel = old;
    }
    typename Lazy<bool>::Slot flag{[](LazyRecord& r) { return static_cast<ValidState&>(r).computeFlag(); }};
    typename Lazy<std::string>::Slot label{
        [](LazyRecord& r) { return static_cast<ValidState&>(r).computeLabel(); }};
    Plants kids;
    [[no_unique_address]] std::conditional_t<WithLabel, Lazy<std::string>, NoLabel> oldLabel;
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

Plants vplantsH(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done, Plants nodes) {
    if (!venv->tally && venv->env->hp->demands) {
        auto v = std::make_shared<ValidEnv>(*venv);
        v->tally = makeTally(*v, done);
        venv = std::move(v);
    }
    return validFrom(rootDone(std::move(venv), run, Selection(std::move(done))), std::move(nodes));
}

}  // namespace zor
