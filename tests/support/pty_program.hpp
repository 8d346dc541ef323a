// Runs a program on a pseudo-terminal and drives it like a user: wait for a
// text, type, press CTRL-C or CTRL-D, check the terminal's mode. Every wait
// has a deadline; the program is killed at the end if it is still running.
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
            if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
            if (inChild) inChild();
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        if (master_ >= 0) ::tcgetattr(master_, &initial_);
    }
    ~PtyProgram() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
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
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
        }
        ended_ = true;
        while (readSome(10)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What the terminal showed, with its carriage returns before line feeds dropped.
    std::string screen() const {
        std::string plain;
        for (std::size_t i = 0; i < screen_.size(); ++i)
            if (!(screen_[i] == '\r' && i + 1 < screen_.size() && screen_[i + 1] == '\n')) plain += screen_[i];
        return plain;
    }

private:
    bool readSome(int ms) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        char buf[4096];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return false;
        screen_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;
    termios initial_{};
    std::string screen_;
    std::map<std::string, std::size_t> waits_;
};

}  // namespace zor::testing
