// The one integer reader of the program. Every number that comes from outside
// (placeholder credits, start-up answers, option values) is read here, so no
// reading ever wraps around: a value outside the signed 64-bit range is no
// number at all.
//
// What counts as white space (at the start, around parentheses, after '-'):
// - placeholder credits (readNullCredit: prescribed items of configurations,
//   the plan search and the configuration report alike): blank, tab, line
//   feed, vertical tab, form feed, carriage return and every Unicode space
//   separator (no-break space, U+1680, U+2000 to U+200A, U+202F, U+205F,
//   U+3000), the names being UTF-8;
// - start-up answers (year, duration, credit) and the values of -y, -d, -m
//   (readAnswerInt, readIntPrefix): the six ASCII white space characters only;
//   a console answer is read as bytes, not decoded.
// The numbers of a configuration script (#block credits, #totalfrom limits,
// line directives) are runs of ASCII digits taken by the lexer through
// accumulateDigits; the white space between them and other tokens is the
// lexer's own, the same set as a placeholder's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zor {

// A run of digits: its magnitude (meaningful only without overflow), where it
// ends, how many digits it holds, and whether it went beyond 2^63.
struct DigitRun {
    std::uint64_t magnitude = 0;
    std::size_t end = 0;
    std::size_t digits = 0;
    bool overflow = false;
};

// Digit value of ch in base 8, 10 or 16 (either letter case), or -1.
int digitValue(char ch, int base);

// Takes the digits of `base` from s[pos] on, as far as they go; the magnitude
// saturates and `overflow` is set once it passes 2^63 (the size of INT64_MIN).
DigitRun accumulateDigits(std::string_view s, std::size_t pos, int base);

// The signed value of a magnitude, or nothing when it lies outside the signed
// 64-bit range (2^63 fits only when negative).
std::optional<std::int64_t> signedValue(std::uint64_t magnitude, bool negative, bool overflow = false);

// A number read from the start of a text, and where the reading stopped.
struct IntRead {
    std::int64_t value = 0;
    std::size_t end = 0;
};

// The integer reading rule, with ASCII white space: leading white space; any number of '(' each
// followed by optional white space; an optional '-' and optional white space
// (no '+'); a literal 0x/0X hex, 0o/0O octal, else decimal; a decimal literal
// followed by '.'+digit or e/E[+-]digit is a fraction and no number; every '('
// closed by ')' (white space allowed before each); the rest is ignored.
std::optional<IntRead> readIntPrefix(std::string_view s);

// The credit of a placeholder element: the text after "NULL" read by the
// integer reading rule, every Unicode space separator counting as white space;
// nothing means "no credit value in NULL schema element".
std::optional<std::int64_t> readNullCredit(std::string_view afterNull);

// The number at the start of a start-up answer, or of the text glued to -y, -d
// or -m; an empty text is no number. Same rule as readIntPrefix.
std::optional<std::int64_t> readAnswerInt(std::string_view answer);

}  // namespace zor
