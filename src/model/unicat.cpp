#include "model/unicat.hpp"

#include <algorithm>

namespace zor {

UniCat generalCategory(char32_t cp) {
    using unicat_detail::kCatRangeCount;
    using unicat_detail::kCatRanges;
    if (cp > 0x10FFFF) return UniCat::Other;
    // The last range whose first code point is not above cp.
    const auto* end = kCatRanges + kCatRangeCount;
    const auto* it = std::upper_bound(kCatRanges, end, cp,
                                      [](char32_t c, const unicat_detail::CatRange& r) { return c < r.first; });
    return it == kCatRanges ? UniCat::Other : (it - 1)->cat;
}

}  // namespace zor
