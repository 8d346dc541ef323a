// Compact listings of course lists and set lists for expectations.
#pragma once

#include <string>
#include <vector>

#include "model/course.hpp"
#include "model/set.hpp"

namespace zor::support {

// How a listing shows a Dummy (whose name is empty): by its empty name, or
// as "~" and its credit (where reserved credit must be told apart).
enum class DummyShown { ByName, ByCredit };

// [A,B,C]: each entry by its name.
inline std::string names(CourseSpan cs, DummyShown dummy = DummyShown::ByName) {
    std::string out = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) out += ',';
        const Course& c = *cs[i];
        if (dummy == DummyShown::ByCredit && c.kind == CourseKind::Dummy) {
            out += '~';
            out += std::to_string(credit(c));
        } else {
            out += nameof(c);
        }
    }
    out += ']';
    return out;
}

// The names of the sets, in order.
inline std::vector<std::string> setNames(const std::vector<SetRef>& sets) {
    std::vector<std::string> out;
    for (const SetRef& s : sets) out.push_back(s.ssname);
    return out;
}

}  // namespace zor::support
