// A level's set totals and mutual-exclusion counts, through the courses'
// memberships where the tree has them as bits. Internal to plan generation.
#pragma once

#include <span>

#include "generate/root.hpp"

namespace zor::levels {

// The totals advanced by each course of cs that is not exempt (xsofarsP).
// `t` has no more totals than there are limits.
void advanceIn(const Root& r, std::span<Credit> t, CourseSpan cs, CourseSpan exempt = {});
// The same on a list of totals, cut to the number of limits first.
void advanceIn(const Root& r, Totals& t, CourseSpan cs, CourseSpan exempt = {});
// mutexok of the counters after the courses (mutex0 advanced by mutexP);
// `counted`, where given, gets the counters.
bool mutexOkIn(const Root& r, CourseSpan cs, MutexCounters* counted);
// sumShortfalls of the partitions against the totals, with the same errors.
Credit partitionShortfall(const Root& r, std::span<const Credit> totals);

}  // namespace zor::levels
