// Course sets as bit words, and the whole-term test over them.
#include "rules/coursebits.hpp"

#include <algorithm>

#include "lazy/scratch.hpp"
#include "rules/lists.hpp"

namespace zor {

int CourseIndex::byName(const std::string& name) {
    auto [it, fresh] = names_.emplace(name, static_cast<int>(names_.size()));
    (void)fresh;
    return it->second;
}

CourseIndex::Known* CourseIndex::slot(const Course& c) {
    if (c.id < 0) return nullptr;
    const auto i = static_cast<std::size_t>(c.id);
    if (byId_.size() <= i) byId_.resize(i + 1);
    Known& k = byId_[i];
    // An id names one entry of one catalogue; another object with the same
    // id (a course of another definition) is answered by name, uncached.
    // The number first: a slot filled without one would say "no number".
    if (k.course == nullptr) {
        k.number = byName(c.nameof_);
        k.course = &c;
    }
    return k.course == &c ? &k : nullptr;
}

int CourseIndex::ofSlow(const Course& c) {
    if (Known* k = slot(c)) return k->number;
    return byName(c.nameof_);
}

const CourseBits& CourseIndex::listedSlow(const Course& c) {
    if (const Known* k = slot(c); k != nullptr && k->listed >= 0) return listed_[static_cast<std::size_t>(k->listed)];
    CourseBits b;
    for (CourseRef e : incs(c)) {
        const int n = of(*e);
        if (n >= 0) setBit(b, n);
    }
    // Asked again only now: numbering the entries may have moved the slots.
    Known* k = slot(c);
    if (k == nullptr) {
        scratch_ = std::move(b);
        return scratch_;
    }
    // Kept before the slot names it: a failed push leaves the slot unset.
    listed_.push_back(std::move(b));
    k->listed = static_cast<int>(listed_.size() - 1);
    return listed_.back();
}

const CourseIndex::Requisites* CourseIndex::requisitesSlow(const Course& c) {
    if (c.kind != CourseKind::Course || slot(c) == nullptr) return nullptr;
    Requisites r;
    r.from = static_cast<std::uint32_t>(alts_.size());
    // Numbering the items may add slots: the course's slot is found again after.
    for (const PC& a : pcs(c)) {
        Alternative alt;
        alt.from = static_cast<std::uint32_t>(items_.size());
        auto add = [&](const std::vector<PCitem>& part) {
            for (const PCitem& item : part) {
                ReqItem e;
                if (item.kind == PCitem::Kind::Named) e.number = of(*item.course);
                else e.rule = &item;
                items_.push_back(e);
            }
        };
        add(a.pre);
        alt.preEnd = static_cast<std::uint32_t>(items_.size());
        add(a.comp);
        alt.end = static_cast<std::uint32_t>(items_.size());
        alts_.push_back(alt);
    }
    r.to = static_cast<std::uint32_t>(alts_.size());
    Known* k = slot(c);
    if (k == nullptr) return nullptr;
    reqs_.push_back(r);
    k->reqs = static_cast<int>(reqs_.size() - 1);
    return &reqs_.back();
}

void addStanding(CourseIndex& ix, CourseBits& b, const Course& c) {
    if (c.kind == CourseKind::BlockC) {
        for (CourseRef e : exempts(c)) {
            const int n = ix.of(*e);
            if (n >= 0) setBit(b, n);
        }
        return;
    }
    const int n = ix.of(c);
    if (n >= 0) setBit(b, n);
}

void addDone(CourseIndex& ix, DoneBits& db, CourseSpan more) {
    for (CourseRef z : more) {
        addStanding(ix, db.standing, *z);
        if (!incs(*z).empty()) unite(db.listed, ix.listed(*z));
    }
}

DoneBits doneBits(CourseIndex& ix, const Courses& done) {
    DoneBits db;
    addDone(ix, db, done);
    return db;
}

namespace {
// Done followed by the selection as one list, made only when a requisite
// that sums credit asks for it.
struct DoneThenX {
    const DoneList& done;
    const Courses& x;
    const Courses* list = nullptr;
    // The list. Unless x is empty, a reference into scratch room (see
    // lazy/scratch.hpp) that holds until another DoneThenX joins its lists:
    // it is read only within the test that made this one (the rules that
    // read it make none).
    const Courses& get() {
        if (list == nullptr && x.empty()) list = &done.list();
        if (list == nullptr) {
            Courses& joined = scratch<Courses, DoneThenX>();
            const Courses& d = done.list();
            joined.clear();
            joined.insert(joined.end(), d.begin(), d.end());
            joined.insert(joined.end(), x.begin(), x.end());
            list = &joined;
        }
        return *list;
    }
};

// elemC over done followed by x, from the numbers that stand in it: a
// named item counts as done exactly when it is a catalogue course whose
// number stands there.
bool itemHolds(CourseIndex& ix, const PCitem& item, std::span<const std::uint64_t> standing, DoneThenX& dx) {
    if (item.kind == PCitem::Kind::Named) {
        const int n = ix.of(*item.course);
        return n >= 0 && hasBit(standing, n);
    }
    return item.rule(dx.get());
}

bool allHold(CourseIndex& ix, const std::vector<PCitem>& items, std::span<const std::uint64_t> standing,
             DoneThenX& dx) {
    for (const PCitem& i : items)
        if (!itemHolds(ix, i, standing, dx)) return false;
    return true;
}

// eachPC(dx, alts) with membership answered by the numbers.
bool eachPCBits(CourseIndex& ix, const std::vector<PC>& alts, std::span<const std::uint64_t> standing, DoneThenX& dx) {
    if (alts.empty()) return true;
    for (const PC& a : alts)
        if (allHold(ix, a.pre, standing, dx) && allHold(ix, a.comp, standing, dx)) return true;
    return false;
}

// The same over a course's compiled requisites; `withComp` false: eachP.
bool compiledHold(const CourseIndex& ix, const CourseIndex::Requisites& r, bool withComp,
                  std::span<const std::uint64_t> standing, DoneThenX& dx) {
    if (r.from == r.to) return true;
    const CourseIndex::Alternative* alts = ix.alternatives();
    const CourseIndex::ReqItem* items = ix.items();
    for (std::uint32_t a = r.from; a < r.to; ++a) {
        const std::uint32_t end = withComp ? alts[a].end : alts[a].preEnd;
        bool all = true;
        for (std::uint32_t i = alts[a].from; i < end && all; ++i) {
            const CourseIndex::ReqItem& e = items[i];
            all = e.rule != nullptr ? e.rule->rule(dx.get()) : e.number >= 0 && hasBit(standing, e.number);
        }
        if (all) return true;
    }
    return false;
}

// y's requisites and co-requisites over the numbers (eachPC).
bool requisitesHold(CourseIndex& ix, const Course& y, std::span<const std::uint64_t> standing, DoneThenX& dx) {
    if (const CourseIndex::Requisites* r = ix.requisites(y)) return compiledHold(ix, *r, true, standing, dx);
    return eachPCBits(ix, pcs(y), standing, dx);
}
}  // namespace

namespace {
struct Given final : DoneList {
    explicit Given(const Courses& c) : cs(c) {}
    const Courses& list() const override { return cs; }
    const Courses& cs;
};
}  // namespace

bool selok(CourseIndex& ix, const Courses& done, DoneBitsView db, const Courses& x, SettledRequisites* settled) {
    return selok(ix, Given(done), db, x, settled);
}

bool eachP(CourseIndex& ix, const DoneList& done, DoneBitsView db, const Course& c) {
    const CourseIndex::Requisites* r = ix.requisites(c);
    if (r == nullptr) return eachP(ix, done, db, pcs(c));
    static const Courses none;
    DoneThenX d{done, none};
    return compiledHold(ix, *r, false, db.standing, d);
}

bool eachP(CourseIndex& ix, const DoneList& done, DoneBitsView db, const std::vector<PC>& alts) {
    if (alts.empty()) return true;
    static const Courses none;
    DoneThenX d{done, none};
    for (const PC& a : alts)
        if (allHold(ix, a.pre, db.standing, d)) return true;
    return false;
}

namespace {
// selok with the bits in growing buffers: any numbers.
bool selokWide(CourseIndex& ix, const DoneList& done, DoneBitsView db, const Courses& x) {
    // Scratch room (see lazy/scratch.hpp): nothing called below comes back here.
    CourseBits& standing = scratch<CourseBits, struct SelokWideStanding>();
    CourseBits& listed = scratch<CourseBits, struct SelokWideListed>();
    CourseBits& own = scratch<CourseBits, struct SelokWideOwn>();
    DoneThenX dx{done, x};
    own.clear();
    listed.assign(db.listed.begin(), db.listed.end());
    for (CourseRef y : x) {
        addStanding(ix, own, *y);
        if (!incs(*y).empty()) unite(listed, ix.listed(*y));
    }
    standing.assign(db.standing.begin(), db.standing.end());
    unite(standing, own);
    // The tests of each course in the order of the selection, as the scan
    // makes them: its requisites (which may raise), then whether something
    // done or chosen stands among what it lists as incompatible.
    for (CourseRef y : x) {
        if (!requisitesHold(ix, *y, standing, dx)) return false;
        if (!incs(*y).empty() && meets(standing, ix.listed(*y))) return false;
    }
    // Then whether a course done or chosen lists one of the selection.
    return !meets(own, listed);
}

// Words of bits a selection's test keeps on the stack.
constexpr std::size_t kNarrow = 8;
using Narrow = std::uint64_t[kNarrow];

bool meetsNarrow(const Narrow& a, const CourseBits& b) {
    const std::size_t n = b.size() < kNarrow ? b.size() : kNarrow;
    for (std::size_t i = 0; i < n; ++i)
        if ((a[i] & b[i]) != 0) return true;
    return false;
}

// addStanding into narrow words; false where a number lies beyond them.
bool standNarrow(CourseIndex& ix, Narrow& b, const Course& c) {
    auto set = [&b](int n) {
        if (n < 0) return true;
        const auto i = static_cast<std::size_t>(n);
        if (i >= 64 * kNarrow) return false;
        b[i / 64] |= std::uint64_t{1} << (i % 64);
        return true;
    };
    if (c.kind == CourseKind::BlockC) {
        for (CourseRef e : exempts(c))
            if (!set(ix.of(*e))) return false;
        return true;
    }
    return set(ix.of(c));
}
}  // namespace

namespace {
// Is y's requisite test settled by the courses done alone (see SettledRequisites)?
bool settledBy(CourseIndex& ix, const Course& y, std::span<const std::uint64_t> done, SettledRequisites& s) {
    // Learnt per catalogue entry (by id): courses equal by name may have requisites of their own.
    const CourseIndex::Requisites* r = ix.requisites(y);  // null: y has no slot of its own
    if (r == nullptr || y.id < 0 || static_cast<std::size_t>(y.id) >= 64 * SettledRequisites::kWords) return false;
    const auto w = static_cast<std::size_t>(y.id) / 64;
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(y.id) % 64);
    if ((s.asked[w] & bit) == 0) {
        bool holds = false;
        {
            holds = r->from == r->to;
            for (std::uint32_t a = r->from; a < r->to && !holds; ++a) {
                bool all = true;
                for (std::uint32_t i = ix.alternatives()[a].from; i < ix.alternatives()[a].end && all; ++i) {
                    const CourseIndex::ReqItem& e = ix.items()[i];
                    all = e.rule == nullptr && e.number >= 0 && hasBit(done, e.number);
                }
                holds = all;
            }
        }
        s.asked[w] |= bit;
        if (holds) s.holds[w] |= bit;
    }
    return (s.holds[w] & bit) != 0;
}
}  // namespace

