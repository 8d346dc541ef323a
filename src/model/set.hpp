// Named sets of courses, and references to a course or a set.
#pragma once

#include <string>
#include <variant>

#include "model/course.hpp"

namespace zor {

// A set as it travels without its public flag.
struct SetRef {
    std::string ssname;
    CoursePred sspred;
};

// A named set as the symbol table holds it: public (shown to users outside
// power-user mode) or hidden, with its name and membership test.
struct SS {
    bool sspub = false;
    SetRef set;
    const std::string& ssname() const { return set.ssname; }
    const CoursePred& sspred() const { return set.sspred; }
};

// A course, or a set reference (name and membership test).
using SymbolRef = std::variant<CourseRef, SetRef>;

}  // namespace zor
