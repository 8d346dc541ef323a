// The list rules of plan generation: prescribed-row items, the whole-term
// consistency of a selection, ordered and unordered matching of tests to
// courses, subsequences, duplicate removal, mutual-exclusion counters before
// a term, and the shortfalls of set totals against their minima.
//
// Everything here is a pure function of its arguments; course equality is
// courseEq throughout (see rules/rules.hpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/course.hpp"
#include "model/hp.hpp"
#include "model/set.hpp"
#include "model/setlimits.hpp"
#include "model/showtext.hpp"
#include "rules/rules.hpp"

namespace zor {

// ---- prescribed rows ----

// One entry of a prescribed row (and of the forbidden items): a course (a
// catalogue course or a placeholder) or a membership test.
struct Item {
    CourseRef course = nullptr;
    CoursePred test;
    static Item ofCourse(CourseRef c) { return Item{c, {}}; }
    static Item ofTest(CoursePred p) { return Item{nullptr, std::move(p)}; }
    bool isCourse() const { return course != nullptr; }
    // Does the item match the course (a course item by course equality)?
    bool matches(const Course& c) const { return course != nullptr ? courseEq(*course, c) : test(c); }
};
using Row = std::vector<Item>;

// A resolved name as a forbidden or prescribed item: a course stays a course,
// of a set or pattern only the test remains.
Item wash(const SymbolRef& r);

// ---- selections ----

// The whole-term consistency of a selection x after the courses done: every
// course's requisites (co-requisites included) hold over done followed by x,
// and no course of done or x lists one of x as incompatible or is listed so.
bool selok(const Courses& done, const Courses& x);
// Can the tests be given to pairwise distinct courses of the selection less
// the courses the term requires (some ordering of the tests matches)?
bool patfit(const std::vector<CoursePred>& tests, const Courses& required, const Courses& selection);
// Is xs a subsequence of ys under course equality?
bool subseq(const Courses& xs, const Courses& ys);
// a followed by b. Never raises.
Courses concatCourses(const Courses& a, const Courses& b);
// Later duplicates removed (course equality; non-catalogue entries all stay).
Courses dedupCourses(const Courses& cs);
// The mutual-exclusion counters of a term before any course is counted.
MutexCounters mutex0(const HP& hp);

// ---- shortfalls against set minima ----

// x - y, or 0 when y is at least x (saturating).
Credit tdiff(Credit x, Credit y);
// For each name, the shortfall of the first limit of that name paired with
// its total ("can't find set/partitions name in tdiffsets", "(setlims
// hp,xsofars) exhausted in tdiffsets").
std::vector<Credit> tdiffsets(const std::vector<std::string>& names, const std::vector<SetLimit>& lims,
                              const Totals& totals);
// The saturating sum of tdiffsets(names, lims, totals), without the list;
// the same errors.
Credit sumShortfalls(const std::vector<std::string>& names, const std::vector<SetLimit>& lims, const Totals& totals);
// (set name, total) for every limit paired with a total, in limit order.
SetCredits namedTotals(const std::vector<SetLimit>& lims, const Totals& totals);

}  // namespace zor
