// Credit: the whole units in which courses, terms, sets and the degree are
// measured.
#pragma once

#include <cstdint>

namespace zor {

// An amount of credit in whole credit units.
using Credit = std::int64_t;
// The largest credit value stands for "no maximum"; it is compared, never added to.
inline constexpr Credit kUnlimited = INT64_MAX;

}  // namespace zor
