// Child processes for tests: a child with its standard descriptors on pipes,
// fed and drained with a deadline, and what every runner of a child shares
// (reading what a descriptor shows, starting a program, waiting for a child
// to end or to wait for input, a terminal's screen as text). The
// runners of programs, of code in a child and of sessions on a terminal are
// built on these, so that no test can hang on a child.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/console.hpp"

namespace zor::support {

// What a child wrote and how it ended.
struct ProgramRun {
    int exitCode = -1;      // -1: killed (deadline) or ended by a signal
    std::string out;        // standard output
    std::string err;        // standard error
    bool timedOut = false;
};

// Appends whatever fd shows within ms to text; false at end of file or error.
inline bool readSome(int fd, std::string& text, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    text.append(buf, static_cast<std::size_t>(n));
    return true;
}

// Waits for the child to end, killed first when `kill`; its wait status.
inline int reap(pid_t pid, bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

// The exit code of a wait status, or -1 for a child ended by a signal.
inline int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Waits (up to 5 s) until the process sleeps, that is waits for something
// (input, as a rule); false when it never did.
inline bool waitSleeping(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    for (int i = 0; i < 5000; ++i) {
        std::string stat;
        if (std::FILE* f = std::fopen(path.c_str(), "r")) {
            char buf[512];
            const std::size_t n = std::fread(buf, 1, sizeof buf, f);
            std::fclose(f);
            stat.assign(buf, n);
        }
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S') return true;
        ::usleep(1000);
    }
    return false;
}

// In the child: enters `dir` (when not empty; exit 126 when it cannot) and
// runs the program at `path` with the whole argument vector (argv[0]
// first). Returns only when the program could not be started.
inline void execIn(const std::string& dir, const std::string& path, std::vector<std::string> argv) {
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(path.c_str(), args.data());
}

// In the child: runs body, whose result is the exit code (98 when it
// throws), writes out what the standard streams and the console hold, and
// ends the child.
[[noreturn]] inline void exitWith(const std::function<int()>& body) {
    int code = 99;
    try {
        code = body();
    } catch (...) {
        code = 98;
    }
    std::fflush(nullptr);
    platform::out().flush();
    ::_exit(code);
}

// A terminal's screen as text: its carriage returns before line feeds dropped.
inline std::string withoutCarriageReturns(const std::string& screen) {
    std::string plain;
    for (std::size_t i = 0; i < screen.size(); ++i)
        if (!(screen[i] == '\r' && i + 1 < screen.size() && screen[i + 1] == '\n')) plain += screen[i];
    return plain;
}

namespace child_detail {

// Feeds input to fd `in` and drains `out` and `err` until both close or the
// deadline passes.
inline void pump(int in, int out, int err, const std::string& input, ProgramRun& r, int seconds) {
    std::size_t written = 0;
    if (input.empty()) {
        ::close(in);
        in = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        if (std::chrono::steady_clock::now() >= deadline) {
            r.timedOut = true;
            break;
        }
        pollfd fds[3] = {{out, static_cast<short>(outOpen ? POLLIN : 0), 0},
                         {err, static_cast<short>(errOpen ? POLLIN : 0), 0},
                         {in, POLLOUT, 0}};
        ::poll(fds, in >= 0 ? 3 : 2, 50);
        char buf[4096];
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = ::read(out, buf, sizeof buf);
            if (n > 0) r.out.append(buf, static_cast<std::size_t>(n));
            else outOpen = false;
        }
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = ::read(err, buf, sizeof buf);
            if (n > 0) r.err.append(buf, static_cast<std::size_t>(n));
            else errOpen = false;
        }
        if (in >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = ::write(in, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == input.size()) {
                ::close(in);
                in = -1;
            }
        }
    }
    if (in >= 0) ::close(in);
}

}  // namespace child_detail

// Where a piped child's standard error goes.
enum class ErrTo { Own, Out };

// Forks with the three standard descriptors on pipes (standard error on
// standard output's pipe with ErrTo::Out, so that the two keep their order);
// the child runs body, which should not return (the child then exits 127).
// `input` goes to standard input, which is closed after it; what the child
// writes is collected until it closes its side or `seconds` pass, and then
// the child is waited for (killed at the deadline).
inline ProgramRun forkWithPipes(const std::function<void()>& body, const std::string& input, int seconds,
                                ErrTo errTo = ErrTo::Own) {
    std::fflush(nullptr);
    int inP[2], outP[2], errP[2];
    if (::pipe(inP) != 0 || ::pipe(outP) != 0 || ::pipe(errP) != 0) return {};
    ::signal(SIGPIPE, SIG_IGN);  // a child that ends before its input is all written must not end the test
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(inP[0], 0);
        ::dup2(outP[1], 1);
        ::dup2(errTo == ErrTo::Out ? outP[1] : errP[1], 2);
        for (int fd : {inP[0], inP[1], outP[0], outP[1], errP[0], errP[1]}) ::close(fd);
        body();
        ::_exit(127);
    }
    ::close(inP[0]);
    ::close(outP[1]);
    ::close(errP[1]);
    ProgramRun r;
    child_detail::pump(inP[1], outP[0], errP[0], input, r, seconds);
    ::close(outP[0]);
    ::close(errP[0]);
    r.exitCode = exitCodeOf(reap(pid, r.timedOut));
    return r;
}

}  // namespace zor::support
