// Runs the navigator over a given tree and configuration with a scripted key
// sequence and captures everything it writes.
//
//   NavSetup setup = deliveredSetup({Options::Disabled, Options::Windows});
//   NavRun run = runPiped(setup, "66428q");          // keys over a pipe (a file)
//   run.output   // standard output and standard error as a screen shows them
//   run.errors   // standard error alone
//   run.result   // the NavResult, when the navigation returned
//   run.error    // the message of an internal error that ended it
//   run.ioError  // the text of an input/output error that left the navigator
//   run.endOfInput, run.interruptEscaped
//
// CTRL-C at the k-th poll: runPiped(setup, keys, PollAt::fromStart(k)) arms
// the platform's poll hook so that the k-th poll of the run throws the user
// interrupt; PollAt::afterKeys(prefix, k) counts from the moment the keys of
// `prefix` (a leading part of keys) have been used and the navigation waits
// for the next one. pollsAfter(setup, keys) counts the polls an
// uninterrupted run makes until its keys run out.
//
// Over a pseudo-terminal: runPty(setup, {PtyStep::keys("6"), PtyStep::waitFor("Next? "),
// PtyStep::ctrlC(), ...}) runs the navigation in a child on a terminal and
// returns what the terminal showed; a deadline bounds every wait.
//
// Every run builds a fresh tree with setup.trees(), so runs do not share
// what an earlier run produced. NavViewsGuard replaces dispatch entries for
// the length of a scope.
#pragma once

#include <cstdint>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <map>
#include <pty.h>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "navigate/nav.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"
#include "support/occurrences.hpp"
#include "support/scripted_console.hpp"
#include "support/small_stack.hpp"

