// Every allocation of a short navigation made to fail in turn: the
// delivered definition's validated trees for the by-hand configuration in
// basic mode, with each key of the interior view (moves, refusals,
// redisplay, the configuration, a print with its file name question, a
// second print, kill). A failure must reach the caller as std::bad_alloc
// and leave the print file as it was last written: what a run that never
// failed writes after the prints it said were done.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fault_support.hpp"
#include "print_file_states.hpp"
#include "support/nav_harness.hpp"
#include "support/tempdir.hpp"

namespace zor::faulttest {
namespace {

using navtest::NavSetup;

struct Navigation {
    // Moves across, down and up, refusals, redisplay, a key without a
    // command, the configuration, printing twice (one name prompt), kill.
    static constexpr const char* kKeys = "66452" "6" "48" "8" "4" "z" "s" "f\n" "2f" "8" "k";
    NavSetup setup = navtest::deliveredSetup({Options::Disabled});

    // Each run in a folder of its own; the console's texts reserved, so
    // that only the navigation allocates.
    struct State {
        support::TempDir dir{"nav_faults"};
        support::InDir in{dir.dir()};
        support::ScriptedConsole console{kKeys};
        State() {
            console.output.reserve(1 << 20);
            console.errors.reserve(1 << 16);
        }
    };
    static constexpr bool resumes = false;

    std::string run(State& s) {
        const char* ended = "";
        {
            Plants trees = setup.trees();
            NavState start = navStart(setup.reqValid, navtest::fixedOf(setup), trees, printRef(setup.printFile));
            try {
                const NavResult r = dpx(std::move(start));
                ended = r.outcome == DPX::Dkill ? "kill" : "another end";
            } catch (const NavEndOfInput&) {
                ended = "end of input";
            }
        }
        const Uncounted bookkeeping;
        return s.console.output + "\n#end: " + ended + kFileMark + printFileWithoutDate();
    }

    // After a failure: the print file as a run without failure had it after
    // one of its writes, with the plans the failed run said were printed.
    std::string afterFailure(const State& s, const std::string& reference) const {
        const Uncounted bookkeeping;
        const std::string whole = reference.substr(reference.find(kFileMark) + std::strlen(kFileMark));
        return printFileProblem(printFileWithoutDate(), std::filesystem::exists("trevanic.txt"), whole,
                                support::occurrences(s.console.output, "...... done"));
    }
    static constexpr const char* kFileMark = "\n#print file:\n";
};

TEST(NavigateFaults, EveryAllocationOfAShortNavigationWithPrints) {
    Navigation scenario;
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 1000u);
}

}  // namespace
}  // namespace zor::faulttest
