// Unicode general categories, as far as the program tells them apart (the
// character classes of the configuration language, and the space separators
// skipped before a placeholder's credit), independent of any locale. The data
// is generated from the Unicode character database
// (tools/gen_unicode_categories.py).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor {

// Every category the program does not tell apart (controls, punctuation,
// symbols, separators other than Zs, unassigned code points) is Other.
enum class UniCat : std::uint8_t { Other, Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No, Zs };

// The general category of a code point; anything above U+10FFFF is Other.
UniCat generalCategory(char32_t cp);

namespace unicat_detail {
struct CatRange {
    char32_t first;  // the range lasts up to the next entry's first code point
    UniCat cat;
};
extern const CatRange kCatRanges[];
extern const std::size_t kCatRangeCount;
}  // namespace unicat_detail

}  // namespace zor