namespace zor::navtest {

struct NavSetup {
    std::function<Plants()> trees;  // a fresh tree list per run
    std::set<Options> options;
    bool reqValid = true;
    std::shared_ptr<const HP> hp;
    Symtree symtab;
    Courses rulePriors;
    When start{"s1", 2019};
    std::string confText = "configuration: by hand";
    PrintFileState printFile = PrintUnopened{"trevanic"};
    std::size_t stackBytes = 0;  // run on a thread with this stack (0: the caller's)
    std::function<void(NavState&)> adjust;  // changes the first state before the run
};

inline IsSet isSetOf(std::set<Options> opts) {
    return [opts = std::move(opts)](Options o) { return opts.count(o) != 0; };
}

inline std::shared_ptr<const NavFixed> fixedOf(const NavSetup& s) {
    auto f = std::make_shared<NavFixed>();
    f->hp = s.hp;
    f->symtab = s.symtab;
    f->isSet = isSetOf(s.options);
    f->rulePriors = s.rulePriors;
    f->terms = termsFrom(s.hp->semseq, s.start);
    f->confText = s.confText;
    return f;
}

// The delivered definition's trees for the by-hand configuration (no prior
// study), start 2019 s1: validated, or the second pass's as they come. The
// search lives as long as its trees.
inline Plants deliveredTrees(const IsSet& isSet, bool validated = true) {
    SearchInputs in;
    HP hp = programHP();
    hp.semstart = "s1";
    in.hp = std::make_shared<const HP>(std::move(hp));
    in.symtab = programSymtab();
    Search search(std::move(in));
    Env env = searchEnv(search, isSet);
    const When start{"s1", 2019};
    // The generators take copies of the search's values at their roots.
    Plants trees = secondPassTrees(search, env, start, firstPassTrees(search, env, start));
    return validated ? validTrees(search, env, start, trees) : trees;
}

inline NavSetup deliveredSetup(std::set<Options> options) {
    NavSetup s;
    s.options = options;
    HP hp = programHP();
    hp.semstart = "s1";
    s.hp = std::make_shared<const HP>(std::move(hp));
    s.symtab = programSymtab();
    s.trees = [options]() { return deliveredTrees(isSetOf(options)); };
    return s;
}

// The same navigated without validity testing, over the second pass's trees.
inline NavSetup unvalidatedSetup(std::set<Options> options) {
    NavSetup s = deliveredSetup(options);
    s.reqValid = false;
    s.trees = [options]() { return deliveredTrees(isSetOf(options), false); };
    return s;
}

struct NavRun {
    std::string output;
    std::string errors;
    std::optional<NavResult> result;
    std::string error;    // the internal error's message
    std::string ioError;  // the input/output error's text (a file not written)
    bool endOfInput = false;
    std::optional<PrintFileState> endedWith;  // the print-file state an end of input in a view carried
    bool interruptEscaped = false;  // no handler of the navigator took it
    std::uint64_t polls = 0;
};

// Where an injected CTRL-C lands: the k-th poll (1-based) from the start of
// the navigation, or from the moment the keys of a prefix have been used and
// the navigation waits for the next key.
struct PollAt {
    std::optional<std::string> prefix;
    std::uint64_t k = 0;
    static PollAt fromStart(std::uint64_t k) { return PollAt{std::nullopt, k}; }
    static PollAt afterKeys(std::string prefix, std::uint64_t k) { return PollAt{std::move(prefix), k}; }
};

// Runs f on a thread with the given stack size (or right here for 0).
inline void onStack(std::size_t bytes, const std::function<void()>& f) {
    if (bytes == 0) return f();
    support::runOnSmallStack(bytes, f);
}

// One navigation from a fresh tree; throwAt: the absolute poll countdown.
inline NavRun runOnce(const NavSetup& setup, const std::string& keys, std::uint64_t throwAt) {
    NavRun run;
    {
        support::ScriptedConsole console(keys);
        onStack(setup.stackBytes, [&]() {
            platform::clearInterrupts();
            Plants trees = setup.trees();
            NavState s = navStart(setup.reqValid, fixedOf(setup), trees, printRef(setup.printFile));
            if (setup.adjust) setup.adjust(s);
            const std::uint64_t p0 = platform::pollsSoFar();
            if (throwAt != 0) platform::throwAtPoll(throwAt);
            try {
                run.result = dpx(std::move(s));
            } catch (const NavEndOfInput& e) {
                run.endOfInput = true;
                run.endedWith = e.printFile;
            } catch (const platform::EndOfInput&) {
                run.endOfInput = true;
            } catch (const platform::UserInterrupt&) {
                run.interruptEscaped = true;
            } catch (const ZorError& e) {
                run.error = e.what();
            } catch (const platform::IoError& e) {
                run.ioError = e.what();
            }
            run.polls = platform::pollsSoFar() - p0;
            platform::clearInterrupts();
        });
        run.output = console.output;
        run.errors = console.errors;
    }
    return run;
}

inline NavRun runPiped(const NavSetup& setup, const std::string& keys) { return runOnce(setup, keys, 0); }

// Polls an uninterrupted run makes until its keys run out (or it returns).
inline std::uint64_t pollsAfter(const NavSetup& setup, const std::string& keys) {
    return runOnce(setup, keys, 0).polls;
}

inline NavRun runPiped(const NavSetup& setup, const std::string& keys, const PollAt& at) {
    const std::uint64_t before = at.prefix ? pollsAfter(setup, *at.prefix) : 0;
    return runOnce(setup, keys, before + at.k);
}

// ---- pseudo-terminal ----

struct PtyStep {
    enum class Kind { Keys, WaitFor, CtrlC } kind = Kind::Keys;
    std::string text;
    static PtyStep keys(std::string k) { return PtyStep{Kind::Keys, std::move(k)}; }
    // Waits until the terminal has shown text (counting from the start of
    // the run) one more time than at the last wait for the same text.
    static PtyStep waitFor(std::string t) { return PtyStep{Kind::WaitFor, std::move(t)}; }
    static PtyStep ctrlC() { return PtyStep{Kind::CtrlC, ""}; }
};

struct PtyRun {
    bool ok = false;     // every wait was met before its deadline
    std::string screen;  // what the terminal showed
    std::string report;  // the child's summary: "result <outcome> <level size>", "error <msg>", "end of input", "interrupt escaped"
};

// How a terminal run feeds its keys and reads its screen.
struct PtyMode {
    // Each key goes in once the child waits for it (a key typed while the
    // terminal is still in line mode would be echoed).
    bool waitBeforeKeys = true;
    // Whether the terminal echoes a CTRL-C as "^C" depends on whether the
    // press lands during a key read (no echo) or between two: left out, the
    // screens compare exactly whatever the timing.
    bool dropCtrlCEcho = false;
};

// Runs body in a child on a terminal, with the interrupt handler installed,
// and drives it with the steps, with a deadline on every wait. The body
// returns a one-line summary; an escaping EndOfInput, UserInterrupt or
// ZorError is summarised instead. The summary comes last on the terminal,
// after the marker "\n#summary ", and comes back as `report`.
inline PtyRun runPtyChild(const std::function<std::string()>& body, const std::vector<PtyStep>& steps,
                          PtyMode mode = {}) {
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
        while (support::occurrences(out.screen, text) < want) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (!support::readSome(master, out.screen, 20)) return false;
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
        if (mode.waitBeforeKeys) support::waitSleeping(pid);
        const std::string bytes = st.kind == PtyStep::Kind::CtrlC ? std::string("\x03") : st.text;
        if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) out.ok = false;
    }
    if (!until("#done", 1)) out.ok = false;
    support::reap(pid, true);
    ::close(master);
    out.screen = support::withoutCarriageReturns(out.screen);
    if (mode.dropCtrlCEcho) {
        std::string plain;
        for (std::size_t i = 0; i < out.screen.size(); ++i) {
            if (out.screen[i] == '^' && i + 1 < out.screen.size() && out.screen[i + 1] == 'C') {
                ++i;
                continue;
            }
            plain += out.screen[i];
        }
        out.screen = plain;
    }
    const std::size_t at = out.screen.find("\n#summary ");
    if (at != std::string::npos) {
        const std::size_t from = at + 10;
        out.report = out.screen.substr(from, out.screen.find('\n', from) - from);
        out.screen.resize(at);
    }
    return out;
}

// Runs the navigation in a child on a terminal. throwAtPoll (when not 0)
// arms the poll hook in the child before the first call.
inline PtyRun runPty(const NavSetup& setup, const std::vector<PtyStep>& steps, std::uint64_t throwAtPoll = 0) {
    return runPtyChild(
        [&]() {
            Plants trees = setup.trees();
            NavState s = navStart(setup.reqValid, fixedOf(setup), trees, printRef(setup.printFile));
            if (setup.adjust) setup.adjust(s);
            if (throwAtPoll != 0) platform::throwAtPoll(throwAtPoll);
            NavResult r = dpx(std::move(s));
            const char* names[] = {"Dok", "Dquit", "Dkill"};
            return std::string("result ") + names[static_cast<int>(r.outcome)] + " " +
                   std::to_string(r.level.list().size());
        },
        steps);
}

// Replaces dispatch entries for the length of a scope.
class NavViewsGuard {
public:
    NavViewsGuard() : saved_(navViews()) {}
    ~NavViewsGuard() { navViews() = saved_; }
    NavViewsGuard(const NavViewsGuard&) = delete;
    NavViewsGuard& operator=(const NavViewsGuard&) = delete;
    NavViews& views() { return navViews(); }

private:
    NavViews saved_;
};

}  // namespace zor::navtest
