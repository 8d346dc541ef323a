// Cost of producing and walking lazy list cells, and the memory a produced
// cell keeps (counted through the global allocator).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "lazy/lazy.hpp"

namespace {
// Bytes the program holds on the heap right now.
long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }
}  // namespace

namespace zor {
namespace {

List<int> upTo(int n) {
    return lunfold<int>(0, [n](int s) -> std::optional<std::pair<int, int>> {
        if (s >= n) return std::nullopt;
        return std::make_pair(s, s + 1);
    });
}

using Ptr = std::shared_ptr<int>;

void walk(const List<int>& l) {
    for (int x : l) benchmark::DoNotOptimize(x);
}

void BM_UnfoldProduce(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    for (auto _ : st) walk(upTo(n));
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_UnfoldProduce)->Arg(1 << 16);

void BM_MapOverProduced(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    List<int> src = upTo(n);
    walk(src);
    for (auto _ : st) walk(lmap(src, [](int x) { return x + 1; }));
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_MapOverProduced)->Arg(1 << 16);

void BM_FilterHalf(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    List<int> src = upTo(n);
    walk(src);
    for (auto _ : st) walk(lfilter(src, [](int x) { return x % 2 == 0; }));
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_FilterHalf)->Arg(1 << 16);

void BM_ConcatMapPairs(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    List<int> src = upTo(n / 2);
    walk(src);
    for (auto _ : st)
        walk(lconcatMap(src, [](int x) { return List<int>::fromVector({x, x}); }));
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_ConcatMapPairs)->Arg(1 << 16);

void BM_WalkRemembered(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    List<int> l = upTo(n);
    walk(l);
    for (auto _ : st) walk(l);
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_WalkRemembered)->Arg(1 << 16);

// Making lazy values, forcing them and dropping them: the computation lives
// in the value's record until it runs.
void BM_LazyMakeForceDrop(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    std::vector<Lazy<int>> vs;
    vs.reserve(static_cast<std::size_t>(n));
    for (auto _ : st) {
        vs.clear();
        for (int i = 0; i < n; ++i) vs.emplace_back([i] { return i + 1; });
        long long sum = 0;
        for (const Lazy<int>& v : vs) sum += v.get();
        benchmark::DoNotOptimize(sum);
    }
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_LazyMakeForceDrop)->Arg(1 << 16);

// Heap bytes kept per produced cell of a list of shared pointers built by
// lmap, once the source is gone (the elements themselves are shared and not
// counted), malloc's own chunk headers included.
void BM_RetainedBytesPerCell(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Ptr shared = std::make_shared<int>(1);
    double bytes = 0;
    for (auto _ : st) {
        long long before = heapInUse();
        List<Ptr> l = lmap(upTo(n), [shared](int) { return shared; });
        for (const Ptr& p : l) benchmark::DoNotOptimize(p);
        bytes = static_cast<double>(heapInUse() - before) / n;
    }
    st.counters["retained_bytes_per_cell"] = bytes;
    st.counters["cell_record_bytes"] = static_cast<double>(List<Ptr>::cellRecordSize());
    st.counters["lazy_bool_record_bytes"] = static_cast<double>(Lazy<bool>::cellRecordSize());
}
BENCHMARK(BM_RetainedBytesPerCell)->Arg(1 << 16)->Iterations(5);

}  // namespace
}  // namespace zor
