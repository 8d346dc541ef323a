// Plan generation on the delivered definition, start 2019 s1, for the
// by-hand configuration without prior study and for every built-in
// configuration:
//   FirstPlan      time from the root list to the first valid complete plan
//                  (the leftmost valid path down to its end node), nodes
//                  produced, peak heap;
//   RightSiblings  1,000 successive valid right siblings at the deepest
//                  level of that plan;
//   Walk           the first 100,000 valid complete plans: plans per second
//                  and heap bytes per remembered node;
//   Interrupt      the longest time from a CTRL-C press to the generator
//                  giving control back (bounds the stretch between polls);
//   NoPlan         a configuration without any valid plan (both courses of
//                  a core group forbidden): the time until the roots all
//                  answer that they hold none.
#include <benchmark/benchmark.h>
#include <malloc.h>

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
#include "platform/interrupt.hpp"

// ---- heap accounting through the global allocator ----

namespace {
// Counting costs a lookup per allocation, so it is on only where a figure is
// taken (the heap now: mallinfo2; the peak: these counters).
std::atomic<bool> gTrack{false};
std::atomic<long long> gHeapNow{0};
std::atomic<long long> gHeapPeak{0};

long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

// After a large tree is released, the allocator merges its free chunks at
// the next large request; doing it here keeps that cost out of the next
// timed region.
void settleHeap() { malloc_trim(0); }

void noteAlloc(void* p) {
    if (p == nullptr || !gTrack.load(std::memory_order_relaxed)) return;
    const long long now = gHeapNow.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                          static_cast<long long>(malloc_usable_size(p));
    long long peak = gHeapPeak.load();
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
    }
}
void noteFree(void* p) {
    if (p != nullptr && gTrack.load(std::memory_order_relaxed)) gHeapNow.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    noteAlloc(p);
    return p;
}
void operator delete(void* p) noexcept {
    noteFree(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    noteFree(p);
    std::free(p);
}

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;

// One configuration: its prior-study names, parents first.
struct Config {
    std::string name;
    std::vector<std::string> priors;
    std::vector<SchemaItem> nowheres;
};

std::vector<Config> configs() {
    std::vector<Config> out{{"by hand", {}, {}}};
    const std::vector<Schema>& all = builtinSchemas();
    const HP& hp = programHP();
    std::map<std::string, const Schema*> byName;
    for (const Schema& s : all) byName[s.schname] = &s;
    for (const Schema& s : all) {
        // The chain of parents, oldest first; prior names without repeats.
        std::vector<const Schema*> chain;
        for (const Schema* at = &s; at != nullptr;) {
            chain.push_back(at);
            const Schema* parent = nullptr;
            if (at->sschname.kind == SchemaParent::Kind::Named) parent = byName.at(at->sschname.name);
            else if (at->sschname.kind == SchemaParent::Kind::Default && hp.defschname && *hp.defschname != at->schname)
                parent = byName.at(*hp.defschname);
            at = parent;
        }
        Config c{s.schname, {}, {}};
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const std::string& n : (*it)->schpriors)
                if (std::find(c.priors.begin(), c.priors.end(), n) == c.priors.end()) c.priors.push_back(n);
        out.push_back(std::move(c));
    }
    return out;
}

// A fresh search of one configuration with its generators' roots.
struct Run {
    std::unique_ptr<Search> search;
    Env env;
    Plants roots;
    explicit Run(const Config& c) {
        SearchInputs in;
        HP hp = programHP();
        hp.semstart = "s1";
        in.hp = std::make_shared<const HP>(std::move(hp));
        in.symtab = programSymtab();
        for (const std::string& n : c.priors) in.priors.push_back(lkustc(n, in.symtab));
        in.nowhereItems = c.nowheres;
        search = std::make_unique<Search>(std::move(in));
        const IsSet isSet = [](Options o) { return o == Options::Windows; };
        env = searchEnv(*search, isSet);
        const When start{"s1", 2019};
        roots = validTrees(*search, env, secondPassTrees(*search, env, start, firstPassTrees(*search, env, start)));
    }
};