bool selok(CourseIndex& ix, const DoneList& done, DoneBitsView db, const Courses& x, SettledRequisites* settled) {
    // The same tests as selokWide, in the same order, with the bits in fixed
    // words: the selection's own numbers must fit them (the bits done too);
    // numbers beyond them are in nothing the tests intersect with.
    if (db.standing.size() > kNarrow || db.listed.size() > kNarrow) return selokWide(ix, done, db, x);
    Narrow own{}, listed{}, standing{};
    std::copy(db.listed.begin(), db.listed.end(), listed);
    for (CourseRef y : x) {
        if (!standNarrow(ix, own, *y)) return selokWide(ix, done, db, x);
        if (!incs(*y).empty()) {
            const CourseBits& l = ix.listed(*y);
            for (std::size_t i = 0; i < l.size() && i < kNarrow; ++i) listed[i] |= l[i];
        }
    }
    std::copy(db.standing.begin(), db.standing.end(), standing);
    for (std::size_t i = 0; i < kNarrow; ++i) standing[i] |= own[i];
    DoneThenX dx{done, x};
    const std::span<const std::uint64_t> st(standing, kNarrow);
    for (CourseRef y : x) {
        if ((settled == nullptr || !settledBy(ix, *y, db.standing, *settled)) && !requisitesHold(ix, *y, st, dx))
            return false;
        if (!incs(*y).empty() && meetsNarrow(standing, ix.listed(*y))) return false;
    }
    for (std::size_t i = 0; i < kNarrow; ++i)
        if ((own[i] & listed[i]) != 0) return false;
    return true;
}

}  // namespace zor
