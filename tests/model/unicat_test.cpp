/*
 * Looks up a fixed table of code points with generalCategory and compares each answer with the
 * category written beside it. The last row, 0x110000, lies one past the end of Unicode, so the
 * lookup has to answer Other there instead of failing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/unicat.hpp"

namespace zor {
namespace {

// The category table against code points on either side of category changes.
TEST(Unicat, CategoryTableBoundaries) {
    struct C {
        char32_t cp;
        UniCat cat;
    };
    // Neighbouring rows pin the edge of a range from both sides: 0x005A is still Lu while 0x005B
    // is Other, so a range that ends one too late or too early fails.
    for (const C& c : std::vector<C>{{0x0000, UniCat::Other}, {0x0040, UniCat::Other}, {0x0041, UniCat::Lu},
                                     {0x005A, UniCat::Lu},    {0x005B, UniCat::Other}, {0x0061, UniCat::Ll},
                                     {0x00A0, UniCat::Zs},    {0x00AA, UniCat::Lo},    {0x00B5, UniCat::Ll},
                                     {0x00BA, UniCat::Lo},    {0x00D7, UniCat::Other}, {0x01C5, UniCat::Lt},
                                     {0x02B0, UniCat::Lm},    {0x0300, UniCat::Mn},    {0x0378, UniCat::Other},
                                     {0x0488, UniCat::Me},    {0x0903, UniCat::Mc},    {0x0660, UniCat::Nd},
                                     {0x16EE, UniCat::Nl},    {0x00B2, UniCat::No},    {0x3000, UniCat::Zs},
                                     {0x2028, UniCat::Other}, {0x4E00, UniCat::Lo},    {0x9FFF, UniCat::Lo},
                                     {0xAC00, UniCat::Lo},    {0xD7A3, UniCat::Lo},    {0xD800, UniCat::Other},
                                     {0x1D400, UniCat::Lu},   {0x20000, UniCat::Lo},   {0xE0001, UniCat::Other},
                                     {0x10FFFF, UniCat::Other}, {0x110000, UniCat::Other}}) {
        // The cast makes the trace show the code point as a decimal number.
        SCOPED_TRACE(static_cast<unsigned>(c.cp));
        EXPECT_EQ(generalCategory(c.cp), c.cat);
    }
}

}  // namespace
}  // namespace zor
