// The information-only report body for the delivered definition: time per
// report, and the most heap it holds at once beyond what it started with
// against the size of the text it writes (the report is streamed, so the
// peak stays far below the text).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <streambuf>

#include "definition/definition.hpp"
#include "reports/infoonly.hpp"

namespace {

std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void note(long long delta) {
    long long now = inUse.fetch_add(delta) + delta;
    long long p = peak.load();
    while (now > p && !peak.compare_exchange_weak(p, now)) {
    }
}

// Counts the bytes and keeps none of them, like a file on a fast disk.
struct CountingBuf : std::streambuf {
    long long bytes = 0;
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) ++bytes;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += n;
        return n;
    }
};

void run(benchmark::State& state, bool debug) {
    using namespace zor;
    const IsSet isSet = [debug](Options o) { return debug && o == Options::Debug; };
    const Symtree& tab = programSymtab();
    const HP& hp = programHP();
    const std::vector<SetRef> sets = visibleSets(isSet, tab);
    long long written = 0, held = 0;
    for (auto _ : state) {
        CountingBuf buf;
        const long long base = inUse.load();
        peak.store(base);
        reportBody(ReportHandle{"report.txt", std::make_shared<std::ostream>(&buf)}, hp, tab, isSet, sets);
        held = peak.load() - base;
        written = buf.bytes;
    }
    state.counters["text_bytes"] = static_cast<double>(written);
    state.counters["peak_heap_bytes"] = static_cast<double>(held);
}

void BM_ReportBody(benchmark::State& state) { run(state, false); }
void BM_ReportBodyDebug(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ReportBody)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportBodyDebug)->Unit(benchmark::kMicrosecond);

}  // namespace

// Heap accounting for the peak figure: every allocation of this program
// passes here.
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    note(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
// These replace the global operator delete, so they free what operator new
// took with malloc; GCC 12.2 under the sanitizers, inlining them where a
// benchmark is registered, takes that free for a mismatch with the new
// expression.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (!p) return;
    note(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop
