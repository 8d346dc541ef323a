// Runs a program (or a piece of code in a forked child) with a scripted
// standard input over a pipe and collects what it writes, with a deadline:
// no test can hang on a program that waits for more input.
#pragma once

#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/console.hpp"
#include "support/child_process.hpp"

namespace zor::testing {

using support::ProgramRun;

namespace run_detail {

// In the child: enters `dir` (when not empty) and runs the program there.
inline void execIn(const std::string& dir, const std::string& path, const std::vector<std::string>& args,
                   const std::string& argv0) {
    std::vector<std::string> all;
    all.push_back(argv0.empty() ? path.substr(path.find_last_of('/') + 1) : argv0);
    all.insert(all.end(), args.begin(), args.end());
    support::execIn(dir, path, std::move(all));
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
    return support::forkWithPipes(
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
    return support::forkWithPipes(
        [&] {
            ::alarm(static_cast<unsigned>(seconds));
            platform::resetInputBuffer();
            support::exitWith(body);
        },
        input, seconds + 2);
}

}  // namespace zor::testing
