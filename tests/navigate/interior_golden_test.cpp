// Whole transcripts of the interior view on the delivered definition's
// validated trees for the by-hand configuration, 2019 s1, in basic mode
// with and without the Windows option, the expunge dialog on unvalidated
// trees, and the debug-only keys in debug mode. The expected texts are the
// files under golden/; TREVANIC_UPDATE_GOLDEN=1 writes them afresh (review
// the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "navigate/nav_support.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

std::filesystem::path goldenDir() { return std::filesystem::path(TREVANIC_SOURCE_DIR) / "tests" / "navigate" / "golden"; }

void checkGolden(const std::string& name, const std::string& text) {
    const std::filesystem::path p = goldenDir() / (name + ".txt");
    if (std::getenv("TREVANIC_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(goldenDir());
        std::ofstream(p) << text;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_EQ(text, support::readFile(p.string())) << name;
}

// The run as a transcript: the screen, then how the navigation ended.
std::string transcript(const NavRun& r) {
    std::string t = r.output + "\n#end: ";
    if (r.result) {
        const char* names[] = {"Dok", "Dquit", "Dkill"};
        t += names[static_cast<int>(r.result->outcome)];
        std::size_t n = 0;
        // Counted as far as produced: the count itself produces nothing.
        for (Plants l = r.result->level.list(); !l.empty(); l = l.tail()) {
            ++n;
            if (!l.tail().produced()) break;
        }
        t += " level of " + std::to_string(n) + " produced alternatives";
    } else if (r.endOfInput) {
        t += "end of input";
    } else {
        t += "error " + r.error;
    }
    return t + "\n";
}

class Golden : public ::testing::Test {
protected:
    support::TempDir dir_{"nav_golden"};
    support::InDir in_{dir_.dir()};
    // The print file without its date line.
    static std::string printFile() {
        std::string text = support::readFile("trevanic.txt");
        const std::size_t first = text.find('\n');
        const std::size_t second = text.find('\n', first + 1);
        return text.substr(0, first + 1) + "<date>" + text.substr(second);
    }
};

// Each key of the interior view: moves across, down and up, refusals,
// redisplay, keys without a command, the configuration, the refused expunge,
// printing twice (one name prompt), kill.
const std::string kEveryKey = "66452" "6" "48" "8" "4" "ry" "z" "cp" "s" "x" "f\n" "2f" "8" "k";

TEST_F(Golden, BasicMode) {
    NavRun r = runPiped(deliveredSetup({Options::Disabled}), kEveryKey);
    checkGolden("basic", transcript(r));
    checkGolden("basic_printfile", printFile());
}

TEST_F(Golden, BasicModeWindows) {
    NavRun r = runPiped(deliveredSetup({Options::Disabled, Options::Windows}), kEveryKey);
    checkGolden("basic_windows", transcript(r));
    checkGolden("basic_windows_printfile", printFile());
}

TEST_F(Golden, QuitFromDeepDown) {
    NavRun r = runPiped(deliveredSetup({Options::Disabled}), "222226" "q");
    checkGolden("basic_quit_deep", transcript(r));
}


TEST_F(Golden, ExpungeDialog) {
    // Declined by a key outside the navigation keys and then by 'x', by
    // another navigation key; confirmed with a right sibling; at the end of
    // a level of one node, confirmed: the level empties and the parent goes.
    for (bool windows : {false, true}) {
        std::set<Options> opts{Options::Disabled};
        if (windows) opts.insert(Options::Windows);
        NavRun r = runPiped(unvalidatedSetup(opts), "xnx" "x6" "xy" "4" "q");
        checkGolden(windows ? "expunge_windows" : "expunge", transcript(r));
    }
}

TEST_F(Golden, DebugKeysInDebugMode) {
    // At the last interior level: count, dump, the refused expunge, a print
    // with the label, and 'p' as an answer that declines the expunge where
    // validity testing is off.
    NavRun r = runPiped(deliveredSetup({Options::Enabled, Options::Debug}), "222222" "c" "p" "x" "f\n" "q");
    checkGolden("debug", transcript(r));
    checkGolden("debug_printfile", printFile());
    NavRun off = runPiped(unvalidatedSetup({Options::Enabled, Options::Debug}), "xp" "q");
    checkGolden("debug_unvalidated", transcript(off));
}

}  // namespace
}  // namespace zor
