// Helpers for tests that run code in a forked child: a plain child whose
// standard output goes to a pipe, and a child on a pseudo-terminal that the
// test drives from the master side (both on support/child_process.hpp).
// Every wait has a deadline, and the child has an alarm, so that no test can
// hang.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <pty.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "support/child_process.hpp"

namespace zor::platform::testing {

// Runs body in a child with standard output and standard error on one pipe
// (standard input: an empty pipe); returns what it wrote. body returns the
// child's exit code.
struct ChildResult {
    int exitCode = -1;
    std::string output;
};
inline ChildResult runChild(const std::function<int()>& body) {
    support::ProgramRun r = support::forkWithPipes(
        [&] {
            ::alarm(20);
            support::exitWith(body);
        },
        "", 20, support::ErrTo::Out);
    return ChildResult{r.exitCode, std::move(r.out)};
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
        if (pid_ > 0 && !exited_) support::reap(pid_, true);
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
            if (master_ >= 0) support::readSome(master_, screen_, 5);
            if (!support::readSome(reportFd_, reports_, 5)) return reports_.find(marker) != std::string::npos;
        }
        if (master_ >= 0) support::readSome(master_, screen_, 50);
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
    bool waitSleeping() const { return support::waitSleeping(pid_); }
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
            if (master_ >= 0) support::readSome(master_, screen_, 0);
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
