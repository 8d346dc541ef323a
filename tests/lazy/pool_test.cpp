// The record pool under lists and lazy values: records are reused, chunks go
// out of use when their records are all given back (also across threads and
// after a thread has ended), and records of every size class round-trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "lazy/lazy.hpp"
#include "lazy/pool.hpp"

namespace zor {
namespace {

List<int> upTo(int n) {
    return lunfold<int>(0, [n](int s) -> std::optional<std::pair<int, int>> {
        if (s >= n) return std::nullopt;
        return std::make_pair(s, s + 1);
    });
}

long long sum(const List<int>& l) {
    long long s = 0;
    for (int x : l) s += x;
    return s;
}

TEST(Pool, ManyListsReuseTheSameChunks) {
    const std::size_t before = pool::chunksHeld();
    std::size_t high = 0;
    for (int round = 0; round < 200; ++round) {
        List<int> l = lmap(lfilter(upTo(2000), [](int x) { return x % 3 != 0; }), [](int x) { return x * 2; });
        long long expect = 0;
        for (int x = 0; x < 2000; ++x)
            if (x % 3 != 0) expect += 2 * x;
        ASSERT_EQ(sum(l), expect);
        high = std::max(high, pool::chunksHeld());
    }
    // One round's records fit in a bounded number of chunks that the next
    // round reuses: the pool does not grow with the number of rounds.
    EXPECT_LT(high - before, 200u);
    EXPECT_LE(pool::chunksHeld(), before + pool::kClasses) << "chunks of released lists are kept";
}

TEST(Pool, EverySizeClassRoundTripsAndEmptyChunksGoBack) {
    const std::size_t before = pool::chunksHeld();
    {
        std::vector<std::pair<void*, std::size_t>> held;
        for (std::size_t n = 1; n <= pool::kMaxPooled + 64; n += 7)
            for (int k = 0; k < 300; ++k) {
                void* p = pool::allocate(n);
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
                std::memset(p, static_cast<int>(n & 0xff), n);
                held.emplace_back(p, n);
            }
        // Give back every other record first (chunks get room), then the rest.
        for (std::size_t i = 0; i < held.size(); i += 2) {
            auto* b = static_cast<unsigned char*>(held[i].first);
            EXPECT_EQ(b[held[i].second - 1], static_cast<unsigned char>(held[i].second & 0xff));
            pool::deallocate(held[i].first, held[i].second);
        }
        for (std::size_t i = 1; i < held.size(); i += 2) pool::deallocate(held[i].first, held[i].second);
    }
    EXPECT_LE(pool::chunksHeld(), before + pool::kClasses);
}

TEST(Pool, ListsCrossThreadsAndOutliveTheThreadThatBuiltThem) {
    const std::size_t before = pool::chunksHeld();
    List<int> built;
    std::thread maker([&built] {
        built = lmap(upTo(50000), [](int x) { return x + 1; });
        (void)sum(built);
    });
    maker.join();
    // The maker's chunks outlive it while its records are alive.
    EXPECT_GT(pool::chunksHeld(), before);
    EXPECT_EQ(sum(built), 50000LL * 50001 / 2);
    built = List<int>();
    EXPECT_LE(pool::chunksHeld(), before + pool::kClasses);
    // Records made here and released on another thread.
    List<int> here = upTo(50000);
    (void)sum(here);
    std::thread dropper([l = std::move(here)]() mutable { l = List<int>(); });
    dropper.join();
    EXPECT_EQ(sum(upTo(1000)), 999LL * 1000 / 2);
    EXPECT_LE(pool::chunksHeld(), before + 2 * pool::kClasses);
}

// A measurement that starts afresh sees every record it makes come from new
// chunks; the chunks from before take records again once records are given
// back into them, and go out of use when empty.
TEST(Pool, StartingAfreshTakesNewChunksAndKeepsTheOldOnesWhole) {
    constexpr std::size_t kBytes = 48;
    const std::size_t perChunk = (pool::kChunkBytes - 128) / kBytes;  // at least this many
    std::vector<void*> old;
    for (std::size_t i = 0; i < perChunk / 2; ++i) old.push_back(pool::allocate(kBytes));
    std::vector<void*> dropped;
    for (int i = 0; i < 3; ++i) dropped.push_back(pool::allocate(kBytes));
    for (void* p : dropped) pool::deallocate(p, kBytes);
    // Another class's chunk that is empty goes back to malloc.
    pool::deallocate(pool::allocate(200), 200);
    const std::size_t before = pool::chunksHeld();
    pool::startAfresh();
    const std::size_t after = pool::chunksHeld();
    EXPECT_LE(after, before - 1);
    // The old chunk has room, yet a new record comes from a new chunk.
    void* fresh = pool::allocate(kBytes);
    EXPECT_EQ(pool::chunksHeld(), after + 1);
    EXPECT_NE(pool::chunkOf(fresh), pool::chunkOf(old.front()));
    for (void* p : old) EXPECT_NE(p, fresh);
    // Given back into the old chunk: its room is handed out again later.
    pool::deallocate(old.back(), kBytes);
    old.pop_back();
    std::vector<void*> more;
    for (std::size_t i = 0; i < 2 * perChunk; ++i) more.push_back(pool::allocate(kBytes));
    EXPECT_TRUE(std::any_of(more.begin(), more.end(),
                            [&](void* p) { return pool::chunkOf(p) == pool::chunkOf(old.front()); }));
    for (void* p : more) pool::deallocate(p, kBytes);
    for (void* p : old) pool::deallocate(p, kBytes);
    pool::deallocate(fresh, kBytes);
    EXPECT_LE(pool::chunksHeld(), before);
}

TEST(Pool, RecordsLiveCountsWhatIsHandedOutAndNotGivenBack) {
    const std::size_t before = pool::recordsLive();
    std::vector<void*> taken;
    for (std::size_t bytes : {16u, 48u, 200u, 512u})
        for (int i = 0; i < 300; ++i) taken.push_back(pool::allocate(bytes));
    EXPECT_EQ(pool::recordsLive(), before + taken.size());
    void* big = pool::allocate(pool::kMaxPooled + 1);
    EXPECT_EQ(pool::recordsLive(), before + taken.size()) << "sizes beyond the pool's are not its records";
    pool::deallocate(big, pool::kMaxPooled + 1);
    std::size_t i = 0;
    for (std::size_t bytes : {16u, 48u, 200u, 512u})
        for (int k = 0; k < 300; ++k) pool::deallocate(taken[i++], bytes);
    EXPECT_EQ(pool::recordsLive(), before);
}

// The lists of chunks hold together through chunks filling, getting room
// and emptying, in every order, and the chunks holding records are those
// that hold the records still handed out.
TEST(Pool, ListsHoldTogetherAndChunksWithRecordsAreCounted) {
    const std::size_t before = pool::chunksWithRecords();
    EXPECT_EQ(pool::brokenRule(), nullptr);
    constexpr std::size_t kBytes = 64;  // 60 odd records a chunk
    std::vector<void*> taken;
    for (int i = 0; i < 2000; ++i) taken.push_back(pool::allocate(kBytes));
    EXPECT_GE(pool::chunksWithRecords(), before + 2000 / (pool::kChunkBytes / kBytes));
    EXPECT_EQ(pool::brokenRule(), nullptr) << "full chunks";
    for (std::size_t i = 0; i < taken.size(); i += 3) pool::deallocate(std::exchange(taken[i], nullptr), kBytes);
    EXPECT_EQ(pool::brokenRule(), nullptr) << "chunks with room";
    for (int i = 0; i < 700; ++i) taken.push_back(pool::allocate(kBytes));
    EXPECT_EQ(pool::brokenRule(), nullptr) << "chunks with room taken again";
    for (std::size_t i = taken.size(); i-- > 0;)
        if (taken[i]) pool::deallocate(taken[i], kBytes);
    EXPECT_EQ(pool::brokenRule(), nullptr) << "chunks emptied";
    EXPECT_EQ(pool::chunksWithRecords(), before);
}

}  // namespace
}  // namespace zor
