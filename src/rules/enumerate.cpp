// The two enumerators of a term's candidate selections.
//
// The search is a depth-first walk of the binary tree of take/leave-out
// decisions over the candidates, taking a candidate before leaving it out. It
// is the innermost loop of plan generation, so:
//
// * Everything about a candidate that does not depend on the path (its
//   credit, the candidate test, its membership in each limited set and each
//   mutual-exclusion group, whether it is exempt, which of the term's courses
//   and earlier candidates it never combines with) is worked out once per
//   call. The tests are pure, so asking them once gives the same answers as
//   asking them at every visit.
// * The walk's position is a candidate index and a persistent stack of taken
//   candidates; each stack frame holds the budget, running totals and counts
//   after its take. Frames are shared and never changed, so producing the next
//   selection copies two words, a branch sees exactly the values of its own
//   path, and an interrupt (a poll point at every candidate tried) can never
//   leave the walk half-advanced: the list cell simply computes again.
// * A subtree is skipped only when it provably yields nothing and raises
//   nothing: every candidate left that could be taken has a credit of at
//   least 0 (so the budget can only fall) and carries a never-combine list (so
//   visiting it cannot raise the missing-field error), and the budget is
//   already below 0, or cannot be brought down to the target by all those
//   candidates together. Candidates that can never be taken (refused by the
//   candidate test, never-combined with a course of the term, or in a group
//   the counters already fill) are passed over without a visit.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "lazy/scratch.hpp"
#include "rules/rules.hpp"

namespace zor {

namespace enumerate_detail {

using Wide = __int128;  // exact sums of any number of credits

// The path-independent facts of one call.
struct Ctx {
    bool firstPass = false;  // csub1 (pairs with remainders) rather than csub12
    Credit slack = 0;
    Courses selection;  // given selection, put in front of every result
    Courses ownCands;
    const CourseRef* cands = nullptr;  // the candidates: ownCands's, or the caller's that outlive the call's facts
    std::size_t n = 0;
    // How many totals are paired with a limit (the first and the second
    // list), and how many mutual-exclusion groups are counted.
    std::size_t firstCount = 0, secondCount = 0, groupCount = 0;
    // The per-candidate facts live in one buffer made at once (a call is set
    // up for every term that has something to fill); the names below point
    // into it: reach, then credit and maxima, then neverFrom and nextVisit,
    // then ok .. monotone and scratch.
    std::unique_ptr<Wide[]> block;
    Credit* maxima = nullptr;  // per limit, up to the longer of the two paired total lists
    Credit* credit = nullptr;
    unsigned char* ok = nullptr;         // the candidate test
    unsigned char* hasNevers = nullptr;  // kind carries a never-combine list
    unsigned char* neverTerm = nullptr;  // never combines with a course of the given term list
    unsigned char* exempt = nullptr;
    unsigned char* inLimit = nullptr;  // n x limitCount
    unsigned char* inGroup = nullptr;  // n x groupCount
    std::uint32_t* neverFrom = nullptr;  // per candidate: where its entries start in neverIdx (n + 1)
    std::vector<std::uint32_t> neverIdx;  // earlier candidates each never combines with
    // Next candidate at or after k worth a visit (n: none).
    std::uint32_t* nextVisit = nullptr;
    // From k on, all candidates worth a visit can be taken safely and have credit >= 0.
    unsigned char* monotone = nullptr;
    // From k on, the credit of all candidates that may be taken.
    Wide* reach = nullptr;
    // The limits and groups of each candidate as bits (at most 64 of each),
    // and whether the totals the call was given lie within every maximum:
    // then along any path only a candidate's own limits and groups can
    // refuse it (the others have only been raised by takes that passed).
    // Masked: inLimit and inGroup are not kept, the bits say it all.
    bool masked = false;
    bool firstWithin = false, secondWithin = false;
    std::uint64_t* masks = nullptr;  // per candidate: limits, then groups
    unsigned inLimitOf(std::size_t i, std::size_t l) const {
        return masked ? static_cast<unsigned>((masks[2 * i] >> l) & 1U) : inLimit[i * limitCount + l];
    }
    unsigned inGroupOf(std::size_t i, std::size_t g) const {
        return masked ? static_cast<unsigned>((masks[2 * i + 1] >> g) & 1U) : inGroup[i * groupCount + g];
    }
    std::size_t limitCount = 0;  // the longer of firstCount and secondCount
    std::size_t valueCount = 0;  // values per frame
};

// One take: the candidate and the path's values after it. The root frame
// (parent null) holds the values the call was given.
struct Frame {
    std::shared_ptr<const Frame> parent;
    std::uint32_t idx = 0;
    Credit budget = 0;
    // The first totals, the second totals and the group counts; held in the
    // frame itself when they fit (the definition has a handful of limits and
    // groups), so that a take costs one allocation.
    static constexpr std::size_t kInline = 24;
    Credit inlineVals[kInline];
    std::unique_ptr<Credit[]> heapVals;

