// The term-selection enumerators: time to the first selection, per next
// selection, for a whole sequence, and memory while a long sequence is walked
// without keeping it.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "rules/rules.hpp"

namespace zor {
namespace {

// Catalogue-like setting: five limited sets (each holding every other
// candidate, maxima that do not bind), six mutual-exclusion groups of other
// courses, candidates of two credits.
struct Setting {
    // Courses are handed around as pointers into this store. A deque keeps its elements in place
    // when push_back adds more, so the pointers in cands and in the predicates below stay good
    // while the setting lives; a vector would move them as it grew.
    std::deque<Course> store;
    Courses cands;
    MutexCounters counters;
    std::vector<SetLimit> limits;
    // Both run parallel to limits, one entry per limited set, so their length of 5 has to follow
    // the number of sets made in the constructor.
    Totals totals, second;
    CoursePred ok = CoursePred([](const Course&) { return true; });

    explicit Setting(int n) {
        int id = 0;
        auto make = [&](const std::string& name) {
            Course c = makeCourse(name, name, 2, {}, {}, [](const std::string&, std::int64_t) { return true; },
                                  std::nullopt, std::nullopt, {}, {});
            c.id = id++;
            store.push_back(std::move(c));
            return &store.back();
        };
        for (int i = 0; i < n; ++i) cands.push_back(make(std::string("K").append(std::to_string(i))));
        for (int l = 0; l < 5; ++l) {
            Courses members;
            // Sets 0, 2 and 4 take the even positions and sets 1 and 3 the odd ones. With n = 32
            // each set has 16 members; candidate 0 falls in three sets, candidate 1 in two.
            for (int i = l % 2; i < n; i += 2) members.push_back(cands[i]);
            std::string name = "S";
            name += std::to_string(l);
            // The members are captured by value because the local list ends with this pass of the
            // loop. A lookup scans them in turn, so a course outside the set costs n / 2
            // comparisons.
            limits.push_back(SetLimit{std::move(name), CoursePred([members](const Course& c) {
                                          for (CourseRef m : members)
                                              if (courseEq(*m, c)) return true;
                                          return false;
                                      }),
                                      0, 1000});
        }
        for (int g = 0; g < 6; ++g) {
            // Made in the store but not added to cands, so these courses serve the counters'
            // predicates without being offered for selection.
            CourseRef other = make(std::string("G").append(std::to_string(g)));
            counters.push_back({CoursePred([other](const Course& c) { return courseEq(*other, c); }), 0});
        }
        totals.assign(5, 0);
        second.assign(5, 0);
    }
    List<Choice1> first(Credit target, Credit slack) const {
        return csub1({}, {}, counters, totals, limits, second, {}, target, ok, cands, slack);
    }
    List<Courses> second12(Credit budget) const {
        return csub12({}, {}, counters, totals, limits, second, {}, budget, ok, cands);
    }
};

template <class T>
std::size_t walk(List<T> l) {
    std::size_t n = 0;
    // Overwriting l lets go of the cell just visited, so a list passed as a temporary is not held
    // from its head during the walk.
    for (; !l.empty(); l = l.tail()) {
        benchmark::DoNotOptimize(l.head());
        ++n;
    }
    return n;
}

void BM_Csub1_First(benchmark::State& state) {
    Setting s(32);
    // The list is built anew in each iteration, since a kept one would remember its first cell and
    // later rounds would time only a lookup.
    for (auto _ : state) benchmark::DoNotOptimize(s.first(8, 64).head());
}
BENCHMARK(BM_Csub1_First);

void BM_Csub1_Full(benchmark::State& state) {
    Setting s(32);
    std::size_t n = 0;
    for (auto _ : state) n = walk(s.first(8, 64));
    state.counters["selections"] = static_cast<double>(n);
    // The rate flag multiplies n by the iterations and divides by the time, and the inversion
    // turns that into seconds per selection: 1000 selections in each of 10 iterations over 1 s
    // give 100 microseconds.
    state.counters["per_next"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_Csub1_Full)->Unit(benchmark::kMillisecond);

void BM_Csub12_First(benchmark::State& state) {
    Setting s(28);
    for (auto _ : state) benchmark::DoNotOptimize(s.second12(8).head());
}
BENCHMARK(BM_Csub12_First);

void BM_Csub12_Full(benchmark::State& state) {
    Setting s(28);
    std::size_t n = 0;
    for (auto _ : state) n = walk(s.second12(8));
    state.counters["selections"] = static_cast<double>(n);
    state.counters["per_next"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_Csub12_Full)->Unit(benchmark::kMillisecond);

// The process's peak resident size, which Linux gives in KiB. It never falls, so it also covers
// whatever ran earlier in the process.
long maxRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// 10^6 selections of a much longer sequence, none of them kept: memory must
// stay flat.
void BM_Csub12_MillionUnkept(benchmark::State& state) {
    Setting s(40);
    long before = 0, after = 0;
    for (auto _ : state) {
        before = maxRssKiB();
        List<Courses> l = s.second12(12);
        // No test for the end: the sequence must outlast the loop. Two-credit courses under a
        // budget of 12 allow six of the 40, which can be chosen in 3,838,380 ways.
        for (int i = 0; i < 1000000; ++i) {
            benchmark::DoNotOptimize(l.head());
            l = l.tail();
        }
        after = maxRssKiB();
    }
    state.counters["maxrss_before_KiB"] = static_cast<double>(before);
    state.counters["maxrss_after_KiB"] = static_cast<double>(after);
}
// One iteration, because a second would take its starting figure after the first had already
// raised the peak.
BENCHMARK(BM_Csub12_MillionUnkept)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace zor