std::uint64_t nodesMade() {
    const GenStats& s = genStats();
    return s.pplants + s.plants + s.vplants;
}

// The first valid node of a level from l on, or the empty list.
Plants firstValid(Plants l) {
    while (!l.empty() && !validFlag(l.head())) l = l.tail();
    return l;
}

// The leftmost valid path: the level of every term, the last ending at the end node.
std::vector<Plants> leftmostPlan(const Plants& roots) {
    std::vector<Plants> path;
    Plants l = firstValid(roots);
    while (!l.empty()) {
        path.push_back(l);
        const auto* n = std::get_if<PlantI>(&l.head()->v);
        if (n == nullptr) break;
        l = firstValid(n->children);
    }
    return path;
}

void BM_FirstPlan(benchmark::State& st, Config c) {
    std::uint64_t nodes = 0;
    long long peak = 0;
    std::size_t terms = 0;
    for (auto _ : st) {
        st.PauseTiming();
        {
            Run run(c);
            const std::uint64_t n0 = nodesMade();
            gHeapNow.store(0);
            gHeapPeak.store(0);
            gTrack.store(true);
            const long long h0 = 0;
            st.ResumeTiming();
            std::vector<Plants> path = leftmostPlan(run.roots);
            st.PauseTiming();
            gTrack.store(false);
            terms = path.empty() ? 0 : path.size() - 1;
            nodes = nodesMade() - n0;
            peak = gHeapPeak.load() - h0;
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["terms"] = static_cast<double>(terms);
    st.counters["nodes"] = static_cast<double>(nodes);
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

// Depth-first over the valid nodes, counting complete plans. A step that an
// interrupt cuts off changes nothing, so the walk resumes where it stopped.
struct Walker {
    std::vector<Plants> stack;
    std::uint64_t plans = 0;
    explicit Walker(const Plants& roots) : stack{roots} {}
    void run(std::uint64_t limit) {
        while (!stack.empty() && plans < limit) {
            Plants& top = stack.back();
            if (top.empty()) {
                stack.pop_back();
                continue;
            }
            const Plant p = top.head();
            if (const auto* n = std::get_if<PlantI>(&p->v)) {
                const bool valid = n->validBelow.get();
                top = top.tail();
                if (valid) stack.push_back(n->children);
            } else if (const auto* e = std::get_if<EndPlant>(&p->v)) {
                const bool complete = e->complete.get();
                top = top.tail();
                if (complete) ++plans;
            } else {
                top = top.tail();
            }
        }
    }
};

std::uint64_t walkPlans(const Plants& roots, std::uint64_t limit) {
    Walker w(roots);
    w.run(limit);
    return w.plans;
}

void BM_Walk(benchmark::State& st, Config c) {
    std::uint64_t plans = 0, nodes = 0;
    long long bytes = 0;
    double seconds = 0;
    for (auto _ : st) {
        st.PauseTiming();
        {
            Run run(c);
            const std::uint64_t n0 = nodesMade();
            const GenStats g0 = genStats();
            const long long h0 = heapInUse();
            const auto t0 = Clock::now();
            st.ResumeTiming();
            plans = walkPlans(run.roots, 100000);
            st.PauseTiming();
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            // Everything the walk produced stays reachable from the roots.
            bytes = heapInUse() - h0;
            nodes = genStats().vplants - g0.vplants;
            (void)n0;
        }
        settleHeap();
        st.ResumeTiming();
    }
    st.counters["plans"] = static_cast<double>(plans);
    st.counters["plansPerSec"] = seconds > 0 ? static_cast<double>(plans) / seconds : 0;
    st.counters["validatedNodes"] = static_cast<double>(nodes);
    st.counters["bytesPerNode"] = nodes ? static_cast<double>(bytes) / static_cast<double>(nodes) : 0;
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
    const Config none{"core group forbidden", {}, {SchemaItem::Name("COMP3308"), SchemaItem::Name("COMP3608")}};
    benchmark::RegisterBenchmark(("NoPlan/" + none.name).c_str(), BM_NoPlan, none)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return 0;
}();

}  // namespace
}  // namespace zor
