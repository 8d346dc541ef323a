// Instruction counts of plan generation, for comparing two commits where
// timings are too noisy to show a few per cent: the first valid plan of
// every configuration (by hand and built-in) and the walk over the first
// plans of each, made as generate_bench's FirstPlan and Walk make them.
// Only those regions are counted, not the making of each search:
//
//   valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=OUT
//       ./build/bench/bench/instr_counts first|walk [PLANS]
//   (one command line)
//   callgrind_annotate OUT | grep 'PROGRAM TOTALS'
//
// PLANS: how many complete plans each walk goes to (default 100,000).
// Outside callgrind the same regions run uncounted. Per configuration it
// prints the nodes made and the plans found, which two commits that
// generate the same trees agree on.
#include <cstdio>
#include <cstdlib>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench_support.hpp"

namespace zor::bench {
namespace {

// The first plan's region: the leftmost valid path from the roots; the
// terms of that path.
std::size_t firstPlan(const Run& run) {
    CALLGRIND_TOGGLE_COLLECT;
    const std::vector<Plants> path = leftmostPlan(run.roots);
    CALLGRIND_TOGGLE_COLLECT;
    return path.empty() ? 0 : path.size() - 1;
}

// The walk's region: the complete plans found, up to `limit`.
std::uint64_t walk(const Run& run, std::uint64_t limit) {
    CALLGRIND_TOGGLE_COLLECT;
    const std::uint64_t plans = walkPlans(run.roots, limit);
    CALLGRIND_TOGGLE_COLLECT;
    return plans;
}

int run(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if ((what != "first" && what != "walk") || argc > 3) {
        std::fprintf(stderr, "usage: %s first|walk [PLANS]\n", argv[0]);
        return 2;
    }
    const std::uint64_t limit = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000;
    for (const Config& c : configs()) {
        const Run r(c);
        const std::uint64_t n0 = nodesMade();
        const std::uint64_t found = what == "first" ? firstPlan(r) : walk(r, limit);
        std::printf("%-40s nodes %12llu  %s %llu\n", c.name.c_str(),
                    static_cast<unsigned long long>(nodesMade() - n0), what == "first" ? "terms" : "plans",
                    static_cast<unsigned long long>(found));
    }
    return 0;
}

}  // namespace
}  // namespace zor::bench

int main(int argc, char** argv) { return zor::bench::run(argc, argv); }
