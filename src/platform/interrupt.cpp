#include "platform/interrupt.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zor::platform {

namespace detail {
std::atomic<std::uint32_t> pendingPresses{0};
std::uint64_t pollCountdown = 0;
std::uint64_t pollCount = 0;

namespace {
int wakeRead = -1;
int wakeWrite = -1;

void drainOnePipeByte() {
    if (wakeRead < 0) return;
    char b;
    while (::read(wakeRead, &b, 1) < 0 && errno == EINTR) {
    }
}

extern "C" void onSigint(int) {
    int saved = errno;
    recordPress();
    errno = saved;
}
}  // namespace

[[noreturn]] void raiseFromPoll() { throw UserInterrupt{}; }

bool takePress() {
    std::uint32_t n = pendingPresses.load(std::memory_order_relaxed);
    while (n != 0) {
        if (pendingPresses.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) {
            drainOnePipeByte();
            return true;
        }
    }
    return false;
}
}  // namespace detail

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void recordPress() {
    detail::pendingPresses.fetch_add(1, std::memory_order_acq_rel);
    if (detail::wakeWrite >= 0) {
        char b = 'i';
        // Async-signal-safe; a full pipe only means a wake-up is already pending.
        [[maybe_unused]] ssize_t r = ::write(detail::wakeWrite, &b, 1);
    }
}

void installInterruptHandler() {
    if (detail::wakeRead >= 0) return;
    int fds[2];
    if (::pipe(fds) == 0) {
        for (int fd : fds) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        detail::wakeRead = fds[0];
        detail::wakeWrite = fds[1];
        // Presses recorded before the pipe existed get their wake-up bytes.
        char b = 'i';
        for (std::uint32_t n = detail::pendingPresses.load(); n != 0; --n)
            if (::write(detail::wakeWrite, &b, 1) != 1) break;
    }
    struct sigaction sa {};
    sa.sa_handler = detail::onSigint;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART keeps a press from failing a write in progress (which would
    // put the output stream into its error state for good). Waits for input
    // still notice the press: they wait in poll(2), which a signal always
    // interrupts, and the self-pipe wakes them besides.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
}

int interruptWakeFd() { return detail::wakeRead; }

bool consumePress() { return detail::takePress(); }

void clearInterrupts() {
    while (detail::takePress()) {
    }
    detail::pollCountdown = 0;
}

void throwAtPoll(std::uint64_t k) { detail::pollCountdown = k; }

}  // namespace zor::platform
