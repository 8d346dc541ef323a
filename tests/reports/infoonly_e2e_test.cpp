// The information-only run of the program built with advanced functions,
// end to end: the report file for the delivered definition against golden
// texts, what reaches the console, and the naming of the report file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/display_support.hpp"
#include "support/date_shape.hpp"
#include "support/file_limit.hpp"
#include "support/run_program.hpp"

namespace zor {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::runProgram;
using support::looksLikeDateLine;

const std::string kAdvanced = std::string(TREVANIC_TEST_BIN_DIR) + "/trevanic_advanced";

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string golden(const std::string& name) {
    fs::path p = fs::path(__FILE__).parent_path() / "golden" / name;
    EXPECT_TRUE(fs::exists(p)) << p;
    return readFile(p);
}

std::string prompt(const std::string& offer) {
    return "replace default report file name (" + offer + ": enter new name; or newline to retain)? ";
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The report with its date line checked by shape and then replaced, so the
// rest compares as text.
std::string withDateChecked(const std::string& report) {
    std::size_t a = report.find('\n');
    std::size_t b = a == std::string::npos ? a : report.find('\n', a + 1);
    if (b == std::string::npos) return report;
    EXPECT_TRUE(looksLikeDateLine(report.substr(a + 1, b - a - 1))) << report.substr(a + 1, b - a - 1);
    return report.substr(0, a + 1) + "<local date and time>" + report.substr(b);
}

class InfoOnlyRun : public testing_display::TempDirTest {
protected:
    // The program started as "prog", so the report's stem is "prog".
    ProgramRun run(const std::vector<std::string>& args, const std::string& input,
                   const std::string& startedAs = "prog") {
        return runProgram(kAdvanced, args, input, fs::current_path().string(), 30, startedAs);
    }
};

TEST_F(InfoOnlyRun, WholeReportForTheDeliveredDefinition) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;  // power-user mode asks for a newline first
    };
    const Case cases[] = {
        {"plain", {"-i", "-y2019"}, "y\n\n"},
        {"debug", {"-i", "-g", "-y2019"}, "y\n\n"},
        {"power", {"-i", "-p", "-y2019"}, "y\n\n\n"},
        {"debug_power", {"-i", "-g", "-p", "-y2019"}, "y\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More input than the run needs: after the report it must not read on.
        ProgramRun r = run(c.args, c.input + "left over\n");
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        // After the answer to the name prompt nothing more reaches the console.
        EXPECT_TRUE(endsWith(r.out, prompt("prog.txt"))) << r.out;
        const std::string bodyName = std::string("body_") + c.name + ".txt";
        EXPECT_EQ(withDateChecked(readFile("prog.txt")),
                  golden(std::string("report_head_") + c.name + ".txt") + golden(bodyName));
        fs::remove("prog.txt");
    }
}

TEST_F(InfoOnlyRun, HelpAndSettingsOnTheConsoleAndThenTheSameInTheReport) {
    ProgramRun r = run({"-i", "-h", "-v", "-y2019"}, "y\n\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    const std::string report = readFile("prog.txt");
    const std::size_t helpAt = report.find("\nOptions arguments:\n");
    const std::size_t settingsAt = report.find("\nOptions settings:\n");
    const std::size_t summaryAt = report.find("Course/Unit Relationship Summary\n");
    ASSERT_NE(helpAt, std::string::npos);
    ASSERT_LT(helpAt, settingsAt);
    ASSERT_LT(settingsAt, summaryAt);
    const std::string help = report.substr(helpAt, settingsAt - helpAt);
    const std::string settings = report.substr(settingsAt, summaryAt - settingsAt);
    // The console: the prompt, then the help, then the settings, and nothing after.
    EXPECT_TRUE(endsWith(r.out, prompt("prog.txt") + help + settings)) << r.out;
    // The summary and everything after it only in the report.
    EXPECT_EQ(r.out.find("Course/Unit Relationship Summary"), std::string::npos);
    EXPECT_EQ(report.substr(summaryAt), golden("body_plain.txt"));
}

TEST_F(InfoOnlyRun, NamingOfTheReportFile) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> dirs;
        std::string answer;
        std::string offer;
        std::string made;
        std::string startedAs = "prog";
    };
    const Case cases[] = {
        {"started as prog.exe", {}, {}, "\n", "prog.txt", "prog.txt", "prog.exe"},
        {"a dot in the stem", {"a.b.txt"}, {}, "\n", "a(1).b.txt", "a(1).b.txt", "a.b"},
        {"default name taken", {"prog.txt"}, {}, "\n", "prog(1).txt", "prog(1).txt"},
        {"typed name", {}, {}, "mine\n", "prog.txt", "mine"},
        {"typed name exists", {"mine.txt", "mine(1).txt"}, {}, "mine.txt\n", "prog.txt", "mine(2).txt"},
        {"a directory bears the default name", {}, {"prog.txt"}, "\n", "prog(1).txt", "prog(1).txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : c.files) touch(f, "keep");
        for (const auto& d : c.dirs) fs::create_directory(d);
        ProgramRun r = run({"-i", "-y2019"}, "y\n" + c.answer, c.startedAs);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(endsWith(r.out, prompt(c.offer))) << r.out;
        const std::string report = readFile(c.made);
        EXPECT_EQ(report.substr(0, report.find('\n')), "Saving info-only report to: " + c.made);
        const std::size_t summaryAt = report.find("Course/Unit Relationship Summary\n");
        ASSERT_NE(summaryAt, std::string::npos);
        EXPECT_EQ(report.substr(summaryAt), golden("body_plain.txt"));
        for (const auto& f : c.files) EXPECT_EQ(readFile(f), "keep");
        for (const auto& d : c.dirs) EXPECT_TRUE(fs::is_directory(d));
        for (const auto& e : fs::directory_iterator(fs::current_path())) fs::remove_all(e.path());
    }
}

TEST_F(InfoOnlyRun, NoFileUnderTheNameEndsTheRunWithTheTopLevelReport) {
    touch("plain");
    struct Case {
        std::string answer;
        std::string text;
    };
    const Case cases[] = {
        {"missing/r.txt", "could not create file: missing/r.txt (No such file or directory)"},
        {"plain/r.txt", "could not create file: plain/r.txt (Not a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ProgramRun r = run({"-i", "-y2019"}, "y\n" + c.answer + "\n\n");
        ASSERT_FALSE(r.timedOut);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(endsWith(r.out, prompt("prog.txt") + "\n\nError: " + c.text + "\nenter newline to quit\n"))
            << r.out;
    }
    // Nothing was created, and the file in the way is untouched.
    EXPECT_FALSE(fs::exists("prog.txt"));
    EXPECT_EQ(readFile("plain"), "old");
}

// A report that does not fit (a file-size limit, as a full disk would set
// one): wherever the limit falls, in the header, the help, the body or the
// last part that only the close writes out, the run ends with the error that
// names the file and a failure status, never as if the report were written.
TEST_F(InfoOnlyRun, AReportThatDoesNotFitEndsTheRunWithTheErrorNamingTheFile) {
    touch("prog.txt", "kept");
    const std::vector<std::string> args = {"-i", "-y2019"};
    ProgramRun whole = run(args, "y\n\n");
    ASSERT_EQ(whole.exitCode, 0);
    const std::uintmax_t size = fs::file_size("prog(1).txt");
    fs::remove("prog(1).txt");
    struct Case {
        const char* where;
        std::uintmax_t limit;
    };
    // The date line's length varies by up to ten characters from run to run;
    // the closure report at the end is longer than twenty.
    const Case cases[] = {
        {"header", 10},
        {"help", 200},
        {"body", size / 2},
        {"close", size - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ProgramRun r = runProgram(kAdvanced, args, "y\n\n\n", fs::current_path().string(), 30, "prog",
                                  [&] { support::limitFileSize(c.limit); });
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(endsWith(r.out, prompt("prog(1).txt") +
                                        "\n\nError: could not write info-only report file: prog(1).txt (File too "
                                        "large)\nenter newline to quit\n"))
            << r.out;
        EXPECT_EQ(fs::file_size("prog(1).txt"), c.limit);
        EXPECT_EQ(readFile("prog.txt"), "kept");
        fs::remove("prog(1).txt");
    }
}

TEST_F(InfoOnlyRun, EndOfInputAtTheNamePromptIsReportedAtTheTop) {
    ProgramRun r = run({"-i", "-y2019"}, "y\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find(prompt("prog.txt") + "\n\nError: "), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(InfoOnlyRun, WithoutTheOptionNoReportIsOffered) {
    ProgramRun r = run({"-v", "-y2019"}, "y\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.out.find("report file name"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists("prog.txt"));
}

}  // namespace
}  // namespace zor
