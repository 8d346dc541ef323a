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

#include "platform/system.hpp"
#include "support/pty_program.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

const std::string kBinDir = TREVANIC_TEST_BIN_DIR;

std::size_t count(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

using support::readFile;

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
    EXPECT_EQ(count(out, kHeading + kDescription), 2u);
    EXPECT_EQ(count(out, "Maximum duration (allowing for any prior credit): 11\n"), 2u);
    EXPECT_EQ(count(out, "windows mode - enter newline when ready to proceedStarting ...\n"), 2u);
    EXPECT_EQ(count(out, "Next? (type 'h' for help) "), 7u);
    EXPECT_EQ(count(out, " ... down ...\n"), 2u);
    // One name question for the whole run: the file stays open across passes.
    EXPECT_EQ(count(out, kNamePrompt), 1u);
    EXPECT_EQ(count(out, "printing plan to trevanic.txt ...... done\n"), 2u);
    EXPECT_EQ(count(out, " ... quit ...\n"), 1u);
    const std::string kill = "Next? (type 'h' for help) ... kill ...";
    ASSERT_GE(out.size(), kill.size());
    EXPECT_EQ(out.substr(out.size() - kill.size()), kill);

    // The print file: header, the first pass's description and plan, then
    // the rule and the second pass's description before its plan.
    const std::string file = readFile(dir_ + "/trevanic.txt");
    EXPECT_EQ(file.rfind("Saving study plan reports to: trevanic.txt\n", 0), 0u);
    EXPECT_EQ(count(file, "==========================================\n" + kDescription), 2u);
    EXPECT_EQ(count(file, "-----\nPlan:\n-----\n"), 2u);
    EXPECT_EQ(count(file, kYear + "/s2: "), 2u);
    EXPECT_LT(file.find("-----\nPlan:\n-----\n"), file.rfind("=========================================="));
}

TEST_F(Transcript, BasicModeOnATerminal) {
    testing::PtyProgram p(kBinDir + "/trevanic", {}, dir_, "trevanic");
    ASSERT_TRUE(p.started());
    const tcflag_t mode = ICANON | ECHO;
    ASSERT_EQ(p.initialFlags() & mode, mode);
    ASSERT_TRUE(p.waitFor("anything else for no): "));
    p.type("y\n");
    ASSERT_TRUE(p.waitFor("new start term from [\"s1\",\"s2\"]: "));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("new start year: "));
    p.type("\n");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(p.waitFor("(newline or 'y' for yes, anything else for no): "));
        p.type("\n");
    }
    ASSERT_TRUE(p.waitFor("(newline to terminate): "));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("windows mode - enter newline when ready to proceed"));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("Next? (type 'h' for help) "));
    // Keys are read without echo and without Enter.
    EXPECT_TRUE(p.waitFlags(mode, 0));
    p.type("2");
    ASSERT_TRUE(p.waitFor("Next? (type 'h' for help) "));
    p.type("f");
    ASSERT_TRUE(p.waitFor("or newline to retain)? "));
    EXPECT_TRUE(p.waitFlags(mode, mode));  // a line question: the terminal's own mode
    p.type("\n");
    ASSERT_TRUE(p.waitFor("... done"));
    ASSERT_TRUE(p.waitFor("Next? (type 'h' for help) "));
    p.type("k");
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
    ASSERT_TRUE(p.waitFor("anything else for no): "));
    p.type("y\n");
    ASSERT_TRUE(p.waitFor("new config. filename: "));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("new start term from [\"s1\",\"s2\"]: "));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("new start year: "));
    p.type("2019\n");
    ASSERT_TRUE(p.waitFor("new duration: "));
    p.type("7\n");
    ASSERT_TRUE(p.waitFor("new min. credit: "));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("CTRL-C to abort)? "));
    p.type(" \n");  // no configuration: the by-hand questions
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(p.waitFor("(newline or 'y' for yes, anything else for no): "));
        p.type("\n");
    }
    for (const char* prior : {"DECO1400\n", "DECO2101\n", "DATA2002\n"}) {
        ASSERT_TRUE(p.waitFor("(newline to terminate): "));
        p.type(prior);
    }
    ASSERT_TRUE(p.waitFor("(newline to terminate): "));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("(newline to terminate): "));  // courses required in every plan
    p.type("\n");
    ASSERT_TRUE(p.waitFor("Maximum duration (allowing for any prior credit): 7"));
    ASSERT_TRUE(p.waitFor("windows mode - enter newline when ready to proceed"));
    p.type("\n");
    ASSERT_TRUE(p.waitFor("Starting ..."));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    p.ctrlC();
    ASSERT_TRUE(p.waitFor(" initial search for valid study plan aborted ..."));
    // Back in the main loop: a new pass asks for the configuration again.
    ASSERT_TRUE(p.waitFor("CTRL-C to abort)? "));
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
        ASSERT_TRUE(p.waitFor("anything else for no): "));
        p.type(answer);
        if (!answer.empty()) {
            ASSERT_TRUE(p.waitFor("new start term from"));
        }
        p.ctrlC();
        ASSERT_TRUE(p.waitFor("enter newline to quit"));
        p.type("\n");
        EXPECT_EQ(p.wait(), 1);
        EXPECT_NE(p.screen().find("\n\nError: user interrupt\nenter newline to quit\n"), std::string::npos);
        EXPECT_EQ(p.localFlags() & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    }
}

TEST_F(Transcript, CtrlCAtTheFinalPauseLeavesTheTerminalAsItWas) {
    testing::PtyProgram p(kBinDir + "/trevanic", {"-x"}, dir_, "trevanic");
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.waitFor("anything else for no): "));
    p.type("y\n");
    ASSERT_TRUE(p.waitFor("enter newline to quit"));
    p.ctrlC();
    EXPECT_EQ(p.wait(), 1);
    EXPECT_EQ(p.localFlags() & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_NE(p.screen().find("trevanic: user interrupt"), std::string::npos);
}

}  // namespace
}  // namespace zor
