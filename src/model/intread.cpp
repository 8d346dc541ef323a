#include "model/intread.hpp"

#include "model/unicat.hpp"
#include "model/utf8.hpp"

namespace zor {

namespace {

constexpr std::uint64_t kMagnitudeLimit = std::uint64_t{1} << 63;  // |INT64_MIN|

bool isAsciiWhite(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

std::size_t skipAsciiWhite(std::string_view s, std::size_t pos) {
    while (pos < s.size() && isAsciiWhite(s[pos])) ++pos;
    return pos;
}

// The ASCII white space and every space separator beyond ASCII (no-break
// space, U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000), each a UTF-8
// sequence. Line and paragraph separators, NEL and the zero-width characters
// are not space separators; a byte that starts no valid sequence ends the skip.
std::size_t skipUnicodeWhite(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        if (isAsciiWhite(s[pos])) {
            ++pos;
            continue;
        }
        if (static_cast<unsigned char>(s[pos]) < 0x80) break;
        const Utf8Char u = decodeUtf8(s.data() + pos, s.data() + s.size());
        if (u.len == 0 || generalCategory(u.cp) != UniCat::Zs) break;
        pos += u.len;
    }
    return pos;
}

bool isDecDigit(std::string_view s, std::size_t pos) { return pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; }

// The integer reading rule, with `skip` for every stretch of white space.
std::optional<IntRead> readIntWith(std::string_view s, std::size_t (*skip)(std::string_view, std::size_t)) {
    std::size_t pos = skip(s, 0);
    std::size_t opens = 0;
    while (pos < s.size() && s[pos] == '(') {
        ++opens;
        pos = skip(s, pos + 1);
    }
    bool negative = false;
    if (pos < s.size() && s[pos] == '-') {
        negative = true;
        pos = skip(s, pos + 1);
    }
    if (!isDecDigit(s, pos)) return std::nullopt;

    DigitRun run;
    // A base prefix counts only when a digit of that base follows it; else the
    // literal is the decimal 0 and the letter is ordinary trailing text.
    if (s[pos] == '0' && pos + 2 < s.size() && (s[pos + 1] == 'x' || s[pos + 1] == 'X') &&
        digitValue(s[pos + 2], 16) >= 0) {
        run = accumulateDigits(s, pos + 2, 16);
    } else if (s[pos] == '0' && pos + 2 < s.size() && (s[pos + 1] == 'o' || s[pos + 1] == 'O') &&
               digitValue(s[pos + 2], 8) >= 0) {
        run = accumulateDigits(s, pos + 2, 8);
    } else {
        run = accumulateDigits(s, pos, 10);
        const std::size_t e = run.end;
        if (e < s.size() && s[e] == '.' && isDecDigit(s, e + 1)) return std::nullopt;
        if (e < s.size() && (s[e] == 'e' || s[e] == 'E')) {
            std::size_t k = e + 1;
            if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
            if (isDecDigit(s, k)) return std::nullopt;
        }
    }
    pos = run.end;
    for (std::size_t i = 0; i < opens; ++i) {
        pos = skip(s, pos);
        if (pos >= s.size() || s[pos] != ')') return std::nullopt;
        ++pos;
    }
    const auto v = signedValue(run.magnitude, negative, run.overflow);
    if (!v) return std::nullopt;
    return IntRead{*v, pos};
}

}  // namespace

int digitValue(char ch, int base) {
    int v = -1;
    if (ch >= '0' && ch <= '9') v = ch - '0';
    else if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
    return v < base ? v : -1;
}

DigitRun accumulateDigits(std::string_view s, std::size_t pos, int base) {
    DigitRun r;
    r.end = pos;
    const auto b = static_cast<std::uint64_t>(base);
    while (r.end < s.size()) {
        const int d = digitValue(s[r.end], base);
        if (d < 0) break;
        const auto du = static_cast<std::uint64_t>(d);
        if (!r.overflow) {
            // magnitude * b + d <= limit, checked without overflowing itself
            if (r.magnitude > (kMagnitudeLimit - du) / b) {
                r.overflow = true;
                r.magnitude = kMagnitudeLimit;
            } else {
                r.magnitude = r.magnitude * b + du;
            }
        }
        ++r.end;
        ++r.digits;
    }
    return r;
}

std::optional<std::int64_t> signedValue(std::uint64_t magnitude, bool negative, bool overflow) {
    if (overflow || magnitude > kMagnitudeLimit) return std::nullopt;
    if (negative) {
        if (magnitude == kMagnitudeLimit) return INT64_MIN;
        return -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude == kMagnitudeLimit) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::optional<IntRead> readIntPrefix(std::string_view s) { return readIntWith(s, skipAsciiWhite); }

std::optional<std::int64_t> readNullCredit(std::string_view afterNull) {
    const auto r = readIntWith(afterNull, skipUnicodeWhite);
    if (!r) return std::nullopt;
    return r->value;
}

std::optional<std::int64_t> readAnswerInt(std::string_view answer) {
    const auto r = readIntPrefix(answer);
    if (!r) return std::nullopt;
    return r->value;
}

}  // namespace zor
