// A level's set totals and mutual-exclusion counts, through the courses'
// memberships where the tree has them as bits.
#include "generate/leveltotals.hpp"

#include <bit>

namespace zor::levels {

// The totals advanced by each course (xsofarsP) that is not exempt, through
// the memberships. `t` has no more totals than there are limits.
void advanceIn(const Root& r, std::span<Credit> t, CourseSpan cs, CourseSpan exempt) {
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
void advanceIn(const Root& r, Totals& t, CourseSpan cs, CourseSpan exempt) {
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

}  // namespace zor::levels
