// The real programs over a pipe: the delivered build (basic mode) and the
// build with advanced functions. Every bad command line with its message and
// exit status, the declined disclaimer, the end of input at each start-up
// prompt and at each question of the main loop, and the advanced modes
// reaching their first question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "definition/definition.hpp"
#include "delivered_script.hpp"
#include "driver/startup.hpp"
#include "platform/system.hpp"
#include "support/occurrences.hpp"
#include "support/pty_program.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using support::occurrences;
using testing::ProgramRun;
using testing::Steps;
using testing::kAccept;
using testing::kDebug;
using testing::kName;
using testing::play;
using testing::repeated;

const std::string kBinDir = TREVANIC_TEST_BIN_DIR;
const std::string kDelivered = kBinDir + "/trevanic";
const std::string kAdvanced = kBinDir + "/trevanic_advanced";

// A fresh working folder per test, removed at the end.
class E2E : public ::testing::Test {
protected:
    support::TempDir tmp_{"trevanic_e2e"};
    // Both builds start under the name "trevanic", so file names agree.
    ProgramRun run(const std::string& binary, const std::vector<std::string>& args, const std::string& input) {
        return testing::runProgram(binary, args, input, dir_, 30, "trevanic");
    }
    const std::string dir_ = tmp_.dir();
};

const std::string kQuestion = "Signify acceptance in order to proceed ('y' for yes, anything else for no): ";
std::string head() { return bannerText() + "\n" + warrantyDisclaimer + "\n" + kQuestion; }
const std::string kBasicNotice = "\nBasic Mode - NB advanced functions disabled\n";
const std::string kPowerNotice = "\nPOWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C";
std::string errorReport(const std::string& text) { return "\n\nError: " + text + "\nenter newline to quit\n"; }
const std::string kEof = "<stdin>: hGetLine: end of file";

std::string year() { return std::to_string(platform::currentUtcYear()); }
const std::string kTermPrompt = "default start term: s1 - newline to accept, or new start term from [\"s1\",\"s2\"]: ";
std::string yearPrompt() { return "default start year: " + year() + " - newline to accept, or new start year: "; }
std::string lateWarning() {
    return "\n*** Warning - program's predefined \"valid until\" date of (\"s2\",2019) precedes starting (term,year)\n";
}

struct BadLine {
    bool advanced;
    std::vector<std::string> args;
    std::string message;
};

TEST_F(E2E, EveryBadCommandLineWithItsMessageAndExitStatus) {
    const std::string unknown = "unknown option in command line arguments: ";
    const std::vector<BadLine> table = {
        {false, {"-x"}, unknown + "-x"},
        {false, {"-g"}, unknown + "-g"},
        {false, {"-i"}, unknown + "-i"},
        {false, {"-l"}, unknown + "-l"},
        {false, {"-p"}, unknown + "-p"},
        {false, {"-u"}, unknown + "-u"},
        {false, {"-d8"}, unknown + "-d8"},
        {false, {"-m4"}, unknown + "-m4"},
        {false, {"-vv"}, unknown + "-vv"},
        {false, {"-"}, unknown + "-"},
        {false, {"--x"}, unknown + "--x"},
        {false, {"-y", "-5"}, unknown + "-5"},
        {true, {"-q"}, unknown + "-q"},
        {false, {"a.dds", "b.dds"}, "duplicate schema file name in command line arguments"},
        {false, {"", "b.dds"}, "duplicate schema file name in command line arguments"},
        {false, {"-y2020", "-y2021"}, "duplicate start year option in command line arguments"},
        {false, {"-ts1", "-t"}, "duplicate start semester/term option in command line arguments"},
        {true, {"-d1", "-d2"}, "duplicate maximum duration option in command line arguments"},
        {true, {"-m1", "-m2"}, "duplicate minimum term credit option in command line arguments"},
        {true, {"-ts1", "-ts2", "-d1", "-d2"}, "duplicate maximum duration option in command line arguments"},
        {false, {"-t", "-t", "-x"}, unknown + "-x"},
        {true, {"-y2020", "-p", "-zz"}, unknown + "-zz"},
    };
    for (const BadLine& b : table) {
        ProgramRun r = run(b.advanced ? kAdvanced : kDelivered, b.args, "y\n\n");
        std::string shown;
        for (const auto& a : b.args) shown += "[" + a + "]";
        EXPECT_EQ(r.out, head() + errorReport(b.message)) << shown;
        EXPECT_EQ(r.exitCode, 1) << shown;
        EXPECT_EQ(r.err, "") << shown;
        // Declined: the command line is never examined; a silent, normal end.
        ProgramRun d = run(b.advanced ? kAdvanced : kDelivered, b.args, "n\n");
        EXPECT_EQ(d.out, head()) << shown;
        EXPECT_EQ(d.exitCode, 0) << shown;
    }
}

