// Shared by the benchmarks: heap accounting through the global allocator,
// the delivered definition's configurations (by hand and built-in), and the
// two ways through their trees that are measured: the first plan and a walk.
// Include from exactly one source file per benchmark program: it replaces
// the global operator new and delete.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "driver/session.hpp"
#include "generate/generate.hpp"
#include "lazy/pool.hpp"
#include "support/builtin_priors.hpp"
#include "support/delivered_search.hpp"

// ---- heap accounting through the global allocator ----

namespace bench_heap {
// Counting costs a lookup per allocation, so it is on only where a figure is
// taken (the heap now: mallinfo2; the peak: these counters).
std::atomic<bool> gTrack{false};
std::atomic<long long> gHeapNow{0};
std::atomic<long long> gHeapPeak{0};
// Every call of the global operator new (the pool's chunks included), counted
// always: one relaxed add per call.
std::atomic<unsigned long long> gNewCalls{0};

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
}  // namespace bench_heap
using namespace bench_heap;

// These replace the global operator new and delete, so delete frees with
// free what new took with malloc; GCC 12.2, inlining them where the
// benchmarks use them, takes that free for a mismatch with the new
// expression.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    gNewCalls.fetch_add(1, std::memory_order_relaxed);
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
// The record pool takes its chunks aligned.
void* operator new(std::size_t n, std::align_val_t a) {
    const std::size_t al = static_cast<std::size_t>(a);
    void* p = std::aligned_alloc(al, (n + al - 1) / al * al);
    if (p == nullptr) throw std::bad_alloc();
    gNewCalls.fetch_add(1, std::memory_order_relaxed);
    noteAlloc(p);
    return p;
}
void operator delete(void* p, std::align_val_t) noexcept {
    noteFree(p);
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    noteFree(p);
    std::free(p);
}
#pragma GCC diagnostic pop

namespace zor::bench {

using Config = support::DeliveredConfig;

inline std::vector<Config> configs() {
    std::vector<Config> out{{"by hand", {}, {}}};
    for (auto& [name, priors] : support::builtinPriors()) out.push_back(Config{name, std::move(priors), {}});
    return out;
}

// A fresh search of one configuration with its generators' roots.
struct Run {
    std::unique_ptr<Search> search;
    Env env;
    Plants roots;
    explicit Run(const Config& c) {
        search = std::make_unique<Search>(support::deliveredInputs(c));
        const IsSet isSet = [](Options o) { return o == Options::Windows; };
        env = searchEnv(*search, isSet);
        const When start{"s1", 2019};
        roots = validTrees(*search, env, start,
                           secondPassTrees(*search, env, start, firstPassTrees(*search, env, start)));
    }
};

// Records taken from the pool and calls of operator new so far (this
// thread's records; every thread's calls).
struct Allocations {
    std::uint64_t records = 0;
    std::uint64_t news = 0;
};
inline Allocations allocationsNow() {
    return Allocations{pool::recordsMade(), gNewCalls.load(std::memory_order_relaxed)};
}

inline std::uint64_t nodesMade() {
    const GenStats& s = genStats();
    return s.pplants + s.plants + s.vplants;
}

// The first valid node of a level from l on, or the empty list.
inline Plants firstValid(Plants l) {
    while (!l.empty() && !validFlag(l.head())) l = l.tail();
    return l;
}

// The leftmost valid path: the level of every term, the last ending at the end node.
inline std::vector<Plants> leftmostPlan(const Plants& roots) {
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

inline std::uint64_t walkPlans(const Plants& roots, std::uint64_t limit) {
    Walker w(roots);
    w.run(limit);
    return w.plans;
}

}  // namespace zor::bench
