// Credit arithmetic that never overflows. Placeholder credits, block credits
// and set limits can come from outside the compiled-in definition, so a sum or
// difference of two credit values must stay defined: it saturates at the ends
// of the signed 64-bit range. A saturated total still compares correctly with
// the unlimited maximum (kUnlimited), which is compared with, never added to.
#pragma once

#include <limits>
#include <optional>

#include "model/credit.hpp"

namespace zor {

inline constexpr Credit kCreditMin = std::numeric_limits<Credit>::min();
inline constexpr Credit kCreditMax = std::numeric_limits<Credit>::max();

// a + b, saturated to the credit range.
constexpr Credit addCredit(Credit a, Credit b) noexcept {
    Credit r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kCreditMax : kCreditMin;
    return r;
}

// a - b, saturated to the credit range.
constexpr Credit subCredit(Credit a, Credit b) noexcept {
    Credit r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kCreditMax : kCreditMin;
    return r;
}

// a + b, or nothing when the exact sum lies outside the credit range.
constexpr std::optional<Credit> addCreditChecked(Credit a, Credit b) noexcept {
    Credit r = 0;
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
}

}  // namespace zor