    explicit Frame(std::size_t valueCount) {
        if (valueCount > kInline) heapVals = std::make_unique<Credit[]>(valueCount);
    }
    Credit* vals() { return heapVals ? heapVals.get() : inlineVals; }
    const Credit* vals() const { return heapVals ? heapVals.get() : inlineVals; }
};
using FrameP = std::shared_ptr<const Frame>;

}  // namespace enumerate_detail

namespace {

using namespace enumerate_detail;

// The walk's position in shared frames (a LedSubsets cursor keeps its path
// itself): the node where candidate k is next to decide, below the takes of
// the stack top. A null top means the walk is over.
struct FrameCursor {
    FrameP top;
    std::uint32_t k = 0;
};

// What one enumeration of a term's selections is given, besides its
// candidates. Read while the call's facts are worked out, not kept.
struct Given {
    bool firstPass = false;  // csub1 (pairs with remainders) rather than csub12
    Credit slack = 0;        // first pass: the budget an end may leave
    const Courses& selection;  // put in front of every result
    const Courses& term;       // a candidate that never combines with one of these is never taken
    const MutexCounters& counters;
    const Totals& totals;  // the first totals, paired with the limits
    const std::vector<SetLimit>& limits;
    const Totals& second;  // the second totals, which exempt candidates leave alone
    const Courses& exempt;
    Credit budget = 0;
};

// The candidates of one enumeration and what decides whether each may be
// taken at all.
struct CandidatesGiven {
    const Courses& list;  // the candidates, in the order they are decided
    // The facts read `list` itself, which outlives them, rather than a copy.
    bool kept = false;
    // The candidate test; null: a candidate equal to an entry of `refused` is refused.
    const CoursePred* test = nullptr;
    const Courses* refused = nullptr;
    CandidateMemberships known{};  // what the caller already knows of them
};

// The facts of one call and its root frame.
struct Built {
    std::unique_ptr<Ctx> ctx;
    std::unique_ptr<Frame> root;
};

// Sets the call's shape in x (the pass, the given selection, the candidates,
// how many limits and groups count, whether they fit in bit masks) and
// carves the buffer of per-candidate facts, zeroed, with the limits' maxima
// in it.
void layOut(Ctx& x, const Given& given, const CandidatesGiven& cands) {
    x.firstPass = given.firstPass;
    x.slack = given.slack;
    x.selection = given.selection;
    if (cands.kept) {
        x.cands = cands.list.data();
        x.n = cands.list.size();
    } else {
        x.ownCands = cands.list;
        x.cands = x.ownCands.data();
        x.n = x.ownCands.size();
    }
    x.firstCount = std::min(given.totals.size(), given.limits.size());
    x.secondCount = std::min(given.second.size(), given.limits.size());
    x.limitCount = std::max(x.firstCount, x.secondCount);
    x.groupCount = given.counters.size();
    x.valueCount = x.firstCount + x.secondCount + x.groupCount;
    const std::size_t n = x.n;
    x.masked = x.limitCount <= 64 && x.groupCount <= 64;
    const std::size_t perLimit = x.masked ? 0 : x.limitCount, perGroup = x.masked ? 0 : x.groupCount;
    const std::size_t nMasks = x.masked ? 2 * n : 0;
    // The bytes: ok, hasNevers, neverTerm, exempt, inLimit, inGroup, monotone
    // (n + 1), then groupsFullRoom.
    const std::size_t nBytes = 4 * n + n * perLimit + n * perGroup + (n + 1) + n;
    const std::size_t narrowBytes =
        (n + x.limitCount + nMasks) * sizeof(Credit) + 2 * (n + 1) * sizeof(std::uint32_t) + nBytes;
    const std::size_t wideUnits = (n + 1) + (narrowBytes + sizeof(Wide) - 1) / sizeof(Wide);
    x.block = std::make_unique<Wide[]>(wideUnits);  // zeroed
    x.reach = x.block.get();
    x.credit = reinterpret_cast<Credit*>(x.reach + (n + 1));
    x.maxima = x.credit + n;
    for (std::size_t l = 0; l < x.limitCount; ++l) x.maxima[l] = given.limits[l].maxC;
    x.masks = reinterpret_cast<std::uint64_t*>(x.maxima + x.limitCount);
    x.neverFrom = reinterpret_cast<std::uint32_t*>(x.masks + nMasks);
    x.nextVisit = x.neverFrom + (n + 1);
    unsigned char* b = reinterpret_cast<unsigned char*>(x.nextVisit + (n + 1));
    x.ok = b;
    x.hasNevers = b += n;
    x.neverTerm = b += n;
    x.exempt = b += n;
    x.inLimit = b += n;
    x.inGroup = b += n * perLimit;
    x.monotone = b += n * perGroup;
}

// Room for one flag per candidate, zeroed, at the end of x's buffer: used
// only while the facts are worked out.
unsigned char* groupsFullRoom(const Ctx& x) { return x.monotone + (x.n + 1); }

// Asks, candidate by candidate, everything about it that does not depend on
// the path: its credit, the candidate test, its kind, whether it is exempt,
// its limits and groups (from what the caller knows where it can), and the
// term's courses and earlier candidates it never combines with. Polls once
// per candidate; the tests' errors pass through.
void learnCandidates(Ctx& x, const Given& given, const CandidatesGiven& cands) {
    const std::uint64_t allLimits =
        x.limitCount >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << x.limitCount) - 1;
    const std::uint64_t allGroups =
        x.groupCount >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << x.groupCount) - 1;
    const std::vector<SetLimit>& limits = given.limits;
    const MutexCounters& counters = given.counters;
    for (std::size_t i = 0; i < x.n; ++i) {
        platform::poll();  // a long candidate list is worked through interruptibly
        const Course& c = *x.cands[i];
        x.credit[i] = zor::credit(c);
        // A test made for one call is asked once per candidate: nothing to remember.
        x.ok[i] = cands.test != nullptr ? (*cands.test)(c) : !courseElem(c, *cands.refused);
        x.hasNevers[i] = c.kind == CourseKind::Course || c.kind == CourseKind::NullC;
        x.exempt[i] = !given.exempt.empty() && courseElem(c, given.exempt);
        if (x.masked) {
            std::uint64_t lm = 0, gm = 0;
            if (cands.known.limitBits != nullptr) {
                lm = cands.known.limitBits[i] & allLimits;
            } else {
                for (std::size_t l = 0; l < x.limitCount; ++l)
                    if (limits[l].pred(c)) lm |= std::uint64_t{1} << l;
            }
            if (cands.known.groupBits != nullptr) {
                gm = cands.known.groupBits[i] & allGroups;
            } else {
                for (std::size_t g = 0; g < x.groupCount; ++g)
                    if (counters[g].test(c)) gm |= std::uint64_t{1} << g;
            }
            x.masks[2 * i] = lm;
            x.masks[2 * i + 1] = gm;
        } else {
            for (std::size_t l = 0; l < x.limitCount; ++l) x.inLimit[i * x.limitCount + l] = limits[l].pred(c);
            for (std::size_t g = 0; g < x.groupCount; ++g) x.inGroup[i * x.groupCount + g] = counters[g].test(c);
        }
        x.neverFrom[i] = static_cast<std::uint32_t>(x.neverIdx.size());
        if (x.hasNevers[i] && !nevers(c).empty()) {
            const Courses& nv = nevers(c);
            x.neverTerm[i] =
                std::any_of(nv.begin(), nv.end(), [&](CourseRef v) { return courseElem(*v, given.term); });
            for (std::size_t j = 0; j < i; ++j)
                if (courseElem(*x.cands[j], nv)) x.neverIdx.push_back(static_cast<std::uint32_t>(j));
        }
    }
    x.neverFrom[x.n] = static_cast<std::uint32_t>(x.neverIdx.size());
}

