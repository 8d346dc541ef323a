// The whole program on a pseudo-terminal with its answers typed ahead: the
// time from the start of the process to the first navigation prompt (basic
// mode, the by-hand configuration, -c), split at the search's heading into
// the program's own start-up and the search with its first plan; and the
// memory of a session after 2 and after 200 passes of the main loop ('q').
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/pty_program.hpp"

namespace {

const std::string kBinary = std::string(TREVANIC_BENCH_BIN_DIR) + "/trevanic";
// The answers of one pass: four pre-university subjects, no prior courses.
const std::string kPass = "\n\n\n\n\n";

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_StartToFirstNavigationPrompt(benchmark::State& state) {
    double startup = 0, search = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        zor::testing::PtyProgram p(kBinary, {"-c"}, "/tmp", "trevanic");
        p.type("y\n" + kPass);
        if (!p.waitFor("Generating study plans from year: ")) state.SkipWithError("no heading");
        const auto t1 = std::chrono::steady_clock::now();
        if (!p.waitFor("Next? (type 'h' for help) ")) state.SkipWithError("no navigation prompt");
        const auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        startup = ms(t1 - t0);
        search = ms(t2 - t1);
        p.type("k");
        p.wait();
    }
    state.counters["startup_ms"] = startup;
    state.counters["search_ms"] = search;
}
BENCHMARK(BM_StartToFirstNavigationPrompt)
    ->Iterations(1)
    ->Repetitions(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

// The processor time the program itself spends (user and system, from the
// kernel's account of the child) on a run over a pipe that ends at the
// windows-mode question: start-up, the dialog and the search's preparation,
// without the search. Less sensitive to a loaded machine than wall time.
void BM_StartUpProcessorTime(benchmark::State& state) {
    for (auto _ : state) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) state.SkipWithError("pipe");
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            char arg0[] = "trevanic";
            char* argv[] = {arg0, nullptr};
            ::execv(kBinary.c_str(), argv);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        const std::string input = "y\n\n\n" + kPass;
        [[maybe_unused]] ssize_t w = ::write(in[1], input.data(), input.size());
        ::close(in[1]);
        char buf[4096];
        while (::read(out[0], buf, sizeof buf) > 0) {
        }
        ::close(out[0]);
        int status = 0;
        rusage use{};
        ::wait4(pid, &status, 0, &use);
        const double seconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                               static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartUpProcessorTime)
    ->Iterations(1)
    ->Repetitions(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

long rssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void BM_MemoryOver200Passes(benchmark::State& state) {
    long after2 = 0, after200 = 0;
    for (auto _ : state) {
        zor::testing::PtyProgram p(kBinary, {"-c"}, "/tmp", "trevanic");
        p.type("y\n" + kPass);
        for (int pass = 1; pass <= 200; ++pass) {
            if (!p.waitFor("Next? (type 'h' for help) ")) {
                state.SkipWithError("no navigation prompt");
                break;
            }
            if (pass == 2) after2 = rssKiB(p.pid());
            if (pass == 200) after200 = rssKiB(p.pid());
            p.type(pass == 200 ? "k" : "q" + kPass);
        }
        p.wait();
    }
    state.counters["rss_after_2_KiB"] = static_cast<double>(after2);
    state.counters["rss_after_200_KiB"] = static_cast<double>(after200);
    state.counters["growth_pct"] = after2 > 0 ? 100.0 * static_cast<double>(after200 - after2) / static_cast<double>(after2) : 0;
}
BENCHMARK(BM_MemoryOver200Passes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
