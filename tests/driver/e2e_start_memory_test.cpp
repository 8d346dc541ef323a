// The delivered program under every address-space limit, 8 KB apart, from
// one too small for anything to start up to the first its first plan fits
// in.
//
// Under the lowest of them the kernel, the loader or the C++ runtime it
// starts finds no room: nothing of ours has run, and the run ends as they end
// it (status 127 and the loader's message, or a death by a signal with
// nothing written). From the first limit at which code of ours starts, every
// run ends as a failure of ours ends: status 1 and the report. Nothing of
// ours allocates before main, where a failure would reach no handler and
// std::terminate would end the run by SIGABRT; and where the heap gives
// nothing when main begins, main says so itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "definition/definition.hpp"
#include "support/address_limit.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using testing::ProgramRun;

const std::string kProgram = std::string(TREVANIC_TEST_BIN_DIR) + "/trevanic";
const std::string kName = "trevanic";

// Kilobytes. The lowest limit leaves the kernel no room to start the
// program; the highest is far beyond what its first plan needs.
constexpr std::uint64_t kStep = 8;
constexpr std::uint64_t kLowest = 1 << 10;
constexpr std::uint64_t kHighest = 64 << 10;

// The answers up to the first plan (the disclaimer, the four pre-university
// subjects, no prior study), and what shows the plan: input then ends at
// its first key, which ends the run normally.
const std::string kToFirstPlan = "y\n\n\n\n\n\n";
const std::string kFirstPlanShown = "Next? (type 'h' for help) ";

// Did the run end before anything of ours ran? The program itself never
// exits with 127: that is the loader's status (its message on standard
// error), or the child's where exec failed. A death by a signal with nothing
// written is the kernel's (no room for the process image) or the runtime's.
bool nothingOfOursRan(const ProgramRun& r) {
    if (r.timedOut || !r.out.empty()) return false;
    return r.exitCode == 127 || (r.exitCode == -1 && r.err.empty());
}

// The first plan was shown and the run ended normally at the end of input.
bool firstPlanFits(const ProgramRun& r) {
    return !r.timedOut && r.exitCode == 0 && r.out.ends_with(kFirstPlanShown) && r.err.empty();
}

// The run ran out of memory and ended as every failure of ours ends: status 1
// and the report, either the run's own handler's (its final wait reading a
// line left of the input, or meeting the end of input) or, before that
// handler is reached, main's line on standard error (where not even the
// banner could be written, or only the banner).
void expectReported(const ProgramRun& r) {
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << "(-1: ended by a signal)\n" << r.err;
    if (r.out.ends_with(support::kOutOfMemoryReport)) {
        if (!r.err.empty()) {
            EXPECT_EQ(r.err, kName + ": <stdin>: hGetLine: end of file\n");
        }
        return;
    }
    EXPECT_EQ(r.err, kName + ": std::bad_alloc\n") << "standard output:\n" << r.out;
    if (!r.out.empty()) {
        EXPECT_EQ(r.out, bannerText() + "\n");
    }
}

class StartMemory : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer reserves its shadow memory at start: under any of these limits its own "
                        "runtime cannot start the program";
#endif
    }
    ProgramRun run(std::uint64_t kilobytes) const {
        return testing::runProgram(kProgram, {"-c", "-ts1", "-y2019"}, kToFirstPlan, dir.dir(), 10, "",
                                   support::addressSpaceLimitedTo(kilobytes));
    }
    support::TempDir dir{"start_memory"};
};

TEST_F(StartMemory, FromTheFirstLimitCodeOfOursStartsInEveryRunEndsInTheReport) {
    int notStarted = 0;
    int reported = 0;
    std::uint64_t fitsAt = 0;
    for (std::uint64_t kilobytes = kLowest; kilobytes <= kHighest && fitsAt == 0; kilobytes += kStep) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB");
        const ProgramRun r = run(kilobytes);
        if (firstPlanFits(r)) {
            fitsAt = kilobytes;
        } else if (reported == 0 && nothingOfOursRan(r)) {
            ++notStarted;
        } else {
            expectReported(r);
            ++reported;
        }
    }
    RecordProperty("not_started", notStarted);
    RecordProperty("reported", reported);
    RecordProperty("first_plan_fits_kb", static_cast<int>(fitsAt));
    EXPECT_GT(notStarted, 0) << "the lowest limit should leave no room to start the program";
    EXPECT_GT(reported, 0) << "no limit between the first code of ours starts in and the one its first plan fits in";
    EXPECT_NE(fitsAt, 0u) << "the first plan fits in none of the limits";
}

}  // namespace
}  // namespace zor