// Flags in groupsFull each candidate that the given counts already refuse:
// counts only grow along a path, so a candidate whose groups are full (or
// with any group over-full) can never be taken. Needs the memberships.
void markGroupsFull(const Ctx& x, const MutexCounters& counters, unsigned char* groupsFull) {
    if (x.masked) {
        // A group already at 1 is full for its members; one at 2 or more for everybody.
        std::uint64_t full = 0;
        bool overFull = false;
        for (std::size_t g = 0; g < x.groupCount; ++g) {
            if (counters[g].count >= 2) overFull = true;
            else if (addCredit(counters[g].count, 1) >= 2) full |= std::uint64_t{1} << g;
        }
        for (std::size_t i = 0; i < x.n; ++i)
            if (overFull || (x.masks[2 * i + 1] & full) != 0) groupsFull[i] = 1;
    } else {
        for (std::size_t i = 0; i < x.n; ++i)
            for (std::size_t g = 0; g < x.groupCount; ++g)
                if (addCredit(counters[g].count, x.inGroupOf(i, g)) >= 2) groupsFull[i] = 1;
    }
}

// From the last candidate back to the first: the next candidate worth a
// visit, whether skipping from there on is safe, and the credit all
// takeable candidates from there on can bring (nextVisit, monotone, reach).
// Needs every other per-candidate fact.
void markVisits(Ctx& x, const unsigned char* groupsFull) {
    const std::size_t n = x.n;
    x.nextVisit[n] = static_cast<std::uint32_t>(n);
    x.monotone[n] = 1;
    x.reach[n] = 0;
    for (std::size_t i = n; i-- > 0;) {
        // Reading the never-combine list of a kind that lacks it raises an
        // error; such a candidate must be visited and makes skipping unsafe.
        const bool raises = x.ok[i] && !x.hasNevers[i];
        const bool takeable = x.ok[i] && x.hasNevers[i] && !x.neverTerm[i] && !groupsFull[i];
        const bool visit = raises || takeable;
        x.nextVisit[i] = visit ? static_cast<std::uint32_t>(i) : x.nextVisit[i + 1];
        x.monotone[i] = x.monotone[i + 1] && !raises && (!takeable || x.credit[i] >= 0);
        x.reach[i] = x.reach[i + 1] + (takeable ? Wide(x.credit[i]) : Wide(0));
    }
}