TEST_F(E2E, PowerUserConfirmationComesBeforeALaterFault) {
    for (std::vector<std::string> args : {std::vector<std::string>{"-p", "-zz"}, {"-h", "-p", "-zz"}}) {
        ProgramRun r = run(kAdvanced, args, "y\n\n\n");
        EXPECT_EQ(r.out, head() + kPowerNotice + errorReport("unknown option in command line arguments: -zz"));
        EXPECT_EQ(r.exitCode, 1);
    }
}

TEST_F(E2E, EndOfInputAtEachStartUpPrompt) {
    struct Case {
        bool advanced;
        std::vector<std::string> args;
        std::string input;
        std::string before;  // everything after the disclaimer question
    };
    const std::string script =
        "default config. script: trevanic.dds - newline to accept, or new config. filename: ";
    const std::string dur = "default max duration (terms): Nothing - newline to accept, or new duration: ";
    const std::string min =
        "default minimum credit per term/semester: 6 - newline to accept, else enter new min. credit: ";
    const std::vector<Case> cases = {
        {false, {}, "", ""},
        {false, {}, "y\n", kBasicNotice + "\n" + kTermPrompt},
        {false, {}, "y\n\n", kBasicNotice + "\n" + kTermPrompt + yearPrompt()},
        {false, {"-tq"}, "y\n", kBasicNotice + "\nuser's -t<start term> not recognised\n" + kTermPrompt},
        {true, {}, "y\n", "\n" + script},
        {true, {}, "y\n\n", "\n" + script + kTermPrompt},
        {true, {}, "y\n\n\n", "\n" + script + kTermPrompt + yearPrompt()},
        {true, {}, "y\n\n\n\n", "\n" + script + kTermPrompt + yearPrompt() + dur},
        {true, {}, "y\n\n\n\n\n", "\n" + script + kTermPrompt + yearPrompt() + dur + min},
        {true, {"-p"}, "y\n", kPowerNotice},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(c.advanced ? kAdvanced : kDelivered, c.args, c.input);
        EXPECT_EQ(r.out, head() + c.before + errorReport(kEof)) << c.input;
        // The final wait meets the end of input too: a failure status, and
        // the reason on standard error.
        EXPECT_EQ(r.exitCode, 1) << c.input;
        EXPECT_EQ(r.err, "trevanic: " + kEof + "\n") << c.input;
    }
}

TEST_F(E2E, EndOfInputAtEachQuestionOfTheMainLoopEndsTheRunNormally) {
    // Basic mode, no arguments: term and year prompts, then the by-hand
    // dialog (four pre-university questions, the course-name loop) and the
    // driver's windows-mode prompt.
    for (int answered = 0; answered <= 6; ++answered) {
        std::string input = "y\n\n\n" + std::string(static_cast<std::size_t>(answered), '\n');
        ProgramRun r = run(kDelivered, {}, input);
        EXPECT_EQ(r.exitCode, 0) << answered;
        EXPECT_EQ(r.out.find("Error:"), std::string::npos) << answered << r.out;
        EXPECT_EQ(r.err, "") << answered;
        const std::string expectedTail = answered < 4    ? "(newline or 'y' for yes, anything else for no): "
                                         : answered == 4 ? "(newline to terminate): "
                                         : answered == 5 ? "windows mode - enter newline when ready to proceed"
                                                         : "Next? (type 'h' for help) ";
        ASSERT_GE(r.out.size(), expectedTail.size());
        EXPECT_EQ(r.out.substr(r.out.size() - expectedTail.size()), expectedTail) << answered;
    }
}

