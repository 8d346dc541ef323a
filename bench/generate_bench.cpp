// Plan generation on the delivered definition, start 2019 s1, for the
// by-hand configuration without prior study and for every built-in
// configuration:
//   FirstPlan      time from the root list to the first valid complete plan
//                  (the leftmost valid path down to its end node), nodes
//                  produced, validated nodes among them, peak heap;
//   RightSiblings  1,000 successive valid right siblings at the deepest
//                  level of that plan;
//   Walk           the first 100,000 valid complete plans: plans per second,
//                  heap bytes per validated node (everything the walk made
//                  stays reachable from the roots), and per validated node
//                  the records taken from the pool and the calls of
//                  operator new (the pool's own chunks among them) while it
//                  ran;
//   Interrupt      the longest time from a CTRL-C press to the generator
//                  giving control back (bounds the stretch between polls);
//   NoPlan         configurations without any valid plan (both courses of
//                  a core group forbidden; a core course forbidden by name or
//                  by a pattern, with spare courses in the core's groups; a
//                  required course that excludes a core course the core set
//                  cannot do without; a pattern that forbids several core
//                  courses; a course prescribed too late for the courses that
//                  need it; a maximum duration too short for the degree; a
//                  set limit out of reach; block credit of a step the exact
//                  totals never meet): the time until the roots all answer
//                  that they hold none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "lazy/pool.hpp"
#include "platform/interrupt.hpp"

#include "bench_support.hpp"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;

using bench::Config;
using bench::configs;

using bench::Allocations;
using bench::allocationsNow;
using bench::firstValid;
using bench::leftmostPlan;
using bench::nodesMade;
using bench::Run;
using bench::Walker;
using bench::walkPlans;