// The frame the walk starts from (the budget, totals and counts the call
// was given), after noting in x whether the given totals lie within every
// maximum (see Ctx::masked).
std::unique_ptr<Frame> rootFrame(Ctx& x, const Given& given) {
    if (x.masked) {
        x.firstWithin = x.secondWithin = true;
        for (std::size_t l = 0; l < x.firstCount; ++l)
            x.firstWithin = x.firstWithin && given.totals[l] <= x.maxima[l];
        for (std::size_t l = 0; l < x.secondCount; ++l)
            x.secondWithin = x.secondWithin && given.second[l] <= x.maxima[l];
    }
    auto root = std::make_unique<Frame>(x.valueCount);
    root->budget = given.budget;
    Credit* v = root->vals();
    for (std::size_t l = 0; l < x.firstCount; ++l) *v++ = given.totals[l];
    for (std::size_t l = 0; l < x.secondCount; ++l) *v++ = given.second[l];
    for (const MutexCounter& m : given.counters) *v++ = m.count;
    return root;
}

// The facts of one call and its root frame, worked out step by step.
Built buildCtx(const Given& given, const CandidatesGiven& cands) {
    Built built{std::make_unique<Ctx>(), nullptr};
    Ctx& x = *built.ctx;
    layOut(x, given, cands);
    learnCandidates(x, given, cands);
    markGroupsFull(x, given.counters, groupsFullRoom(x));
    markVisits(x, groupsFullRoom(x));
    built.root = rootFrame(x, given);
    return built;
}

// Can a node with budget r, candidates from k on, still yield something?
// Only asked where ctx.monotone[k] holds.
bool canYield(const Ctx& x, Credit r, std::size_t k) {
    if (r == 0) return true;
    if (r < 0) return false;
    // r > 0: the budget can fall by at most reach[k]; it yields on the way
    // when it meets 0, and (first pass) at the end when it lies within the slack.
    if (x.firstPass) return Wide(r) - x.reach[k] <= Wide(std::max<Credit>(x.slack, 0));
    return x.reach[k] >= Wide(r);
}

bool taken(const Frame* f, std::uint32_t j) {
    for (; f->parent != nullptr && f->idx >= j; f = f->parent.get())
        if (f->idx == j) return true;
    return false;
}

// The takes of one call of next that are not (yet) shared frames: kept in
// flat buffers, so that a take that leads nowhere costs no allocation. Only
// the takes still on the path when a result is found become frames. next
// keeps one set of buffers as scratch room (lazy/scratch.hpp: nothing it
// calls comes back to it); a LedSubsets cursor lends its own.
inline const Frame* rawOf(const FrameP& f) { return f.get(); }
inline const Frame* rawOf(const Frame* f) { return f; }
inline void toParent(FrameP& f) { f = f->parent; }
inline void toParent(const Frame*& f) { f = f->parent.get(); }

