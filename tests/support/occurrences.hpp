// How often a text stands in another, overlapping occurrences included: for
// expectations on whole screens and files, and for waits on a terminal.
#pragma once

#include <cstddef>
#include <string>

namespace zor::support {

// The number of places at which needle starts in hay (needle not empty).
inline std::size_t occurrences(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace zor::support