TEST_F(E2E, EndOfInputAtTheQuestionsOfNavigationEndsTheRunNormally) {
    const std::string toFirstPlan = "y\n\n\n\n\n\n\n\n\n";
    struct Case {
        bool advanced;
        std::vector<std::string> args;
        std::string input;
        std::string tail;  // the question the input ends at
    };
    const std::vector<Case> cases = {
        {false, {}, toFirstPlan + "f", "or newline to retain)? "},
        {false, {}, toFirstPlan + "f\n", "... done\n\n"},
        {true, {"-ts1", "-y2019"}, "y\n", "CTRL-C to abort)? "},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(c.advanced ? kAdvanced : kDelivered, c.args, c.input);
        EXPECT_EQ(r.exitCode, 0) << c.input;
        EXPECT_EQ(r.out.find("Error:"), std::string::npos) << c.input << r.out;
        const std::size_t last = r.out.rfind(c.tail);
        EXPECT_NE(last, std::string::npos) << c.input << r.out;
    }
    // A print file opened in the pass that input ended in is complete.
    std::ifstream file(dir_ + "/trevanic.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("-----\nPlan:\n-----\n"), std::string::npos);
}

TEST_F(E2E, StartUpOfTheDeliveredProgram) {
    // Without arguments: basic notice, the two prompts, the late warning
    // (the current year is after the definition's validity), the dialog.
    ProgramRun r = run(kDelivered, {}, "y\n\n\n");
    const std::string start = head() + kBasicNotice + "\n" + kTermPrompt + yearPrompt() + lateWarning() +
                              "\nSpecify any recognised \"pre-university\" prior study (maybe not with credit)\n";
    EXPECT_EQ(r.out.substr(0, start.size()), start);

    // -v with a start inside the validity: settings, no warning.
    ProgramRun v = run(kDelivered, {"-v", "-ts2", "-y2019"}, "y\n");
    const std::string settings = head() + kBasicNotice + "\n" +
                                 "\nOptions settings:\n\t-v ... verbose mode\n\tdefault -w ... windows mode\n"
                                 "\tuser-determined - \"s2\" - as study plan start term\n"
                                 "\tuser-determined - 2019 - as study plan start year\n";
    EXPECT_EQ(v.out.substr(0, settings.size()), settings);
    EXPECT_EQ(v.out.find("*** Warning"), std::string::npos);
    EXPECT_NE(v.out.find("Default study plan printfile name (preset, but user-variable on first print): trevanic.txt\n"),
              std::string::npos);
    EXPECT_EQ(v.exitCode, 0);

    // The script is never read in basic mode, not even a broken one.
    std::ofstream(dir_ + "/trevanic.dds") << "this does not parse {{{\n";
    ProgramRun b = run(kDelivered, {"-ts1", "-y2019"}, "y\n");
    EXPECT_EQ(b.out.find("Error:"), std::string::npos);
    EXPECT_EQ(b.exitCode, 0);
}

TEST_F(E2E, AdvancedModesReachTheirFirstNavigationPrompt) {
    const std::string choose = "\nChoose a Study Plan Configuration (newline for default \"";
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> shown;  // in this order
    };
    // Each to its first navigation prompt: the default configuration, then
    // the windows-mode newline (debug mode clears no screen and asks none).
    const std::string first = "Starting ...";
    const std::string next = "[more below]\n\nNext? ";
    const std::vector<Case> cases = {
        {{"-ts1", "-y2019"}, "y\n\n\n", {choose, first, next}},
        {{"-p", "-ts1", "-y2019"}, "y\n\n\n\n", {kPowerNotice, choose, first, next}},
        {{"-p", "-l", "-ts1", "-y2019"}, "y\n\n\n\n", {kPowerNotice, choose, first, next}},
        {{"-p", "-u", "-ts1", "-y2019"}, "y\n\n\n\n", {kPowerNotice, choose, first, "message: (0)\n", next}},
        {{"-g", "-ts1", "-y2019"},
         "y\n\n",
         {"\nCommand line args: [\"-g\",\"-ts1\",\"-y2019\"]\n", "done parsing schema\nSchemata: [(", choose,
          "Maximum duration (allowing for any prior credit): 11\n\nStarting ...", "message: Partitions: ", next}},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(kAdvanced, c.args, c.input);
        std::size_t at = 0;
        for (const std::string& s : c.shown) {
            std::size_t found = r.out.find(s, at);
            EXPECT_NE(found, std::string::npos) << c.args.front() << ": " << s << "\n" << r.out;
            if (found != std::string::npos) at = found + s.size();
        }
        EXPECT_EQ(r.exitCode, 0) << c.args.front();  // end of input at the key read
        EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
    }
}

