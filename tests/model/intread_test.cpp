#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/intread.hpp"

namespace zor {
namespace {

struct Case {
    std::string text;
    std::optional<std::int64_t> want;
};

void runTable(const std::vector<Case>& cases, std::optional<std::int64_t> (*read)(std::string_view)) {
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(read(c.text), c.want);
    }
}

// The text after "NULL" in a placeholder element.
TEST(IntRead, NullCreditTable) {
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

// Start-up answers and the values glued to -y, -d and -m.
TEST(IntRead, AnswerTable) {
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
        },
        readAnswerInt);
}

TEST(IntRead, PrefixReportsWhereReadingStopped) {
    const auto r = readIntPrefix(" ( 12 ) rest");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value, 12);
    EXPECT_EQ(r->end, 7u);
    const auto h = readIntPrefix("0xffZ");
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->value, 255);
    EXPECT_EQ(h->end, 4u);
}

TEST(IntRead, DigitCoreSaturatesAndFlagsOverflow) {
    const DigitRun ok = accumulateDigits("x9223372036854775808y", 1, 10);
    EXPECT_FALSE(ok.overflow);  // 2^63 itself still fits as a magnitude
    EXPECT_EQ(ok.magnitude, std::uint64_t{1} << 63);
    EXPECT_EQ(ok.end, 20u);
    EXPECT_EQ(ok.digits, 19u);
    EXPECT_EQ(signedValue(ok.magnitude, true), INT64_MIN);
    EXPECT_EQ(signedValue(ok.magnitude, false), std::nullopt);

    const DigitRun over = accumulateDigits("9223372036854775809123", 0, 10);
    EXPECT_TRUE(over.overflow);
    EXPECT_EQ(over.end, 22u);  // every digit still consumed
    EXPECT_EQ(signedValue(over.magnitude, true, over.overflow), std::nullopt);

    EXPECT_EQ(accumulateDigits("", 0, 10).digits, 0u);
    EXPECT_EQ(digitValue('8', 8), -1);
    EXPECT_EQ(digitValue('F', 16), 15);
    EXPECT_EQ(digitValue('a', 10), -1);
}

}  // namespace
}  // namespace zor
