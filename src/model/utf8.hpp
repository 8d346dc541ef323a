// Strict UTF-8 decoding, for the configuration script and the names it holds.
#pragma once

#include <cstddef>

namespace zor {

// The code point of the sequence at p (p < e) and its length in bytes. A byte
// that starts no valid sequence (a stray continuation byte, a truncated or
// overlong sequence, a surrogate, anything above U+10FFFF) gives length 0.
struct Utf8Char {
    char32_t cp;
    std::size_t len;
};

inline Utf8Char decodeUtf8(const char* p, const char* e) {
    const auto b0 = static_cast<unsigned char>(*p);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len;
    char32_t cp;
    char32_t least;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    if (static_cast<std::size_t>(e - p) < len) return {0, 0};
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
}

}  // namespace zor
