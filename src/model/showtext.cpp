/*
 * Renders strings and credit lists as bracketed or quoted text. showText walks the bytes through
 * decode, which returns one character and how far to advance, then escapes it by value. State
 * carried from one character to the next decides where a separator is needed.
 */
#include "model/showtext.hpp"

#include <cstdint>

namespace zor {

namespace {

const char* const kMnemonics[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",  "b",   "t",  "n",
                                    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// The character at s[i] and its length in bytes.
std::pair<std::uint32_t, std::size_t> decode(const std::string& s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 fall through to length 1, so
    // they decode to their own value.
    std::size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
    if (b < 0x80 || len == 1 || i + len > s.size()) return {b, 1};
    // The mask keeps the lead byte's payload bits: for C3 A9 it is 0x1F, leaving 3, and the loop
    // then gives 3 * 64 + 41 = 233.
    std::uint32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char c = byte(i + k);
        // Length 1 consumes the lead byte alone, so the bytes after it are decoded afresh.
        if ((c & 0xC0) != 0x80) return {b, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    // Two-byte overlong forms need no test here, since a lead byte below 0xC2 never gets length 2.
    bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    bool bad = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    if (overlong || bad) return {b, 1};
    return {cp, len};
}

}  // namespace

std::string showText(const std::string& s) {
    std::string r = "\"";
    // What the last escape needs kept apart from the next character.
    enum class After { Nothing, Number, SO } after = After::Nothing;
    for (std::size_t i = 0; i < s.size();) {
        auto [cp, len] = decode(s, i);
        i += len;
        // Code point 233 followed by '1' gives \233\&1, as \2331 would read as one number; SO
        // before 'H' would read as \SOH.
        if ((after == After::Number && cp >= '0' && cp <= '9') || (after == After::SO && cp == 'H')) r += "\\&";
        after = After::Nothing;
        if (cp == '"') {
            r += "\\\"";
        } else if (cp == '\\') {
            r += "\\\\";
        } else if (cp < 32) {
            r += '\\';
            r += kMnemonics[cp];
            if (cp == 14) after = After::SO;
        } else if (cp == 127) {
            r += "\\DEL";
        } else if (cp > 127) {
            r += '\\';
            r += std::to_string(cp);
            after = After::Number;
        } else {
            r += static_cast<char>(cp);
        }
    }
    return r + "\"";
}

std::string showSetCredits(const SetCredits& sc) {
    std::string r = "[";
    for (std::size_t i = 0; i < sc.size(); ++i) {
        if (i) r += ",";
        r += '(';
        r += showText(sc[i].first);
        r += ',';
        r += std::to_string(sc[i].second);
        r += ')';
    }
    return r + "]";
}

std::string showCredits(const std::vector<Credit>& xs) {
    std::string out = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(xs[i]);
    }
    return out + "]";
}

}  // namespace zor
