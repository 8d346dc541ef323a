// The tests with which plans are built and judged: how courses relate
// (requisites, incompatibilities, priorities, blocks), set credit totals
// against the set limits, mutual exclusion within a term, offering windows and
// term succession, and the two enumerators of a term's candidate selections.
//
// Everything here is a pure function of its arguments; nothing reads input or
// writes output. Course equality is courseEq throughout: only two catalogue
// courses with the same name are equal, so a Dummy, NullC or BlockC is never
// found by a membership test or removed by a list difference.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/credit.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/setlimits.hpp"
#include "model/symtab.hpp"
#include "model/when.hpp"
#include "rules/credit.hpp"

namespace zor {

// =====================================================================
// Course relations and priorities
// =====================================================================

// Does x list c as incompatible? One-sided: only x's `incs` is read.
bool elemInc(const Course& c, const Course& x);
// Does x list some entry of cs as incompatible?
bool elemsInc(CourseSpan cs, const Course& x);
// Does c count as done in the list (a block in the list stands for its basis courses)?
bool elemC(const Course& c, const Courses& done);
// Does one requisite item hold over the list?
bool pcItemHolds(const PCitem& item, const Courses& done);
// Prerequisites: true for no alternatives, else some alternative has all its pre items done.
bool eachP(const Courses& done, const std::vector<PC>& alts);
// Prerequisites and co-requisites: some alternative has all pre then all comp items done.
bool eachPC(const Courses& done, const std::vector<PC>& alts);
// Is c a priority of the definition (equal to a course entry, or accepted
// by a set entry's test)?
bool priopred(const HP& hp, const Course& c);
// The priority entries of the list, order and repetitions kept.
Courses priosfrom(const HP& hp, const Courses& cs);
// The candidates left once the chosen entries' incompatibilities (both ways)
// and the chosen entries themselves are taken out; candidate order kept.
Courses remincs(const Courses& cands, CourseSpan chosen);
// Is c the block credit of the named set (a BlockC with exactly that name)?
bool isBlockPart(const Course& c, const std::string& setName);
// e in place of the first limit of the same set name, or appended.
std::vector<SetLimit> xupdate1(const SetLimit& e, const std::vector<SetLimit>& list);
// xupdate1 folded from the right: the last of confLimits is applied first, the
// first last (so a configuration's first limit for a set is the one that stays).
std::vector<SetLimit> xupdateFold(const std::vector<SetLimit>& confLimits, std::vector<SetLimit> setlims);

// List difference a \\ b: each entry of b removes the first equal entry of a.
Courses courseListDiff(Courses a, CourseSpan b);
// Is c equal to some entry of the list?
bool courseElem(const Course& c, CourseSpan cs);

inline bool elemInc(CourseRef c, CourseRef x) { return elemInc(*c, *x); }
inline bool elemsInc(CourseSpan cs, CourseRef x) { return elemsInc(cs, *x); }
inline bool elemC(CourseRef c, const Courses& done) { return elemC(*c, done); }
inline bool priopred(const HP& hp, CourseRef c) { return priopred(hp, *c); }
inline bool isBlockPart(CourseRef c, const std::string& setName) { return isBlockPart(*c, setName); }

// =====================================================================
// Set credit totals, limit tests, mutual exclusion
// =====================================================================

// Running credit totals, position by position with a list of limits. Totals
// and limits are always paired up to the end of the shorter list.
using Totals = std::vector<Credit>;

// One mutual-exclusion group (one test of `mutexsets`) with the number of the
// term's courses counted in it.
struct MutexCounter {
    CoursePred test;
    std::int64_t count = 0;
};
using MutexCounters = std::vector<MutexCounter>;

// Sum of the credit of every entry, any kind, every occurrence (saturating).
Credit credits(CourseSpan cs);
// For each limit, the credit of the entries its test accepts.
Totals getsofars(const std::vector<SetLimit>& lims, const Courses& cs);
// `xsofars'`: each paired total plus c's credit where the limit's test accepts c.
Totals xsofarsP(const Totals& totals, const std::vector<SetLimit>& lims, const Course& c);
// Every paired total within its minimum and maximum (inclusive).
bool xnowok(const std::vector<SetLimit>& lims, std::span<const Credit> totals);
inline bool xnowok(const std::vector<SetLimit>& lims, const Totals& totals) {
    return xnowok(lims, std::span<const Credit>(totals));
}
// Every paired total at most its maximum (inclusive).
bool xcouldok(const std::vector<SetLimit>& lims, std::span<const Credit> totals);
inline bool xcouldok(const std::vector<SetLimit>& lims, const Totals& totals) {
    return xcouldok(lims, std::span<const Credit>(totals));
}
// xcouldok once c is added with xsofarsP.
bool xnextok(const Course& c, const std::vector<SetLimit>& lims, std::span<const Credit> totals);
inline bool xnextok(const Course& c, const std::vector<SetLimit>& lims, const Totals& totals) {
    return xnextok(c, lims, std::span<const Credit>(totals));
}
// `mutex'`: every counter whose test accepts c counts one more.
MutexCounters mutexP(const MutexCounters& counters, const Course& c);
// mutexP in place: counters := mutexP(counters, c).
void countMutex(MutexCounters& counters, const Course& c);
// Every count below 2.
bool mutexok(const MutexCounters& counters);
// The visible sets of the table in name order, each with the credit of the
// entries it accepts (hidden sets only when isSet(PowerUser)).
std::vector<std::pair<std::string, Credit>> outsets(const IsSet& isSet, const Symtree& table, const Courses& cs);

inline Totals xsofarsP(const Totals& t, const std::vector<SetLimit>& l, CourseRef c) { return xsofarsP(t, l, *c); }
inline bool xnextok(CourseRef c, const std::vector<SetLimit>& l, const Totals& t) { return xnextok(*c, l, t); }
inline MutexCounters mutexP(const MutexCounters& m, CourseRef c) { return mutexP(m, *c); }

// =====================================================================
// Enumeration of a term's selections
// =====================================================================

// One first-pass selection and the credit it leaves of the budget.
using Choice1 = std::pair<Courses, Credit>;

// Every selection of candidates (appended to `selection`, candidate order)
// whose credit is exactly `budget`, depth-first, taking a candidate before
// leaving it out. Lazy: each selection is computed when first asked for, and
// an interrupted enumeration resumes where it stopped.
List<Courses> csub12(Courses selection, Courses term, MutexCounters counters, Totals totals,
                     std::vector<SetLimit> limits, Totals second, Courses exempt, Credit budget,
                     CoursePred ok, Courses candidates);

// As csub12, but a branch that runs out of candidates with 0 <= budget <= slack
// left also gives its selection; each result carries the budget left over.
List<Choice1> csub1(Courses selection, Courses term, MutexCounters counters, Totals totals,
                    std::vector<SetLimit> limits, Totals second, Courses exempt, Credit budget,
                    CoursePred ok, Courses candidates, Credit slack);

// csub12 and csub1 where the given selection, the term's courses and the
// courses refused as candidates (by courseElem) are one list, `lead`: the
// same results, without a test object that remembers answers it is asked
// only once. `limits` is read when the first selection is asked for, so it
// must outlive the result (the definition's own limits do).
List<Courses> csub12Led(Courses lead, MutexCounters counters, Totals totals, const std::vector<SetLimit>& limits,
                        Totals second, Courses exempt, Credit budget, Courses candidates);
List<Choice1> csub1Led(Courses lead, MutexCounters counters, Totals totals, const std::vector<SetLimit>& limits,
                       Totals second, Courses exempt, Credit budget, Courses candidates, Credit slack);

namespace enumerate_detail {
struct Ctx;
struct Frame;
}  // namespace enumerate_detail

// csub12Led's selections one at a time, without lists: the same selections
// in the same order. The call's facts are worked out once, when it is made
// (polling once per candidate); the walk's position is a cursor that moves
// in place, so that resuming it costs no record, and a walk that an
// interrupt cuts off leaves the cursor where the walk stood (the next call
// goes on from there).
// What a caller already knows of a walk's candidates (null: nothing): bit l
// of limitBits[i] is whether limits[l] accepts candidate i, bit g of
// groupBits[i] whether counters[g]'s test does (used with at most 64 limits
// or groups). The same answers as asking the tests.
struct CandidateMemberships {
    const std::uint64_t* limitBits = nullptr;
    const std::uint64_t* groupBits = nullptr;
};

// The candidates must outlive the walk (they are read, not copied).
class LedSubsets {
public:
    using Memberships = CandidateMemberships;
    LedSubsets(const Courses& lead, const MutexCounters& counters, const Totals& totals,
               const std::vector<SetLimit>& limits, const Totals& second, const Courses& exempt, Credit budget,
               const Courses& candidates, const Memberships& known = {});
    // Where the walk stands: the candidates taken on the way down (by
    // position) with the budget and totals after each, the next candidate to
    // decide, or the end.
    struct Cursor {
        std::vector<std::uint32_t> taken;
        std::vector<Credit> budget, vals;
        std::uint32_t k = 0;
        bool over = false;
    };
    // The next selection from `at` on into `out` (lead first, then the taken
    // candidates in candidate order): true, and `at` stands after it; false
    // at the end.
    bool next(Cursor& at, Courses& out) const;

