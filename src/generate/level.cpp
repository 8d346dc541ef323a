// A level's lifetime, and what it derives on demand from the level above
// it: the pool, the projected totals, the done bits, the candidates.
#include <atomic>
#include <bit>

#include "generate/leveltotals.hpp"
#include "generate/levels.hpp"
#include "lazy/scratch.hpp"

namespace zor::levels {

using namespace plant_detail;

// Levels are allocated, counted and freed here, and each fills in its pool, projected totals, done
// bits and candidates on first request. The first term starts from the root's values; a later
// level takes those of the level above and applies the previous term's courses, so one request can
// climb several levels. Each derived value except the candidates ends in settleUp, which lets the
// level above go once bits, pool and projected totals are all in place.
const Courses& LevelGen::KnownDone::list() const {
    if (!made) made = chainCourses(level->link, false);
    return *made;
}

LevelGen::LevelGen(const Root& r) : root(&r) { known.level = this; }

LevelGen::~LevelGen() {
    // Only the link is given back here. The count on `up` is left to whoever destroys the level,
    // as releaseLevel and the catch in childLevelIn do.
    if (link != nullptr) dropLink(link);
}

void retainLevel(LevelGen* l) noexcept {
    if (l) ++l->refs;
}

void releaseLevel(LevelGen* l) noexcept {
    // Iteratively: a level may hold the last count of the one above it.
    while (l != nullptr && --l->refs == 0) {
        // Read before the destructor runs: `up` lies in the record itself, and the size is reached
        // through the root, which the record's link helps keep alive.
        LevelGen* up = l->up;
        const std::size_t bytes = l->root->levelBytes;
        l->~LevelGen();
        pool::deallocate(l, bytes);
        // The next turn's decrement gives back the count this level held on `up`; a level already
        // settled has a null `up` and ends the loop.
        l = up;
    }
}

// Unique over the run: a level's serial is the key of what is remembered of it elsewhere.
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> serials{0};
    // Adding 1 keeps 0 free, which BelowTally uses for none. Relaxed order is enough because only
    // uniqueness matters.
    return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

LevelGen* newLevel(const Root& root) {
    // More than sizeof(LevelGen): the set totals, done bits and tally bytes follow the record in
    // the same block.
    void* mem = pool::allocate(root.levelBytes);
    auto* l = new (mem) LevelGen(root);
    l->serial = nextSerial();
    return l;
}

LevelGen::Derived& derivedOf(LevelGen& l) {
    if (!l.derived) l.derived = std::make_unique<LevelGen::Derived>();
    return *l.derived;
}

namespace {
// What is derived from the level above is known: the level above may go.
void settleUp(LevelGen& l) {
    if (l.up == nullptr || !l.bitsKnown || !l.derived) return;
    const LevelGen::Derived& d = *l.derived;
    // Either form of the pool counts, but projected totals are needed too, since projected() still
    // reads the totals and outstanding courses of the level above.
    if ((d.pool || d.poolKnown) && d.projected) {
        releaseLevel(l.up);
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

const PoolSet& LevelGen::poolSet() {
    Derived& d = derivedOf(*this);
    if (!d.poolKnown) {
        if (up == nullptr && isRoot(link)) {
            // One bit per position in the first term's pool: position 70 is bit 6 of word 1.
            for (std::size_t pos = 0; pos < root->poolNumber.size(); ++pos)
                d.poolSet[pos / 64] |= std::uint64_t{1} << (pos % 64);
        } else {
            ++genStats().pools2;
            d.poolSet = up->poolSet();
            for (CourseRef c : prev()) {
                const PoolSet& away = root->removesOf(*c);
                for (std::size_t w = 0; w < kPoolWords; ++w) d.poolSet[w] &= ~away[w];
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
    DoneBits& b = scratch<DoneBits, struct WorkOutBits>();
    b.standing.clear();
    b.listed.clear();
    if (l.up == nullptr && isRoot(l.link)) {
        addDone(ix, b, l.root->start.done);
    } else {
        // The bits of a chain are the union of its links' bits.
        const DoneBitsView u = l.up->bits();
        // Copied, not referenced, because addDone then extends the buffers with this level's own
        // courses.
        b.standing.assign(u.standing.begin(), u.standing.end());
        b.listed.assign(u.listed.begin(), u.listed.end());
        addDone(ix, b, l.prev());
    }
    // Both kinds must fit in four words (256 bits) each; if either is longer, both go to the
    // derived values.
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
    // Checked first, because the word counts in the record stay 0 when the bits were too long for
    // it.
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
            // A copy, so that striking out follow-on courses leaves the remembered pool, which the
            // level below inherits, as it was.
            PoolSet from = poolSet();
            if (required)
                for (CourseRef c : required->followOns)
                    if (const int n = ix.of(*c); n >= 0)
                        for (std::size_t pos = 0; pos < root->poolNumber.size(); ++pos)
                            if (root->poolNumber[pos] == n) from[pos / 64] &= ~(std::uint64_t{1} << (pos % 64));
            const DoneBitsView b = bits();
            std::size_t most = 0;
            for (std::uint64_t w : from) most += static_cast<std::size_t>(std::popcount(w));
            cands.reserve(most);
            // Each turn clears the lowest set bit, so candidates keep pool order: a word of binary
            // 10100 yields positions 2 and 4.
            for (std::size_t w = 0; w < kPoolWords; ++w)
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
            // Filled in step with the candidates, so index i in either list belongs to candidate
            // i.
            d.candidateLimits.reserve(cands.size());
            d.candidateGroups.reserve(cands.size());
            for (CourseRef x : cands) {
                const Memberships& m = root->membershipsOf(*x);
                d.candidateLimits.push_back(m.limits);
                d.candidateGroups.push_back(m.groups);
            }
        }
        d.candidates = std::move(cands);
    }
    return *d.candidates;
}

// Works nothing out itself: the list stays empty until candidates() has run with masks.
const std::vector<std::uint64_t>& LevelGen::candidateLimits() { return derivedOf(*this).candidateLimits; }
const std::vector<std::uint64_t>& LevelGen::candidateGroups() { return derivedOf(*this).candidateGroups; }

}  // namespace zor::levels
