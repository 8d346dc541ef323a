// Helpers for tests that run code in a forked child: a plain child whose
// standard output goes to a pipe, and a child on a pseudo-terminal that the
// test drives from the master side. Every wait has a deadline, and the child
// has an alarm, so that no test can hang.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "platform/console.hpp"
#include "platform/interrupt.hpp"

namespace zor::platform::testing {

// Appends whatever is readable on fd within timeoutMs to text; false at end
// of file or error.
inline bool readSome(int fd, std::string& text, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[1024];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<std::size_t>(n));
    return true;
}

inline int waitChild(pid_t pid, bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

// Runs body in a child with standard output (and standard error) on a pipe;
// returns what it wrote. body returns the child's exit code.
struct ChildResult {
    int exitCode = -1;
    std::string output;
};
inline ChildResult runChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[1]);
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(fds[1]);
    ChildResult r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && readSome(fds[0], r.output, 100)) {
    }
    ::close(fds[0]);
    int status = waitChild(pid, std::chrono::steady_clock::now() >= deadline);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A child on a pseudo-terminal. The child reports over a pipe of its own
// (report()), so that everything on the master side is what the terminal
// itself shows: echoes and the child's output.
class PtyChild {
public:
    explicit PtyChild(const std::function<void(PtyChild&)>& body) {
        std::fflush(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::alarm(20);
            ::signal(SIGHUP, SIG_IGN);  // closing the master must not kill the child
            ::close(fds[0]);
            reportFd_ = fds[1];
            resetInputBuffer();
            installInterruptHandler();
            clearInterrupts();
            try {
                body(*this);
            } catch (...) {
                report("UNCAUGHT\n");
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        reportFd_ = fds[0];
        if (pid_ > 0) slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~PtyChild() {
        if (pid_ > 0 && !exited_) waitChild(pid_, true);
        closeMaster();
        if (slave_ >= 0) ::close(slave_);
        if (reportFd_ >= 0) ::close(reportFd_);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0 && slave_ >= 0; }

    // Child side.
    void report(const std::string& text) const {
        [[maybe_unused]] ssize_t r = ::write(reportFd_, text.data(), text.size());
    }

    // Parent side.
    void send(const std::string& keys) const {
        [[maybe_unused]] ssize_t r = ::write(master_, keys.data(), keys.size());
    }
    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    // Waits until the reports hold marker; meanwhile collects the screen.
    bool waitReport(const std::string& marker) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reports_.find(marker) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (master_ >= 0) readSome(master_, screen_, 5);
            if (!readSome(reportFd_, reports_, 5)) return reports_.find(marker) != std::string::npos;
        }
        if (master_ >= 0) readSome(master_, screen_, 50);
        return true;
    }
    // Waits until the terminal's local mode flags, masked, equal want.
    bool waitMode(tcflag_t mask, tcflag_t want) const {
        for (int i = 0; i < 5000; ++i) {
            termios t{};
            if (::tcgetattr(slave_, &t) == 0 && (t.c_lflag & mask) == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    tcflag_t localFlags() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t.c_lflag;
    }
    // Waits until the child sleeps (blocked in a wait, not running).
    bool waitSleeping() const {
        std::string path = "/proc/" + std::to_string(pid_) + "/stat";
        for (int i = 0; i < 5000; ++i) {
            std::string stat;
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                char buf[512];
                size_t n = std::fread(buf, 1, sizeof buf, f);
                std::fclose(f);
                stat.assign(buf, n);
            }
            std::size_t close = stat.rfind(')');
            if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S') return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void signalChild(int sig) const { ::kill(pid_, sig); }
    // Waits (at most 10 seconds) until the child has ended; its wait status,
    // or nothing when it is still running.
    std::optional<int> waitExit() {
        for (int i = 0; i < 10000; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return status;
            }
            if (master_ >= 0) readSome(master_, screen_, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }
    const std::string& reports() const { return reports_; }
    const std::string& screen() const { return screen_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int master_ = -1;
    int slave_ = -1;
    int reportFd_ = -1;
    std::string reports_;
    std::string screen_;
};

}  // namespace zor::platform::testing
