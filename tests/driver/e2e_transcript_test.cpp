// Whole sessions of the real programs: over a pipe from the start without
// arguments through the by-hand dialog, moves, a print into the working
// folder, 'q' into a second pass with a second print into the same file,
// and 'k'; on a pseudo-terminal the same with the terminal left as it was
// found, and a CTRL-C during a first search that takes long.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <termios.h>

#include "delivered_script.hpp"
#include "platform/system.hpp"
#include "support/occurrences.hpp"
#include "support/pty_program.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

const std::string kBinDir = TREVANIC_TEST_BIN_DIR;

using support::occurrences;
using support::readFile;
using testing::Steps;
using testing::deliveredPass;
using testing::kAccept;
using testing::kBasic;
using testing::kName;
using testing::kTerminate;
using testing::kWindows;
using testing::kYesNo;
using testing::play;
using testing::repeated;

// A fresh working folder per test, removed at the end.
class Transcript : public ::testing::Test {
protected:
    support::TempDir tmp_{"trevanic_session"};
    const std::string dir_ = tmp_.dir();
};

const std::string kYear = std::to_string(platform::currentUtcYear());
const std::string kHeading = "\nGenerating study plans from year: " + kYear + " study term: \"s1\"\n\n";
const std::string kNamePrompt =
    "replace default study plan report file name (trevanic.txt: enter new name; or newline to retain)? ";
const std::string kDescription =
    "Configuration ... user-provided requirements\n"
    "Extends ... (none)\n"
    "Itemised Prior Study ... [Mathematics] [Media] [Computing] [Physics] \n";

TEST_F(Transcript, BasicModeOverAPipe) {
    // Disclaimer; term and year by default; four pre-university subjects;
    // no prior courses; the windows-mode newline. Then: down, right, print
    // (default name), 'q'; the second pass the same; down, print, 'k'.
    const std::string pass = "\n\n\n\n" "\n" "\n";
    const std::string input = "y\n" "\n\n" + pass + "26f\n" "q" + pass + "2f" "k";
    testing::ProgramRun r = testing::runProgram(kBinDir + "/trevanic", {}, input, dir_, 30, "trevanic");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const std::string& out = r.out;
    EXPECT_EQ(occurrences(out, kHeading + kDescription), 2u);
    EXPECT_EQ(occurrences(out, "Maximum duration (allowing for any prior credit): 11\n"), 2u);
    EXPECT_EQ(occurrences(out, "windows mode - enter newline when ready to proceedStarting ...\n"), 2u);
    EXPECT_EQ(occurrences(out, "Next? (type 'h' for help) "), 7u);
    EXPECT_EQ(occurrences(out, " ... down ...\n"), 2u);
    // One name question for the whole run: the file stays open across passes.
    EXPECT_EQ(occurrences(out, kNamePrompt), 1u);
    EXPECT_EQ(occurrences(out, "printing plan to trevanic.txt ...... done\n"), 2u);
    EXPECT_EQ(occurrences(out, " ... quit ...\n"), 1u);
    const std::string kill = "Next? (type 'h' for help) ... kill ...";
    ASSERT_GE(out.size(), kill.size());
    EXPECT_EQ(out.substr(out.size() - kill.size()), kill);

    // The print file: header, the first pass's description and plan, then
    // the rule and the second pass's description before its plan.
    const std::string file = readFile(dir_ + "/trevanic.txt");
    EXPECT_EQ(file.rfind("Saving study plan reports to: trevanic.txt\n", 0), 0u);
    EXPECT_EQ(occurrences(file, "==========================================\n" + kDescription), 2u);
    EXPECT_EQ(occurrences(file, "-----\nPlan:\n-----\n"), 2u);
    EXPECT_EQ(occurrences(file, kYear + "/s2: "), 2u);
    EXPECT_LT(file.find("-----\nPlan:\n-----\n"), file.rfind("=========================================="));
}

