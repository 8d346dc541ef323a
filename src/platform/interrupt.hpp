// CTRL-C as an event of the one thread of control. The signal handler only
// records the press; computations notice it at poll points, where it surfaces
// as UserInterrupt.
#pragma once

#include <atomic>
#include <cstdint>

namespace zor::platform {

// Deliberately not derived from std::exception: no generic handler may
// swallow a user interrupt by accident.
struct UserInterrupt {};

namespace detail {
extern std::atomic<std::uint32_t> pendingPresses;
extern std::uint64_t pollCountdown;  // 0: no injected interrupt
extern std::uint64_t pollCount;      // polls made so far (tests and benchmarks read it)
[[noreturn]] void raiseFromPoll();
bool takePress();
}  // namespace detail

// Installs the SIGINT handler and its self-pipe; idempotent.
void installInterruptHandler();

// Read end of the self-pipe, readable while a press is recorded, so that a
// blocked read can wait on standard input and on CTRL-C together (-1 before
// installInterruptHandler).
int interruptWakeFd();

// Consumes one recorded press, if any, and reports whether there was one.
bool consumePress();

// Drops every recorded press and any injected interrupt.
void clearInterrupts();

// A poll point: throws UserInterrupt when a press is recorded (consuming it)
// or when an injected interrupt falls due.
inline void poll() {
    ++detail::pollCount;
    if (detail::pollCountdown != 0 && --detail::pollCountdown == 0) detail::raiseFromPoll();
    if (detail::pendingPresses.load(std::memory_order_relaxed) != 0 && detail::takePress())
        detail::raiseFromPoll();
}

// Test hook: the k-th poll from now throws UserInterrupt (k = 0 turns it off).
void throwAtPoll(std::uint64_t k);

// Records a press as the signal handler would (tests; also the handler itself).
void recordPress();

inline std::uint64_t pollsSoFar() { return detail::pollCount; }

}  // namespace zor::platform
