// The stack of repeated runs on its own, over strings: lower-case letters
// are alike to equal letters, anything else is alike to nothing (as a handler
// without a state is). What the stack stands for must always be what a plain
// stack of every record pushed holds; the records it keeps must stay bounded
// under a repetition however long.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "navigate/runstack.hpp"

namespace zor {
namespace {

bool alikeLetters(const std::string& kept, const std::string& x) {
    return kept.size() == 1 && kept[0] >= 'a' && kept[0] <= 'z' && kept == x;
}

// A stack beside the plain stack it must stand for.
struct Pair {
    RunStack<std::string> s;
    std::vector<std::string> plain;
    bool fold = true;

    void push(const std::string& x) {
        zor::push(s, x, alikeLetters, fold);
        plain.push_back(x);
    }
    void pushAll(const std::string& letters) {
        for (char c : letters) push(std::string(1, c));
    }
    std::string pop() {
        std::string x = zor::pop(s);
        EXPECT_EQ(x, plain.back());
        plain.pop_back();
        return x;
    }
    void truncate(std::size_t n) {
        zor::truncate(s, n);
        plain.resize(n);
    }
    // Every record, newest first, as the stack stands for them.
    ::testing::AssertionResult same() const {
        if (s.size != plain.size())
            return ::testing::AssertionFailure() << "size " << s.size << ", plainly " << plain.size();
        for (std::size_t k = 0; k < plain.size(); ++k)
            if (fromTop(s, k) != plain[plain.size() - 1 - k])
                return ::testing::AssertionFailure() << "record " << k << " from the top: " << fromTop(s, k)
                                                     << ", plainly " << plain[plain.size() - 1 - k];
        return ::testing::AssertionSuccess();
    }
};

std::string repeated(const std::string& block, std::size_t times) {
    std::string r;
    for (std::size_t i = 0; i < times; ++i) r += block;
    return r;
}

TEST(RunStack, ARepetitionCostsTheRoomOfItsBlock) {
    struct Case {
        std::string before;  // pushed once first
        std::string block;   // then repeated
        std::size_t held;    // records kept after a long repetition, at most
    };
    const std::vector<Case> cases = {
        {"", "a", 1},
        {"", "ab", 2},
        {"", "abc", 3},
        // Blocks with shorter false starts: a shorter block is two copies
        // long before the whole one is.
        {"", "aabb", 4},
        {"", "abac", 4},
        {"", "ababac", 6},
        {"", "aab", 3},
        {"", "abcabd", 6},
        {"", "abcdefghijkl", 12},
        // Records alike to nothing before the repetition stay as they are.
        {"XYZ", "ab", 5},
        {"Xab", "ba", 3 + 2},
    };
    for (const Case& c : cases) {
        Pair p;
        p.pushAll(c.before);
        p.pushAll(repeated(c.block, 200));
        EXPECT_TRUE(p.same()) << c.block;
        const std::size_t held = p.s.store.size();
        EXPECT_LE(held, c.held) << c.block;
        p.pushAll(repeated(c.block, 2000));
        EXPECT_EQ(p.s.store.size(), held) << c.block;
        EXPECT_TRUE(p.same()) << c.block;
        // Taken one by one, newest first, every record comes out whole,
        // however many times a kept one stands for several.
        while (!p.plain.empty()) p.pop();
        EXPECT_EQ(p.s.store.size(), 0u) << c.block;
        EXPECT_TRUE(p.s.runs.empty()) << c.block;
    }
}

TEST(RunStack, WithoutFoldingOrBeyondTheLongestBlockEveryRecordIsKept) {
    Pair off;
    off.fold = false;
    off.pushAll(repeated("a", 500));
    EXPECT_EQ(off.s.store.size(), 500u);
    EXPECT_TRUE(off.same());

    Pair longer;
    longer.pushAll(repeated("abcdefghijklm", 40));  // 13 records a block
    EXPECT_EQ(longer.s.store.size(), 13u * 40u);
    EXPECT_TRUE(longer.same());

    Pair unique;
    for (int i = 0; i < 300; ++i) unique.push("X");
    EXPECT_EQ(unique.s.store.size(), 300u);
    EXPECT_TRUE(unique.same());
}

TEST(RunStack, TruncatingToAMarkInsideARunAndGoingOn) {
    Pair p;
    p.pushAll("XY");
    p.pushAll(repeated("abc", 50));
    const std::size_t mark = p.plain.size();
    p.pushAll(repeated("d", 30));
    p.truncate(mark + 7);  // into the run of d
    EXPECT_TRUE(p.same());
    p.truncate(mark - 4);  // into the run of abc, at no block's end
    EXPECT_TRUE(p.same());
    // The run goes on from where it was cut, and something else after it.
    p.pushAll(repeated("bca", 40) + "Z" + repeated("ab", 40));
    EXPECT_TRUE(p.same());
    EXPECT_LE(p.s.store.size(), 2u + 3u + 1u + 2u + 2u * kMaxPeriod);
    p.truncate(1);
    EXPECT_TRUE(p.same());
    EXPECT_EQ(p.s.store.size(), 1u);
    p.truncate(0);
    EXPECT_TRUE(p.same());
    EXPECT_TRUE(p.s.runs.empty());
}

TEST(RunStack, RandomPushesPopsAndTruncationsStandForThePlainStack) {
    std::mt19937 rng(20261227);
    for (int round = 0; round < 200; ++round) {
        Pair p;
        const std::string letters = round % 2 ? "ab" : "abcX";
        for (int step = 0; step < 400; ++step) {
            const unsigned what = rng() % 20;
            if (what < 14) {
                // Often a block again, so that runs form and break.
                if (rng() % 3 == 0 && p.plain.size() >= 3) {
                    const std::size_t len = 1 + rng() % 3;
                    for (std::size_t i = 0; i < len * (2 + rng() % 4); ++i)
                        p.push(p.plain[p.plain.size() - len]);
                } else {
                    p.push(std::string(1, letters[rng() % letters.size()]));
                }
            } else if (what < 18) {
                if (!p.plain.empty()) p.pop();
            } else if (!p.plain.empty()) {
                p.truncate(rng() % p.plain.size());
            }
            ASSERT_TRUE(p.same()) << "round " << round << " step " << step;
        }
    }
}

}  // namespace
}  // namespace zor
