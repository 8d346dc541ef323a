// The real program under limits on its address space (set in the child
// before the program starts), as a machine short of memory would leave it: a
// search whose tree grows without end (a required course that no plan
// reaches in time) runs out of memory, and the run ends through the
// top-level handler: the error report, status 1, the end of input told on
// standard error, never a signal. The limits go up from one too small for
// the program to start at all: the smallest at which it starts leaves no
// room for the search, and the search must run out there; a larger limit
// that the search stays within until the deadline (a search that needs less
// memory) is let go and said so.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

const std::string kBinDir = TREVANIC_TEST_BIN_DIR;

TEST(MemoryLimit, ASearchThatRunsOutOfMemoryEndsInTheReportAtEveryLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any of the limits";
#endif
    support::TempDir dir("memory_limit");
    support::writeFile(dir.path("t.dds"), "#newschema R #somewhere DATA3888\n");
    bool started = false;  // at a smaller limit already
    for (const std::uint64_t megabytes : {4, 8, 16, 64, 256, 1024}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        const rlim_t bytes = megabytes << 20;
        const testing::ProgramRun r = testing::runProgram(
            kBinDir + "/trevanic_advanced", {"t.dds", "-c", "-ts1", "-y2019"}, "y\nR\n", dir.dir(), 40, "",
            [bytes] {
                const rlimit limit{bytes, bytes};
                if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
            });
        const std::string seen = r.timedOut ? "still searching at the deadline" : "status " + std::to_string(r.exitCode);
        ::testing::Test::RecordProperty("at " + std::to_string(megabytes) + " MB", seen);
        std::printf("[ limit    ] %llu MB: %s\n", static_cast<unsigned long long>(megabytes), seen.c_str());
        // Nothing written, not even the banner: the loader found no room.
        if (!started && !r.timedOut && r.out.empty()) continue;
        const bool first = !started;
        started = true;
        if (r.timedOut && !first) continue;
        ASSERT_FALSE(r.timedOut) << "the search did not run out of memory at the smallest limit it started in";
        EXPECT_EQ(r.exitCode, 1) << "(-1: ended by a signal)\n" << r.err;
        const std::string report = "\n\nError: std::bad_alloc\nenter newline to quit\n";
        ASSERT_GE(r.out.size(), report.size());
        EXPECT_EQ(r.out.substr(r.out.size() - report.size()), report);
        EXPECT_EQ(r.err, "trevanic_advanced: <stdin>: hGetLine: end of file\n");
    }
    EXPECT_TRUE(started) << "the program started at no limit";
}

}  // namespace
}  // namespace zor
