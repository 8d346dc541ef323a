/*
 * Checks how integers are read from the start of a text, from whole readers down to single digits.
 * Two tables run through runTable, one for each of readNullCredit and readAnswerInt, which accept
 * the same number forms but differ in what they skip as a blank. Below them readIntPrefix also
 * reports where it stopped, and accumulateDigits gathers an unsigned magnitude that signedValue
 * then fits into the signed range. Text that is no number, or is out of range, gives an empty
 * optional and never a wrapped value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/intread.hpp"

namespace zor {
namespace {

// An empty want means the reader must refuse the text; it differs from 0, which is a valid result.
struct Case {
    std::string text;
    std::optional<std::int64_t> want;
};

// Takes a plain function pointer, so both readers can share the loop as long as their signatures
// stay alike.
void runTable(const std::vector<Case>& cases, std::optional<std::int64_t> (*read)(std::string_view)) {
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(read(c.text), c.want);
    }
}

// The text after "NULL" in a placeholder element.
TEST(IntRead, NullCreditTable) {
    // Text after the number is ignored unless it makes the number a fraction or gives it an
    // exponent: "6." and "6e" read as 6, but "6.5" and "6e2" are refused, even "0e5". A prefix
    // without a valid digit falls back to its leading zero, so "0xg" is 0. The minus sign may
    // stand inside parentheses but not before them, and an opening parenthesis needs its partner,
    // while a stray closing one is just trailing text. Leading zeros do not count towards the
    // range.
    runTable(
        {
            {"6", 6},
            {"-6", -6},
            {"- 6", -6},
            {" 6", 6},
            {"\t6", 6},
            {"06", 6},
            {"6.", 6},
            {"6abc", 6},
            {"6 7", 6},
            {"(6)", 6},
            {"((6))", 6},
            {"( 6 )", 6},
            {"(-6)", -6},
            {"0x10", 16},
            {"0X1f", 31},
            {"0o17", 15},
            {"0O7", 7},
            {"0x", 0},
            {"0xg", 0},
            {"0o8", 0},
            {"00x1", 0},
            {"0x1A.5", 26},
            {"6e", 6},
            {"6e+", 6},
            {"6.e5", 6},
            {"6)", 6},
            {"", std::nullopt},
            {" ", std::nullopt},
            {"X", std::nullopt},
            {"+6", std::nullopt},
            {"--6", std::nullopt},
            {"-(6)", std::nullopt},
            {"(6", std::nullopt},
            {"((6)", std::nullopt},
            {"6.5", std::nullopt},
            {"6e2", std::nullopt},
            {"6E2", std::nullopt},
            {"6e-2", std::nullopt},
            {"6e+2", std::nullopt},
            {"0e5", std::nullopt},
            {"0.5", std::nullopt},
            // No wrap-around: outside the signed 64-bit range is no number.
            {"9223372036854775807", INT64_MAX},
            {"-9223372036854775808", INT64_MIN},
            {"(-9223372036854775808)", INT64_MIN},
            {"9223372036854775808", std::nullopt},
            {"-9223372036854775809", std::nullopt},
            {"18446744073709551622", std::nullopt},
            {"18446744073709551616", std::nullopt},
            {"99999999999999999999999999999999", std::nullopt},
            {"000000000000000000000000000000012", 12},
            {"0x7fffffffffffffff", INT64_MAX},
            {"0x8000000000000000", std::nullopt},
            {"-0x8000000000000000", INT64_MIN},
            {"0x10000000000000000", std::nullopt},
            {"0o777777777777777777777", INT64_MAX},
            {"0o1000000000000000000000", std::nullopt},
        },
        readNullCredit);
}

// The blanks before a placeholder's credit (and around its parentheses and
// after its minus sign) are every Unicode space separator as well as ASCII
// white space; the names are UTF-8.
TEST(IntRead, NullCreditSkipsUnicodeSpaceSeparators) {
    // shows describes the row in words, because many of these blanks look alike or are invisible
    // in a failure message.
    struct Row {
        const char* shows;
        std::string text;
        std::optional<std::int64_t> want;
    };
    // U+00A0 is the two bytes C2 A0, so blanks must be decoded as whole UTF-8 sequences. A lone
    // A0, a lone C2 and the overlong E0 82 A0, whose bits also come to A0, are therefore no
    // blanks. The literals after \x are split from the "6" because a hexadecimal escape takes in
    // every hex digit that follows: "\xa06" would be one escape.
    const std::vector<Row> rows = {
        {"no-break space U+00A0", "\u00a0" "6", 6},
        {"ogham space mark U+1680", "\u1680" "6", 6},
        {"en quad U+2000", "\u2000" "6", 6},
        {"em quad U+2001", "\u2001" "6", 6},
        {"en space U+2002", "\u2002" "6", 6},
        {"em space U+2003", "\u2003" "6", 6},
        {"three-per-em space U+2004", "\u2004" "6", 6},
        {"four-per-em space U+2005", "\u2005" "6", 6},
        {"six-per-em space U+2006", "\u2006" "6", 6},
        {"figure space U+2007", "\u2007" "6", 6},
        {"punctuation space U+2008", "\u2008" "6", 6},
        {"thin space U+2009", "\u2009" "6", 6},
        {"hair space U+200A", "\u200a" "6", 6},
        {"narrow no-break space U+202F", "\u202f" "6", 6},
        {"medium mathematical space U+205F", "\u205f" "6", 6},
        {"ideographic space U+3000", "\u3000" "6", 6},
        {"mixed with ASCII blanks", " \u00a0\t\u3000\r\n\v\f\u2009 12", 12},
        {"inside parentheses and after the minus", "\u00a0(\u2003-\u202f" "6\u3000)", -6},
        {"with a hexadecimal literal", "\u00a0" "0x1F", 31},
        {"after the number: ignored text", "6\u00a0" "7", 6},
        {"alone: no number", "\u00a0\u3000", std::nullopt},
        {"before a plus sign: still no number", "\u00a0+6", std::nullopt},
        {"before a fraction: still no number", "\u2000" "6.5", std::nullopt},
        {"zero-width space U+200B is no space separator", "\u200b" "6", std::nullopt},
        {"word joiner U+2060 is no space separator", "\u2060" "6", std::nullopt},
        {"zero-width no-break space U+FEFF is no space separator", "\ufeff" "6", std::nullopt},
        {"Mongolian vowel separator U+180E is no space separator", "\u180e" "6", std::nullopt},
        {"line separator U+2028 is no space separator", "\u2028" "6", std::nullopt},
        {"paragraph separator U+2029 is no space separator", "\u2029" "6", std::nullopt},
        {"next line U+0085 is no space separator", "\u0085" "6", std::nullopt},
        {"a lone byte A0 (no UTF-8 sequence) is no space", "\xa0" "6", std::nullopt},
        {"a truncated no-break space is no space", "\xc2" "6", std::nullopt},
        {"an overlong no-break space is no space", "\xe0\x82\xa0" "6", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shows);
        EXPECT_EQ(readNullCredit(r.text), r.want);
    }
}

// Start-up answers and the values glued to -y, -d and -m.
TEST(IntRead, AnswerTable) {
    // Shares the number forms of the table above, but a Unicode space makes the answer unreadable,
    // both in front and inside parentheses. The carriage return after 2024 counts as trailing
    // text, so an answer from a line ending in \r\n still reads.
    runTable(
        {
            {"  12", 12},
            {"12 word", 12},
            {"12abc", 12},
            {"(12)", 12},
            {"( - 12 )", -12},
            {"-12", -12},
            {"0x1A", 26},
            {"0o17", 15},
            {"0x", 0},
            {"12.", 12},
            {"12e", 12},
            {"0", 0},
            {"2024\r", 2024},
            {"", std::nullopt},
            {"   ", std::nullopt},
            {"+12", std::nullopt},
            {"12.5", std::nullopt},
            {"12e2", std::nullopt},
            {"-(12)", std::nullopt},
            {"--12", std::nullopt},
            {"(12", std::nullopt},
            {"abc", std::nullopt},
            {"99999999999999999999", std::nullopt},
            {"-9223372036854775808", INT64_MIN},
            // Only ASCII white space is skipped here: an answer is bytes.
            {"\u00a0" "12", std::nullopt},
            {"\u3000" "12", std::nullopt},
            {"(\u00a0" "12)", std::nullopt},
        },
        readAnswerInt);
}

TEST(IntRead, PrefixReportsWhereReadingStopped) {
    const auto r = readIntPrefix(" ( 12 ) rest");
    // ASSERT stops the test here, as the lines below dereference the optional.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value, 12);
    // The closing parenthesis stands at index 6, so end is the position just past it and the blank
    // before "rest" is left unread.
    EXPECT_EQ(r->end, 7u);
    const auto h = readIntPrefix("0xffZ");
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->value, 255);
    // Both the prefix and the two digits count as consumed; Z at index 4 is the first character
    // left.
    EXPECT_EQ(h->end, 4u);
}

TEST(IntRead, DigitCoreSaturatesAndFlagsOverflow) {
    // Reading starts at index 1, behind the x, and takes 19 digits, so end is 20 and not 19: end
    // is a position in the whole text, digits a count.
    const DigitRun ok = accumulateDigits("x9223372036854775808y", 1, 10);
    EXPECT_FALSE(ok.overflow);  // 2^63 itself still fits as a magnitude
    EXPECT_EQ(ok.magnitude, std::uint64_t{1} << 63);
    EXPECT_EQ(ok.end, 20u);
    EXPECT_EQ(ok.digits, 19u);
    // The magnitude 2^63 fits only with a minus sign, since the largest positive value is one
    // less. The range check thus has to wait until the sign is known.
    EXPECT_EQ(signedValue(ok.magnitude, true), INT64_MIN);
    EXPECT_EQ(signedValue(ok.magnitude, false), std::nullopt);

    // The first 19 digits already exceed 2^63 by one. The other three are still read, so the
    // caller continues behind the whole number and not in its middle.
    const DigitRun over = accumulateDigits("9223372036854775809123", 0, 10);
    EXPECT_TRUE(over.overflow);
    EXPECT_EQ(over.end, 22u);  // every digit still consumed
    // The flag must be handed on, because the magnitude of an overflowed run is not the number
    // that was written.
    EXPECT_EQ(signedValue(over.magnitude, true, over.overflow), std::nullopt);

    // A digit count of zero lets a caller tell an absent number from a written 0.
    EXPECT_EQ(accumulateDigits("", 0, 10).digits, 0u);
    // Digits are judged by base: 8 is none in octal, which is why "0o8" above reads as 0.
    EXPECT_EQ(digitValue('8', 8), -1);
    EXPECT_EQ(digitValue('F', 16), 15);
    EXPECT_EQ(digitValue('a', 10), -1);
}

}  // namespace
}  // namespace zor
