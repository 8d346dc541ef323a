// The navigator on the delivered definition (by-hand configuration, start
// 2019 s1, basic mode, validity testing on):
//   Key/<k>     one key at the interior view over a tree already produced,
//               from the key to the next prompt; median and 90th percentile
//               over many presses (the output goes to a discarding stream);
//   FirstPlan   from the first call of the navigator on a fresh tree, down
//               key by key to the first plan's last term (the last-period
//               view's entry stands in for the view itself), beside the same
//               walk done directly on the trees as the generation benchmark
//               times it: medians of both and what the navigator adds; and
//               beside the walk that, like the navigator's entry, produces a
//               node's first child before testing the node's flag (the
//               navigator then also expands the nodes it drops);
//   KeyHold/<p>  the heap the navigator holds after 10^5 and after 10^6
//               presses of a key pattern at the first plan's first term
//               (redisplay '5', a refused expunge 'x', '4' and '6' in turn,
//               '2' and '8' in turn), and the handler records it keeps;
//   AutoExpunge  the heap a long automatic expunge holds per dropped
//               sibling: '6' from the first of a level whose next siblings
//               have no valid plan below them, each dropped on arrival.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <streambuf>
#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "navigate/nav.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "support/nav_trees.hpp"
#include "support/scripted_console.hpp"

#ifndef TREVANIC_FIRSTPLAN_ITERATIONS
#define TREVANIC_FIRSTPLAN_ITERATIONS 41
#endif

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;

// Discards what is written and notes the time of every prompt.
class PromptClock : public std::streambuf {
public:
    std::vector<Clock::time_point> prompts;

protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n >= 5 && std::char_traits<char>::compare(s, "Next?", 5) == 0) prompts.push_back(Clock::now());
        return n;
    }
};

IsSet basic() {
    return [](Options o) { return o == Options::Disabled; };
}

struct Fresh {
    Plants roots;
    std::shared_ptr<const NavFixed> fixed;
    Fresh() {
        SearchInputs in;
        HP hp = programHP();
        hp.semstart = "s1";
        in.hp = std::make_shared<const HP>(std::move(hp));
        in.symtab = programSymtab();
        Search search(in);
        Env env = searchEnv(search, basic());
        const When start{"s1", 2019};
        roots = validTrees(search, env, start, secondPassTrees(search, env, start, firstPassTrees(search, env, start)));
        auto f = std::make_shared<NavFixed>();
        f->hp = in.hp;
        f->symtab = in.symtab;
        f->isSet = basic();
        f->terms = termsFrom(in.hp->semseq, start);
        f->confText = "by hand";
        fixed = f;
    }
};

NavResult navigate(const Fresh& t, const std::string& keys, PromptClock** clock = nullptr,
                   std::vector<Clock::time_point>* prompts = nullptr) {
    PromptClock promptClock;
    support::ScriptedConsole console(keys, &promptClock, nullptr);
    if (clock) *clock = &promptClock;
    NavResult r;
    try {
        r = dpx(navStart(true, t.fixed, t.roots, printRef(PrintUnopened{"bench"})));
    } catch (const platform::EndOfInput&) {
    }
    if (prompts) *prompts = promptClock.prompts;
    return r;
}