// Base: the handle to the frames below: shared (the lists' walks, whose
// cursors keep frames), or plain (a LedSubsets cursor, whose only frame is
// the call's root, kept by the walk).
template <class Base>
struct PathOf {
    Base base;                       // the frames below the local takes
    std::vector<std::uint32_t> idx;  // the local takes, oldest first
    std::vector<Credit> budget;
    std::vector<Credit> vals;  // valueCount per local take
    std::size_t valueCount = 0;

    std::size_t depth() const { return idx.size(); }
    Credit topBudget() const { return idx.empty() ? base->budget : budget.back(); }
    const Credit* topVals() const { return idx.empty() ? base->vals() : vals.data() + (idx.size() - 1) * valueCount; }
    bool taken(std::uint32_t j) const {
        for (std::size_t i = idx.size(); i-- > 0;) {
            if (idx[i] < j) return false;
            if (idx[i] == j) return true;
        }
        return zor::taken(rawOf(base), j);
    }
};
using Path = PathOf<FrameP>;

// The tests of a take after the candidate test, in their order.
// Only candidates that passed the candidate test are ever visited.
template <class P>
bool acceptable(const Ctx& x, const P& p, std::uint32_t k) {
    if (!x.hasNevers[k]) (void)nevers(*x.cands[k]);  // raises the missing-field error
    if (x.neverTerm[k]) return false;
    for (std::uint32_t q = x.neverFrom[k]; q < x.neverFrom[k + 1]; ++q)
        if (p.taken(x.neverIdx[q])) return false;
    const Credit* v = p.topVals();
    const Credit* counts = v + x.firstCount + x.secondCount;
    const Credit c = x.credit[k];
    if (x.masked && x.firstWithin && (x.secondWithin || x.exempt[k])) {
        // Only the candidate's own groups and limits can refuse it: a group it
        // is not in counts below 2 wherever it is visited (else it would be
        // full and never visited), and every other total lies within its
        // maximum (see masked).
        for (std::uint64_t m = x.masks[2 * std::size_t(k) + 1]; m != 0; m &= m - 1)
            if (addCredit(counts[std::countr_zero(m)], 1) >= 2) return false;
        const std::uint64_t lims = x.masks[2 * std::size_t(k)];
        const std::uint64_t inA = x.firstCount >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << x.firstCount) - 1;
        for (std::uint64_t m = lims & inA; m != 0; m &= m - 1) {
            const auto l = static_cast<std::size_t>(std::countr_zero(m));
            if (addCredit(v[l], c) > x.maxima[l]) return false;
        }
        if (!x.exempt[k]) {
            const Credit* b = v + x.firstCount;
            const std::uint64_t inB = x.secondCount >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << x.secondCount) - 1;
            for (std::uint64_t m = lims & inB; m != 0; m &= m - 1) {
                const auto l = static_cast<std::size_t>(std::countr_zero(m));
                if (addCredit(b[l], c) > x.maxima[l]) return false;
            }
        }
        return true;
    }
    for (std::size_t g = 0; g < x.groupCount; ++g)
        if (addCredit(counts[g], x.inGroupOf(k, g)) >= 2) return false;
    for (std::size_t l = 0; l < x.firstCount; ++l)
        if ((x.inLimitOf(k, l) ? addCredit(v[l], c) : v[l]) > x.maxima[l]) return false;
    if (!x.exempt[k]) {
        const Credit* b = v + x.firstCount;
        for (std::size_t l = 0; l < x.secondCount; ++l)
            if ((x.inLimitOf(k, l) ? addCredit(b[l], c) : b[l]) > x.maxima[l]) return false;
    }
    return true;
}

// Room in v for `more` elements, growing as push_back would: the test
// inline (it is asked at every take), the growing out of line.
template <class T>
[[gnu::noinline]] void growFor(std::vector<T>& v, std::size_t more) {
    v.reserve(std::max(v.size() + more, 2 * v.capacity()));
}
template <class T>
[[gnu::always_inline]] inline void roomFor(std::vector<T>& v, std::size_t more) {
    if (v.capacity() - v.size() < more) [[unlikely]]
        growFor(v, more);
}

