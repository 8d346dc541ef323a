// How the passes move from one term to the next, shared by their
// translation units: set totals advanced in place.
#pragma once

#include <vector>

#include "generate/generate.hpp"
#include "lazy/combinators.hpp"

namespace zor::gen {

// xsofarsP(t, lims, c) in place: the totals paired with a limit, each
// advanced by the course's credit when the course is in the limit's set.
inline void advanceBy(Totals& t, const std::vector<SetLimit>& lims, const Course& c) {
    if (t.size() > lims.size()) t.resize(lims.size());
    for (std::size_t i = 0; i < t.size(); ++i)
        if (lims[i].pred(c)) t[i] = addCredit(t[i], credit(c));
}

inline Totals advance(Totals t, const std::vector<SetLimit>& lims, CourseSpan cs) {
    for (CourseRef c : cs) advanceBy(t, lims, *c);
    return t;
}

// The totals advanced by the courses that are not among the exempt ones.
inline Totals advanceExcept(Totals t, const std::vector<SetLimit>& lims, CourseSpan cs, CourseSpan exempt) {
    for (CourseRef c : cs)
        if (!courseElem(*c, exempt)) advanceBy(t, lims, *c);
    return t;
}

}  // namespace zor::gen
