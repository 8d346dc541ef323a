// Every allocation of the record pool and of lazy lists made to fail in
// turn: records of every kind of size (pooled, and too large for the pool)
// taken, given back and taken again across chunks and slabs, and lists built
// from every combinator walked to their end. Each failure must leave the
// pool's lists whole and the records handed out intact, and the walk asked
// again must go on to the result of a walk that never failed.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fault_support.hpp"
#include "lazy/combinators.hpp"
#include "lazy/lazy.hpp"

namespace zor::faulttest {
namespace {

// Appends without allocating: the texts the scenarios build are reserved
// ahead, so that only the code under test allocates.
void appendNumber(std::string& out, long long v) {
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%lld ", v);
    out.append(buf, static_cast<std::size_t>(n));
}

// Records of sizes 16 to 600 bytes: taken (several chunks of each class and
// more than one slab), every other one given back, as many taken again
// (from the chunks that got room), each filled with its own byte. The
// result: whether every record still held holds its byte.
struct PoolRecords {
    static constexpr std::size_t kCount = 1500;
    static constexpr std::size_t kSizes[] = {16, 48, 100, 512, 600};  // 600: too large for the pool
    struct Record {
        void* p = nullptr;
        std::size_t bytes = 0;
        unsigned char mark = 0;
    };
    struct State {
        std::vector<Record> held;
        std::size_t step = 0;  // steps done: the walk resumes at the next
        State() { held.reserve(2 * kCount); }
        ~State() {
            for (const Record& r : held)
                if (r.p) pool::deallocate(r.p, r.bytes);
        }
    };
    static constexpr bool resumes = true;

    static void take(State& s, std::size_t i) {
        const std::size_t bytes = kSizes[i % std::size(kSizes)];
        void* p = pool::allocate(bytes);  // may fail: nothing changes before it
        const auto mark = static_cast<unsigned char>(i * 7 + 1);
        std::memset(p, mark, bytes);
        s.held.push_back(Record{p, bytes, mark});
    }
    std::string run(State& s) {
        for (; s.step < 2 * kCount; ++s.step) {
            if (s.step < kCount) {
                take(s, s.step);
            } else if (s.step % 2 == 0) {
                Record& r = s.held[s.step - kCount];
                pool::deallocate(r.p, r.bytes);
                r.p = nullptr;
            } else {
                take(s, s.step);
            }
        }
        std::size_t intact = 0, live = 0;
        for (const Record& r : s.held) {
            if (!r.p) continue;
            ++live;
            unsigned char expected[600];
            std::memset(expected, r.mark, r.bytes);
            intact += std::memcmp(r.p, expected, r.bytes) == 0;
        }
        return std::to_string(intact) + " of " + std::to_string(live) + " records intact";
    }
};

TEST(LazyFaults, EveryAllocationOfPoolRecordsTakenAndGivenBack) {
    PoolRecords scenario;
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, PoolRecords::kCount);
}

List<int> upTo(int n) {
    return lunfold<int>(0, [n](int i) -> std::optional<std::pair<int, int>> {
        if (i >= n) return std::nullopt;
        return std::make_pair(i, i + 1);
    });
}

// Lists of lists mapped, filtered and concatenated, a list appended that is
// computed as a whole on demand, and a remembered value over all of it.
struct LazyLists {
    struct State {
        std::optional<List<int>> all;
        Lazy<long long> total;
        List<int> at;  // where the walk stands
        std::string text;
        bool started = false;
        State() { text.reserve(1 << 16); }
    };
    static constexpr bool resumes = true;

    static List<int> build() {
        List<int> blocks = lconcatMap(upTo(30), [](const int& i) {
            return lfilter(lmap(upTo(i), [i](const int& j) { return i * j; }), [](const int& v) { return v % 3 != 0; });
        });
        List<int> tail = memoDelay<int>([] { return List<int>::fromVector({7, 8, 9}); });
        return lappend(lmapFilter<int>(std::move(blocks), [](const int& v) { return v + 1; },
                                       [](const int& v) { return v % 5 != 0; }),
                       std::move(tail));
    }
    std::string run(State& s) {
        if (!s.all) s.all = build();
        if (!s.total) {
            s.total = Lazy<long long>([all = *s.all]() {
                long long sum = 0;
                for (int v : all) sum += v;
                return sum;
            });
        }
        if (!s.started) {
            s.at = *s.all;
            s.started = true;
        }
        // The tail first: a failure producing it leaves the walk where it stands.
        while (!s.at.empty()) {
            List<int> next = s.at.tail();
            appendNumber(s.text, s.at.head());
            s.at = std::move(next);
        }
        std::string out = s.text;
        appendNumber(out, s.total.get());
        return out;
    }
};

TEST(LazyFaults, EveryAllocationOfAWalkOverCombinedLists) {
    LazyLists scenario;
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 1000u);
}

}  // namespace
}  // namespace zor::faulttest