    LedSubsets(LedSubsets&&) noexcept;
    LedSubsets& operator=(LedSubsets&&) noexcept;
    ~LedSubsets();

private:
    // The walk's own facts and root frame (the cursors read them; nothing is shared).
    std::unique_ptr<enumerate_detail::Ctx> ctx_;
    std::unique_ptr<enumerate_detail::Frame> root_;
};

// =====================================================================
// Offering windows and term succession
// =====================================================================

// Does the optional bound come no later than (t, y)? Absent: true.
bool cstimeLE(const std::vector<std::string>& seq, const std::optional<When>& bound, const std::string& t,
              std::int64_t y);
// Does (t, y) come no later than the optional bound? Absent: true.
bool cftimeGE(const std::vector<std::string>& seq, const std::string& t, std::int64_t y,
              const std::optional<When>& bound);
// Is c offered in the term: its offered-in test, then its first and last terms.
bool offered(const HP& hp, const Course& c, const When& w);
// The courses of the list offered in the term, list order kept.
Courses courses(const HP& hp, const Courses& cs, const When& w);

// Where a term name stands in the term sequence.
struct SsqResult {
    enum class Kind { NotFound, Last, Next };
    Kind kind = Kind::NotFound;
    std::string next;  // Next only: the name that follows
};
SsqResult ssq(const std::vector<std::string>& seq, const std::string& t);
// The term after w; a name outside the sequence is an internal error
// "can't find <name> in nsy/ssq".
When nsy(const std::vector<std::string>& seq, const When& w);

inline bool offered(const HP& hp, CourseRef c, const When& w) { return offered(hp, *c, w); }

}  // namespace zor
