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
#include <cstdint>
#include <memory>

#include "rules/rules.hpp"

namespace zor {

namespace {

using Wide = __int128;  // exact sums of any number of credits

// The path-independent facts of one call.
struct Ctx {
    bool firstPass = false;  // csub1 (pairs with remainders) rather than csub12
    Credit slack = 0;
    Courses selection;  // given selection, put in front of every result
    Courses cands;
    std::size_t n = 0;
    std::size_t nA = 0, nB = 0, nG = 0;
    // The per-candidate facts live in a few buffers made at once (a call is
    // set up for every term that has something to fill); the names below
    // point into them.
    std::vector<Credit> credits;       // credit, then maxima
    std::vector<unsigned char> bytes;  // ok .. monotone, then scratch
    std::vector<std::uint32_t> words;  // neverFrom, nextVisit
    Credit* maxima = nullptr;  // per limit, up to the longer of the two paired total lists
    Credit* credit = nullptr;
    unsigned char* ok = nullptr;         // the candidate test
    unsigned char* hasNevers = nullptr;  // kind carries a never-combine list
    unsigned char* neverTerm = nullptr;  // never combines with a course of the given term list
    unsigned char* exempt = nullptr;
    unsigned char* inLimit = nullptr;  // n x nL
    unsigned char* inGroup = nullptr;  // n x nG
    std::uint32_t* neverFrom = nullptr;  // per candidate: where its entries start in neverIdx (n + 1)
    std::vector<std::uint32_t> neverIdx;  // earlier candidates each never combines with
    // Next candidate at or after k worth a visit (n: none).
    std::uint32_t* nextVisit = nullptr;
    // From k on, all candidates worth a visit can be taken safely and have credit >= 0.
    unsigned char* monotone = nullptr;
    // From k on, the credit of all candidates that may be taken.
    std::vector<Wide> reach;
    std::size_t nL = 0;
    std::size_t nV = 0;  // values per frame
};

// One take: the candidate and the path's values after it. The root frame
// (parent null) holds the values the call was given.
struct Frame {
    std::shared_ptr<const Frame> parent;
    std::uint32_t idx = 0;
    Credit budget = 0;
    // nA totals, nB second totals, nG counts; held in the frame itself when
    // they fit (the definition has a handful of limits and groups), so that a
    // take costs one allocation.
    static constexpr std::size_t kInline = 16;
    Credit inlineVals[kInline];
    std::unique_ptr<Credit[]> heapVals;

