// The list rules of plan generation: items, whole-term consistency,
// matching, subsequences, duplicates, mutual-exclusion counters, shortfalls.
#include "rules/lists.hpp"

#include <algorithm>

#include "lazy/scratch.hpp"
#include "model/error.hpp"

namespace zor {

Credit tdiff(Credit x, Credit y) { return x < y ? 0 : subCredit(x, y); }

namespace {
// The shortfall of the first limit of each name paired with its total, in
// the order of the names.
template <class F>
void eachShortfall(const std::vector<std::string>& names, const std::vector<SetLimit>& lims, const Totals& totals,
                   F f) {
    if (names.empty()) return;
    const std::size_t n = std::min(lims.size(), totals.size());
    if (n == 0) throw ZorError("(setlims hp,xsofars) exhausted in tdiffsets");
    for (const std::string& name : names) {
        std::size_t i = 0;
        while (i < n && lims[i].name != name) ++i;
        if (i == n) throw ZorError("can't find set/partitions name in tdiffsets");
        f(tdiff(lims[i].minC, totals[i]));
    }
}
}  // namespace

std::vector<Credit> tdiffsets(const std::vector<std::string>& names, const std::vector<SetLimit>& lims,
                              const Totals& totals) {
    std::vector<Credit> out;
    out.reserve(names.size());
    eachShortfall(names, lims, totals, [&](Credit c) { out.push_back(c); });
    return out;
}

Credit sumShortfalls(const std::vector<std::string>& names, const std::vector<SetLimit>& lims, const Totals& totals) {
    Credit sum = 0;
    eachShortfall(names, lims, totals, [&](Credit c) { sum = addCredit(sum, c); });
    return sum;
}

bool subseq(const Courses& xs, const Courses& ys) {
    std::size_t j = 0;
    for (CourseRef x : xs) {
        while (j < ys.size() && !courseEq(*x, *ys[j])) ++j;
        if (j == ys.size()) return false;
        ++j;
    }
    return true;
}

MutexCounters mutex0(const HP& hp) {
    MutexCounters out;
    out.reserve(hp.mutexsets.size());
    for (const CoursePred& p : hp.mutexsets) out.push_back(MutexCounter{p, 0});
    return out;
}

Item wash(const SymbolRef& r) {
    if (const CourseRef* c = std::get_if<CourseRef>(&r)) return Item::ofCourse(*c);
    return Item::ofTest(std::get<SetRef>(r).sspred);
}

bool selok(const Courses& done, const Courses& x) {
    // Scratch room (see lazy/scratch.hpp): nothing the tests below call comes back here.
    Courses& dx = scratch<Courses, struct SelokDoneThenX>();
    dx.clear();
    dx.insert(dx.end(), done.begin(), done.end());
    dx.insert(dx.end(), x.begin(), x.end());
    // A course that lists nothing as incompatible makes no incompatibility
    // test true, so its scans are skipped; the answers are the same.
    for (CourseRef y : x) {
        if (!eachPC(dx, pcs(*y))) return false;
        if (incs(*y).empty()) continue;
        for (CourseRef z : dx)
            if (elemInc(*z, *y)) return false;
    }
    for (CourseRef z : dx)
        if (!incs(*z).empty() && elemsInc(x, *z)) return false;
    return true;
}

namespace {
// Kuhn's augmenting paths: can test t (and the tests displaced from their
// courses) be given a course of its own?
bool augment(std::size_t t, const std::vector<std::vector<std::size_t>>& fits, std::vector<int>& owner,
             std::vector<char>& seen) {
    for (std::size_t c : fits[t]) {
        if (seen[c]) continue;
        seen[c] = 1;
        if (owner[c] < 0 || augment(static_cast<std::size_t>(owner[c]), fits, owner, seen)) {
            owner[c] = static_cast<int>(t);
            return true;
        }
    }
    return false;
}
}  // namespace

// Some ordering of the tests matches at increasing positions exactly when
// the tests can be given pairwise distinct courses: a bipartite matching.
bool patfit(const std::vector<CoursePred>& tests, const Courses& required, const Courses& selection) {
    if (tests.empty()) return true;
    const Courses rest = courseListDiff(selection, required);
    if (rest.size() < tests.size()) return false;
    std::vector<std::vector<std::size_t>> fits(tests.size());
    for (std::size_t t = 0; t < tests.size(); ++t)
        for (std::size_t c = 0; c < rest.size(); ++c)
            if (tests[t](*rest[c])) fits[t].push_back(c);
    std::vector<int> owner(rest.size(), -1);
    for (std::size_t t = 0; t < tests.size(); ++t) {
        std::vector<char> seen(rest.size(), 0);
        if (!augment(t, fits, owner, seen)) return false;
    }
    return true;
}

Courses concatCourses(const Courses& a, const Courses& b) {
    Courses out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

Courses dedupCourses(const Courses& cs) {
    Courses out;
    out.reserve(cs.size());
    for (CourseRef c : cs)
        if (!courseElem(*c, out)) out.push_back(c);
    return out;
}

SetCredits namedTotals(const std::vector<SetLimit>& lims, const Totals& totals) {
    SetCredits out;
    const std::size_t n = std::min(lims.size(), totals.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.emplace_back(lims[i].name, totals[i]);
    return out;
}

}  // namespace zor
