#include "platform/console.hpp"

#include "platform/interrupt.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zor::platform {

namespace {

// Everything read from file descriptor 0 lands here first; line reads and
// key reads both take from it, so nothing typed ahead or piped in is lost
// when the program switches between them.
std::string inputBuffer;
std::size_t inputPos = 0;
// Once the input has ended, it stays ended: a terminal would otherwise wait
// again after CTRL-D, and a caller retrying after the end would never stop.
bool inputEnded = false;

// Reads once more from standard input into the buffer, waiting on standard
// input and the interrupt pipe together. Returns false at end of input (a
// read error, a hang-up or a closed descriptor count as end too: retrying
// them would never end).
bool fillBuffer() {
    if (inputEnded) return false;
    for (;;) {
        if (consumePress()) throw UserInterrupt{};
        pollfd fds[2] = {{0, POLLIN, 0}, {interruptWakeFd(), POLLIN, 0}};
        nfds_t count = fds[1].fd >= 0 ? 2 : 1;
        int ready = ::poll(fds, count, -1);
        if (ready < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;  // a press is noticed at the top
            inputEnded = true;
            return false;
        }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            if (consumePress()) throw UserInterrupt{};
            // A wake-up byte without a recorded press carries nothing; drop it
            // so that it cannot wake every later wait.
            char b;
            [[maybe_unused]] ssize_t r = ::read(fds[1].fd, &b, 1);
        }
        if (fds[0].revents == 0) continue;
        char chunk[4096];
        inputBuffer.erase(0, inputPos);  // keeps the buffer as small as the unread input
        inputPos = 0;
        // Room first: once read, the bytes are gone from standard input, and
        // a buffer that could not take them would lose them.
        inputBuffer.reserve(inputBuffer.size() + sizeof chunk);
        ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n > 0) {
            inputBuffer.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        inputEnded = true;
        return false;
    }
}

// The terminal mode to restore, kept also for the exit and signal handlers,
// so that a program ending in the middle of a key read leaves the terminal as
// it was. `active` is what a signal handler looks at: it is set only once
// `mode` is complete.
struct SavedMode {
    volatile std::sig_atomic_t active = 0;
    termios mode{};
};
SavedMode savedMode;

// Async-signal-safe: tcsetattr and errno only.
void restoreMode() {
    if (!savedMode.active) return;
    const int saved = errno;
    while (::tcsetattr(0, TCSANOW, &savedMode.mode) != 0 && errno == EINTR) {
    }
    savedMode.active = 0;
    errno = saved;
}

extern "C" void restoreModeAtExit() { restoreMode(); }

// The signals that end the program by default and that a user or a session
// sends to a program in a key read: the terminal mode is restored, then the
// signal ends the program as it would have (the default action, re-raised).
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreModeOnSignal(int sig) {
    restoreMode();
    // SA_RESETHAND put the default action back on entry; the signal stays
    // blocked until the handler returns, and then ends the program.
    ::raise(sig);
}

// Installs the handler for each ending signal whose action is still the
// default one: a signal the program's caller ignores (a SIGHUP under nohup)
// stays ignored, and a handler someone else installed stays in place.
void catchEndingSignals() {
    for (int sig : kEndingSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction sa {};
        sa.sa_handler = restoreModeOnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

// Non-canonical mode without echo for the lifetime of the guard; signals stay
// on, so CTRL-C still arrives as an interrupt.
class KeyMode {
public:
    KeyMode() {
        termios mode{};
        if (::tcgetattr(0, &mode) != 0) return;
        static bool exitHandlerInstalled = false;
        if (!exitHandlerInstalled) {
            std::atexit(restoreModeAtExit);
            exitHandlerInstalled = true;
        }
        // Every time: a handler reset by an earlier signal's delivery, or a
        // disposition changed since, is looked at afresh.
        catchEndingSignals();
        savedMode.mode = mode;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        savedMode.active = 1;
        mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        mode.c_lflag |= ISIG;
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        while (::tcsetattr(0, TCSANOW, &mode) != 0 && errno == EINTR) {
        }
    }
    ~KeyMode() { restoreMode(); }
    KeyMode(const KeyMode&) = delete;
    KeyMode& operator=(const KeyMode&) = delete;
};

}  // namespace

std::ostream& out() { return std::cout; }

void warn(const std::string& line) {
    out().flush();
    std::cerr << line << '\n';
    std::cerr.flush();
}

std::string readLine() {
    out().flush();
    std::size_t scanned = 0;  // unread bytes already known to hold no line feed
    for (;;) {
        std::size_t lf = inputBuffer.find('\n', inputPos + scanned);
        if (lf != std::string::npos) {
            std::size_t end = lf;
            if (end > inputPos && inputBuffer[end - 1] == '\r') --end;
            std::string line = inputBuffer.substr(inputPos, end - inputPos);
            inputPos = lf + 1;
            return line;
        }
        scanned = inputBuffer.size() - inputPos;
        if (!fillBuffer()) {
            if (scanned == 0) throw EndOfInput{};
            std::string line = inputBuffer.substr(inputPos);
            inputPos = inputBuffer.size();
            return line;
        }
    }
}

char readKey() {
    out().flush();
    if (inputPos == inputBuffer.size()) {
        if (::isatty(0)) {
            KeyMode mode;
            if (!fillBuffer()) throw EndOfInput{};
        } else if (!fillBuffer()) {
            throw EndOfInput{};
        }
    }
    return inputBuffer[inputPos++];
}

bool stdoutIsTerminal() { return ::isatty(1) != 0; }

void clearScreen() {
    if (!stdoutIsTerminal()) return;
    out() << "\x1b[H\x1b[2J";
    out().flush();
}

void resetInputBuffer() {
    inputBuffer.clear();
    inputPos = 0;
    inputEnded = false;
}

}  // namespace zor::platform
