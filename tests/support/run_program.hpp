// Runs a program (or a piece of code in a forked child) with a scripted
// standard input over a pipe and collects what it writes, with a deadline:
// no test can hang on a program that waits for more input.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/console.hpp"

namespace zor::testing {

struct ProgramRun {
    int exitCode = -1;      // -1: killed (deadline) or ended by a signal
    std::string out;        // standard output
    std::string err;        // standard error
    bool timedOut = false;
};

namespace run_detail {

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

inline int finish(pid_t pid, bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Forks with the three standard descriptors on pipes; the child runs body.
inline ProgramRun forkWithPipes(const std::function<void()>& body, const std::string& input, int seconds) {
    std::fflush(nullptr);
    int inP[2], outP[2], errP[2];
    if (::pipe(inP) != 0 || ::pipe(outP) != 0 || ::pipe(errP) != 0) return {};
    ::signal(SIGPIPE, SIG_IGN);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(inP[0], 0);
        ::dup2(outP[1], 1);
        ::dup2(errP[1], 2);
        for (int fd : {inP[0], inP[1], outP[0], outP[1], errP[0], errP[1]}) ::close(fd);
        body();
        ::_exit(127);
    }
    ::close(inP[0]);
    ::close(outP[1]);
    ::close(errP[1]);
    ProgramRun r;
    pump(inP[1], outP[0], errP[0], input, r, seconds);
    ::close(outP[0]);
    ::close(errP[0]);
    r.exitCode = finish(pid, r.timedOut);
    return r;
}

// In the child: enters `dir` (when not empty) and runs the program there.
inline void execIn(const std::string& dir, const std::string& path, const std::vector<std::string>& args,
                   const std::string& argv0) {
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<std::string> all;
    all.push_back(argv0.empty() ? path.substr(path.find_last_of('/') + 1) : argv0);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
}

}  // namespace run_detail

// Runs the program at `path` with the arguments (argv[0] is the path's last
// component unless argv0 is given), in the working directory `dir` when not
// empty, with `input` on standard input (closed after it). inChild, when
// given, runs in the child just before the program starts (for limits and
// signal dispositions that the program inherits).
inline ProgramRun runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                             const std::string& dir = "", int seconds = 30, const std::string& argv0 = "",
                             const std::function<void()>& inChild = nullptr) {
    return run_detail::forkWithPipes(
        [&] {
            if (inChild) inChild();
            run_detail::execIn(dir, path, args, argv0);
        },
        input, seconds);
}

// As runProgram, with the program's main stack limited to `stackBytes` (the
// stack size limit, which the program inherits), so that a test can show
// that a run's stack use does not grow with its input: a program that
// recursed per element would die of a segmentation fault.
inline ProgramRun runProgramOnSmallStack(std::size_t stackBytes, const std::string& path,
                                         const std::vector<std::string>& args, const std::string& input,
                                         const std::string& dir, int seconds, const std::string& argv0) {
    return runProgram(path, args, input, dir, seconds, argv0, [stackBytes] {
        const rlimit limit{stackBytes, stackBytes};
        if (::setrlimit(RLIMIT_STACK, &limit) != 0) ::_exit(125);
    });
}

// Runs body in a forked child whose standard input is `input` over a pipe;
// body's result is the exit code. Standard output and error are collected.
inline ProgramRun runWithInput(const std::function<int()>& body, const std::string& input, int seconds = 20) {
    return run_detail::forkWithPipes(
        [&] {
            ::alarm(static_cast<unsigned>(seconds));
            platform::resetInputBuffer();
            int code = 99;
            try {
                code = body();
            } catch (...) {
                code = 98;
            }
            std::fflush(nullptr);
            platform::out().flush();
            ::_exit(code);
        },
        input, seconds + 2);
}

}  // namespace zor::testing