// Times of the presses of `measured` keys: the interval from the prompt
// before each to the prompt after it.
void BM_Key(benchmark::State& st, char key) {
    const std::size_t n = 40;
    // Produce first: n alternatives of the first term to the right and back,
    // and the level below each, so that every timed key finds its nodes
    // produced.
    std::string warm;
    for (std::size_t i = 0; i < n; ++i) warm += "286";
    warm.append(n, '4');
    std::string timed;
    switch (key) {
        case '6': timed.append(n - 1, '6'); break;
        case '4':
            timed.append(n - 1, '6');
            timed.append(n - 1, '4');
            break;
        case '5': timed.append(n, '5'); break;
        case '8':
            for (std::size_t i = 0; i < n; ++i) timed += "28";
            break;
    }
    std::vector<double> us;
    for (auto _ : st) {
        st.PauseTiming();
        Fresh t;
        std::vector<Clock::time_point> prompts;
        navigate(t, warm + timed + "k", nullptr, &prompts);
        // prompts[i] is written before key i of the script is read.
        us.clear();
        const std::size_t from = warm.size();
        for (std::size_t i = from; i < from + timed.size(); ++i) {
            if (timed[i - from] != key) continue;
            us.push_back(std::chrono::duration<double, std::micro>(prompts[i + 1] - prompts[i]).count());
        }
        st.ResumeTiming();
    }
    std::sort(us.begin(), us.end());
    st.counters["median_us"] = us[us.size() / 2];
    st.counters["p90_us"] = us[us.size() * 9 / 10];
    st.counters["presses"] = static_cast<double>(us.size());
}

// The leftmost valid path on the trees alone, as generation's first-plan
// figure takes it.
void generationWalk(const Plants& roots) {
    Plants l = roots;
    for (;;) {
        while (!l.empty() && !validFlag(l.head())) l = l.tail();
        if (l.empty()) break;
        const auto* n = std::get_if<PlantI>(&l.head()->v);
        if (n == nullptr) break;
        l = n->children;
    }
}

// The same walk, but producing each node's first child before its flag is
// tested, as the navigator's entry does before the arrival tests the node.
void entryFirstWalk(const Plants& roots) {
    Plants l = roots;
    for (;;) {
        for (; !l.empty(); l = l.tail()) {
            const auto* h = std::get_if<PlantI>(&l.head()->v);
            if (h != nullptr && !h->children.empty()) (void)h->children.head();
            if (validFlag(l.head())) break;
        }
        if (l.empty()) break;
        const auto* n = std::get_if<PlantI>(&l.head()->v);
        if (n == nullptr) break;
        l = n->children;
    }
}

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Navigator and generation walk alternate on fresh trees, so that the load
// of the machine weighs on both alike; the figures are the medians.
void BM_FirstPlan(benchmark::State& st) {
    NavViews saved = navViews();
    // The first plan's last term: the last-period view's entry ends the walk.
    navViews().lastShowValid = [](const NavState& s, const LastPeriodNode&) {
        return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, DPX::Dkill, s.printFile, s.searchDefault});
    };
    std::vector<double> nav, gen, entry;
    std::function<void()> genRun = [&] {
        Fresh t;
        const auto t0 = Clock::now();
        generationWalk(t.roots);
        gen.push_back(msSince(t0));
    };
    std::function<void()> navRun = [&] {
        Fresh t;
        PromptClock clock;
        support::ScriptedConsole console("2222222", &clock, nullptr);
        const auto t0 = Clock::now();
        dpx(navStart(true, t.fixed, t.roots, printRef(PrintUnopened{"bench"})));
        nav.push_back(msSince(t0));
    };
    std::function<void()> entryRun = [&] {
        Fresh t;
        const auto t0 = Clock::now();
        entryFirstWalk(t.roots);
        entry.push_back(msSince(t0));
    };
    bool navFirst = false;
    for (auto _ : st) {
        // Either order in turn, the heap settled after each released tree.
        (navFirst ? navRun : genRun)();
        malloc_trim(0);
        (navFirst ? genRun : navRun)();
        malloc_trim(0);
        entryRun();
        malloc_trim(0);
        navFirst = !navFirst;
    }
    navViews() = saved;
    std::sort(nav.begin(), nav.end());
    std::sort(gen.begin(), gen.end());
    std::sort(entry.begin(), entry.end());
    st.counters["entry_walk_ms"] = entry[entry.size() / 2];
    st.counters["nav_ms"] = nav[nav.size() / 2];
    st.counters["gen_ms"] = gen[gen.size() / 2];
    st.counters["added_pct"] = 100.0 * (nav[nav.size() / 2] / gen[gen.size() / 2] - 1.0);
}

// Discards what is written.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

