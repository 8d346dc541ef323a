// The real program under limits on its address space (set in the child
// before the program starts), as a machine short of memory would leave it:
// where memory runs out, the run ends through the top-level handler (the
// error report, status 1), never by a signal.
//
// A long search holds what it may still show and the states it has
// decided (up to a fixed budget of some tens of MB), so under a limit
// below that it runs out sooner or later. The limits go up 64 KB at a time
// from one too small for the program to start at all, through the first
// 2 MB at which it starts, then 2 MB at a time: every one at which it starts
// but its search cannot fit must run out on the way, in the report. A line
// of input longer than the limit runs out at any limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/address_limit.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

const std::string kBinDir = TREVANIC_TEST_BIN_DIR;
const std::string& kReport = support::kOutOfMemoryReport;

testing::ProgramRun run(const support::TempDir& dir, const std::string& input, std::uint64_t kilobytes,
                        int seconds) {
    return testing::runProgram(kBinDir + "/trevanic_advanced", {"t.dds", "-c", "-ts1", "-y2019"}, input, dir.dir(),
                               seconds, "", support::addressSpaceLimitedTo(kilobytes));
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
        // COMP2100 prescribed in study period 8: a configuration without any
        // plan whose search still walks for minutes.
        support::writeFile(dir.path("t.dds"),
                           "#newschema R #courses #courses #courses #courses #courses #courses #courses #courses COMP2100\n");
    }
    support::TempDir dir{"memory_limit"};
};

TEST_F(MemoryLimit, TheSmallestLimitsTheProgramStartsInEndInTheReport) {
    // A step well below a page of code or data, so that however the
    // program's size lands on the pages, the first limits it starts in leave
    // it too little room for the search.
    constexpr std::uint64_t kStep = 64;
    // Past the first limits, where the search runs out only once its
    // memory of states has grown, a wider step keeps the runs few.
    constexpr int kFineSteps = 32;
    constexpr std::uint64_t kWideStep = 2 << 10;
    int reported = 0;
    for (std::uint64_t kilobytes = 4 << 10; kilobytes <= 24 << 10;
         kilobytes += reported < kFineSteps ? kStep : kWideStep) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB");
        const testing::ProgramRun r = run(dir, "y\nR\n", kilobytes, 10);
        // Nothing written, not even the banner: the loader or the C++
        // runtime found no room before the program's first line.
        if (!r.timedOut && r.out.empty()) continue;
        // From here the search runs past the deadline within the limit.
        if (r.timedOut) break;
        expectReported(r);
        // The final wait reads the disclaimer's answer where the failure
        // came before it was asked, else it meets the end of input.
        if (!r.err.empty()) {
            EXPECT_EQ(r.err, "trevanic_advanced: <stdin>: hGetLine: end of file\n");
        }
        ++reported;
    }
    RecordProperty("reported", reported);
    EXPECT_GT(reported, 0) << "no limit between the one the program starts in and the one its search fits in";
}

TEST_F(MemoryLimit, ALineLongerThanTheLimitEndsInTheReport) {
    for (const std::uint64_t megabytes : {16, 64, 256}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        // The configuration's name, never ended: the line outgrows the limit.
        const std::string input = "y\n" + std::string((megabytes + 16) << 20, 'x');
        const testing::ProgramRun r = run(dir, input, megabytes << 10, 60);
        expectReported(r);
        // The final wait for a newline runs out too: said on standard error.
        EXPECT_EQ(r.err, "trevanic_advanced: std::bad_alloc\n");
    }
}

}  // namespace
}  // namespace zor
