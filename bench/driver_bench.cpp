// The plan-search driver on the delivered definition, start 2019 s1, for
// the by-hand configuration and every built-in configuration:
//   GenFirstPlan   generation alone: the root list to the first valid
//                  complete plan (as in the generation benchmark);
//   EntryToPrompt  the driver's entry to its first prompt: the search's
//                  values, the conflict check, the duration line, the
//                  navigation start and the navigator's first node (its
//                  validity search included) up to the prompt;
//   DriverShare    the two alternately: the median ratio of the second to
//                  the first;
// and the debug count over a small definition's whole second-pass tree:
//   CountPlans     nodes per second and peak heap of the whole run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <deque>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>

#include "definition/definition.hpp"
#include "driver/smplans.hpp"
#include "platform/console.hpp"
#include "support/scripted_console.hpp"

#include "bench_support.hpp"

namespace zor {
namespace {

using bench::Config;
using Clock = std::chrono::steady_clock;

// Both timings are this thread's processor time, so that other work on a
// shared machine does not blur the comparison.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Keeps what is written and notes the moment the first prompt appears.
class PromptClock : public std::streambuf {
public:
    std::string text;
    std::optional<double> promptAt;

protected:
    int overflow(int c) override {
        if (c != EOF) {
            text.push_back(static_cast<char>(c));
            note();
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        note();
        return n;
    }

private:
    void note() {
        if (!promptAt && text.find("Next? ") != std::string::npos) promptAt = cpuNow();
    }
};

double genFirstPlan(const Config& c);

void BM_GenFirstPlan(benchmark::State& st, Config c) {
    for (auto _ : st) st.SetIterationTime(genFirstPlan(c));
}

// One run of the entry up to its first prompt: processor seconds.
double entryToPrompt(const HP& hp, const Symtree& tab, const Courses& priors) {
    const IsSet isSet = [](Options o) { return o == Options::Disabled; };
    double seconds = -1;
    {
        PromptClock clock;
        support::ScriptedConsole console("q", &clock, nullptr);
        const double t0 = cpuNow();
        PassResult r = smplansH(hp, isSet, tab, {}, priors, {}, "configuration\n", PrintUnopened{"bench"},
                                 When{"s1", 2019}, {}, {});
        benchmark::DoNotOptimize(r.first);
        if (clock.promptAt) seconds = *clock.promptAt - t0;
    }
    settleHeap();
    return seconds;
}

double genFirstPlan(const Config& c) {
    double seconds = 0;
    {
        bench::Run run(c);
        const double t0 = cpuNow();
        std::vector<Plants> path = bench::leftmostPlan(run.roots);
        seconds = cpuNow() - t0;
        benchmark::DoNotOptimize(path.size());
    }
    settleHeap();
    return seconds;
}

// Timed from the call to the moment the prompt is written (the 'q' that
// follows and the release of the search are not counted).
void BM_EntryToPrompt(benchmark::State& st, Config c) {
    HP hp = programHP();
    hp.semstart = "s1";
    const Symtree& tab = programSymtab();
    Courses priors;
    for (const std::string& n : c.priors) priors.push_back(lkustc(n, tab));
    for (auto _ : st) {
        const double seconds = entryToPrompt(hp, tab, priors);
        if (seconds < 0) {
            st.SkipWithError("no prompt");
            break;
        }
        st.SetIterationTime(seconds);
    }
}

// The two runs alternately, fifteen pairs: the median of the ratios of
// entry-to-prompt over generation's first plan (machine load affects both
// runs of a pair alike).
void BM_DriverShare(benchmark::State& st, Config c) {
    HP hp = programHP();
    hp.semstart = "s1";
    const Symtree& tab = programSymtab();
    Courses priors;
    for (const std::string& n : c.priors) priors.push_back(lkustc(n, tab));
    double median = 0;
    for (auto _ : st) {
        std::vector<double> ratios;
        for (int i = 0; i < 15; ++i) {
            const double g = genFirstPlan(c);
            const double e = entryToPrompt(hp, tab, priors);
            ratios.push_back(e / g);
        }
        std::sort(ratios.begin(), ratios.end());
        median = ratios[ratios.size() / 2];
    }
    st.counters["entryOverGen"] = median;
}

// Eight courses of 2 units, 16 units in at most four terms of 2 to 6 units:
// a whole second-pass tree of some hundred thousand nodes.
struct Small {
    std::deque<Course> store;
    HP hp;
    Symtree tab = Nsym;
    Small() {
        hp.totalC = 16;
        hp.creditPerSem = 6;
        hp.minCPS = 2;
        hp.creditDelta = 2;
        hp.duration = 4;
        hp.semseq = {"s1", "s2"};
        hp.semstart = "s1";
        hp.valid = [](const Courses&) { return true; };
        for (const char* n : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
            store.push_back(makeCourse(n, n, 2, {}, {}, [](const std::string&, std::int64_t) { return true; },
                                       std::nullopt, std::nullopt, {}, {}));
            store.back().id = static_cast<int>(store.size()) - 1;
            hp.universe.push_back(&store.back());
            tab = incst(&store.back(), tab);
        }
    }
};

void BM_CountPlans(benchmark::State& st) {
    Small s;
    const IsSet isSet = [](Options o) { return o == Options::Debug; };
    double nodes = 0, seconds = 0;
    long long peak = 0;
    for (auto _ : st) {
        st.PauseTiming();
        {
            PromptClock clock;
            support::ScriptedConsole console("\n", &clock, nullptr);
            gHeapNow.store(0);
            gHeapPeak.store(0);
            gTrack.store(true);
            const auto t0 = Clock::now();
            st.ResumeTiming();
            smplansH(s.hp, isSet, s.tab, {}, {}, {}, "", PrintUnopened{"bench"}, When{"s1", 10}, {}, {});
            st.PauseTiming();
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            gTrack.store(false);
            peak = gHeapPeak.load();
            const std::string text = clock.text;
            const std::string label = "Number of (V)Plants: ... ";
            nodes = std::stod(text.substr(text.find(label) + label.size()));
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["nodes"] = nodes;
    st.counters["nodesPerSec"] = seconds > 0 ? nodes / seconds : 0;
    st.counters["peakKiB"] = static_cast<double>(peak) / 1024.0;
}

const int registered = [] {
    for (const Config& c : bench::configs()) {
        benchmark::RegisterBenchmark(("GenFirstPlan/" + c.name).c_str(), BM_GenFirstPlan, c)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
        benchmark::RegisterBenchmark(("EntryToPrompt/" + c.name).c_str(), BM_EntryToPrompt, c)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
        benchmark::RegisterBenchmark(("DriverShare/" + c.name).c_str(), BM_DriverShare, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("CountPlans/small", BM_CountPlans)->Unit(benchmark::kMillisecond)->Iterations(3);
    return 0;
}();

}  // namespace
}  // namespace zor