TEST_F(E2E, EndOfInputInDebugModeTellsThePrintFileState) {
    // No print yet: the stem; after a print in this pass: the open file.
    ProgramRun none = run(kAdvanced, {"-g", "-ts1", "-y2019"}, "y\n\n");
    const std::string left = "Next? Left: trevanic\nFlushing ...\n";
    ASSERT_GE(none.out.size(), left.size());
    EXPECT_EQ(none.out.substr(none.out.size() - left.size()), left);
    EXPECT_EQ(none.exitCode, 0);
    ProgramRun printed = run(kAdvanced, {"-g", "-ts1", "-y2019"}, "y\n\nf\n");
    const std::string right = "Next? Right: trevanic.txt; True\nFlushing ...\n";
    ASSERT_GE(printed.out.size(), right.size());
    EXPECT_EQ(printed.out.substr(printed.out.size() - right.size()), right);
    EXPECT_EQ(printed.exitCode, 0);
    // After 'q' without a new print: the open file, its description not yet
    // written for the new pass.
    ProgramRun later = run(kAdvanced, {"-g", "-ts1", "-y2019"}, "y\n\nf\nq\n");
    // (The run before made trevanic.txt, so this one's file is numbered.)
    const std::string renewed = "Next? Right: trevanic(1).txt; False\nFlushing ...\n";
    ASSERT_GE(later.out.size(), renewed.size());
    EXPECT_EQ(later.out.substr(later.out.size() - renewed.size()), renewed);
    // The file opened in the pass that input ended in is complete.
    std::ifstream file(dir_ + "/trevanic.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("-----\nPlan:\n-----\n"), std::string::npos);
}

TEST_F(E2E, InformationOnlyRunWritesTheReportAndEnds) {
    ProgramRun r = run(kAdvanced, {"-i", "-ts1", "-y2019"}, "y\n\n");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("replace default report file name (trevanic.txt: enter new name; or newline to retain)? "),
              std::string::npos);
    EXPECT_EQ(r.out.find("Generating study plans"), std::string::npos);  // no main loop
    std::ifstream file(dir_ + "/trevanic.txt");
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    EXPECT_EQ(report.rfind("Saving info-only report to: trevanic.txt\n", 0), 0u);
    const std::size_t help = report.find("\nOptions arguments:");
    const std::size_t settings = report.find("\nOptions settings:\n\t-i ... information-only mode\n");
    const std::size_t body = report.find("Course/Unit Relationship Summary\n");
    EXPECT_NE(help, std::string::npos);
    EXPECT_NE(settings, std::string::npos);
    EXPECT_NE(body, std::string::npos);
    EXPECT_LT(help, settings);
    EXPECT_LT(settings, body);
    // Without -h and -v nothing of them reaches the screen.
    EXPECT_EQ(r.out.find("Options arguments:"), std::string::npos);
    EXPECT_EQ(r.out.find("Options settings:"), std::string::npos);
}