    explicit Frame(std::size_t nV) {
        if (nV > kInline) heapVals = std::make_unique<Credit[]>(nV);
    }
    Credit* vals() { return heapVals ? heapVals.get() : inlineVals; }
    const Credit* vals() const { return heapVals ? heapVals.get() : inlineVals; }
};
using FrameP = std::shared_ptr<const Frame>;

// The walk's position: the node where candidate k is next to decide, below
// the takes of the stack top. A null top means the walk is over.
struct Cursor {
    FrameP top;
    std::uint32_t k = 0;
};

std::shared_ptr<const Ctx> buildCtx(bool firstPass, Credit slack, Courses selection, const Courses& term,
                                    const MutexCounters& counters, const Totals& totals,
                                    const std::vector<SetLimit>& limits, const Totals& second,
                                    const Courses& exemptList, const CoursePred* okTest, const Courses* excluded,
                                    Courses cands, FrameP& root, Credit budget) {
    auto ctx = std::make_shared<Ctx>();
    Ctx& x = *ctx;
    x.firstPass = firstPass;
    x.slack = slack;
    x.selection = std::move(selection);
    x.cands = std::move(cands);
    x.n = x.cands.size();
    x.nA = std::min(totals.size(), limits.size());
    x.nB = std::min(second.size(), limits.size());
    x.nL = std::max(x.nA, x.nB);
    x.nG = counters.size();
    const std::size_t n = x.n;
    x.credits.resize(n + x.nL);
    x.credit = x.credits.data();
    x.maxima = x.credit + n;
    for (std::size_t l = 0; l < x.nL; ++l) x.maxima[l] = limits[l].maxC;
    x.bytes.assign(4 * n + n * x.nL + n * x.nG + (n + 1) + n, 0);
    unsigned char* b = x.bytes.data();
    x.ok = b;
    x.hasNevers = b += n;
    x.neverTerm = b += n;
    x.exempt = b += n;
    x.inLimit = b += n;
    x.inGroup = b += n * x.nL;
    x.monotone = b += n * x.nG;
    unsigned char* groupsFull = b + (n + 1);
    x.words.resize(2 * (n + 1));
    x.neverFrom = x.words.data();
    x.nextVisit = x.neverFrom + (n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        platform::poll();  // a long candidate list is worked through interruptibly
        const Course& c = *x.cands[i];
        x.credit[i] = zor::credit(c);
        // A test made for one call is asked once per candidate: nothing to remember.
        x.ok[i] = okTest != nullptr ? (*okTest)(c) : !courseElem(c, *excluded);
        x.hasNevers[i] = c.kind == CourseKind::Course || c.kind == CourseKind::NullC;
        x.exempt[i] = !exemptList.empty() && courseElem(c, exemptList);
        for (std::size_t l = 0; l < x.nL; ++l) x.inLimit[i * x.nL + l] = limits[l].pred(c);
        for (std::size_t g = 0; g < x.nG; ++g) x.inGroup[i * x.nG + g] = counters[g].test(c);
        x.neverFrom[i] = static_cast<std::uint32_t>(x.neverIdx.size());
        if (x.hasNevers[i] && !nevers(c).empty()) {
            const Courses& nv = nevers(c);
            x.neverTerm[i] = std::any_of(nv.begin(), nv.end(), [&](CourseRef v) { return courseElem(*v, term); });
            for (std::size_t j = 0; j < i; ++j)
                if (courseElem(*x.cands[j], nv)) x.neverIdx.push_back(static_cast<std::uint32_t>(j));
        }
    }
    x.neverFrom[n] = static_cast<std::uint32_t>(x.neverIdx.size());

    // Counts only grow along a path, so a candidate whose groups are already
    // full (or with any group over-full) can never be taken.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t g = 0; g < x.nG; ++g)
            if (addCredit(counters[g].count, x.inGroup[i * x.nG + g]) >= 2) groupsFull[i] = 1;

    x.reach.resize(n + 1);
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

    x.nV = x.nA + x.nB + x.nG;
    auto r = std::make_shared<Frame>(x.nV);
    r->budget = budget;
    Credit* v = r->vals();
    for (std::size_t l = 0; l < x.nA; ++l) *v++ = totals[l];
    for (std::size_t l = 0; l < x.nB; ++l) *v++ = second[l];
    for (const MutexCounter& m : counters) *v++ = m.count;
    root = std::move(r);
    return ctx;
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
// the takes still on the path when a result is found become frames. One set
// of buffers serves every call: nothing called below comes back here.
struct Path {
    FrameP base;                     // the shared frames below the local takes
    std::vector<std::uint32_t> idx;  // the local takes, oldest first
    std::vector<Credit> budget;
    std::vector<Credit> vals;  // nV per local take
    std::size_t nV = 0;

    std::size_t depth() const { return idx.size(); }
    Credit topBudget() const { return idx.empty() ? base->budget : budget.back(); }
    const Credit* topVals() const { return idx.empty() ? base->vals() : vals.data() + (idx.size() - 1) * nV; }
    bool taken(std::uint32_t j) const {
        for (std::size_t i = idx.size(); i-- > 0;) {
            if (idx[i] < j) return false;
            if (idx[i] == j) return true;
        }
        return zor::taken(base.get(), j);
    }
};

// The tests of a take after the candidate test, in their order.
// Only candidates that passed the candidate test are ever visited.
bool acceptable(const Ctx& x, const Path& p, std::uint32_t k) {
    if (!x.hasNevers[k]) (void)nevers(*x.cands[k]);  // raises the missing-field error
    if (x.neverTerm[k]) return false;
    for (std::uint32_t q = x.neverFrom[k]; q < x.neverFrom[k + 1]; ++q)
        if (p.taken(x.neverIdx[q])) return false;
    const Credit* v = p.topVals();
    const Credit* counts = v + x.nA + x.nB;
    const unsigned char* grp = x.inGroup + std::size_t(k) * x.nG;
    for (std::size_t g = 0; g < x.nG; ++g)
        if (addCredit(counts[g], grp[g]) >= 2) return false;
    const Credit c = x.credit[k];
    const unsigned char* lim = x.inLimit + std::size_t(k) * x.nL;
    for (std::size_t l = 0; l < x.nA; ++l)
        if ((lim[l] ? addCredit(v[l], c) : v[l]) > x.maxima[l]) return false;
    if (!x.exempt[k]) {
        const Credit* b = v + x.nA;
        for (std::size_t l = 0; l < x.nB; ++l)
            if ((lim[l] ? addCredit(b[l], c) : b[l]) > x.maxima[l]) return false;
    }
    return true;
}

void take(const Ctx& x, Path& p, std::uint32_t k) {
    const Credit c = x.credit[k];
    const Credit budget = subCredit(p.topBudget(), c);
    const std::size_t at = p.vals.size();
    p.vals.resize(at + x.nV);
    // topVals may point into vals: read it only after the resize.
    const Credit* from = p.idx.empty() ? p.base->vals() : p.vals.data() + (p.idx.size() - 1) * x.nV;
    Credit* v = p.vals.data() + at;
    std::copy(from, from + x.nV, v);
    p.idx.push_back(k);
    p.budget.push_back(budget);
    const unsigned char* lim = x.inLimit + std::size_t(k) * x.nL;
    for (std::size_t l = 0; l < x.nA; ++l)
        if (lim[l]) v[l] = addCredit(v[l], c);
    if (!x.exempt[k]) {
        Credit* b = v + x.nA;
        for (std::size_t l = 0; l < x.nB; ++l)
            if (lim[l]) b[l] = addCredit(b[l], c);
    }
    Credit* counts = v + x.nA + x.nB;
    const unsigned char* grp = x.inGroup + std::size_t(k) * x.nG;
    for (std::size_t g = 0; g < x.nG; ++g)
        if (grp[g]) counts[g] = addCredit(counts[g], 1);
}

Courses selectionOf(const Ctx& x, const Path& p) {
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
bool backtrack(const Ctx& x, Path& p, std::uint32_t& k) {
    if (!p.idx.empty()) {
        k = p.idx.back() + 1;
        p.idx.pop_back();
        p.budget.pop_back();
        p.vals.resize(p.vals.size() - x.nV);
        return true;
    }
    if (p.base->parent == nullptr) return false;
    k = p.base->idx + 1;
    p.base = p.base->parent;
    return true;
}

// The local takes made shared frames: the cursor that continues the walk.
Cursor settle(const Ctx& x, Path& p, std::uint32_t k) {
    FrameP top = std::move(p.base);
    for (std::size_t i = 0; i < p.idx.size(); ++i) {
        auto t = std::make_shared<Frame>(x.nV);
        t->parent = std::move(top);
        t->idx = p.idx[i];
        t->budget = p.budget[i];
        std::copy(p.vals.data() + i * x.nV, p.vals.data() + (i + 1) * x.nV, t->vals());
        top = std::move(t);
    }
    return Cursor{std::move(top), k};
}

struct Found {
    Courses selection;
    Credit remainder = 0;
};

// Walks from the cursor to the next result. The caller's cursor stays as it
// was if an interrupt or error lands.
std::optional<std::pair<Found, Cursor>> next(const Ctx& x, const Cursor& from) {
    if (from.top == nullptr) return std::nullopt;
    static thread_local Path p;
    p.base = from.top;
    p.idx.clear();
    p.budget.clear();
    p.vals.clear();
    p.nV = x.nV;
    std::uint32_t k = from.k;
    for (;;) {
        const Credit r = p.topBudget();
        if (r == 0) {
            Found f{selectionOf(x, p), 0};
            if (!backtrack(x, p, k)) return std::make_pair(std::move(f), Cursor{});
            return std::make_pair(std::move(f), settle(x, p, k));
        }
        k = x.nextVisit[k];
        if (k == x.n) {
            if (x.firstPass && r >= 0 && r <= x.slack) {
                Found f{selectionOf(x, p), r};
                if (!backtrack(x, p, k)) return std::make_pair(std::move(f), Cursor{});
                return std::make_pair(std::move(f), settle(x, p, k));
            }
            if (!backtrack(x, p, k)) break;
            continue;
        }
        const bool monotone = x.monotone[k];
        if (monotone && !canYield(x, r, k)) {
            if (!backtrack(x, p, k)) break;
            continue;
        }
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
    p.base = nullptr;
    return std::nullopt;
}

// The call's facts travel with the step function, which all cells share;
// each cell holds only its cursor.
template <class T, class Make>
List<T> walk(std::shared_ptr<const Ctx> ctx, Cursor start, Make make) {
    return lunfold<T>(std::move(start), [ctx, make](const Cursor& c) -> std::optional<std::pair<T, Cursor>> {
        auto r = next(*ctx, c);
        if (!r) return std::nullopt;
        return std::make_pair(make(std::move(r->first)), std::move(r->second));
    });
}

}  // namespace

List<Courses> csub12(Courses selection, Courses term, MutexCounters counters, Totals totals,
                     std::vector<SetLimit> limits, Totals second, Courses exempt, Credit budget, CoursePred ok,
                     Courses candidates) {
    // The call's facts are worked out when the first selection is asked for.
    return List<Courses>::delay([=]() {
        Cursor start;
        auto ctx = buildCtx(false, 0, selection, term, counters, totals, limits, second, exempt, &ok, nullptr,
                            candidates, start.top, budget);
        return walk<Courses>(std::move(ctx), std::move(start), [](Found f) { return std::move(f.selection); });
    });
}

List<Courses> csub12Led(Courses lead, MutexCounters counters, Totals totals, const std::vector<SetLimit>& limits,
                        Totals second, Courses exempt, Credit budget, Courses candidates) {
    return List<Courses>::delay([lead = std::move(lead), counters = std::move(counters), totals = std::move(totals),
                                 limits = &limits, second = std::move(second), exempt = std::move(exempt), budget,
                                 candidates = std::move(candidates)]() {
        Cursor start;
        auto ctx = buildCtx(false, 0, lead, lead, counters, totals, *limits, second, exempt, nullptr, &lead,
                            candidates, start.top, budget);
        return walk<Courses>(std::move(ctx), std::move(start), [](Found f) { return std::move(f.selection); });
    });
}

List<Choice1> csub1(Courses selection, Courses term, MutexCounters counters, Totals totals,
                    std::vector<SetLimit> limits, Totals second, Courses exempt, Credit budget, CoursePred ok,
                    Courses candidates, Credit slack) {
    return List<Choice1>::delay([=]() {
        Cursor start;
        auto ctx = buildCtx(true, slack, selection, term, counters, totals, limits, second, exempt, &ok, nullptr,
                            candidates, start.top, budget);
        return walk<Choice1>(std::move(ctx), std::move(start),
                             [](Found f) { return Choice1(std::move(f.selection), f.remainder); });
    });
}

List<Choice1> csub1Led(Courses lead, MutexCounters counters, Totals totals, const std::vector<SetLimit>& limits,
                       Totals second, Courses exempt, Credit budget, Courses candidates, Credit slack) {
    return List<Choice1>::delay([lead = std::move(lead), counters = std::move(counters), totals = std::move(totals),
                                 limits = &limits, second = std::move(second), exempt = std::move(exempt), budget,
                                 candidates = std::move(candidates), slack]() {
        Cursor start;
        auto ctx = buildCtx(true, slack, lead, lead, counters, totals, *limits, second, exempt, nullptr, &lead,
                            candidates, start.top, budget);
        return walk<Choice1>(std::move(ctx), std::move(start),
                             [](Found f) { return Choice1(std::move(f.selection), f.remainder); });
    });
}

}  // namespace zor
