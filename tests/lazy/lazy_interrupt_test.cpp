// Every lazy building block, interrupted at every poll point (and then once
// more at every later poll point), resumes to exactly the uninterrupted result
// without producing anything twice.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lazy/interrupt_harness.hpp"
#include "lazy/lazy.hpp"

namespace zor {
namespace {

using lazytest::interruptEverywhere;
using lazytest::Log;
using lazytest::Scenario;
using lazytest::work;
using Ints = std::vector<int>;
using LogP = std::shared_ptr<Log>;

// key("u", 3) is "u3". Tags differ within a scenario so that a logged key names one piece of work.
std::string key(const std::string& tag, int i) { return tag + std::to_string(i); }

// from, from+1, ..., to-1 through lunfold; every step (the end included) logs.
List<int> range(LogP log, std::string tag, int from, int to) {
    // The state is the next value to yield. The step holds the log by shared pointer, so
    // unproduced cells can still log after range has returned.
    return lunfold<int>(from, [log, tag, to](int s) -> std::optional<std::pair<int, int>> {
        work(*log, key(tag, s), 1);
        // With from == to the list is empty yet still logs one step.
        if (s >= to) return std::nullopt;
        return std::make_pair(s, s + 1);
    });
}

// A hand-written generator: i*i for i in [i, n), polling before and inside.
List<int> squares(LogP log, int i, int n) {
    // The recursive call below only makes a pending cell, so nothing runs ahead of demand. The end
    // test is i == n, so i must not start beyond n.
    return List<int>::lazy([log, i, n]() -> Step<int> {
        // An interrupt here comes before this cell has logged anything, so its retry starts clean.
        platform::poll();
        if (i == n) {
            work(*log, "sq-end", 1);
            return Step<int>::nil();
        }
        work(*log, key("sq", i));
        return Step<int>::of(i * i, squares(log, i + 1, n));
    });
}

// The closure's copy of l shares its cells, so calling it again after an interrupt picks up what
// was already produced. take() walks to the end, so l must be finite.
Scenario<Ints> listOf(LogP log, List<int> l) {
    return {log, [l] { return l.take(); }};
}

TEST(LazyInterrupt, LazyValuesNested) {
    // The factory makes a new log and new cells on each call, so no run sees cells produced by
    // another.
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        Lazy<int> a([log] {
            work(*log, "a", 3);
            return 7;
        });
        // If b is interrupted after a.get() has succeeded, its retry reads the stored 7 and must
        // not log "a" again.
        Lazy<int> b([log, a] {
            platform::poll();
            int v = a.get();
            work(*log, "b", 2);
            return v * 6;
        });
        // Braced initialisers run left to right: the first b.get() forces a from inside b, and the
        // other two reads find stored values, giving 42, 7, 42.
        return Scenario<Ints>{log, [a, b] { return Ints{b.get(), a.get(), b.get()}; }};
    });
}

TEST(LazyInterrupt, HandWrittenCellsBehindConsAndPrepend) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        // The first three cells, -2, -1 and 100, exist already and log nothing; the squares 0, 1,
        // 4, ..., 49 follow.
        return listOf(log, List<int>::prepend({-2, -1}, List<int>::cons(100, squares(log, 0, 8))));
    });
}

TEST(LazyInterrupt, Unfold) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        return listOf(log, range(log, "u", 0, 10));
    });
}

TEST(LazyInterrupt, Map) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        return listOf(log, lmap(range(log, "u", 0, 10), [log](int x) {
                          work(*log, key("f", x));
                          return x * 10;
                      }));
    });
}

TEST(LazyInterrupt, FilterWithLongRejectedRuns) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        // Only 6 and 13 pass. Reaching 6 takes six rejections inside one cell's production, so an
        // interrupt midway must not test the earlier values again.
        return listOf(log, lfilter(range(log, "u", 0, 20), [log](int x) {
                          work(*log, key("p", x));
                          return x % 7 == 6;
                      }));
    });
}

TEST(LazyInterrupt, Append) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        List<int> ab = lappend(range(log, "a", 0, 4), range(log, "b", 10, 13));
        // Empty lists stand at both outer ends; the result is 0 to 3, 10 to 12, then 20 and 21.
        return listOf(log, lappend(lappend(List<int>(), ab), lappend(range(log, "c", 20, 22), List<int>())));
    });
}

TEST(LazyInterrupt, ConcatWithEmptyInnerLists) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        // Inner list i holds i % 3 elements: runs of empty lists in between.
        List<List<int>> xss =
            lunfold<List<int>>(0, [log](int i) -> std::optional<std::pair<List<int>, int>> {
                work(*log, key("o", i), 1);
                if (i >= 9) return std::nullopt;
                // For i = 5 this gives 500, 501 and logs i5_500 to i5_502, but only when the
                // concatenation walks it.
                return std::make_pair(range(log, key("i", i) + "_", 100 * i, 100 * i + i % 3),
                                      i + 1);
            });
        return listOf(log, lconcat(xss));
    });
}

TEST(LazyInterrupt, ConcatMapOfFiltersOfMaps) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        List<int> xs = range(log, "x", 0, 6);
        return listOf(log, lconcatMap(xs, [log](int x) {
                          work(*log, key("cm", x), 1);
                          // Each x keeps to its own block of ten, so keys stay distinct. For x =
                          // 4, 40 to 43 map to 41 to 44, and the filter keeps 42 and 44.
                          List<int> ys = range(log, "y", 10 * x, 10 * x + x);
                          List<int> mapped = lmap(ys, [log](int y) {
                              work(*log, key("g", y), 1);
                              return y + 1;
                          });
                          return lfilter(mapped, [log](int y) {
                              work(*log, key("p", y), 1);
                              return y % 2 == 0;
                          });
                      }));
    });
}

TEST(LazyInterrupt, DelayedListIsComputedOnce) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        // An interrupt at "u0" comes after this function has returned, so the list it gave must be
        // kept or "delay" would be logged twice.
        return listOf(log, List<int>::delay([log] {
                          work(*log, "delay");
                          return lmap(range(log, "u", 0, 5), [log](int x) {
                              work(*log, key("f", x), 1);
                              return -x;
                          });
                      }));
    });
}

TEST(LazyInterrupt, LazyValueOverAList) {
    interruptEverywhere<Ints>([] {
        auto log = std::make_shared<Log>();
        List<int> evens = lfilter(range(log, "u", 0, 12), [log](int x) {
            work(*log, key("p", x), 1);
            return x % 2 == 0;
        });
        // The local s restarts at 0 on a retry, while cells of evens already walked are read back
        // without logging.
        Lazy<int> sum([log, evens] {
            int s = 0;
            for (int x : evens) s += x;
            work(*log, "sum", 1);
            return s;
        });
        // sum.get() walks evens to its end, so the loop after it only reads stored cells: 30, then
        // 0, 2, ..., 10.
        return Scenario<Ints>{log, [sum, evens] {
                                  Ints r{sum.get()};
                                  for (int x : evens) r.push_back(x);
                                  return r;
                              }};
    });
}

}  // namespace
}  // namespace zor