template <class P>
void take(const Ctx& x, P& p, std::uint32_t k) {
    const Credit c = x.credit[k];
    const Credit budget = subCredit(p.topBudget(), c);
    // All the room first: the three parts of a take grow together or not at
    // all, so a failed allocation leaves the path (a cursor's, which is asked
    // again) as it was.
    roomFor(p.vals, x.valueCount);
    roomFor(p.idx, 1);
    roomFor(p.budget, 1);
    const std::size_t at = p.vals.size();
    p.vals.resize(at + x.valueCount);
    // topVals may point into vals: read it only after the resize.
    const Credit* from = p.idx.empty() ? p.base->vals() : p.vals.data() + (p.idx.size() - 1) * x.valueCount;
    Credit* v = p.vals.data() + at;
    std::copy(from, from + x.valueCount, v);
    p.idx.push_back(k);
    p.budget.push_back(budget);
    Credit* counts = v + x.firstCount + x.secondCount;
    if (x.masked) {
        const std::uint64_t lims = x.masks[2 * std::size_t(k)];
        for (std::uint64_t m = lims; m != 0; m &= m - 1) {
            const auto l = static_cast<std::size_t>(std::countr_zero(m));
            if (l < x.firstCount) v[l] = addCredit(v[l], c);
            if (l < x.secondCount && !x.exempt[k]) v[x.firstCount + l] = addCredit(v[x.firstCount + l], c);
        }
        for (std::uint64_t m = x.masks[2 * std::size_t(k) + 1]; m != 0; m &= m - 1) {
            const auto g = static_cast<std::size_t>(std::countr_zero(m));
            counts[g] = addCredit(counts[g], 1);
        }
        return;
    }
    const unsigned char* lim = x.inLimit + std::size_t(k) * x.limitCount;
    for (std::size_t l = 0; l < x.firstCount; ++l)
        if (lim[l]) v[l] = addCredit(v[l], c);
    if (!x.exempt[k]) {
        Credit* b = v + x.firstCount;
        for (std::size_t l = 0; l < x.secondCount; ++l)
            if (lim[l]) b[l] = addCredit(b[l], c);
    }
    const unsigned char* grp = x.inGroup + std::size_t(k) * x.groupCount;
    for (std::size_t g = 0; g < x.groupCount; ++g)
        if (grp[g]) counts[g] = addCredit(counts[g], 1);
}

// The given selection followed by the path's takes, oldest first. Out of
// line, as settle: asked once per result, outside the walk's loop.
[[gnu::noinline]] Courses selectionOf(const Ctx& x, const Path& p) {
    std::size_t depth = p.depth();
    for (const Frame* f = p.base.get(); f->parent != nullptr; f = f->parent.get()) ++depth;
    Courses out(x.selection.size() + depth);
    std::copy(x.selection.begin(), x.selection.end(), out.begin());
    std::size_t at = out.size();
    for (std::size_t i = p.idx.size(); i-- > 0;) out[--at] = x.cands[p.idx[i]];
    for (const Frame* f = p.base.get(); f->parent != nullptr; f = f->parent.get()) out[--at] = x.cands[f->idx];
    return out;
}

// The node after the subtree of (top, any k) is done: leave out the last
// take. False: the walk is over.
template <class P>
bool backtrack(const Ctx& x, P& p, std::uint32_t& k) {
    if (!p.idx.empty()) {
        k = p.idx.back() + 1;
        p.idx.pop_back();
        p.budget.pop_back();
        p.vals.resize(p.vals.size() - x.valueCount);
        return true;
    }
    if (p.base->parent == nullptr) return false;
    k = p.base->idx + 1;
    toParent(p.base);
    return true;
}

// The local takes made shared frames: the cursor that continues the walk.
[[gnu::noinline]] FrameCursor settle(const Ctx& x, Path& p, std::uint32_t k) {
    FrameP top = std::move(p.base);
    for (std::size_t i = 0; i < p.idx.size(); ++i) {
        auto t = std::make_shared<Frame>(x.valueCount);
        t->parent = std::move(top);
        t->idx = p.idx[i];
        t->budget = p.budget[i];
        std::copy(p.vals.data() + i * x.valueCount, p.vals.data() + (i + 1) * x.valueCount, t->vals());
        top = std::move(t);
    }
    return FrameCursor{std::move(top), k};
}

struct Pick {
    Courses selection;
    Credit remainder = 0;
};

