// A chain of 200,000 configurations, each extending the one before, combined
// and resolved on a stack far too small for one frame per generation: every
// part of the last one merged from the root down, the findings made along
// the way held in their values and raised, with the text of the generation
// farthest up, when read.
#include <gtest/gtest.h>

#include "config/combine.hpp"
#include "config/combine_support.hpp"
#include "config/inherit.hpp"
#include "support/small_stack.hpp"

namespace zor::testing {
using namespace combination;
namespace {

constexpr std::size_t kSmallStack = 256 * 1024;
constexpr int kLevels = 200000;
constexpr int kLast = kLevels - 1;

using Names = std::vector<std::string>;
using Items = std::vector<SchemaItem>;

std::string numbered(const char* stem, int i) {
    std::string out = stem;
    return out += std::to_string(i);
}

// c0 (the root) <- c1 <- ... <- c(kLast); what each generation adds:
//   prior study: X twice at the root, p<i> at every thousandth;
//   blocks: Pub, credit growing by one every thousand, basis b<i mod 7>; Hid
//     from 5 down to 3 at c10 and to 1 at c150000; a new set at the last;
//   limits: S's minimum growing by one every thousand; T loosened below at
//     c20 and above at c100000;
//   every hundredth, and the last:
//     periods: t<i/100 mod 100> and the placeholder NULL<i>; the last adds
//       an empty second period and a third;
//     #somewhere: S1 twice at the root, w<i/100 mod 10>;
//     #nowhere: n0 twice at the root, n<i/100 mod 50> and the pattern x.
Schema level(int i) {
    Schema s = schema(numbered("c", i), i == 0 ? "" : numbered("c", i - 1));
    if (i == 0) {
        s.schpriors = {"X", "X"};
        s.schblocks = {{"Pub", 1, {"b0", "b0"}}, {"Hid", 5, {}}};
        s.schterms = {{N("A"), N("NULL6")}, {N("B")}};
        s.schsomewhere = {"S1", "S1"};
        s.schnowhere = {N("n0"), N("n0")};
        return s;
    }
    if (i % 1000 == 0) s.schpriors = {numbered("p", i)};
    s.schblocks = {{"Pub", 1 + i / 1000, {numbered("b", i % 7)}}};
    if (i == 10) s.schblocks.push_back({"Hid", 3, {}});
    if (i == 150000) s.schblocks.push_back({"Hid", 1, {}});
    if (i == kLast) s.schblocks.push_back({"New", 2, {"z", "z"}});
    s.schlimits = {{"S", i / 1000, std::nullopt}};
    if (i == 20) s.schlimits.push_back({"T", 1, 10});
    if (i == 100000) s.schlimits.push_back({"T", 1, 99});
    if (i % 100 != 0 && i != kLast) return s;
    const int j = i / 100;
    s.schterms = {{N(numbered("t", j % 100)), N(numbered("NULL", i))}};
    if (i == kLast) s.schterms.insert(s.schterms.end(), {{}, {N("W")}});
    s.schsomewhere = {numbered("w", j % 10)};
    s.schnowhere = {N(numbered("n", j % 50)), P("x")};
    return s;
}

// The definition limits S (unlimited) and T (2 to 10); no required courses.
HP definition() {
    HP hp;
    const CoursePred none([](const Course&) { return false; });
    hp.setlims = {SetLimit{"S", none, 0, kUnlimited}, SetLimit{"T", none, 2, 10}};
    return hp;
}

// The whole chain, latest first, as the combination gives it.
std::vector<Schema> combinedChain() {
    std::vector<Schema> script;
    script.reserve(kLevels);
    for (int i = 0; i < kLevels; ++i) script.push_back(level(i));
    return scomb(superKnown(HP{}), {schema("builtin")}, script, std::nullopt, false);
}

TEST(LongChain, EveryPartMergedFromTheRootDown) {
    support::runOnSmallStack(kSmallStack, [] {
        const std::vector<Schema> list = combinedChain();
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kLevels) + 1);
        ASSERT_EQ(list.front().schname, numbered("c", kLast));
        const std::size_t before = resolutionCount();
        const LazySchema top = schinhs(definition(), list.front(), list);
        EXPECT_EQ(top->schname, numbered("c", kLast));
        EXPECT_EQ(top->sschname, SchemaParent::Named(numbered("c", kLast - 1)));

        Names priors = {"X"};
        for (int i = 1000; i < kLevels; i += 1000) priors.push_back(numbered("p", i));
        EXPECT_EQ(top->schpriors.get(), priors);
        EXPECT_EQ(resolutionCount() - before, static_cast<std::size_t>(kLevels));  // each generation once

        const std::vector<ResolvedBlock>& blocks = top->schblocks.get();
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_EQ(blocks[0].setName, "Pub");
        EXPECT_EQ(blocks[0].credit.get(), 1 + kLast / 1000);
        EXPECT_EQ(blocks[0].basis, (Names{"b0", "b1", "b2", "b3", "b4", "b5", "b6"}));
        EXPECT_EQ(blocks[1].setName, "Hid");
        EXPECT_EQ(errorOf([&] { blocks[1].credit.get(); }),
                  "block credit for set: Hid less in schema c10 than in superschema c9");
        EXPECT_EQ(readBlocks({blocks[2]}), (std::vector<SchemaBlock>{{"New", 2, {"z", "z"}}}));

        Items first = {N("A")};
        for (int t = 1; t <= 100; ++t) first.push_back(N(numbered("t", t % 100)));
        first.push_back(N(numbered("NULL", kLast)));  // the one placeholder left
        EXPECT_EQ(top->schterms.get(), (std::vector<Items>{first, {N("B")}, {N("W")}}));

        const std::vector<ResolvedLimit>& limits = top->schlimits.get();
        ASSERT_EQ(limits.size(), 2u);
        EXPECT_EQ(readLimits({limits[0]}), (std::vector<SchemaLimit>{{"S", kLast / 1000, std::nullopt}}));
        EXPECT_EQ(errorOf([&] { limits[1].lower.get(); }),
                  "lower limit for set: T in configuration: c20 below prevailing limit");
        EXPECT_EQ(errorOf([&] { limits[1].upper.get(); }),
                  "upper limit for set: T in configuration: c100000 above prevailing limit");

        Names somewhere = {"S1"};
        for (int w = 1; w <= 10; ++w) somewhere.push_back(numbered("w", w % 10));
        EXPECT_EQ(top->schsomewhere.get(), somewhere);

        const Items& nowhere = top->schnowhere.get();
        constexpr int kAdding = kLast / 100 + 1;  // generations adding to the lists, the last included
        ASSERT_EQ(nowhere.size(), static_cast<std::size_t>(2 + 49 + kAdding));  // n0 twice, n1..n49, a pattern each
        EXPECT_EQ(Items(nowhere.begin(), nowhere.begin() + 5), (Items{N("n0"), N("n0"), N("n1"), P("x"), N("n2")}));
        EXPECT_EQ(nowhere.back(), P("x"));

        // Read again: remembered, nothing resolved afresh.
        EXPECT_EQ(top->schpriors.get(), priors);
        EXPECT_EQ(resolutionCount() - before, static_cast<std::size_t>(kLevels));
    });
}

TEST(LongChain, FailuresAtTheRootSurfaceWhenAPartIsRead) {
    support::runOnSmallStack(kSmallStack, [] {
        // Latest first, the root's own parent missing, or the anonymous default one.
        std::vector<Schema> list;
        list.reserve(kLevels);
        for (int i = kLast; i >= 0; --i) list.push_back(schema(numbered("c", i), i == 0 ? "gone" : numbered("c", i - 1)));
        const LazySchema top = schinhs(HP{}, list.front(), list);
        EXPECT_EQ(top->schname, numbered("c", kLast));  // examined fine: its own parent is there
        EXPECT_EQ(errorOf([&] { top->schpriors.get(); }), "unable to find superschema: gone of schema: c0");
        EXPECT_EQ(errorOf([&] { top->schlimits.get(); }), "unable to find superschema: gone of schema: c0");

        list.back().sschname = SchemaParent::Default();
        EXPECT_EQ(errorOf([&] { schinhs(HP{}, list.front(), list)->schblocks.get(); }),
                  "attempt to inherit from unnamed defulat schema\nCallStack (from HasCallStack):\n"
                  "  error, called at ../..\\Zor_Lib:3924:47 in main:Zor_Lib");
    });
}

}  // namespace
}  // namespace zor::testing
