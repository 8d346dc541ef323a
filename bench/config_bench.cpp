// Configuration language benchmarks: parsing a generated script of 1 MB in
// each dialect (bytes_per_second is the figure; target at least 50 MB/s),
// with the peak heap that one parse holds beyond the text itself
// (peak_heap_MB, the records included) and the size of the records it
// yields (result_MB). A third case lexes the same text alone.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "config/Zor_SchemaParser.hpp"

// ---- heap accounting through the global allocator ----

namespace {
std::atomic<bool> gTrack{false};
std::atomic<long long> gHeapNow{0};
std::atomic<long long> gHeapPeak{0};

void noteAlloc(void* p) {
    if (p == nullptr || !gTrack.load(std::memory_order_relaxed)) return;
    const auto n = static_cast<long long>(malloc_usable_size(p));
    const long long now = gHeapNow.fetch_add(n) + n;
    long long peak = gHeapPeak.load();
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
    }
}
void noteFree(void* p) {
    if (p != nullptr && gTrack.load(std::memory_order_relaxed))
        gHeapNow.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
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

// A script of about `bytes` bytes, shaped like a real one: configurations
// with priors, blocks, study periods mixing names, quoted names and
// patterns, requirements, comments of both kinds, a directive now and then,
// and (power-user dialect) set limits.
std::string makeScript(std::size_t bytes, bool power) {
    std::string s;
    s.reserve(bytes + 1024);
    std::uint64_t seed = 12345;
    auto rnd = [&](unsigned n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((seed >> 33) % n);
    };
    // Pieces appended one by one (no temporaries joined with '+').
    auto put = [&](const auto&... parts) { (s.append(parts), ...); };
    auto num = [&](unsigned v) { s.append(std::to_string(v)); };
    auto course = [&] {
        s.append("COMP");
        num(1000 + rnd(9000));
    };
    for (unsigned k = 0; s.size() < bytes; ++k) {
        put("-- configuration ");
        num(k);
        put("\n");
        if (k > 0 && rnd(2)) {
            put("#schema \"Plan ");
            num(k);
            put("\" #extends Plan");
            num(k - 1);
        } else {
            put("#newschema Plan");
            num(k);
        }
        put("\n  #priors");
        for (unsigned i = 0, n = 1 + rnd(6); i < n; ++i) {
            put(" ");
            course();
        }
        put("\n");
        for (unsigned b = 0, nb = rnd(3); b < nb; ++b) {
            put("  #block Electives ");
            num(6 * (1 + rnd(4)));
            put(" ");
            course();
            put(" ");
            course();
            put("\n");
        }
        if (rnd(4) == 0) put("  {- the prescribed periods\n     follow -}\n");
        for (unsigned t = 0, nt = 1 + rnd(8); t < nt; ++t) {
            put("  #courses");
            for (unsigned i = 0, n = rnd(5); i < n; ++i) {
                switch (rnd(4)) {
                    case 0: put(" <COMP2>"); break;
                    case 1: put(" \""); course(); put("\""); break;
                    case 2: put(" NULL6"); break;
                    default: put(" "); course(); break;
                }
            }
            put("\n");
        }
        if (power)
            for (unsigned l = 0, nl = rnd(3); l < nl; ++l) {
                put("  #totalfrom Level");
                num(1 + rnd(3));
                put(" #atleast ");
                num(6 * rnd(5));
                put(" #atmost ");
                num(48 + 6 * rnd(5));
                put("\n");
            }
        put("  #somewhere ");
        course();
        put(" ");
        course();
        put("\n  #nowhere <MATH9> ");
        course();
        put("\n");
        if (rnd(16) == 0) {
            put("#'generated.dds' #");
            num(k);
            put("\n");
        }
    }
    return s;
}

std::size_t resultBytes(const std::vector<Schema>& v) {
    std::size_t n = v.capacity() * sizeof(Schema);
    for (const Schema& s : v) {
        n += s.schname.capacity() + s.schpriors.capacity() * sizeof(std::string);
        for (const auto& p : s.schpriors) n += p.capacity();
        n += s.schblocks.capacity() * sizeof(SchemaBlock);
        n += s.schterms.capacity() * sizeof(std::vector<SchemaItem>);
        for (const auto& t : s.schterms) n += t.capacity() * sizeof(SchemaItem);
    }
    return n;
}

void parseBench(benchmark::State& state, bool power) {
    const std::string text = makeScript(1u << 20, power);
    std::size_t configs = 0, result = 0;
    for (auto _ : state) {
        std::vector<Schema> v = power ? powerParse(text, 1, "bench.dds") : schemaParse(text, 1, "bench.dds");
        configs = v.size();
        benchmark::DoNotOptimize(v.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // One more parse for the heap figures, outside the timing.
    gHeapNow = 0;
    gHeapPeak = 0;
    gTrack = true;
    {
        std::vector<Schema> v = power ? powerParse(text, 1, "bench.dds") : schemaParse(text, 1, "bench.dds");
        result = resultBytes(v);
    }
    gTrack = false;
    state.counters["script_MB"] = static_cast<double>(text.size()) / (1 << 20);
    state.counters["configs"] = static_cast<double>(configs);
    state.counters["peak_heap_MB"] = static_cast<double>(gHeapPeak.load()) / (1 << 20);
    state.counters["result_MB"] = static_cast<double>(result) / (1 << 20);
}

void BM_ParseOrdinary1MB(benchmark::State& state) { parseBench(state, false); }
void BM_ParsePowerUser1MB(benchmark::State& state) { parseBench(state, true); }

void BM_LexOnly1MB(benchmark::State& state) {
    const std::string text = makeScript(1u << 20, true);
    for (auto _ : state) {
        ParseState st{text, 1, "bench.dds"};
        std::size_t n = 0;
        while (lexer(st).kind != TokenKind::TokenEOF) ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_ParseOrdinary1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePowerUser1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexOnly1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