// The one walk of both enumerators: from the node where candidate k is next
// to decide, below the takes of p, to the next result. Gives the budget the
// result leaves (0, or on the first pass one within the slack at the end of
// the candidates) with p standing at it (its takes are the result's), or
// nothing when the walk is over (k then as backtrack leaves it). Tells
// standAt each node at which it is about to poll. `firstPass` is x's (a
// constant where the caller knows it). Inlined into each user: it is the
// innermost loop.
template <class P, class StandAt>
[[gnu::always_inline]] inline std::optional<Credit> toResult(const Ctx& x, bool firstPass, P& p, std::uint32_t& k,
                                                             StandAt standAt) {
    for (;;) {
        const Credit r = p.topBudget();
        if (r == 0) return Credit{0};
        k = x.nextVisit[k];
        if (k == x.n) {
            if (firstPass && r >= 0 && r <= x.slack) return r;
            if (!backtrack(x, p, k)) return std::nullopt;
            continue;
        }
        const bool monotone = x.monotone[k];
        if (monotone && !canYield(x, r, k)) {
            if (!backtrack(x, p, k)) return std::nullopt;
            continue;
        }
        standAt(k);
        platform::poll();
        // Take k, unless its subtree would yield nothing.
        if (!monotone || canYield(x, subCredit(r, x.credit[k]), k + 1)) {
            if (acceptable(x, p, k)) {
                take(x, p, k);
                k = k + 1;
                continue;
            }
        }
        k = k + 1;  // leave k out
    }
}

// Walks from the cursor to the next result. The caller's cursor stays as it
// was if an interrupt or error lands.
std::optional<std::pair<Pick, FrameCursor>> next(const Ctx& x, const FrameCursor& from) {
    if (from.top == nullptr) return std::nullopt;
    Path& p = scratch<Path, struct NextPath>();
    // The path holds the cursor's frames for the call only: kept past it (an
    // interrupt or a failed allocation in the walk), they would outlive
    // their tree.
    struct Release {
        Path& p;
        ~Release() { p.base = nullptr; }
    } release{p};
    p.base = from.top;
    p.idx.clear();
    p.budget.clear();
    p.vals.clear();
    p.valueCount = x.valueCount;
    std::uint32_t k = from.k;
    // The cursor is the caller's: nothing to tell it on the way.
    const std::optional<Credit> remainder = toResult(x, x.firstPass, p, k, [](std::uint32_t) {});
    if (!remainder) return std::nullopt;
    Pick f{selectionOf(x, p), *remainder};
    if (!backtrack(x, p, k)) return std::make_pair(std::move(f), FrameCursor{});
    return std::make_pair(std::move(f), settle(x, p, k));
}

// From a cursor of LedSubsets to the next result, as next does from its
// frames. The cursor's path is the walk's own (its buffers are lent to a
// Path for the call), so it moves in place: at every poll it stands at a
// node of the walk, with the candidate to decide next, and asking again from
// there goes on exactly; nothing is replayed.
bool nextLed(const Ctx& x, const Frame& root, LedSubsets::Cursor& at, Courses& out) {
    if (at.over) return false;
    PathOf<const Frame*> p;
    p.base = &root;
    p.valueCount = x.valueCount;
    struct Lend {
        PathOf<const Frame*>& p;
        LedSubsets::Cursor& at;
        Lend(PathOf<const Frame*>& q, LedSubsets::Cursor& c) : p(q), at(c) { swap(); }
        ~Lend() { swap(); }
        void swap() {
            std::swap(p.idx, at.taken);
            std::swap(p.budget, at.budget);
            std::swap(p.vals, at.vals);
        }
    } lend(p, at);
    std::uint32_t k = at.k;
    // The walks of LedSubsets are never first pass.
    if (!toResult(x, false, p, k, [&at](std::uint32_t node) { at.k = node; })) {
        at.over = true;
        at.k = k;
        return false;
    }
    // The only frame below the local takes is the root: they are the selection.
    out.assign(x.selection.begin(), x.selection.end());
    for (std::uint32_t i : p.idx) out.push_back(x.cands[i]);
    if (!backtrack(x, p, k)) at.over = true;
    at.k = k;
    return true;
}

// One enumeration as a list: its facts worked out, then the walk from the
// root. The facts travel with the step function, which all cells share;
// each cell holds only its cursor. Out of line: one copy serves the two
// enumerators that make the same results.
template <class T, class Make>
[[gnu::noinline]] List<T> enumeration(const Given& given, const CandidatesGiven& cands, Make make) {
    Built built = buildCtx(given, cands);
    std::shared_ptr<const Ctx> ctx = std::move(built.ctx);
    FrameCursor start{std::move(built.root), 0};
    return lunfold<T>(std::move(start), [ctx, make](const FrameCursor& c) -> std::optional<std::pair<T, FrameCursor>> {
        auto r = next(*ctx, c);
        if (!r) return std::nullopt;
        return std::make_pair(make(std::move(r->first)), std::move(r->second));
    });
}

// What a result becomes in the lists of csub12 and csub12Led.
struct AsSelection {
    Courses operator()(Pick f) const { return std::move(f.selection); }
};
// What a result becomes in the lists of csub1 and csub1Led.
struct AsChoice {
    Choice1 operator()(Pick f) const { return Choice1(std::move(f.selection), f.remainder); }
};

}  // namespace