long long heapNow() { return static_cast<long long>(mallinfo2().uordblks); }

// What the help key ('h', which keeps no state) samples: the heap in use and
// the handlers in force, with the records that hold them.
struct HoldSample {
    long long heap = 0;
    std::size_t handlers = 0;
    std::size_t records = 0;
};

// Runs keys at a fresh navigation over roots, sampling at every 'h'.
std::vector<HoldSample> samplesOver(const Plants& roots, const std::shared_ptr<const NavFixed>& fixed,
                                    const std::string& keys) {
    std::vector<HoldSample> samples;
    NavViews saved = navViews();
    navViews().help = [&]() {
        malloc_trim(0);
        samples.push_back(HoldSample{heapNow(), handlersInForce(), handlerRecordsHeld()});
    };
    {
        Discard sink;
        support::ScriptedConsole console(keys, &sink, &sink);
        try {
            dpx(navStart(true, fixed, roots, printRef(PrintUnopened{"bench"})));
        } catch (const platform::EndOfInput&) {
        }
    }
    navViews() = saved;
    return samples;
}

void BM_KeyHold(benchmark::State& st, std::string pattern) {
    HoldSample at5, at6;
    for (auto _ : st) {
        Fresh t;
        std::string keys;
        while (keys.size() < 100000) keys += pattern;
        keys += 'h';
        while (keys.size() < 1000001) keys += pattern;
        keys += "hk";
        std::vector<HoldSample> s = samplesOver(t.roots, t.fixed, keys);
        at5 = s.at(0);
        at6 = s.at(1);
    }
    st.counters["heap_1e5_kB"] = static_cast<double>(at5.heap) / 1024.0;
    st.counters["heap_1e6_kB"] = static_cast<double>(at6.heap) / 1024.0;
    st.counters["B_per_key"] = static_cast<double>(at6.heap - at5.heap) / 900000.0;
    st.counters["handlers_1e6"] = static_cast<double>(at6.handlers);
    st.counters["records_1e6"] = static_cast<double>(at6.records);
}

// A level of n + 2 nodes made as they are reached: the first and the last
// with a valid plan below, the n between without one.
Plants droppingLevel(std::size_t n) {
    struct Gen {
        static Plants at(CourseRef c, std::size_t i, std::size_t n) {
            return Plants::lazy([c, i, n]() -> Step<Plant> {
                if (i > n + 1) return Step<Plant>::nil();
                const bool valid = i == 0 || i == n + 1;
                return Step<Plant>::of(navtest::interior(valid, "", {c}, {navtest::bad("end")}), at(c, i + 1, n));
            });
        }
    };
    return Gen::at(navtest::course("DROP1000"), 0, n);
}

void BM_AutoExpunge(benchmark::State& st) {
    const auto n = static_cast<std::size_t>(st.range(0));
    Fresh t;
    long long perSibling = 0;
    double records = 0;
    for (auto _ : st) {
        // The same walk over a level of none dropped, then over n dropped.
        std::vector<HoldSample> none = samplesOver(droppingLevel(0), t.fixed, "h6hk");
        std::vector<HoldSample> many = samplesOver(droppingLevel(n), t.fixed, "h6hk");
        perSibling = ((many.at(1).heap - many.at(0).heap) - (none.at(1).heap - none.at(0).heap)) /
                     static_cast<long long>(n);
        records = static_cast<double>(many.at(1).records - none.at(1).records) / static_cast<double>(n);
    }
    st.counters["B_per_dropped"] = static_cast<double>(perSibling);
    st.counters["records_per_dropped"] = records;
}

BENCHMARK_CAPTURE(BM_KeyHold, reshow, std::string("5"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyHold, refused_expunge, std::string("x"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyHold, left_right, std::string("46"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyHold, down_up, std::string("28"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoExpunge)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Key, right, '6')->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Key, left, '4')->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Key, up, '8')->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Key, reshow, '5')->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPlan)->Iterations(TREVANIC_FIRSTPLAN_ITERATIONS)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zor
