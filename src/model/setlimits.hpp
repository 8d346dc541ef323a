// Credit limits of named sets, and the credit demands a completion rule can
// be made of.
#pragma once

#include <string>

#include "model/course.hpp"
#include "model/credit.hpp"

namespace zor {

// The credit limits of one named set: a plan holds at least minC and at most
// maxC (kUnlimited: no maximum) credit in the courses the test accepts.
struct SetLimit {
    std::string name;
    CoursePred pred;
    Credit minC = 0;
    Credit maxC = kUnlimited;
};

// One demand of a completion rule made of credit demands: the credit of the
// courses in the set (every occurrence counted) is equal to, at least or at
// most the amount.
enum class Relation { Equal, AtLeast, AtMost };
struct CreditDemand {
    std::string name;  // the set's name (for listings)
    CoursePred set;
    Relation rel = Relation::Equal;
    Credit amount = 0;
};

}  // namespace zor
