// Long lists (a million cells) are produced, walked and released without
// recursion. Each case runs on a thread with a small stack, so that any
// recursion over the length of a list overflows it.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "lazy/lazy.hpp"
#include "support/small_stack.hpp"

namespace zor {
namespace {

constexpr int kLong = 1'000'000;

void runOnSmallStack(const std::function<void()>& body) { support::runOnSmallStack(1 << 20, body); }

List<int> upTo(int n) {
    return lunfold<int>(0, [n](int s) -> std::optional<std::pair<int, int>> {
        if (s >= n) return std::nullopt;
        return std::make_pair(s, s + 1);
    });
}

// Walks the list to its end, returning its length and the sum of its elements.
std::pair<long long, long long> walk(const List<int>& l) {
    long long n = 0, sum = 0;
    for (int x : l) ++n, sum += x;
    return {n, sum};
}

constexpr long long kSum = static_cast<long long>(kLong) * (kLong - 1) / 2;

TEST(LazyDeep, LongListsAreProducedAndReleasedWithoutRecursion) {
    struct Case {
        const char* name;
        std::function<List<int>()> build;
        long long length, sum;
    };
    const std::vector<Case> cases = {
        {"fromVector",
         [] {
             std::vector<int> v(kLong);
             for (int i = 0; i < kLong; ++i) v[static_cast<std::size_t>(i)] = i;
             return List<int>::fromVector(std::move(v));
         },
         kLong, kSum},
        {"unfold", [] { return upTo(kLong); }, kLong, kSum},
        {"map over a produced list",
         [] {
             List<int> src = upTo(kLong);
             walk(src);
             return lmap(src, [](int x) { return x; });
         },
         kLong, kSum},
        {"filter accepting all", [] { return lfilter(upTo(kLong), [](int) { return true; }); }, kLong, kSum},
        {"filter rejecting a million in a row",
         [] { return lfilter(upTo(kLong + 1), [](int x) { return x == kLong; }); }, 1, kLong},
        {"append", [] { return lappend(upTo(kLong / 2), lmap(upTo(kLong / 2), [](int x) { return x + kLong / 2; })); },
         kLong, kSum},
        {"concat of one-element lists",
         [] {
             return lconcat(lmap(upTo(kLong), [](int x) { return List<int>::cons(x, List<int>()); }));
         },
         kLong, kSum},
        {"concat of a million empty lists",
         [] {
             return lconcat(lmap(upTo(kLong + 1), [](int x) {
                 return x == kLong ? List<int>::cons(x, List<int>()) : List<int>();
             }));
         },
         1, kLong},
        {"concatMap of filters",
         [] {
             return lconcatMap(upTo(kLong / 2), [](int x) {
                 return lfilter(List<int>::fromVector({2 * x, 2 * x + 1}), [](int) { return true; });
             });
         },
         kLong, kSum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::pair<long long, long long> got{-1, -1};
        runOnSmallStack([&] {
            List<int> l = c.build();
            got = walk(l);
        });  // the whole produced list died on the small stack
        EXPECT_EQ(got.first, c.length);
        EXPECT_EQ(got.second, c.sum);
    }
}

TEST(LazyDeep, ReleaseOrderAndPartlyProducedListsDoNotRecurse) {
    bool done = false;
    runOnSmallStack([&] {
        {
            // The source dies before the list derived from it.
            List<int> src = upTo(kLong);
            List<int> m = lmap(src, [](int x) { return x; });
            walk(m);
            src = List<int>();
        }
        {
            // A derived list half walked: its unproduced end holds the rest
            // of a long produced source; the front is dropped first.
            List<int> src = upTo(kLong);
            walk(src);
            List<int> m = lmap(src, [](int x) { return x; });
            src = List<int>();
            for (int i = 0; i < kLong / 2; ++i) m = m.tail();
        }
        {
            // A filter that has passed a long rejected run keeps none of it.
            List<int> f = lfilter(upTo(kLong + 1), [](int x) { return x == kLong; });
            EXPECT_EQ(f.head(), kLong);
        }
        done = true;
    });
    EXPECT_TRUE(done);
}

TEST(LazyDeep, TenMillionCellChainIsReleasedOnASmallStack) {
    bool done = false;
    runOnSmallStack([&] {
        List<int> l;
        for (int i = 0; i < 10'000'000; ++i) l = List<int>::cons(i, std::move(l));
        EXPECT_EQ(l.head(), 9'999'999);
        // The chain also ends a lazily produced list: its release runs from
        // produced cells into the cells of the chain.
        List<int> front = lappend(upTo(1000), l);
        EXPECT_EQ(walk(front).first, 10'001'000);
        l = List<int>();
        front = List<int>();
        done = true;
    });
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace zor