TEST_F(E2E, HelpAndSettingsWhereTheOptionsAskForThem) {
    // -h and -v: help, then settings, on the screen, then the main loop.
    ProgramRun hv = run(kDelivered, {"-v", "-h", "-ts1", "-y2019"}, "y\n");
    const std::size_t help = hv.out.find("\nOptions arguments:");
    const std::size_t settings = hv.out.find("\nOptions settings:");
    const std::size_t dialog = hv.out.find("\nSpecify any recognised \"pre-university\" prior study");
    ASSERT_NE(help, std::string::npos);
    ASSERT_NE(settings, std::string::npos);
    ASSERT_NE(dialog, std::string::npos);
    EXPECT_LT(help, settings);
    EXPECT_LT(settings, dialog);
    EXPECT_EQ(hv.exitCode, 0);
    // Information-only with -h and -v: each screen copy, then the report.
    ProgramRun i = run(kAdvanced, {"-i", "-h", "-v", "-ts1", "-y2019"}, "y\n\n");
    const std::size_t sh = i.out.find("\nOptions arguments:");
    const std::size_t ss = i.out.find("\nOptions settings:\n\t-i ... information-only mode\n\t-v ... verbose mode\n");
    EXPECT_NE(sh, std::string::npos);
    EXPECT_NE(ss, std::string::npos);
    EXPECT_LT(sh, ss);
    EXPECT_LT(i.out.find("or newline to retain)? "), sh);  // the report was opened first
    std::ifstream file(dir_ + "/trevanic.txt");
    std::stringstream text;
    text << file.rdbuf();
    // The report's copy of the settings is the screen's copy.
    const std::string screenCopy = i.out.substr(ss, i.out.find("\n\n", i.out.find("Visible (Public) sets", ss)) + 2 - ss);
    EXPECT_NE(text.str().find(screenCopy), std::string::npos);
    EXPECT_EQ(i.exitCode, 0);
}

TEST_F(E2E, ConfigurationFaultsEndTheRunBeforeTheDialog) {
    // Findings of two scripted configurations: one message, the later one's first.
    std::ofstream(dir_ + "/trevanic.dds") << "#newschema A #priors NOPE1\n#newschema B #priors NOPE2\n";
    ProgramRun f = run(kAdvanced, {"-ts1", "-y2019"}, "y\n\n");
    EXPECT_EQ(f.out.substr(f.out.find("\n\nError: ")),
              errorReport("unknown course name(s) in #priors of configuration B: [\"NOPE2\"]\n"
                          "unknown course name(s) in #priors of configuration A: [\"NOPE1\"]\n"));
    EXPECT_EQ(f.out.find("Choose a Study Plan"), std::string::npos);
    EXPECT_EQ(f.exitCode, 1);

    // A scripted configuration named like a built-in one; in debug mode the
    // report follows "Schemata: " directly.
    const std::string builtin = builtinSchemas().back().schname;
    std::ofstream(dir_ + "/trevanic.dds") << "#newschema " << builtin << "\n";
    ProgramRun d = run(kAdvanced, {"-ts1", "-y2019"}, "y\n\n");
    EXPECT_NE(d.out.find(errorReport("multiple configurations named: " + builtin)), std::string::npos);
    EXPECT_EQ(d.exitCode, 1);
    ProgramRun g = run(kAdvanced, {"-g", "-ts1", "-y2019"}, "y\n\n");
    EXPECT_NE(g.out.find("done parsing schema\nSchemata: " + errorReport("multiple configurations named: " + builtin)),
              std::string::npos);

    // A missing script gives the built-in configurations alone.
    std::remove((dir_ + "/trevanic.dds").c_str());
    ProgramRun m = run(kAdvanced, {"-ts1", "-y2019", "-m6"}, "y\n");
    EXPECT_EQ(m.out.find("Error:"), std::string::npos);
    EXPECT_EQ(m.exitCode, 0);
}

