// The delivered program started with standard descriptors closed, as a
// shell's `<&-`, `>&-` and `2>&-` leave them. A closed input reads as an empty
// one; what goes to a closed output goes nowhere; everything else goes as in
// the same run with every stream open: the exit status, the output on the
// streams still open and the print file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/system.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using testing::ProgramRun;

const std::string kDelivered = std::string(TREVANIC_TEST_BIN_DIR) + "/trevanic";

// To the first plan (acceptance, term, year, the four pre-university
// questions, the end of the prior-study list, the windows-mode newline),
// a print under the default name, then the end of the program.
const std::string kSession = "y\n" + std::string(8, '\n') + "f\nk";
// Input ends at the start-term prompt: the error report, whose final wait
// meets the end too and tells so on standard error.
const std::string kEndAtStart = "y\n";

const std::string kEofReport = "\n\nError: <stdin>: hGetLine: end of file\nenter newline to quit\n";

bool closes(const std::vector<int>& fds, int fd) {
    for (int f : fds)
        if (f == fd) return true;
    return false;
}

std::string shown(const std::vector<int>& fds) {
    std::string s = "closed:";
    for (int fd : fds) {
        s += ' ';
        s += std::to_string(fd);
    }
    return s;
}

// The program run in a folder of its own, with `fds` closed in the child
// just before it starts.
struct Started {
    support::TempDir tmp{"trevanic_closed"};
    ProgramRun result;

    explicit Started(const std::string& input, const std::vector<int>& fds = {}) {
        result = testing::runProgram(kDelivered, {}, input, tmp.dir(), 30, "trevanic", [&fds] {
            // With no stream left to watch, the helper's deadline cannot see
            // a program that hangs; the alarm outlives exec and ends it.
            ::alarm(20);
            for (int fd : fds) ::close(fd);
        });
    }

    // The print file less its first two lines (its name and the time it was
    // opened); nothing when the run made none.
    std::optional<std::string> printed() const {
        std::optional<std::string> text = platform::readWholeFile(tmp.path("trevanic.txt"));
        if (!text) return std::nullopt;
        const std::size_t nameEnd = text->find('\n');
        const std::size_t timeEnd = nameEnd == std::string::npos ? nameEnd : text->find('\n', nameEnd + 1);
        return timeEnd == std::string::npos ? *text : text->substr(timeEnd + 1);
    }
};

TEST(ClosedStreams, AClosedInputEndsTheRunAtOnceAsAnEmptyOneDoes) {
    const Started empty("");
    ASSERT_FALSE(empty.result.timedOut);
    ASSERT_EQ(empty.result.exitCode, 1);
    ASSERT_GE(empty.result.out.size(), kEofReport.size());
    ASSERT_EQ(empty.result.out.substr(empty.result.out.size() - kEofReport.size()), kEofReport);
    ASSERT_EQ(empty.result.err, "trevanic: <stdin>: hGetLine: end of file\n");

    // The input given never reaches the program: its end of the pipe is closed.
    for (const std::vector<int>& fds : {std::vector<int>{0}, {0, 1}, {0, 2}, {0, 1, 2}}) {
        const Started closed(kSession, fds);
        const ProgramRun& r = closed.result;
        EXPECT_FALSE(r.timedOut) << shown(fds);
        EXPECT_EQ(r.exitCode, 1) << shown(fds);  // -1 had the alarm ended it
        EXPECT_EQ(r.out, closes(fds, 1) ? "" : empty.result.out) << shown(fds);
        EXPECT_EQ(r.err, closes(fds, 2) ? "" : empty.result.err) << shown(fds);
        EXPECT_EQ(closed.printed(), std::nullopt) << shown(fds);
    }
}

TEST(ClosedStreams, AClosedOutputTakesTheWritesAndTheRunGoesOnAsNormal) {
    struct Case {
        const char* name;
        std::string input;
        int exitCode;        // of the run with every stream open
        bool writesErrors;   // it writes to standard error
        bool prints;         // it makes a print file
    };
    const std::vector<Case> cases = {
        {"session", kSession, 0, false, true},
        {"end at start", kEndAtStart, 1, true, false},
    };
    for (const Case& c : cases) {
        const Started allOpen(c.input);
        ASSERT_EQ(allOpen.result.exitCode, c.exitCode) << c.name;
        ASSERT_EQ(allOpen.result.err.empty(), !c.writesErrors) << c.name;
        ASSERT_EQ(allOpen.printed().has_value(), c.prints) << c.name;
        if (c.prints) {
            ASSERT_NE(allOpen.printed()->find("-----\nPlan:\n-----\n"), std::string::npos) << c.name;
        }

        for (const std::vector<int>& fds : {std::vector<int>{1}, {2}, {1, 2}}) {
            const Started closed(c.input, fds);
            const ProgramRun& r = closed.result;
            EXPECT_FALSE(r.timedOut) << c.name << ", " << shown(fds);
            EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ", " << shown(fds);
            EXPECT_EQ(r.out, closes(fds, 1) ? "" : allOpen.result.out) << c.name << ", " << shown(fds);
            EXPECT_EQ(r.err, closes(fds, 2) ? "" : allOpen.result.err) << c.name << ", " << shown(fds);
            // No file of the program's own took the place of a closed stream:
            // the print holds what it holds with every stream open.
            EXPECT_EQ(closed.printed(), allOpen.printed()) << c.name << ", " << shown(fds);
        }
    }
}

}  // namespace
}  // namespace zor