TEST_F(Transcript, BasicModeOnATerminal) {
    testing::PtyProgram p(kBinDir + "/trevanic", {}, dir_, "trevanic");
    ASSERT_TRUE(p.started());
    const tcflag_t mode = ICANON | ECHO;
    ASSERT_EQ(p.initialFlags() & mode, mode);
    const Steps start = {
        {kAccept, "y\n"},
        {"new start term from [\"s1\",\"s2\"]: ", "\n"},
        {"new start year: ", "\n"},
    };
    ASSERT_TRUE(play(p, start + deliveredPass() + Steps{{kBasic, ""}}));
    // Keys are read without echo and without Enter.
    EXPECT_TRUE(p.waitFlags(mode, 0));
    ASSERT_TRUE(play(p, {{"", "2"}, {kBasic, "f"}, {kName, ""}}));
    EXPECT_TRUE(p.waitFlags(mode, mode));  // a line question: the terminal's own mode
    ASSERT_TRUE(play(p, {{"", "\n"}, {"... done", ""}, {kBasic, "k"}}));
    EXPECT_EQ(p.wait(), 0);
    EXPECT_EQ(p.localFlags() & mode, mode);
    EXPECT_NE(p.screen().find("... kill ..."), std::string::npos) << p.screen();
    EXPECT_NE(readFile(dir_ + "/trevanic.txt").find("-----\nPlan:\n-----\n"), std::string::npos);
}

TEST_F(Transcript, CtrlCDuringTheFirstSearchOnATerminal) {
    // The advanced build started without arguments: a maximum duration of 7
    // terms with 6 credit units of prior study. The terms can hold the
    // credit still needed, but not the core's two-term course, whose first
    // half needs 48 credit units done; the search knows that rule only by
    // its answers, so the first search runs until it is interrupted.
    testing::PtyProgram p(kBinDir + "/trevanic_advanced", {}, dir_, "trevanic");
    ASSERT_TRUE(p.started());
    const tcflag_t mode = ICANON | ECHO;
    const Steps start = {
        {kAccept, "y\n"},
        {"new config. filename: ", "\n"},
        {"new start term from [\"s1\",\"s2\"]: ", "\n"},
        {"new start year: ", "2019\n"},
        {"new duration: ", "7\n"},
        {"new min. credit: ", "\n"},
        {"CTRL-C to abort)? ", " \n"},  // no configuration: the by-hand questions
    };
    const Steps priors = {
        {kTerminate, "DECO1400\n"},
        {kTerminate, "DECO2101\n"},
        {kTerminate, "DATA2002\n"},
        {kTerminate, "\n"},
        {kTerminate, "\n"},  // courses required in every plan
        {"Maximum duration (allowing for any prior credit): 7", ""},
        {kWindows, "\n"},
        {"Starting ...", ""},
    };
    ASSERT_TRUE(play(p, start + repeated(4, {{kYesNo, "\n"}}) + priors));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    p.ctrlC();
    // Back in the main loop: a new pass asks for the configuration again.
    ASSERT_TRUE(play(p, {{" initial search for valid study plan aborted ...", ""}, {"CTRL-C to abort)? ", ""}}));
    EXPECT_EQ(p.localFlags() & mode, mode);
    p.ctrlD();  // the end of input at the dialog ends the run normally
    EXPECT_EQ(p.wait(), 0);
    EXPECT_EQ(p.localFlags() & mode, mode);
    EXPECT_EQ(p.screen().find("Error:"), std::string::npos);
}

TEST_F(Transcript, CtrlCOutsideNavigationIsReportedAtTheTop) {
    // At the disclaimer, and at a start-up prompt: the top-level report, its
    // wait, a failure status.
    for (const std::string& answer : {std::string(), std::string("y\n")}) {
        testing::PtyProgram p(kBinDir + "/trevanic", {}, dir_, "trevanic");
        ASSERT_TRUE(p.started());
        const std::string atTerm = answer.empty() ? "" : "new start term from";
        ASSERT_TRUE(play(p, {{kAccept, answer}, {atTerm, "\x03"}, {"enter newline to quit", "\n"}}));
        EXPECT_EQ(p.wait(), 1);
        EXPECT_NE(p.screen().find("\n\nError: user interrupt\nenter newline to quit\n"), std::string::npos);
        EXPECT_EQ(p.localFlags() & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    }
}

TEST_F(Transcript, CtrlCAtTheFinalPauseLeavesTheTerminalAsItWas) {
    testing::PtyProgram p(kBinDir + "/trevanic", {"-x"}, dir_, "trevanic");
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(play(p, {{kAccept, "y\n"}, {"enter newline to quit", "\x03"}}));
    EXPECT_EQ(p.wait(), 1);
    EXPECT_EQ(p.localFlags() & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_NE(p.screen().find("trevanic: user interrupt"), std::string::npos);
}

}  // namespace
}  // namespace zor
