// The real program under limits on its address space (set in the child
// before the program starts), as a machine short of memory would leave it:
// where memory runs out, the run ends through the top-level handler (the
// error report, status 1), never by a signal.
//
// A long search holds what it may still show, so it runs within a few MB:
// it runs out only where the limit leaves no room for the program itself.
// The limits go up a MB at a time from one too small for the program to
// start at all; the smallest at which it starts must run out on the way. A
// line of input longer than the limit runs out at any limit.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

const std::string kBinDir = TREVANIC_TEST_BIN_DIR;
const std::string kReport = "\n\nError: std::bad_alloc\nenter newline to quit\n";

std::function<void()> limitedTo(std::uint64_t megabytes) {
    const rlim_t bytes = megabytes << 20;
    return [bytes] {
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    };
}

testing::ProgramRun run(const support::TempDir& dir, const std::string& input, std::uint64_t megabytes,
                        int seconds) {
    return testing::runProgram(kBinDir + "/trevanic_advanced", {"t.dds", "-c", "-ts1", "-y2019"}, input, dir.dir(),
                               seconds, "", limitedTo(megabytes));
}

// The run ran out of memory and ended as every failure ends.
void expectReported(const testing::ProgramRun& r) {
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << "(-1: ended by a signal)\n" << r.err;
    ASSERT_GE(r.out.size(), kReport.size());
    EXPECT_EQ(r.out.substr(r.out.size() - kReport.size()), kReport);
}

class MemoryLimit : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any of the limits";
#endif
        support::writeFile(dir.path("t.dds"), "#newschema R #somewhere DATA3888\n");
    }
    support::TempDir dir{"memory_limit"};
};

TEST_F(MemoryLimit, TheSmallestLimitTheProgramStartsInEndsInTheReport) {
    for (std::uint64_t megabytes = 4; megabytes <= 24; ++megabytes) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        const testing::ProgramRun r = run(dir, "y\nR\n", megabytes, 30);
        // Nothing written, not even the banner: the loader found no room.
        if (!r.timedOut && r.out.empty()) continue;
        expectReported(r);
        EXPECT_EQ(r.err, "trevanic_advanced: <stdin>: hGetLine: end of file\n");
        // A little more room: the search runs within it (until a short
        // deadline), or runs out and ends the same way.
        const testing::ProgramRun roomier = run(dir, "y\nR\n", megabytes + 8, 5);
        if (!roomier.timedOut) expectReported(roomier);
        return;
    }
    ADD_FAILURE() << "the program started at no limit";
}

TEST_F(MemoryLimit, ALineLongerThanTheLimitEndsInTheReport) {
    for (const std::uint64_t megabytes : {16, 64, 256}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        // The configuration's name, never ended: the line outgrows the limit.
        const std::string input = "y\n" + std::string((megabytes + 16) << 20, 'x');
        const testing::ProgramRun r = run(dir, input, megabytes, 60);
        expectReported(r);
        // The final wait for a newline runs out too: said on standard error.
        EXPECT_EQ(r.err, "trevanic_advanced: std::bad_alloc\n");
    }
}

}  // namespace
}  // namespace zor
