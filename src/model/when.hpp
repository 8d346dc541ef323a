// Study terms: a term as term name and calendar year, and the order of the
// term names within a year.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zor {

// A study term: term name and calendar year.
struct When {
    std::string wsm;
    std::int64_t wyr = 0;
    friend bool operator==(const When&, const When&) = default;
};

// Does a come no later than b in the list (first occurrences)? False when
// either is not in the list. Never raises.
bool monot(const std::vector<std::string>& list, const std::string& a, const std::string& b);

}  // namespace zor
