// Completion rules given as credit demands: their totals and verdicts.
#pragma once

#include <vector>

#include "model/course.hpp"
#include "model/setlimits.hpp"
#include "rules/credit.hpp"

namespace zor {

// The credit of the entries of the list in the demand's set, every
// occurrence counted, summed in list order (saturating). Pure.
inline Credit demandTotal(const CreditDemand& d, const Courses& courses) {
    Credit sum = 0;
    for (CourseRef c : courses)
        if (d.set(*c)) sum = addCredit(sum, credit(*c));
    return sum;
}

// Does a total meet the demand? Pure.
inline bool meetsDemand(const CreditDemand& d, Credit total) {
    switch (d.rel) {
        case Relation::Equal: return total == d.amount;
        case Relation::AtLeast: return total >= d.amount;
        case Relation::AtMost: return total <= d.amount;
    }
    return false;
}

// Does the list meet every demand? Pure.
inline bool meetsDemands(const std::vector<CreditDemand>& ds, const Courses& courses) {
    for (const CreditDemand& d : ds)
        if (!meetsDemand(d, demandTotal(d, courses))) return false;
    return true;
}

}  // namespace zor
