// How long a student waits for the searches the program starts:
//   Keys        the delivered program on a pseudo-terminal (basic mode, -c,
//               answers typed ahead), keys typed one at a time: the answer
//               time of every key (from the key to the next navigation
//               prompt), for three sessions that used to wait for minutes and
//               for random sessions of 300 keys from 2 4 6 8 5 7 9 x after
//               random answers to the four pre-university questions;
//   Answer      configurations that used to search long, built as the main
//               loop builds them (start 2019 s1): the time until the first
//               valid root, or until every root has answered that it holds
//               none, with the nodes walked and the states answered from
//               what the search remembers; a search still running after a
//               deadline is stopped by a CTRL-C and reported as such;
//   Sweep       the same for one course prescribed in one study period: 27
//               courses, periods 1 to 11.
// The counters say it all (maxMs, overOneSecond, answered); the timings are
// of one run each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.hpp"
#include "platform/interrupt.hpp"
#include "support/pty_program.hpp"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- keys on a terminal ----

const std::string kBinary = std::string(TREVANIC_BENCH_BIN_DIR) + "/trevanic";
const std::string kPrompt = "Next? (type 'h' for help) ";

struct Session {
    std::string name;
    std::string answers;  // the disclaimer, the four subjects, the empty prior-study list (-c asks no start)
    std::string keys;
};

// The answers of a session whose four pre-university questions (Mathematics,
// Media, Computing, Physics) are answered `subjects` ('y' or 'n' each).
std::string answersFor(const std::string& subjects) {
    std::string a = "y\n";
    for (char s : subjects) a += std::string(1, s) + "\n";
    return a + "\n";
}

std::vector<Session> sessions() {
    std::vector<Session> out = {
        {"yes no yes no", answersFor("ynyn"), "485788948784444"},
        {"no yes yes yes", answersFor("nyyy"),
         "94266268784768947744286249294762x82796926262622xx42x8448968866648892528628289x2962288444x846488966286"},
        // As a pipe typed it: Mathematics and Media by newline, Computing declined.
        {"three surges then left", "y\n\n\nn\ny\n\n", "99944444"},
    };
    std::mt19937 rng(20261228);
    for (int s = 1; s <= 20; ++s) {
        std::string subjects, keys;
        for (int q = 0; q < 4; ++q) subjects += rng() % 2 == 0 ? 'y' : 'n';
        for (int k = 0; k < 300; ++k) keys += "2468579x"[rng() % 8];
        out.push_back({"random " + std::to_string(s), answersFor(subjects), keys});
    }
    return out;
}

void BM_Keys(benchmark::State& st, const Session& s) {
    std::vector<double> times;
    bool lost = false;
    for (auto _ : st) {
        times.clear();
        testing::PtyProgram p(kBinary, {"-c"}, "/tmp", "trevanic");
        p.type(s.answers);
        if (!p.waitFor(kPrompt, 30)) {
            st.SkipWithError("no first navigation prompt");
            break;
        }
        for (char k : s.keys) {
            const auto t0 = Clock::now();
            p.type(std::string(1, k));
            if (!p.waitFor(kPrompt, 120)) {
                lost = true;
                times.push_back(ms(Clock::now() - t0));
                break;
            }
            times.push_back(ms(Clock::now() - t0));
        }
        p.type("k");
        p.wait();
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * (sorted.size() - 1))]; };
    st.counters["keys"] = static_cast<double>(times.size());
    st.counters["maxMs"] = sorted.empty() ? 0 : sorted.back();
    st.counters["p99Ms"] = at(0.99);
    st.counters["medianMs"] = at(0.5);
    st.counters["overOneSecond"] = static_cast<double>(std::count_if(times.begin(), times.end(), [](double t) { return t > 1000; }));
    st.counters["gaveUp"] = lost ? 1 : 0;
}

// ---- configurations ----

// Presses CTRL-C once the deadline passes, unless stopped before.
class Deadline {
public:
    explicit Deadline(std::chrono::seconds after)
        : thread_([this, after] {
              std::unique_lock<std::mutex> lock(m_);
              if (!cv_.wait_for(lock, after, [this] { return done_; })) platform::recordPress();
          }) {}
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
        platform::clearInterrupts();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// The first valid root, or every root answered: the search the driver starts.
void BM_Answer(benchmark::State& st, const bench::Config& c, std::chrono::seconds deadline) {
    double answeredMs = 0;
    bool answered = false, valid = false;
    GenStats made{};
    for (auto _ : st) {
        bench::Run run(c);
        const GenStats g0 = genStats();
        const auto t0 = Clock::now();
        Deadline d(deadline);
        try {
            valid = !bench::firstValid(run.roots).empty();
            answered = true;
        } catch (const platform::UserInterrupt&) {
            answered = false;
        }
        answeredMs = ms(Clock::now() - t0);
        const GenStats& g = genStats();
        made.vplants = g.vplants - g0.vplants;
        made.pplants = g.pplants - g0.pplants;
        made.refutedKnown = g.refutedKnown - g0.refutedKnown;
        made.futileKnown = g.futileKnown - g0.futileKnown;
        made.refutedKept = g.refutedKept - g0.refutedKept;
        made.futileKept = g.futileKept - g0.futileKept;
    }
    st.counters["answered"] = answered ? 1 : 0;
    st.counters["hasAPlan"] = valid ? 1 : 0;
    st.counters["ms"] = answeredMs;
    st.counters["validated"] = static_cast<double>(made.vplants);
    st.counters["firstPass"] = static_cast<double>(made.pplants);
    st.counters["refutedFromMemory"] = static_cast<double>(made.refutedKnown);
    st.counters["futileFromMemory"] = static_cast<double>(made.futileKnown);
    st.counters["statesRemembered"] = static_cast<double>(made.refutedKept + made.futileKept);
}

using support::prescribed;

const int registered = [] {
    for (const Session& s : sessions())
        benchmark::RegisterBenchmark(("Keys/" + s.name).c_str(), BM_Keys, s)->Iterations(1)->Unit(benchmark::kMillisecond);
    bench::Config somewhere{"DATA3888 somewhere", {}, {}, {"DATA3888"}};
    const bench::Config answers[] = {prescribed("COMP1100", 6), prescribed("COMP1110", 7), prescribed("ELEC1601", 9),
                                     somewhere};
    for (const bench::Config& c : answers)
        benchmark::RegisterBenchmark(("Answer/" + c.name).c_str(), BM_Answer, c, std::chrono::seconds(60))
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    const char* courses[] = {"COMP1100", "COMP1110", "COMP2300", "COMP2400", "COMP1600", "COMP2100", "COMP3120",
                             "CYBR2001", "DATA1001", "DECO1100", "ELEC1601", "INFO1111", "INFO2222", "ISYS2120",
                             "MATH1061", "NETW2001", "NETW3001", "SENG3011", "STAT2011", "COMP2123", "COMP3900A",
                             "COMP3900B", "DATA2002", "DATA3888", "MATH1002", "COMP3308", "INFS3400"};
    for (const char* course : courses)
        for (std::size_t period = 1; period <= 11; ++period)
            benchmark::RegisterBenchmark(("Sweep/" + prescribed(course, period).name).c_str(), BM_Answer,
                                         prescribed(course, period), std::chrono::seconds(10))
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
}  // namespace zor