List<Courses> csub12(Courses selection, Courses term, MutexCounters counters, Totals totals,
                     std::vector<SetLimit> limits, Totals second, Courses exempt, Credit budget, CoursePred ok,
                     Courses candidates) {
    // The call's facts are worked out when the first selection is asked for.
    return List<Courses>::delay([selection = std::move(selection), term = std::move(term),
                                 counters = std::move(counters), totals = std::move(totals),
                                 limits = std::move(limits), second = std::move(second), exempt = std::move(exempt),
                                 budget, ok = std::move(ok), candidates = std::move(candidates)]() {
        return enumeration<Courses>(Given{.selection = selection, .term = term, .counters = counters,
                                          .totals = totals, .limits = limits, .second = second, .exempt = exempt,
                                          .budget = budget},
                                    CandidatesGiven{.list = candidates, .test = &ok}, AsSelection{});
    });
}

List<Courses> csub12Led(Courses lead, MutexCounters counters, Totals totals, const std::vector<SetLimit>& limits,
                        Totals second, Courses exempt, Credit budget, Courses candidates) {
    return List<Courses>::delay([lead = std::move(lead), counters = std::move(counters), totals = std::move(totals),
                                 limits = &limits, second = std::move(second), exempt = std::move(exempt), budget,
                                 candidates = std::move(candidates)]() {
        return enumeration<Courses>(Given{.selection = lead, .term = lead, .counters = counters, .totals = totals,
                                          .limits = *limits, .second = second, .exempt = exempt, .budget = budget},
                                    CandidatesGiven{.list = candidates, .refused = &lead}, AsSelection{});
    });
}

LedSubsets::LedSubsets(const Courses& lead, const MutexCounters& counters, const Totals& totals,
                       const std::vector<SetLimit>& limits, const Totals& second, const Courses& exempt, Credit budget,
                       const Courses& candidates, const Memberships& known) {
    // The candidates are the caller's: they outlive the walk.
    Built built = buildCtx(Given{.selection = lead, .term = lead, .counters = counters, .totals = totals,
                                 .limits = limits, .second = second, .exempt = exempt, .budget = budget},
                           CandidatesGiven{.list = candidates, .kept = true, .refused = &lead, .known = known});
    ctx_ = std::move(built.ctx);
    root_ = std::move(built.root);
}

LedSubsets::LedSubsets(LedSubsets&&) noexcept = default;
LedSubsets& LedSubsets::operator=(LedSubsets&&) noexcept = default;
LedSubsets::~LedSubsets() = default;

bool LedSubsets::next(Cursor& at, Courses& out) const { return nextLed(*ctx_, *root_, at, out); }

List<Choice1> csub1(Courses selection, Courses term, MutexCounters counters, Totals totals,
                    std::vector<SetLimit> limits, Totals second, Courses exempt, Credit budget, CoursePred ok,
                    Courses candidates, Credit slack) {
    return List<Choice1>::delay([selection = std::move(selection), term = std::move(term),
                                 counters = std::move(counters), totals = std::move(totals),
                                 limits = std::move(limits), second = std::move(second), exempt = std::move(exempt),
                                 budget, ok = std::move(ok), candidates = std::move(candidates), slack]() {
        return enumeration<Choice1>(Given{.firstPass = true, .slack = slack, .selection = selection, .term = term,
                                          .counters = counters, .totals = totals, .limits = limits,
                                          .second = second, .exempt = exempt, .budget = budget},
                                    CandidatesGiven{.list = candidates, .test = &ok}, AsChoice{});
    });
}

List<Choice1> csub1Led(Courses lead, MutexCounters counters, Totals totals, const std::vector<SetLimit>& limits,
                       Totals second, Courses exempt, Credit budget, Courses candidates, Credit slack) {
    return List<Choice1>::delay([lead = std::move(lead), counters = std::move(counters), totals = std::move(totals),
                                 limits = &limits, second = std::move(second), exempt = std::move(exempt), budget,
                                 candidates = std::move(candidates), slack]() {
        return enumeration<Choice1>(Given{.firstPass = true, .slack = slack, .selection = lead, .term = lead,
                                          .counters = counters, .totals = totals, .limits = *limits,
                                          .second = second, .exempt = exempt, .budget = budget},
                                    CandidatesGiven{.list = candidates, .refused = &lead}, AsChoice{});
    });
}

}  // namespace zor
