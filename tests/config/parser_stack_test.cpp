#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/Zor_SchemaParser.hpp"
#include "support/small_stack.hpp"

namespace zor {
namespace {

// Every skip and every list of the grammar is a loop: long scripts parse on a
// stack far too small for one frame per comment, clause or name.
constexpr std::size_t kSmallStack = 256 * 1024;

TEST(ParserStack, TenMegabytesOfComments) {
    std::string text;
    text.reserve(10u << 20);
    while (text.size() < (10u << 20)) text += "-- a line comment\n{- a block\ncomment -}   \t\n";
    const auto lines = std::count(text.begin(), text.end(), '\n');
    support::runOnSmallStack(kSmallStack, [&] {
        EXPECT_TRUE(schemaParse(text, 1, "c.dds").empty());
        EXPECT_TRUE(powerParse(text, 1, "c.dds").empty());
        // And the line count is right at its end.
        try {
            schemaParse(text + ";", 1, "c.dds");
            ADD_FAILURE() << "no error";
        } catch (const SchemaParseError& e) {
            EXPECT_EQ(e.line, lines + 1);
        }
    });
}

TEST(ParserStack, HundredThousandClauses) {
    constexpr int kCount = 100000;
    std::string many;  // configurations
    std::string clauses = "#newschema Big #priors";  // names, blocks, periods, limits
    for (int i = 0; i < kCount; ++i) {
        many += "#newschema C" + std::to_string(i) + "\n";
        clauses += " p" + std::to_string(i);
    }
    for (int i = 0; i < kCount; ++i) clauses += "\n#block S 1 b";
    for (int i = 0; i < kCount; ++i) clauses += "\n#courses x <y>";
    std::string limits = clauses;
    for (int i = 0; i < kCount; ++i) limits += "\n#totalfrom S #atleast 1 #atmost 2";
    support::runOnSmallStack(kSmallStack, [&] {
        EXPECT_EQ(schemaParse(many, 1, "m.dds").size(), static_cast<std::size_t>(kCount));
        const std::vector<Schema> big = schemaParse(clauses, 1, "m.dds");
        ASSERT_EQ(big.size(), 1u);
        EXPECT_EQ(big[0].schpriors.size(), static_cast<std::size_t>(kCount));
        EXPECT_EQ(big[0].schblocks.size(), static_cast<std::size_t>(kCount));
        EXPECT_EQ(big[0].schterms.size(), static_cast<std::size_t>(kCount));
        const std::vector<Schema> lim = powerParse(limits, 1, "m.dds");
        ASSERT_EQ(lim.size(), 1u);
        EXPECT_EQ(lim[0].schlimits.size(), static_cast<std::size_t>(kCount));
        EXPECT_THROW(schemaParse(limits, 1, "m.dds"), SchemaParseError);
    });
}

}  // namespace
}  // namespace zor