TEST_F(E2E, BlockCreditConfigurationPassAfterPass) {
    // Each pass builds its block entries afresh and lets them go with its
    // search (the sanitizer build watches the second pass use none of the first's).
    std::ofstream(dir_ + "/trevanic.dds") << "#newschema Blocked #block Options 4 COMP3420\n";
    ProgramRun r = run(kAdvanced, {"-ts1", "-y2019"}, "y\nBlocked\n\n" "2q" "Blocked\n\n" "26k");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
    EXPECT_EQ(occurrences(r.out, "Block Credit ...\n... for Options: #4 from : COMP3420\n"), 2u);
    EXPECT_EQ(occurrences(r.out, "Maximum duration (allowing for any prior credit): 10\n"), 2u);
    EXPECT_EQ(occurrences(r.out, " ... quit ...\n"), 1u);
    EXPECT_NE(r.out.find(" ... kill ..."), std::string::npos);
}

TEST_F(E2E, ScriptFaultsEndTheRunThroughTheTopLevel) {
    std::ofstream(dir_ + "/trevanic.dds") << "this does not parse {{{\n";
    ProgramRun r = run(kAdvanced, {"-ts1", "-y2019"}, "y\n\n");
    EXPECT_NE(r.out.find("\n\nError: user error (fatal parse error: \"trevanic.dds\"; line: "), std::string::npos)
        << r.out;
    EXPECT_EQ(r.exitCode, 1);
}

}  // namespace
}  // namespace zor

namespace zor {
namespace {

TEST_F(E2E, EachPassReadsTheScriptAfresh) {
    std::ofstream(dir_ + "/trevanic.dds") << "#newschema First #priors COMP1100\n";
    testing::PtyProgram p(kAdvanced, {"-ts1", "-y2019", "-c"}, dir_, "trevanic");
    ASSERT_TRUE(p.started());
    const Steps first = {
        {kAccept, "y\n"},
        {"CTRL-C to abort)? ", "First\n"},
        {"Configuration ... First", ""},
        {"Next? ", ""},
    };
    ASSERT_TRUE(play(p, first));
    // Edited while the user navigates: the next pass offers the new one only.
    std::ofstream(dir_ + "/trevanic.dds", std::ios::trunc) << "#newschema Second #priors COMP1110\n";
    const Steps second = {
        {"", "q"},
        {"CTRL-C to abort)? ", "First\n"},
        {"unknown Configuration \"First\" - try again - ", "Second\n"},
        {"Configuration ... Second", ""},
        {"Next? ", "k"},
    };
    ASSERT_TRUE(play(p, second));
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(E2E, EndOfInputInDebugModeAfterARecoveryTellsTheStateItRolledBackTo) {
    // A print at the first plan opens the file; each CTRL-C then walks back
    // one arrival handler: the first returns to the state after the print,
    // the second to the one before it. Input then ends at the search prompt.
    struct Case {
        int presses;
        std::string line;
    };
    const std::vector<Case> cases = {
        {1, "Right: trevanic.txt; True\n"},
        {2, "Left: trevanic\n"},
    };
    for (const Case& c : cases) {
        testing::PtyProgram p(kAdvanced, {"-g", "-ts1", "-y2019"}, dir_, "trevanic");
        ASSERT_TRUE(p.started());
        const Steps printed = {
            {kAccept, "y\n"},
            {"CTRL-C to abort)? ", "\n"},  // the default configuration
            {kDebug, "f"},
            {kName, "\n"},
            {"... done", ""},
            {kDebug, ""},
        };
        ASSERT_TRUE(play(p, printed));
        const Steps interrupted = {{"", "\x03"}, {" search for valid study plan suspended ...", ""}, {kDebug, ""}};
        ASSERT_TRUE(play(p, repeated(c.presses, interrupted))) << c.presses;
        ASSERT_TRUE(play(p, {{"", "/"}, {"for (newline terminates):", "\x04"}}));
        EXPECT_EQ(p.wait(), 0) << c.presses;
        const std::string tail = "for (newline terminates):" + c.line + "Flushing ...\n";
        const std::string screen = p.screen();
        ASSERT_GE(screen.size(), tail.size()) << screen;
        EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << c.presses;
        EXPECT_EQ(screen.find("Error:"), std::string::npos) << screen;
        std::remove((dir_ + "/trevanic.txt").c_str());
    }
}

}  // namespace
}  // namespace zor