void BM_FirstPlan(benchmark::State& st, Config c) {
    std::uint64_t nodes = 0;
    std::uint64_t validated = 0;
    long long peak = 0;
    std::size_t terms = 0;
    for (auto _ : st) {
        st.PauseTiming();
        {
            Run run(c);
            const std::uint64_t n0 = nodesMade();
            const std::uint64_t v0 = genStats().vplants;
            // The pool's chunks from before (empty ones, and the room in those
            // the search's roots use) would serve records without the heap
            // seeing them: the records of the region come from new chunks.
            pool::startAfresh();
            gHeapNow.store(0);
            gHeapPeak.store(0);
            gTrack.store(true);
            st.ResumeTiming();
            std::vector<Plants> path = leftmostPlan(run.roots);
            st.PauseTiming();
            gTrack.store(false);
            terms = path.empty() ? 0 : path.size() - 1;
            nodes = nodesMade() - n0;
            validated = genStats().vplants - v0;
            peak = gHeapPeak.load();
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["terms"] = static_cast<double>(terms);
    st.counters["nodes"] = static_cast<double>(nodes);
    st.counters["validatedNodes"] = static_cast<double>(validated);
    st.counters["peakKiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_RightSiblings(benchmark::State& st, Config c) {
    std::size_t found = 0;
    for (auto _ : st) {
        st.PauseTiming();
        {
            Run run(c);
            std::vector<Plants> path = leftmostPlan(run.roots);
            // The deepest term level: the level of the last interior node.
            Plants at = path.size() >= 2 ? path[path.size() - 2] : Plants();
            st.ResumeTiming();
            found = 0;
            for (; found < 1000 && !at.empty(); ++found) at = firstValid(at.tail());
            if (!at.empty()) ++found;
            st.PauseTiming();
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["siblings"] = static_cast<double>(found > 0 ? found - 1 : 0);
}

void BM_Walk(benchmark::State& st, Config c) {
    std::uint64_t plans = 0, nodes = 0;
    long long bytes = 0;
    double seconds = 0;
    Allocations made;
    for (auto _ : st) {
        st.PauseTiming();
        {
            Run run(c);
            const GenStats g0 = genStats();
            const long long h0 = heapInUse();
            const Allocations a0 = allocationsNow();
            const auto t0 = Clock::now();
            st.ResumeTiming();
            plans = walkPlans(run.roots, 100000);
            st.PauseTiming();
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            const Allocations a1 = allocationsNow();
            made = Allocations{a1.records - a0.records, a1.news - a0.news};
            // Everything the walk produced stays reachable from the roots.
            bytes = heapInUse() - h0;
            nodes = genStats().vplants - g0.vplants;
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["plans"] = static_cast<double>(plans);
    st.counters["plansPerSec"] = seconds > 0 ? static_cast<double>(plans) / seconds : 0;
    st.counters["validatedNodes"] = static_cast<double>(nodes);
    st.counters["bytesPerNode"] = nodes ? static_cast<double>(bytes) / static_cast<double>(nodes) : 0;
    const double per = nodes ? 1.0 / static_cast<double>(nodes) : 0;
    st.counters["recordsPerNode"] = static_cast<double>(made.records) * per;
    st.counters["newsPerNode"] = static_cast<double>(made.news) * per;
    st.counters["allocsPerNode"] = static_cast<double>(made.records + made.news) * per;
}

// CTRL-C presses at random moments during the walk; each is answered at the
// next poll, the walk resumes, and the longest answer time is reported.
void BM_Interrupt(benchmark::State& st, Config c) {
    double worstUs = 0;
    std::uint64_t presses = 0;
    for (auto _ : st) {
        settleHeap();
        // Declared before the run, so it runs after the run's tree is
        // released: the next case starts timing on a settled heap, as after
        // the other cases.
        struct Settle {
            ~Settle() { settleHeap(); }
        } settleAfter;
        Run run(c);
        std::atomic<bool> stop{false};
        std::atomic<long long> pressedAt{0};
        std::thread presser([&] {
            std::uint64_t seed = 12345;
            while (!stop.load()) {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                std::this_thread::sleep_for(std::chrono::microseconds(200 + (seed >> 33) % 800));
                if (pressedAt.load() == 0) {
                    pressedAt.store(Clock::now().time_since_epoch().count());
                    platform::recordPress();
                }
            }
        });
        Walker walker(run.roots);
        for (;;) {
            try {
                walker.run(100000);
                break;
            } catch (const platform::UserInterrupt&) {
                const long long t = pressedAt.load();
                const double us = static_cast<double>(Clock::now().time_since_epoch().count() - t) / 1000.0;
                worstUs = std::max(worstUs, us);
                ++presses;
                pressedAt.store(0);
            }
        }
        stop.store(true);
        presser.join();
        platform::clearInterrupts();
    }
    st.counters["presses"] = static_cast<double>(presses);
    st.counters["worstAnswerUs"] = worstUs;
}

// Every root's flag: with no valid plan anywhere, each root must be decided
// without the whole tree below it.
void BM_NoPlan(benchmark::State& st, Config c) {
    std::uint64_t roots = 0, valid = 0, nodes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        {
            Run run(c);
            const std::uint64_t n0 = nodesMade();
            st.ResumeTiming();
            roots = valid = 0;
            for (Plants l = run.roots; !l.empty(); l = l.tail(), ++roots) valid += validFlag(l.head()) ? 1 : 0;
            st.PauseTiming();
            nodes = nodesMade() - n0;
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["roots"] = static_cast<double>(roots);
    st.counters["validRoots"] = static_cast<double>(valid);
    st.counters["nodes"] = static_cast<double>(nodes);
}

const int registered = [] {
    for (const Config& c : configs()) {
        benchmark::RegisterBenchmark(("FirstPlan/" + c.name).c_str(), BM_FirstPlan, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("RightSiblings/" + c.name).c_str(), BM_RightSiblings, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("Walk/" + c.name).c_str(), BM_Walk, c)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark(("Interrupt/" + c.name).c_str(), BM_Interrupt, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    const Config nones[] = {
        {"core group forbidden", {}, {SchemaItem::Name("COMP3308"), SchemaItem::Name("COMP3608")}},
        {"core course forbidden", {}, {SchemaItem::Name("SENG3011")}},
        {"core course forbidden by pattern", {}, {SchemaItem::Pattern("STAT")}},
        {"core course excluded by a required course", {}, {}, {"COMP1130"}},
        {"core courses forbidden by pattern", {}, {SchemaItem::Pattern("NETW")}},
        {"core group excluded by a required course", {}, {}, {"COMP3901"}},
        {"core course excluded by a required data course", {"Mathematics"}, {}, {"DATA1002"}},
    };
    for (const Config& none : nones)
        benchmark::RegisterBenchmark(("NoPlan/" + none.name).c_str(), BM_NoPlan, none)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    // The three families that used to search for minutes: a course
    // prescribed too late for the courses that need it (a configuration
    // without prior study whose rows are empty up to the study period given),
    // a maximum duration too short for the degree (-d, the default
    // configuration), a set limit out of reach (power user, no prior study).
    auto late = [](std::size_t period, const std::string& course) {
        std::vector<std::vector<SchemaItem>> rows(period);
        rows.back().push_back(SchemaItem::Name(course));
        return Config{course + " in study period " + std::to_string(period), {}, {}, {}, rows};
    };
    auto duration = [&](std::int64_t d) {
        Config c{"duration " + std::to_string(d), support::builtinPriors().back().second, {}};
        c.duration = d;
        return c;
    };
    auto atLeast = [](int set, Credit lower) {
        Config c{zorSetName(set) + " at least " + std::to_string(lower), {}, {}};
        c.limits = {SchemaLimit{zorSetName(set), lower, std::nullopt}};
        return c;
    };
    // (COMP1110 in study period 7 or 8 and ELEC1601 in 9, which have no plan
    // either, take many minutes to their answer: not registered.)
    const Config families[] = {
        late(10, "COMP1100"), late(9, "COMP1100"), late(8, "COMP1100"), late(8, "ELEC1601"), late(11, "DATA1001"),
        late(10, "MATH1061"), late(6, "COMP1100"),
        duration(3),          duration(4),          duration(5),          duration(6),          duration(7),
        atLeast(14, 1000),    atLeast(14, 12),      atLeast(15, 24),      atLeast(13, 8),
    };
    for (const Config& none : families)
        benchmark::RegisterBenchmark(("NoPlan/" + none.name).c_str(), BM_NoPlan, none)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    // Block credit whose credit steps never meet the degree's exact totals:
    // an odd block in Options, in a set inside it, in the core.
    auto block = [](std::string set, Credit credit, std::string basis, std::vector<std::string> priors) {
        Config c{set + " block of " + std::to_string(credit) + (priors.empty() ? "" : " after " + priors.front()),
                 std::move(priors), {}};
        c.blocks = {{std::move(set), credit, {std::move(basis)}}};
        return c;
    };
    const Config blocks[] = {
        block("Options", 5, "COMP3420", {"COMP1100"}),     block("Options", 3, "COMP3420", {}),
        block("Options", 7, "COMP3420", {"COMP1100"}),     block("Options", 5, "COMP3420", {"Mathematics"}),
        block(zorSetName(15), 5, "COMP3420", {"COMP1100"}), block(zorSetName(15), 7, "COMP3420", {}),
        block("core", 5, "COMP2300", {"COMP1100"}),
    };
    for (const Config& none : blocks)
        benchmark::RegisterBenchmark(("NoPlan/" + none.name).c_str(), BM_NoPlan, none)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return 0;
}();

}  // namespace
}  // namespace zor
