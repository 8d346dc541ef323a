// Whole transcripts of the last-period view on the delivered definition
// (by-hand configuration, 2019 s1): the validated trees in basic mode with
// and without the Windows option and in debug mode, and the second pass's
// trees without validity testing, a plan that completes and one that does
// not. Each transcript starts where the view first shows its node (the way
// down to it is the interior view's and its own goldens show it); the print
// files are checked whole. The expected texts are the files under golden/
// (TREVANIC_UPDATE_GOLDEN=1 writes them afresh).
#include <gtest/gtest.h>

#include <filesystem>

#include "navigate/nav_support.hpp"
#include "support/nav_golden.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

std::filesystem::path goldenDir() { return std::filesystem::path(TREVANIC_SOURCE_DIR) / "tests" / "navigate" / "golden"; }

// The search, surge and help keys reach their commands with the loop's
// values; stand-ins mark the hand-over and show the node again.
struct MarkingStandIns {
    NavViewsGuard guard;
    MarkingStandIns() {
        auto mark = [](const char* what) {
            return [what](const NavState& s, PrintRef p, SearchDefault d) {
                platform::out() << "<" << what << ">";
                return NavStep::enter(s.with(std::move(p), std::move(d)));
            };
        };
        guard.views().searchLeft = mark("search left");
        guard.views().searchRight = mark("search right");
        guard.views().surgeLeft = mark("surge left");
        guard.views().surgeRight = mark("surge right");
        guard.views().help = [] { platform::out() << "\n<help>\n\n"; };
    }
};


class LastGolden : public ::testing::Test {
protected:
    support::TempDir dir_{"nav_last_golden"};
    support::InDir in_{dir_.dir()};
    MarkingStandIns standIns_;

    // The run of way + keys from the last key of the way on, so that the
    // view's first display opens the transcript.
    static std::string fromArrival(const NavSetup& setup, const std::string& way, const std::string& keys) {
        const NavRun there = runPiped(setup, way.substr(0, way.size() - 1));
        const NavRun r = runPiped(setup, way + keys);
        const std::string t = navTranscript(r);
        EXPECT_EQ(t.substr(0, there.output.size()), there.output);
        return t.substr(there.output.size());
    }
};

// Seven moves down reach the first complete plan of the validated trees.
const std::string kDown = "2222222";

// Every key of the view: down, left at the start, right and back, redisplay,
// count, keys without a command, a key outside the set, the configuration,
// the help, the refused expunge, search and surge, printing twice (one name
// question), up and down again, quit.
const std::string kEveryKey = "2" "4" "6" "4" "5" "c" "r" "y" "z" "s" "h" "x" "\\" "/" "7" "9" "f\n" "f" "8" "2" "q";

TEST_F(LastGolden, BasicMode) {
    checkGoldenIn(goldenDir(), "last_basic", fromArrival(deliveredSetup({Options::Disabled}), kDown, kEveryKey));
    checkGoldenIn(goldenDir(), "last_basic_printfile", printFileText("trevanic.txt"));
}

TEST_F(LastGolden, BasicModeWindows) {
    checkGoldenIn(goldenDir(), "last_basic_windows",
                  fromArrival(deliveredSetup({Options::Disabled, Options::Windows}), kDown, kEveryKey));
    checkGoldenIn(goldenDir(), "last_basic_windows_printfile", printFileText("trevanic.txt"));
}

TEST_F(LastGolden, DebugMode) {
    // The count, 'p' without a command, the print's label line; 'k'.
    checkGoldenIn(goldenDir(), "last_debug",
                  fromArrival(deliveredSetup({Options::Enabled, Options::Debug}), kDown, "c" "p" "f\n" "k"));
    checkGoldenIn(goldenDir(), "last_debug_printfile", printFileText("trevanic.txt"));
}

// Without validity testing: six moves down, 23 to the right and one more
// down reach a plan that meets the completion rule; seven moves down one
// that does not.
const std::string kDownToComplete = "222222" + std::string(23, '6') + "2";

TEST_F(LastGolden, WithoutValidityTestingAPlanThatCompletes) {
    // The screen says "complete!" and the printed verdict agrees; then the
    // expunge dialog: declined by keys outside the set and a navigation key,
    // by 'x', then confirmed with a right sibling; the plan reached prints.
    for (bool windows : {false, true}) {
        std::set<Options> opts{Options::Disabled};
        if (windows) opts.insert(Options::Windows);
        const std::string t = fromArrival(unvalidatedSetup(opts), kDownToComplete, "f\n" "xnN5" "xx" "xy" "f" "8" "q");
        checkGoldenIn(goldenDir(), windows ? "last_unvalidated_windows" : "last_unvalidated", t);
        checkGoldenIn(goldenDir(), windows ? "last_unvalidated_windows_printfile" : "last_unvalidated_printfile",
                      printFileText("trevanic.txt"));
        std::filesystem::remove("trevanic.txt");
    }
}

TEST_F(LastGolden, WithoutValidityTestingAPlanThatDoesNotComplete) {
    // No "complete!" on the screen and "Invalid: " in the file; 'p' outside
    // debug mode is no key; 'k'.
    checkGoldenIn(goldenDir(), "last_unvalidated_incomplete",
                  fromArrival(unvalidatedSetup({Options::Disabled}), kDown, "pf\n" "k"));
    checkGoldenIn(goldenDir(), "last_unvalidated_incomplete_printfile", printFileText("trevanic.txt"));
}

}  // namespace
}  // namespace zor
