// The navigator's debug count ('c') on the delivered definition (by-hand
// configuration, start 2019 s1, validity testing on), at the first node of
// the first term as the navigator holds it on arrival: the trees, the node
// and its flag, computed. The count stops after a fixed number of nodes
// (the argument); the figures are the nodes counted per second and the
// heap's peak over the count, above what the trees held before it. The
// driver's count (count mode) over the same trees, not yet begun, likewise.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "bench_support.hpp"
#include "display/render.hpp"
#include "generate/plant.hpp"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;

// A count that stops once it reaches its cap.
struct Reached {};
struct Capped {
    std::uint64_t n = 0;
    std::uint64_t cap = 0;
    Capped& operator++() {
        if (++n == cap) throw Reached{};
        return *this;
    }
};

// The navigator's count of the node's children.
void navigatorCount(Capped& n, const Plant& node) { numplantsHeldInto(true, n, std::get<PlantI>(node->v).children); }

// The driver's count of trees not yet begun, taken as the driver takes them
// (the only handle on them).
void driverCount(Capped& n, Plants trees) {
    Plants walked = std::move(trees);
    if (std::optional<Plants> made = madeAside(walked)) walked = std::move(*made);
    numplantsInto(true, n, std::move(walked));
}

// The figures of a count over a fresh run's trees: `arrive(run)` does what
// comes before the count (outside the figures) and gives the count.
template <class Arrive>
void countFigures(benchmark::State& st, Arrive arrive) {
    const auto cap = static_cast<std::uint64_t>(st.range(0));
    double seconds = 0;
    long long peak = 0;
    long long kept = 0;
    std::uint64_t counted = 0;
    std::uint64_t firstPass = 0;
    for (auto _ : st) {
        st.PauseTiming();
        {
            bench::Run run(bench::configs().front());
            auto count = arrive(run);
            pool::startAfresh();
            gHeapNow.store(0);
            gHeapPeak.store(0);
            gTrack.store(true);
            const std::uint64_t pp0 = genStats().pplants;
            Capped n{0, cap};
            const auto t0 = Clock::now();
            st.ResumeTiming();
            try {
                count(n);
            } catch (const Reached&) {
            }
            st.PauseTiming();
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            gTrack.store(false);
            peak = gHeapPeak.load();
            kept = gHeapNow.load();
            counted = n.n;
            firstPass = genStats().pplants - pp0;
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["nodes"] = static_cast<double>(counted);
    st.counters["nodes_per_s"] = static_cast<double>(counted) / seconds;
    st.counters["firstPassMade"] = static_cast<double>(firstPass);
    st.counters["peakKiB"] = static_cast<double>(peak) / 1024.0;
    st.counters["keptKiB"] = static_cast<double>(kept) / 1024.0;
}

void BM_NavigatorCount(benchmark::State& st) {
    countFigures(st, [](bench::Run& run) {
        const Plant node = run.roots.head();
        (void)validFlag(node);
        return [node](Capped& n) { navigatorCount(n, node); };
    });
}

void BM_DriverCount(benchmark::State& st) {
    countFigures(st, [](bench::Run& run) { return [&run](Capped& n) { driverCount(n, std::move(run.roots)); }; });
}

BENCHMARK(BM_NavigatorCount)->Arg(100000)->Arg(400000)->Arg(1600000)->Arg(6400000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverCount)->Arg(100000)->Arg(1600000)->Arg(6400000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
