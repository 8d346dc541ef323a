// Runs a program on a pseudo-terminal and drives it like a user: wait for a
// text, type, press CTRL-C or CTRL-D, check the terminal's mode. Every wait
// has a deadline; the program is killed at the end if it is still running.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/child_process.hpp"
#include "support/occurrences.hpp"

namespace zor::testing {

class PtyProgram {
public:
    // inChild, when given, runs in the child just before the program starts
    // (for limits and signal dispositions that the program inherits).
    PtyProgram(const std::string& path, const std::vector<std::string>& args, const std::string& dir,
               const std::string& argv0, const std::function<void()>& inChild = nullptr) {
        std::vector<std::string> all{argv0};
        all.insert(all.end(), args.begin(), args.end());
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            if (inChild) inChild();
            support::execIn(dir, path, std::move(all));
            ::_exit(127);
        }
        if (master_ >= 0) ::tcgetattr(master_, &initial_);
    }
    ~PtyProgram() {
        if (pid_ > 0 && !ended_) support::reap(pid_, true);
        if (master_ >= 0) ::close(master_);
    }
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }
    pid_t pid() const { return pid_; }
    // Where the screen text first shows `text`, or npos.
    std::size_t find(const std::string& text) const { return screen_.find(text); }

    // Waits until the screen shows `text` once more than at the last wait
    // for the same text (counting from the start).
    bool waitFor(const std::string& text, int seconds = 15) {
        std::size_t want = ++waits_[text];
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (support::occurrences(screen_, text) < want) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (!readSome(20)) return support::occurrences(screen_, text) >= want;
        }
        return true;
    }
    void type(const std::string& keys) const { [[maybe_unused]] ssize_t n = ::write(master_, keys.data(), keys.size()); }
    void ctrlC() const { type("\x03"); }
    void ctrlD() const { type("\x04"); }

    // The terminal's local flags as the program left them (shared by both sides).
    tcflag_t localFlags() const {
        termios t{};
        ::tcgetattr(master_, &t);
        return t.c_lflag;
    }
    tcflag_t initialFlags() const { return initial_.c_lflag; }
    // Waits (up to a few seconds) until the local flags, masked, equal want.
    bool waitFlags(tcflag_t mask, tcflag_t want) {
        for (int i = 0; i < 3000; ++i) {
            if ((localFlags() & mask) == want) return true;
            readSome(1);
        }
        return false;
    }

    // Waits for the program to end; its exit code, or -1 (signal, deadline).
    int wait(int seconds = 15) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        for (;;) {
            readSome(10);
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                status = support::reap(pid_, true);
                break;
            }
        }
        ended_ = true;
        while (readSome(10)) {
        }
        return support::exitCodeOf(status);
    }

    // What the terminal showed, with its carriage returns before line feeds dropped.
    std::string screen() const { return support::withoutCarriageReturns(screen_); }

private:
    bool readSome(int ms) { return support::readSome(master_, screen_, ms); }

    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;
    termios initial_{};
    std::string screen_;
    std::map<std::string, std::size_t> waits_;
};

}  // namespace zor::testing
