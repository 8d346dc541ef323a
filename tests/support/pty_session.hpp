// Runs any piece of the program in a child on a pseudo-terminal, drives it
// with the navigator harness's steps (keys, CTRL-C, waits for text) and
// returns what the terminal showed, with a deadline on every wait. The body
// returns a one-line summary that comes back as `report`.
//
//   PtyRun r = runPtySession([] { ...; return std::string("result Dok"); },
//                            {PtyStep::waitFor("Next? "), PtyStep::ctrlC()});
#pragma once

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "support/nav_harness.hpp"

namespace zor::ptysession {

using navtest::PtyRun;
using navtest::PtyStep;

// The body runs in the child with the interrupt handler installed; an
// escaping UserInterrupt, EndOfInput or ZorError is summarised instead.
inline PtyRun runPtySession(const std::function<std::string()>& body, const std::vector<PtyStep>& steps) {
    PtyRun out;
    std::fflush(nullptr);
    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return out;
    if (pid == 0) {
        ::alarm(30);
        platform::resetInputBuffer();
        platform::installInterruptHandler();
        platform::clearInterrupts();
        std::string summary;
        try {
            summary = body();
        } catch (const platform::EndOfInput&) {
            summary = "end of input";
        } catch (const platform::UserInterrupt&) {
            summary = "interrupt escaped";
        } catch (const ZorError& e) {
            summary = std::string("error ") + e.what();
        }
        platform::out() << "\n#summary " << summary << "\n#done\n";
        platform::out().flush();
        std::cerr.flush();
        ::_exit(0);
    }
    out.ok = true;
    std::map<std::string, std::size_t> seen;
    auto until = [&](const std::string& text, std::size_t want) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (navtest::occurrences(out.screen, text) < want) {
            if (std::chrono::steady_clock::now() >= deadline || !navtest::readFor(master, out.screen, 20)) return false;
        }
        return true;
    };
    for (const PtyStep& st : steps) {
        if (st.kind == PtyStep::Kind::WaitFor) {
            if (!until(st.text, ++seen[st.text])) {
                out.ok = false;
                break;
            }
            continue;
        }
        const std::string bytes = st.kind == PtyStep::Kind::CtrlC ? std::string("\x03") : st.text;
        if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) out.ok = false;
    }
    if (!until("#done", 1)) out.ok = false;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    // The terminal ends lines with a carriage return. Whether it echoes a
    // CTRL-C as "^C" depends on whether the press lands during a key read
    // (no echo) or between two: the echo is left out, so screens compare
    // exactly whatever the timing.
    std::string plain;
    for (std::size_t i = 0; i < out.screen.size(); ++i) {
        if (out.screen[i] == '\r' && i + 1 < out.screen.size() && out.screen[i + 1] == '\n') continue;
        if (out.screen[i] == '^' && i + 1 < out.screen.size() && out.screen[i + 1] == 'C') {
            ++i;
            continue;
        }
        plain += out.screen[i];
    }
    out.screen = plain;
    const std::size_t at = out.screen.find("\n#summary ");
    if (at != std::string::npos) {
        const std::size_t from = at + 10;
        out.report = out.screen.substr(from, out.screen.find('\n', from) - from);
        out.screen.resize(at);
    }
    return out;
}

}  // namespace zor::ptysession
