// Allocation failure on demand, for the tests that make each allocation of a
// scenario fail in turn and then look at what the failure left behind.
//
// Only a build with TREVANIC_FAULTS defined asks failNow(): the library
// trevanic_faults (the same sources) and the one test binary linked with it,
// whose global operator new asks it too. There the record pool asks it for
// every record (fast path included) and every slab, so a slab is counted
// twice, once by the pool and once by operator new: both count as one
// allocation point each and fail the same way. The delivered program and the
// normal library never include it, so their fast paths carry no check.
//
// A plain global, not per thread: a scenario runs on one thread at a time
// (a thread it starts is joined before the counter is read again).
#pragma once

#include <cstdint>

namespace zor::faults {

struct Counter {
    bool armed = false;         // counting at all
    std::uint64_t seen = 0;     // allocations counted since arm()
    std::uint64_t failAt = 0;   // the one to fail, 1-based (0: none)
    bool andAfter = false;      // every allocation from failAt on fails too
    std::uint64_t failed = 0;   // allocations failed since arm()
};

inline constinit Counter gCounter{};

// Called at the first allocation made to fail since arm(), before it
// throws (a test binary keeps the stack there); may be null.
using FailHook = void (*)() noexcept;
inline constinit FailHook gOnFail = nullptr;

// Counts one allocation; true when the caller is to fail it.
inline bool failNow() noexcept {
    Counter& c = gCounter;
    if (!c.armed) return false;
    ++c.seen;
    if (c.failAt == 0 || c.seen < c.failAt || (c.seen > c.failAt && !c.andAfter)) return false;
    if (++c.failed == 1 && gOnFail) gOnFail();
    return true;
}

// Starts counting from zero: allocation failAt fails (0: none does), and
// with andAfter every one after it as well, as when memory is gone for good.
inline void arm(std::uint64_t failAt, bool andAfter = false) noexcept {
    gCounter = Counter{true, 0, failAt, andAfter, 0};
}

// Stops counting and failing; returns what was counted.
inline Counter disarm() noexcept {
    Counter c = gCounter;
    gCounter.armed = false;
    return c;
}

}  // namespace zor::faults
