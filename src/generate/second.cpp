// The second pass: every first-pass reserve filled with concrete courses,
// level by level, with the checks the first pass does not make. A level is
// one generator (levels.hpp) that walks its first-pass nodes and their
// fillings in order and makes one node record per node, without lists in
// between; the same generator serves the validated tree (validate.cpp).
#include <atomic>
#include <bit>
#include <list>
#include <memory>
#include <unordered_map>

#include "generate/firstkeep.hpp"
#include "generate/levels.hpp"

namespace zor {

namespace levels {

using namespace plant_detail;

namespace {

const std::string kUchoice =
    "uchoice2 member either - done in prior12; would exceed set limits; or doesn't have prereqs - in  g2plants";
const std::string kPartitions = "#partitions foreshadowed undoable in g12plants";
const std::string kMinima = "result doesn't make set limits (minima)";
const std::string kCommitments = "commitments still somehow not satisfied";
const std::string kMutex = "mutex requirement violated by cs++uchoice2 in g12plant";

const PlantNode* upOf(const PlantNode* p) { return static_cast<const NodeRec*>(p)->up; }

}  // namespace

// What only a level that fills credit from the pool needs.
struct LevelGen::Derived : pool::Pooled {
    // The pool as positions of the first term's (Root::poolBits), or as a list.
    bool poolKnown = false;
    Root::PoolSet poolSet{};
    std::optional<Courses> pool;
    std::optional<Totals> projected;
    std::optional<Courses> candidates;
    std::vector<std::uint64_t> candidateLimits, candidateGroups;
    // Done bits too long for the record.
    std::optional<DoneBits> bits;
    // Whose requisites the courses done settle (selok, for every filling).
    SettledRequisites settled;
};

const Courses& LevelGen::KnownDone::list() const {
    if (!made) made = chainCourses(level->link, false);
    return *made;
}

// ---- what a tree works out once ----

const Root::Memberships& Root::membershipsSlow(const Course& c) const {
    const bool cached = c.id >= 0;
    const auto id = static_cast<std::size_t>(c.id);
    Memberships m;
    m.course = &c;
    const HP& hp = *env->hp;
    for (std::size_t l = 0; l < hp.setlims.size() && l < 64; ++l)
        if (hp.setlims[l].pred(c)) m.limits |= std::uint64_t{1} << l;
    for (std::size_t g = 0; g < env->mutex0.size() && g < 64; ++g)
        if (env->mutex0[g].test(c)) m.groups |= std::uint64_t{1} << g;
    if (cached) {
        if (byId.size() <= id) byId.resize(id + 1);
        // An id names one entry of one catalogue; another object with it is asked each time.
        if (byId[id].course == nullptr) {
            byId[id] = m;
            return byId[id];
        }
    }
    static thread_local Memberships once;
    once = m;
    return once;
}

const When& Root::termAtSlow(std::uint32_t depth) const {
    while (terms.size() <= depth) terms.push_back(nsy(env->hp->semseq, terms.back()));
    // A deque's entries stay where they are as it grows.
    while (termRefs.size() < terms.size()) termRefs.push_back(&terms[termRefs.size()]);
    return terms[depth];
}

void Root::setUp() {
    const HP& hp = *env->hp;
    masks = hp.setlims.size() <= 64 && env->mutex0.size() <= 64;
    terms.push_back(start.term);
    partitionsFound = !hp.setlims.empty();
    for (const std::string& name : hp.partitions) {
        std::size_t i = 0;
        while (i < hp.setlims.size() && hp.setlims[i].name != name) ++i;
        if (i == hp.setlims.size()) partitionsFound = false;
        partitionAt.push_back(i);
    }
    nTotals = static_cast<std::uint32_t>(start.totals.size());
    CourseIndex& ix = *env->index;
    poolBits = start.pool.size() <= 64 * kPoolWords;
    for (CourseRef c : start.pool) {
        const int n = ix.of(*c);
        if (n < 0 || std::find(poolNumber.begin(), poolNumber.end(), n) != poolNumber.end()) poolBits = false;
        poolNumber.push_back(n);
    }
    if (!poolBits) poolNumber.clear();
    levelBytes = sizeof(LevelGen) + nTotals * sizeof(Credit) + 2 * LevelGen::kBitWords * sizeof(std::uint64_t) +
                 (venv && venv->tally ? venv->tally->bytes : 0);
}

namespace {
// What remincs takes away from a pool of courses with names of their own for
// one chosen course: the pool's course equal to it, those equal to what it
// lists as incompatible, and those that list it.
Root::PoolSet removedBy(const Courses& pool, const Course& c) {
    Root::PoolSet out{};
    const CourseRef one[] = {&c};
    for (std::size_t pos = 0; pos < pool.size(); ++pos) {
        const Course& x = *pool[pos];
        if (courseEq(x, c) || courseElem(x, incs(c)) || elemsInc(CourseSpan(one), x))
            out[pos / 64] |= std::uint64_t{1} << (pos % 64);
    }
    return out;
}
}  // namespace

const Root::PoolSet& Root::removesOf(const Course& c) const {
    // Remembered per catalogue entry (by id, for the object it was worked
    // out for: another object with the same name may list other courses).
    const auto at = static_cast<std::size_t>(c.id);
    if (c.id < 0 || (at < removesFor.size() && removesFor[at] != nullptr && removesFor[at] != &c)) {
        static thread_local PoolSet once;
        once = removedBy(start.pool, c);
        return once;
    }
    // Both grown where either falls short (a failure between the two leaves one shorter).
    if (removes.size() <= at || removesFor.size() <= at) {
        removes.resize(std::max(removes.size(), at + 1));
        removesFor.resize(std::max(removesFor.size(), at + 1), nullptr);
    }
    if (removesFor[at] == nullptr) {
        removes[at] = removedBy(start.pool, c);
        removesFor[at] = &c;
    }
    return removes[at];
}

bool Root::offeredAtSlow(std::size_t pos, std::uint32_t depth) const {
    if (offeredKnown.size() <= depth || offeredYes.size() <= depth) {
        offeredKnown.resize(std::max<std::size_t>(offeredKnown.size(), depth + 1), PoolSet{});
        offeredYes.resize(std::max<std::size_t>(offeredYes.size(), depth + 1), PoolSet{});
    }
    const std::uint64_t bit = std::uint64_t{1} << (pos % 64);
    PoolSet& known = offeredKnown[depth];
    if ((known[pos / 64] & bit) == 0) {
        if (offered(*env->hp, *start.pool[pos], termAt(depth))) offeredYes[depth][pos / 64] |= bit;
        known[pos / 64] |= bit;
    }
    return (offeredYes[depth][pos / 64] & bit) != 0;
}

namespace {

// The totals advanced by each course (xsofarsP) that is not exempt, through
// the memberships. `t` has no more totals than there are limits.
void advanceIn(const Root& r, std::span<Credit> t, CourseSpan cs, CourseSpan exempt = {}) {
    const std::vector<SetLimit>& lims = r.env->hp->setlims;
    for (CourseRef c : cs) {
        if (!exempt.empty() && courseElem(*c, exempt)) continue;
        if (!r.masks) {
            for (std::size_t i = 0; i < t.size(); ++i)
                if (lims[i].pred(*c)) t[i] = addCredit(t[i], credit(*c));
            continue;
        }
        std::uint64_t bits = r.membershipsOf(*c).limits;
        if (bits == 0) continue;
        const Credit cr = credit(*c);
        for (; bits != 0; bits &= bits - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(bits));
            if (i < t.size()) t[i] = addCredit(t[i], cr);
        }
    }
}
void advanceIn(const Root& r, Totals& t, CourseSpan cs, CourseSpan exempt = {}) {
    if (t.size() > r.env->hp->setlims.size()) t.resize(r.env->hp->setlims.size());
    advanceIn(r, std::span<Credit>(t), cs, exempt);
}

// mutexok of the counters after the courses (mutex0 advanced by mutexP);
// `counted`, where given, gets the counters.
bool mutexOkIn(const Root& r, CourseSpan cs, MutexCounters* counted) {
    const MutexCounters& m0 = r.env->mutex0;
    if (counted != nullptr) {
        *counted = m0;
        for (CourseRef x : cs) countMutex(*counted, *x);
        return mutexok(*counted);
    }
    if (!r.masks) {
        MutexCounters c = m0;
        for (CourseRef x : cs) countMutex(c, *x);
        return mutexok(c);
    }
    std::int64_t counts[64];
    for (std::size_t g = 0; g < m0.size(); ++g) counts[g] = m0[g].count;
    for (CourseRef x : cs)
        for (std::uint64_t bits = r.membershipsOf(*x).groups; bits != 0; bits &= bits - 1) {
            const auto g = static_cast<std::size_t>(std::countr_zero(bits));
            counts[g] = addCredit(counts[g], 1);
        }
    for (std::size_t g = 0; g < m0.size(); ++g)
        if (counts[g] >= 2) return false;
    return true;
}

// sumShortfalls of the partitions against the totals, with the same errors.
Credit partitionShortfall(const Root& r, std::span<const Credit> totals) {
    const HP& hp = *r.env->hp;
    if (hp.partitions.empty()) return 0;
    const std::size_t n = std::min(hp.setlims.size(), totals.size());
    bool plain = r.partitionsFound;
    for (std::size_t i : r.partitionAt) plain = plain && i < n;
    if (!plain) return sumShortfalls(hp.partitions, hp.setlims, Totals(totals.begin(), totals.end()));
    Credit sum = 0;
    for (std::size_t i : r.partitionAt) sum = addCredit(sum, tdiff(hp.setlims[i].minC, totals[i]));
    return sum;
}

}  // namespace

LevelGen::LevelGen(const Root& r) : root(&r) { known.level = this; }

LevelGen::~LevelGen() {
    if (link != nullptr) dropLink(link);
}

void retain(LevelGen* l) noexcept {
    if (l) ++l->refs;
}

void release(LevelGen* l) noexcept {
    // Iteratively: a level may hold the last count of the one above it.
    while (l != nullptr && --l->refs == 0) {
        LevelGen* up = l->up;
        const std::size_t bytes = l->root->levelBytes;
        l->~LevelGen();
        pool::deallocate(l, bytes);
        l = up;
    }
}

namespace {
// Unique over the run: a level's serial is the key of what is remembered of it elsewhere.
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> serials{0};
    return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

LevelGen* newLevel(const Root& root) {
    void* mem = pool::allocate(root.levelBytes);
    auto* l = new (mem) LevelGen(root);
    l->serial = nextSerial();
    return l;
}

LevelGen::Derived& derivedOf(LevelGen& l) {
    if (!l.derived) l.derived = std::make_unique<LevelGen::Derived>();
    return *l.derived;
}

// What is derived from the level above is known: the level above may go.
void settleUp(LevelGen& l) {
    if (l.up == nullptr || !l.bitsKnown || !l.derived) return;
    const LevelGen::Derived& d = *l.derived;
    if ((d.pool || d.poolKnown) && d.projected) {
        release(l.up);
        l.up = nullptr;
    }
}
}  // namespace

CourseSpan LevelGen::prev() const { return isRoot(link) ? CourseSpan(root->start.prev) : coursesOf(link); }

const Courses& LevelGen::pool() {
    Derived& d = derivedOf(*this);
    if (!d.pool) {
        ++genStats().pools2;
        d.pool = remincs(up->pool(), prev());
        settleUp(*this);
    }
    return *d.pool;
}

const Root::PoolSet& LevelGen::poolSet() {
    Derived& d = derivedOf(*this);
    if (!d.poolKnown) {
        if (up == nullptr && isRoot(link)) {
            for (std::size_t pos = 0; pos < root->poolNumber.size(); ++pos)
                d.poolSet[pos / 64] |= std::uint64_t{1} << (pos % 64);
        } else {
            ++genStats().pools2;
            d.poolSet = up->poolSet();
            for (CourseRef c : prev()) {
                const Root::PoolSet& away = root->removesOf(*c);
                for (std::size_t w = 0; w < Root::kPoolWords; ++w) d.poolSet[w] &= ~away[w];
            }
        }
        d.poolKnown = true;
        settleUp(*this);
    }
    return d.poolSet;
}

const Totals& LevelGen::projected() {
    Derived& d = derivedOf(*this);
    if (!d.projected) {
        Totals t = up->projected();
        advanceIn(*root, t, prev(), up->outstanding);
        d.projected = std::move(t);
        settleUp(*this);
    }
    return *d.projected;
}

namespace {
// A level's done bits, worked out once (out of line: most reads find them known).
[[gnu::noinline]] void workOutBits(LevelGen& l) {
    CourseIndex& ix = *l.root->env->index;
    // Worked out in one set of buffers (the level above has its own bits in place by now).
    static thread_local DoneBits b;
    b.standing.clear();
    b.listed.clear();
    if (l.up == nullptr && isRoot(l.link)) {
        addDone(ix, b, l.root->start.done);
    } else {
        // The bits of a chain are the union of its links' bits.
        const DoneBitsView u = l.up->bits();
        b.standing.assign(u.standing.begin(), u.standing.end());
        b.listed.assign(u.listed.begin(), u.listed.end());
        addDone(ix, b, l.prev());
    }
    if (b.standing.size() <= LevelGen::kBitWords && b.listed.size() <= LevelGen::kBitWords) {
        std::uint64_t* w = l.bitWords();
        std::copy(b.standing.begin(), b.standing.end(), w);
        std::copy(b.listed.begin(), b.listed.end(), w + LevelGen::kBitWords);
        l.nStanding = static_cast<std::uint8_t>(b.standing.size());
        l.nListed = static_cast<std::uint8_t>(b.listed.size());
    } else {
        derivedOf(l).bits = b;
    }
    l.bitsKnown = true;
    settleUp(l);
}
}  // namespace

DoneBitsView LevelGen::bits() {
    if (!bitsKnown) workOutBits(*this);
    if (derived && derived->bits) return DoneBitsView(*derived->bits);
    const std::uint64_t* w = bitWords();
    return DoneBitsView({w, nStanding}, {w + kBitWords, nListed});
}

const Courses& LevelGen::candidates() {
    Derived& d = derivedOf(*this);
    if (!d.candidates) {
        ++genStats().candidates2;
        CourseIndex& ix = *root->env->index;
        Courses cands;
        if (root->poolBits) {
            Root::PoolSet from = poolSet();
            if (required)
                for (CourseRef c : required->followOns)
                    if (const int n = ix.of(*c); n >= 0)
                        for (std::size_t pos = 0; pos < root->poolNumber.size(); ++pos)
                            if (root->poolNumber[pos] == n) from[pos / 64] &= ~(std::uint64_t{1} << (pos % 64));
            const DoneBitsView b = bits();
            std::size_t most = 0;
            for (std::uint64_t w : from) most += static_cast<std::size_t>(std::popcount(w));
            cands.reserve(most);
            for (std::size_t w = 0; w < Root::kPoolWords; ++w)
                for (std::uint64_t m = from[w]; m != 0; m &= m - 1) {
                    const std::size_t pos = 64 * w + static_cast<std::size_t>(std::countr_zero(m));
                    const Course& x = *root->start.pool[pos];
                    if (root->offeredAt(pos, depth) && eachP(ix, known, b, x)) cands.push_back(&x);
                }
        } else {
            const Courses& from = pool();
            const DoneBitsView b = bits();
            for (CourseRef x : required ? courseListDiff(from, required->followOns) : from)
                if (offered(hp(), *x, *term) && eachP(ix, known, b, pcs(*x))) cands.push_back(x);
        }
        if (root->masks) {
            d.candidateLimits.reserve(cands.size());
            d.candidateGroups.reserve(cands.size());
            for (CourseRef x : cands) {
                const Root::Memberships& m = root->membershipsOf(*x);
                d.candidateLimits.push_back(m.limits);
                d.candidateGroups.push_back(m.groups);
            }
        }
        d.candidates = std::move(cands);
    }
    return *d.candidates;
}

const std::vector<std::uint64_t>& LevelGen::candidateLimits() { return derivedOf(*this).candidateLimits; }
const std::vector<std::uint64_t>& LevelGen::candidateGroups() { return derivedOf(*this).candidateGroups; }

Courses chainCourses(const PlantNode* link, bool validation) {
    std::size_t n = 0;
    const PlantNode* p = link;
    for (; !isRoot(p); p = upOf(p)) n += static_cast<std::size_t>(p->extra);
    const auto* root = static_cast<const Root*>(p);
    const Courses& base = validation ? root->vdone : root->start.done;
    Courses out(base.size() + n);
    std::copy(base.begin(), base.end(), out.begin());
    // Filled from the back: the newest courses go last.
    std::size_t at = out.size();
    for (p = link; !isRoot(p); p = upOf(p)) {
        const CourseSpan cs = coursesOf(p);
        at -= cs.size();
        std::copy(cs.begin(), cs.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

bool chainHolds(const PlantNode* link, const Course& c) {
    const PlantNode* p = link;
    for (; !isRoot(p); p = upOf(p))
        for (CourseRef x : coursesOf(p))
            if (courseEq(c, *x)) return true;
    return courseElem(c, static_cast<const Root*>(p)->start.done);
}

LevelGenRef rootLevel(const Root& root) {
    LevelGen* l = newLevel(root);
    LevelGenRef out = LevelGenRef::adopt(l);
    l->link = &root;
    ++root.links;
    l->run = root.run;
    l->credit = root.start.credit;
    l->term = &root.terms.front();
    l->nTotals = root.nTotals;
    std::copy(root.start.totals.begin(), root.start.totals.end(), l->totalsSpan().begin());
    l->outstanding = root.start.outstanding;
    LevelGen::Derived& d = derivedOf(*l);
    d.pool = root.start.pool;
    d.projected = root.start.projected;
    if (root.venv && root.venv->tally) l->tallied = root.venv->tally->fillBlock(l->tallyBytes(), nullptr, root.vdone);
    return out;
}

namespace {
// The values of the level below a node with the courses `sel` of level p.
[[gnu::always_inline]] inline void fillChildLevel(LevelGen* l, LevelGen& p, CourseSpan sel) {
    const Root& r = *p.root;
    l->depth = p.depth + 1;
    constexpr std::int64_t kRunMax = (std::int64_t{1} << 29) - 1;
    l->run = sel.empty() ? static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{p.run} + 1, kRunMax)) : 0;
    l->credit = addCredit(p.credit, credits(sel));
    l->term = &r.termAt(l->depth);
    // Never more totals than limits (xsofarsP's pairing).
    l->nTotals = std::min<std::uint32_t>(p.nTotals, static_cast<std::uint32_t>(r.env->hp->setlims.size()));
    const std::span<const Credit> above = p.totals();
    std::copy(above.begin(), above.begin() + l->nTotals, l->totalsSpan().begin());
    advanceIn(r, l->totalsSpan(), sel);
    if (!p.outstanding.empty()) l->outstanding = courseListDiff(p.outstanding, sel);
    if (r.venv && r.venv->tally) {
        // An empty term's totals are those above it.
        const std::size_t bytes = r.venv->tally->bytes;
        const BelowTally& known = lastBelow();
        if (sel.empty()) {
            std::copy(p.tallyBytes(), p.tallyBytes() + bytes, l->tallyBytes());
            l->tallied = p.tallied;
        } else if (p.tallied && known.serial == p.serial && std::equal(sel.begin(), sel.end(), known.courses.begin(),
                                                                       known.courses.end())) {
            std::copy(known.bytes.begin(), known.bytes.end(), l->tallyBytes());
            l->tallied = known.fits;
        } else {
            l->tallied = p.tallied && r.venv->tally->fillBlock(l->tallyBytes(), p.tallyBytes(), sel);
        }
    }
}

// The level below node n of level p, in `mem` (root.levelBytes of it).
LevelGen* childLevelIn(void* mem, LevelGen& p, const PlantNode* n) {
    const CourseSpan sel = coursesOf(n);
    const Root& r = *p.root;
    LevelGen* l = new (mem) LevelGen(r);
    l->serial = nextSerial();
    l->link = n;
    ++n->links;
    l->up = &p;
    retain(&p);
    try {
        fillChildLevel(l, p, sel);
    } catch (...) {
        // What it holds goes back (its storage is the caller's).
        l->~LevelGen();
        release(&p);
        throw;
    }
    return l;
}

}  // namespace

LevelGenRef childLevel(LevelGen& p, const PlantNode* n) {
    void* mem = pool::allocate(p.root->levelBytes);
    try {
        return LevelGenRef::adopt(childLevelIn(mem, p, n));
    } catch (...) {
        pool::deallocate(mem, p.root->levelBytes);
        throw;
    }
}

LevelGenRef levelOf(const NodeRec* n) {
    std::vector<const PlantNode*> chain;
    const PlantNode* p = n->up;
    for (; !isRoot(p); p = upOf(p)) chain.push_back(p);
    const auto& root = *static_cast<const Root*>(p);
    LevelGenRef l = rootLevel(root);
    for (std::size_t i = chain.size(); i-- > 0;) {
        LevelGenRef below = childLevel(*l.get(), chain[i]);
        l = std::move(below);
    }
    return l;
}

void examine(LevelGen& l, PPlants rest) {
    // Nothing on the way polls: the level is examined once.
    ++genStats().levels2;
    l.examined = true;
    const HP& hp = l.hp();
    const Row& row = l.root->start.rows.row(l.depth);
    // The term's row and the previous term's follow-on courses: most often nothing.
    bool followed = false;
    for (CourseRef c : l.prev())
        if (!nexts(*c).empty()) followed = true;
    if (!row.empty() || followed) {
        auto r = std::make_unique<Required>();
        static thread_local Courses rowCourses, req;
        rowCourses.clear();
        for (const Item& it : row) {
            if (it.isCourse()) rowCourses.push_back(it.course);
            else r->rowTests.push_back(it.test);
        }
        r->followOns = dedupCourses(followOns(l.prev()));
        req.clear();
        for (CourseRef c : rowCourses)
            if (!isNullC(*c)) req.push_back(c);
        req.insert(req.end(), r->followOns.begin(), r->followOns.end());
        r->requiredNow = dedupCourses(req);
        for (CourseRef c : r->requiredNow)
            if (!priopred(hp, *c)) r->requiredOthers.push_back(c);
        // Not already done (by course equality over the chain), within the
        // set maxima, prerequisites done (the done bits answer as the list).
        for (CourseRef c : r->requiredNow)
            if (chainHolds(l.link, *c) || !xnextok(*c, hp.setlims, l.totals()) ||
                !eachP(*l.root->env->index, l.doneList(), l.bits(), *c)) {
                ++genStats().plants;
                l.badLevel = &kUchoice;
                return;
            }
        if (!r->rowTests.empty() || !r->followOns.empty() || !r->requiredNow.empty()) l.required = std::move(r);
    }
    const Credit toGo = subCredit(hp.totalC, l.credit);
    if (toGo < partitionShortfall(*l.root, l.totals())) {
        ++genStats().plants;
        l.badLevel = &kPartitions;
        return;
    }
    if (l.root->env->debug) {
        const Env env = l.root->env;
        const Totals totals(l.totals().begin(), l.totals().end());
        l.label = Lazy<std::string>([env, totals]() {
            const HP& h = *env->hp;
            return "Partitions: " + showCredits(tdiffsets(h.partitions, h.setlims, totals)) + "\n" +
                   "Limited Sets: " + showSetCredits(namedTotals(h.setlims, totals));
        });
    } else {
        l.label = emptyLabel();
    }
    l.rest = std::move(rest);
}

namespace {

// Does the filling pass the whole-term test after the courses done and fit
// the term's rows?
bool fits(LevelGen& l, const Courses& sel) {
    const Required* req = l.req();
    return selok(*l.root->env->index, l.doneList(), l.bits(), sel, &derivedOf(l).settled) &&
           (req == nullptr || req->rowTests.empty() || patfit(req->rowTests, req->requiredNow, sel));
}

}  // namespace

bool knownOver(const LevelGen& l) {
    return l.badLevel == nullptr && (!l.fill || l.fill->at.over) && l.rest.produced() && l.rest.empty();
}

Found nextNode(LevelGen& l, Courses& sel) {
    const HP& hp = l.hp();
    if (l.badLevel != nullptr) {
        Found f{Found::Bad, l.badLevel};
        l.badLevel = nullptr;
        return f;
    }
    for (;;) {
        if (l.fill) {
            // The committed courses lead every selection and are never candidates.
            if (l.fill->walk.next(l.fill->at, sel)) {
                if (fits(l, sel)) {
                    ++genStats().plants;
                    return Found{Found::Filling, nullptr, l.fill->from};
                }
                // Moved past it for good (the tests are pure).
                platform::poll();
                continue;
            }
            if (!l.aside) passChildren(*l.fill->from);
            l.fill.reset();
        }
        if (l.rest.empty()) return Found{};
        // The root keeps every first-pass node a level of the tree reaches;
        // a level made aside keeps the one it is at.
        if (l.aside) l.current = l.rest.head();
        const PPlantNode& pp = *l.rest.head();
        if (const auto* bad = std::get_if<BadPPlant>(&pp.v)) {
            ++genStats().plants;
            l.rest = l.rest.tail();
            return Found{Found::Bad, &bad->reason};
        }
        if (std::holds_alternative<EndPPlant>(pp.v)) {
            ++genStats().plants;
            l.rest = l.rest.tail();
            if (!xnowok(hp.setlims, l.totals())) return Found{Found::Bad, &kMinima};
            if (!l.outstanding.empty()) return Found{Found::Bad, &kCommitments};
            return Found{Found::End};
        }
        const auto& node = std::get<PPlantI>(pp.v);
        if (l.aside ? asideChildren(node, &l.current, nullptr).empty() : node.children().empty()) {
            l.rest = l.rest.tail();
            platform::poll();
            continue;
        }
        const Required* req = l.req();
        // The term's fixed courses: the node's, then the required others.
        sel.assign(node.prioSelection.begin(), node.prioSelection.end());
        if (req) sel.insert(sel.end(), req->requiredOthers.begin(), req->requiredOthers.end());
        const Credit allowance = subCredit(node.reserve, req ? credits(req->requiredOthers) : 0);
        const bool walks = allowance > 0;
        static thread_local MutexCounters counters;
        // A node the level moves past without making a node of it leaves
        // its list (read just now) to go as one whose users have gone.
        if (!mutexOkIn(*l.root, sel, walks ? &counters : nullptr)) {
            ++genStats().plants;
            if (!l.aside) passChildren(node);
            l.rest = l.rest.tail();
            return Found{Found::Bad, &kMutex};
        }
        static thread_local Totals totals;
        totals.assign(l.totals().begin(), l.totals().end());
        advanceIn(*l.root, totals, sel);
        if (!xcouldok(hp.setlims, totals)) {
            // Some set already over its maximum: no filling.
            if (!l.aside) passChildren(node);
            l.rest = l.rest.tail();
            continue;
        }
        if (!walks) {
            // The fixed courses alone, tested at once.
            l.rest = l.rest.tail();
            if (fits(l, sel)) {
                ++genStats().plants;
                return Found{Found::Filling, nullptr, &node};
            }
            if (!l.aside) passChildren(node);
            platform::poll();
            continue;
        }
        static thread_local Totals projected;
        projected = l.projected();
        advanceIn(*l.root, projected, courseListDiff(sel, l.outstanding));
        const Courses& cands = l.candidates();
        LedSubsets::Memberships known;
        if (l.root->masks) {
            known.limitBits = l.candidateLimits().data();
            known.groupBits = l.candidateGroups().data();
        }
        // The walk's facts are worked out (interruptibly) before the level moves on.
        LedSubsets walk(sel, counters, totals, hp.setlims, projected, l.outstanding, allowance, cands, known);
        l.fill.emplace(Fill{&node, std::move(walk), {}});
        l.rest = l.rest.tail();
    }
}

// ---- the records of the second pass alone ----

namespace {

// A term: flag false, the level's label, the filling, the level below.
Plant secondNode(LevelGen& l, CourseSpan sel, const PPlantI* from) {
    void* mem = pool::allocate(nodeRecordBytes(sel.size(), false, l.aside));
    auto* n = new (mem) NodeRec;
    n->kind = SecondI;
    n->extra = static_cast<std::int32_t>(sel.size());
    if (l.aside) {
        n->aside = 1;
        new (keptFrom(n)) PPlant(l.current);
    }
    n->v.emplace<PlantI>(PlantI{falseFlag(), l.label, Selection::inRecord(n + 1, sel), ownCellList(n, 0)});
    n->up = l.link;
    ++l.link->links;
    n->from = from;
    if (!l.aside) useChildren(*from);
    n->kids.work = madeInWork(&l);
    retain(&l);
    return Plant::adopt(n);
}

// An end (its completion flag unset, the running totals per set) or a dead end.
Plant secondLeaf(LevelGen& l, const Found& f) {
    // The node's value first: what may fail is done before the record exists.
    std::variant<PlantI, EndPlant, BadPlant, SPlant> v;
    if (f.kind == Found::Bad) {
        v.emplace<BadPlant>(BadPlant{*f.reason});
    } else {
        // The named totals only a view of the node reads: made when it asks.
        const HP* hp = &l.hp();
        v.emplace<EndPlant>(EndPlant{unsetComplete(), l.credit,
                                     Lazy<SetCredits>([hp, totals = Totals(l.totals().begin(), l.totals().end())]() {
                                         return namedTotals(hp->setlims, totals);
                                     })});
    }
    void* mem = pool::allocate(sizeof(LeafRec));
    auto* n = new (mem) LeafRec;
    n->kind = SecondEnd;
    n->v = std::move(v);
    return Plant::adopt(n);
}

bool validated(const PlantNode* p) { return p->kind == ValidRoot || p->kind == ValidI || p->kind == ValidEnd; }


// The first-pass level below node record n (`aside`: as a level made aside reads it).
PPlants firstBelow(const NodeRec* n, bool aside) {
    if (!aside) return n->from->children();
    return asideChildren(*n->from, n->aside ? keptFrom(n) : nullptr, n);
}

// The level below a root or a node record, examined; empty when the level
// has no first-pass nodes. `aside`: the level is made aside (as is the level
// below a record made aside).
LevelGenRef startBelow(const PlantNode* p, LevelGen* from, bool aside) {
    if (isRoot(p)) {
        const auto& root = *static_cast<const Root*>(p);
        if (root.forest.empty()) return LevelGenRef();
        LevelGenRef l = rootLevel(root);
        l->aside = aside;
        examine(*l.get(), root.forest);
        return l;
    }
    const auto* n = static_cast<const NodeRec*>(p);
    LevelGenRef made;
    LevelGen* above = from;
    if (above == nullptr) {
        made = levelOf(n);
        above = made.get();
    }
    (void)above->root->termAt(above->depth + 1);  // its error comes first
    aside = aside || n->aside != 0;
    const PPlants below = firstBelow(n, aside);
    if (below.empty()) return LevelGenRef();
    LevelGenRef l = childLevel(*above, n);
    l->aside = aside;
    examine(*l.get(), below);
    return l;
}

}  // namespace

namespace {

// Is the first-pass level below a lone end, produced to its end (so that
// asking it produces nothing)?
bool loneEnd(const PPlants& below) {
    if (!below.produced() || below.empty() || !std::holds_alternative<EndPPlant>(below.head()->v)) return false;
    const PPlants rest = below.tail();
    return rest.produced() && rest.empty();
}

// The bytes a level made on the stack may take.
constexpr std::size_t kStackLevel = 1024;

// The children cell of node record p, whose first-pass level is a lone end:
// its one node (or none), made with its level on the stack (the level is
// over once its node is made, and nothing on the way polls). False where
// that does not hold: the level is then made as any other.
bool endBelow(const PlantNode* p, unsigned which, RecordCell* c) {
    const auto* n = static_cast<const NodeRec*>(p);
    const PPlants below = n->aside ? asideChildren(*n->from, keptFrom(n), nullptr) : n->from->children();
    if (!loneEnd(below)) return false;
    LevelGen* from = madeInLevel(c->work);
    LevelGenRef made;
    LevelGen* above = from;
    if (above == nullptr) {
        made = levelOf(n);
        above = made.get();
    }
    const Root& root = *above->root;
    if (root.levelBytes > kStackLevel) return false;
    (void)root.termAt(above->depth + 1);  // its error comes first
    alignas(LevelGen) unsigned char mem[kStackLevel];
    struct Gone {
        LevelGen* l;
        ~Gone() {
            LevelGen* up = l->up;
            l->~LevelGen();
            release(up);
        }
    } gone{childLevelIn(mem, *above, n)};
    LevelGen& l = *gone.l;
    l.aside = n->aside != 0;
    examine(l, below);
    static thread_local Courses none;
    const bool valid = validated(p);
    for (;;) {
        const Found f = nextNode(l, none);
        if (f.kind == Found::Over) {
            c->work = 0;
            setCellState(p, which, CellState::Nil);
            break;
        }
        // A validated level leaves its dead ends out; the level is over after them.
        if (valid && f.kind == Found::Bad) continue;
        Plant node = valid ? validEnd(l) : secondLeaf(l, f);
        setCellState(node.get(), 1, CellState::Nil);
        new (&c->head) Plant(std::move(node));
        setCellState(p, which, CellState::Cons);
        break;
    }
    release(from);
    return true;
}

}  // namespace

void produceCell(const PlantNode* p, unsigned which) {
    RecordCell* c = cellAt(p, which);
    LevelGen* l = goesOnLevel(c->work);
    if (l == nullptr && !isRoot(p) && endBelow(p, which, c)) return;
    if (l == nullptr) {
        // Only a children cell (or the root's) starts a level.
        LevelGenRef below = startBelow(p, madeInLevel(c->work), false);
        release(madeInLevel(c->work));
        c->work = 0;
        if (below.get() == nullptr) {
            setCellState(p, which, CellState::Nil);
            return;
        }
        l = below.take();
        c->work = goesOnWork(l);
    }
    static thread_local Courses sel;
    const bool valid = validated(p);
    for (;;) {
        const Found f = nextNode(*l, sel);
        if (f.kind == Found::Over) {
            c->work = 0;
            setCellState(p, which, CellState::Nil);
            release(l);
            return;
        }
        // A validated level leaves its dead ends out.
        if (valid && f.kind == Found::Bad) {
            platform::poll();
            continue;
        }
        Plant node = f.kind == Found::Filling ? (valid ? validNode(*l, sel, f.from) : secondNode(*l, sel, f.from))
                                              : (valid ? validEnd(*l) : secondLeaf(*l, f));
        ++l->given;
        // The cell after the node takes the level over, unless it is known to be over.
        const PlantNode* n = node.get();
        RecordCell* after = cellAt(n, 1);
        c->work = 0;
        if (knownOver(*l)) {
            setCellState(n, 1, CellState::Nil);
            release(l);
        } else {
            after->work = goesOnWork(l);
        }
        new (&c->head) Plant(std::move(node));
        setCellState(p, which, CellState::Cons);
        return;
    }
}

// ---- a level's list made aside ----

namespace {

// The first-pass lists made anew for levels made aside, the most recently
// read first. Each keeps the node whose list it is (or a link of the tree
// record made from it, whose chain keeps the node), so that no other node
// takes its address while the list is kept.
struct AsideLists {
    struct Entry {
        const PPlantI* of = nullptr;
        PPlant node;
        const PlantNode* holder = nullptr;  // a link of it (when `node` is null)
        PPlants list;
    };
    std::list<Entry> recent;
    std::unordered_map<const PPlantI*, std::list<Entry>::iterator> at;

    void dropLast() noexcept {
        Entry& e = recent.back();
        at.erase(e.of);
        const PlantNode* h = e.holder;
        recent.pop_back();
        if (h != nullptr) dropLink(h);
    }
    ~AsideLists() {
        while (!recent.empty()) dropLast();
    }
};
thread_local AsideLists gAsideLists;

// The fillings of a node each read the same first-pass levels below it
// again: this many lists hold those below the last several terms of a walk,
// where nearly all the reading again is (with a quarter of it, a long count
// makes ten times the first-pass nodes), and keep a walk within a few MB.
constexpr std::size_t kAsideLists = 256;

}  // namespace

PPlants asideChildren(const PPlantI& from, const PPlant* keep, const PlantNode* holder) {
    if (!from.again) return from.children();
    AsideLists& a = gAsideLists;
    if (const auto it = a.at.find(&from); it != a.at.end()) {
        a.recent.splice(a.recent.begin(), a.recent, it->second);
        return it->second->list;
    }
    PPlants made = from.again->of(from);
    if (a.recent.size() >= kAsideLists) a.dropLast();
    a.at.reserve(kAsideLists);
    AsideLists::Entry e{&from, keep != nullptr ? *keep : PPlant(), keep != nullptr ? nullptr : holder, made};
    a.recent.push_front(std::move(e));
    a.at.emplace(&from, a.recent.begin());
    if (a.recent.front().holder != nullptr) ++holder->links;
    return made;
}

void letGoOfAsideChildren() noexcept {
    AsideLists& a = gAsideLists;
    while (!a.recent.empty()) a.dropLast();
}

std::optional<Plants> asideList(const Plants& list) {
    const std::uintptr_t w = list.hostedWord();
    if (w == 0) return std::nullopt;
    const PlantNode* p = hostOf(w);
    const unsigned which = cellOfWord(w);
    if (cellState(p, which) != CellState::Pending) return std::nullopt;
    const RecordCell* c = cellAt(p, which);
    // The level that the cell's production would walk, made again from the
    // chain above it (a pure function of it), and moved past the nodes it has
    // made so far. Where the cell holds no level of its own, it is a
    // children cell (or a root's), which starts the level below its record.
    LevelGenRef fresh;
    std::uint64_t made = 0;
    if (LevelGen* own = goesOnLevel(c->work)) {
        fresh = startBelow(own->link, nullptr, true);
        made = own->given;
    } else if (which == 0) {
        fresh = startBelow(p, nullptr, true);
    } else {
        return std::nullopt;
    }
    if (fresh.get() == nullptr) return Plants();
    const bool valid = validated(p);
    static thread_local Courses sel;
    while (made > 0) {
        const Found f = nextNode(*fresh.get(), sel);
        if (f.kind == Found::Over) return Plants();
        platform::poll();
        if (valid && f.kind == Found::Bad) continue;
        --made;
    }
    // A record of the root's kind holds it as its list: the cell takes the
    // level over as a root's cell does.
    Root* r = nullptr;
    Plants aside = newRoot(valid ? ValidRoot : SecondRoot, r);
    r->cell.work = goesOnWork(fresh.take());
    return aside;
}

// ---- kinds: the second pass's records ----

namespace {

// What a cell holds, given back.
void dropCell(const PlantNode* p, unsigned which, RecordCell& c) {
    switch (cellState(p, which)) {
        case CellState::Cons: c.head.~Plant(); break;
        case CellState::Pending:
        case CellState::Running: {
            if (LevelGen* own = goesOnLevel(c.work)) release(own);
            else release(madeInLevel(c.work));
            break;
        }
        case CellState::Nil: break;
    }
    c.work = 0;
}

void nodeDrop(PlantNode* p) noexcept {
    auto* n = static_cast<NodeRec*>(p);
    dropCells(n);
    n->v.~variant();
}
const PlantNode* nodeFree(PlantNode* p) noexcept {
    const PlantNode* up = static_cast<NodeRec*>(p)->up;
    if (!p->aside) unuseChildren(*static_cast<NodeRec*>(p)->from);
    pool::deallocate(p, nodeRecordBytes(static_cast<std::size_t>(p->extra), false, p->aside != 0));
    return up;
}

void leafDrop(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    dropCell(n, 1, n->next);
    n->v.~variant();
}
const PlantNode* leafFree(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    const PlantNode* up = n->up;
    delete n->sets;
    pool::deallocate(p, sizeof(LeafRec));
    return up;
}

void rootDrop(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    dropCell(r, 0, r->cell);
}
const PlantNode* rootFree(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    r->~Root();
    pool::deallocate(r, sizeof(Root));
    return nullptr;
}

}  // namespace

}  // namespace levels

namespace plant_detail {
using namespace levels;
const KindOps secondIOps{nodeDrop, nodeFree, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const KindOps secondEndOps{leafDrop, leafFree, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const KindOps secondRootOps{rootDrop, rootFree, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}  // namespace plant_detail

namespace levels {
std::size_t nodeRecordBytes(std::size_t n, bool withLabel, bool aside) {
    static_assert(sizeof(NodeRec) % alignof(PPlant) == 0 && Selection::inRecordBytes(0) % alignof(PPlant) == 0 &&
                  sizeof(CourseRef) % alignof(PPlant) == 0 && alignof(Lazy<std::string>) <= alignof(PPlant));
    return sizeof(NodeRec) + Selection::inRecordBytes(n) + (aside ? sizeof(PPlant) : 0) +
           (withLabel ? sizeof(Lazy<std::string>) : 0);
}
void dropCells(NodeRec* n) noexcept {
    dropCell(n, 0, n->kids);
    dropCell(n, 1, n->next);
    // What it was made from goes with its cells: only the level below needs it.
    if (n->aside) keptFrom(n)->~PPlant();
}
void dropCells(LeafRec* n) noexcept { dropCell(n, 1, n->next); }

Plants newRoot(Kind kind, Root*& made) {
    void* mem = pool::allocate(sizeof(Root));
    try {
        made = new (mem) Root;
    } catch (...) {
        pool::deallocate(mem, sizeof(Root));
        throw;
    }
    made->kind = kind;
    // Its cell holds nothing yet: the list's last handle drops an empty root.
    return Plants::ofHosted(cellWord(made, 0));
}
void dropRoot(PlantNode* p) noexcept { rootDrop(p); }
const PlantNode* freeRoot(PlantNode* p) noexcept { return rootFree(p); }
}  // namespace levels

std::optional<Plants> madeAside(const Plants& list) { return levels::asideList(list); }
void letGoOfMadeAside() noexcept { levels::letGoOfAsideChildren(); }

Plants g12plants(G12Args a) {
    levels::Root* r = nullptr;
    Plants roots = levels::newRoot(plant_detail::SecondRoot, r);
    r->env = std::move(a.env);
    r->start = std::move(a.st);
    r->forest = std::move(a.level);
    r->setUp();
    return roots;
}

}  // namespace zor
