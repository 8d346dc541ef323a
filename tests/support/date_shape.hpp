// Shape of a report header's date line: YYYY(+)-MM-DD HH:MM:SS[.fraction]
// ZONE, the fraction without trailing zeros and at most twelve digits, the
// zone one word. (Checked by hand: std::regex trips a false warning of this
// compiler in the sanitizer build.)
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

namespace zor::support {

inline bool looksLikeDateLine(const std::string& s) {
    std::size_t i = 0;
    auto digits = [&](std::size_t atLeast, std::size_t atMost) {
        std::size_t n = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < atMost) ++i, ++n;
        return n >= atLeast;
    };
    auto ch = [&](char c) { return i < s.size() && s[i++] == c; };
    if (!(digits(4, 99) && ch('-') && digits(2, 2) && ch('-') && digits(2, 2) && ch(' ') && digits(2, 2) &&
          ch(':') && digits(2, 2) && ch(':') && digits(2, 2)))
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t start = i;
        if (!digits(1, 99) || s[i - 1] == '0' || i - start > 12) return false;
    }
    if (!ch(' ') || i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (std::isspace(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

}  // namespace zor::support
