// The state handed from one term to the next, shared by both passes.
#include "generate/stepping.hpp"

namespace zor {

// The reserve reaches only the allowance, the credit and the courses done; the pool, the set
// totals and prev see just the courses taken. With credit 12, courses worth 9 and a reserve of 3,
// the new credit is 24.
TermState nextTerm(const HP& hp, const TermState& s, const Courses& taken, std::optional<Credit> reserve) {
    TermState n;
    n.pool = remincs(s.pool, taken);
    n.allowance = subCredit(s.allowance, reserve.value_or(0));
    n.rows = s.rows.rest();
    n.done.reserve(s.done.size() + taken.size() + (reserve ? 1 : 0));
    n.done.insert(n.done.end(), s.done.begin(), s.done.end());
    n.done.insert(n.done.end(), taken.begin(), taken.end());
    // The dummy course goes last, so done keeps term order and its credit agrees with the sum
    // below.
    if (reserve) n.done.push_back(dummyOf(*reserve));
    n.prev = taken;
    n.credit = addCredit(s.credit, credits(taken));
    if (reserve) n.credit = addCredit(n.credit, *reserve);
    n.totals = gen::advance(s.totals, hp.setlims, taken);
    // Takes the outstanding list from before this term: n.outstanding will already lack the
    // courses taken.
    n.projected = gen::advanceExcept(s.projected, hp.setlims, taken, s.outstanding);
    n.term = nsy(hp.semseq, s.term);
    n.termsLeft = subCredit(s.termsLeft, 1);
    n.outstanding = courseListDiff(s.outstanding, taken);
    n.depth = addCredit(s.depth, 1);
    return n;
}

// Keeps the order of prev and any duplicates: a course that follows two of them appears twice.
Courses followOns(CourseSpan prev) {
    Courses f;
    for (CourseRef p : prev) {
        const Courses& nx = nexts(*p);
        f.insert(f.end(), nx.begin(), nx.end());
    }
    return f;
}

// Credit and totals must be read from the priors before these are moved into done; prev and depth
// keep their defaults.
TermState rootState(const HP& hp, RootInputs in) {
    TermState s;
    s.credit = credits(in.priors);
    s.totals = getsofars(hp.setlims, in.priors);
    s.projected = getsofars(hp.setlims, in.commitments);
    s.pool = std::move(in.pool);
    s.allowance = in.allowance;
    s.rows = std::move(in.rows);
    s.done = std::move(in.priors);
    s.term = std::move(in.start);
    s.termsLeft = in.termsLeft;
    s.outstanding = std::move(in.outstanding);
    return s;
}

}  // namespace zor
