// The real programs on a terminal with a limit on the size of the files they
// write, as a full disk or a quota would set one. At every view that prints
// (an interior node, the last period, a lone end node, the node above a dead
// end in debug mode, a suspended node), at the header of a new print file and
// at the renewal of a later pass, the print that does not fit ends the run
// with the error report naming the file and a failure status; it never says
// "... done". What earlier prints wrote stays, and the file of the default
// name that existed before the run is never touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "delivered_script.hpp"
#include "support/file_limit.hpp"
#include "support/occurrences.hpp"
#include "support/pty_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

const std::string kBinDir = TREVANIC_TEST_BIN_DIR;

using support::occurrences;
using testing::Steps;
using testing::delivered;
using testing::deliveredPass;
using testing::kAccept;
using testing::kBasic;
using testing::kDebug;
using testing::kName;
using testing::play;

// At the prompt: 'f', the default file name, the node shown again.
Steps printOnce(const std::string& prompt) { return {{prompt, "f"}, {kName, "\n"}, {"... done", ""}}; }

// The 32 courses of the delivered program's first complete plan: as prior
// study they complete the degree before any term, so the plan is a lone end node.
const std::vector<std::string> kWholeDegree = {
    "INFO1001", "COMP1100", "DATA1001", "DECO1100", "COMP1110", "COMP1600", "ELEC1601", "INFO1111",
    "COMP2300", "COMP2100", "COMP2123", "MATH1002", "COMP2400", "COMP3120", "CYBR2001", "ISYS2120",
    "COMP3308", "INFO2222", "MATH1061", "NETW2001", "INFS3400", "MATH2002", "NETW3001", "STAT2011",
    "COMP3900A", "SENG3011", "COMP3710", "DATA2002", "COMP3900B", "DECO1400", "DECO2300", "ELEC2104"};

TEST(FailedWrite, EveryPrintThatDoesNotFitEndsTheRunWithTheErrorAndNoDone) {
    const std::vector<std::string> basicArgs = {"-ts1", "-y2019"};
    // Debug mode, first-pass trees, at most two terms: the first node's only
    // child is a dead end.
    const std::vector<std::string> deadEndArgs = {"-g", "-ts1", "-y2", "-d2"};
    const Steps down7 = {{kBasic, "2"}, {kBasic, "2"}, {kBasic, "2"}, {kBasic, "2"},
                         {kBasic, "2"}, {kBasic, "2"}, {kBasic, "2"}};
    struct Case {
        const char* path;
        bool advanced;
        std::vector<std::string> args;
        Steps before;              // up to the failing print, ending at its prompt
        std::uint64_t limitFirst;  // a limit from the start; 0: the file's size once `before` has run
        Steps failing;             // the keys of the print that does not fit
        bool printing;             // "printing plan to" is on the screen before the error
        std::size_t prints;        // prints done before it
    };
    const Case cases[] = {
        {"interior", false, basicArgs, delivered() + printOnce(kBasic) + Steps{{kBasic, ""}}, 0, {{"", "f"}}, true, 1},
        {"last period", false, basicArgs, delivered() + down7 + printOnce(kBasic) + Steps{{kBasic, ""}}, 0,
         {{"", "f"}}, true, 1},
        {"lone end node", false, basicArgs, delivered(kWholeDegree) + printOnce(kBasic) + Steps{{kBasic, ""}}, 0,
         {{"", "f"}}, true, 1},
        // 'f' at the dead end is no command; '8' goes up to the node above.
        {"dead end", true, deadEndArgs,
         Steps{{kAccept, "y\n"}, {"CTRL-C to abort)? ", "\n"}, {kDebug, "2"},
               {"BadPlant no valid sub-PPs", ""}, {kDebug, "f"}, {"eh? ...", ""}, {kDebug, "8"}} +
             printOnce(kDebug) + Steps{{kDebug, ""}},
         0, {{"", "f"}}, true, 1},
        // CTRL-C at the first plan's prompt shows that node suspended.
        {"suspended", false, basicArgs,
         delivered() + Steps{{kBasic, "\x03"}, {"SUSPENDED", ""}} + printOnce(kBasic) + Steps{{kBasic, ""}}, 0,
         {{"", "f"}}, true, 1},
        {"header of a new file", false, basicArgs, delivered() + Steps{{kBasic, ""}}, 64, {{"", "f"}, {kName, "\n"}},
         false, 0},
        {"renewal in a later pass", false, basicArgs,
         delivered() + printOnce(kBasic) + Steps{{kBasic, "q"}} + deliveredPass() + Steps{{kBasic, ""}}, 0,
         {{"", "f"}}, false, 1},
    };
    const std::string kept = "a file of the default name, there before the run\n";
    const std::string name = "trevanic(1).txt";
    const std::string report =
        "\n\nError: could not write study plan report file: " + name + " (File too large)\nenter newline to quit\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        support::TempDir tmp("trevanic_fsize");
        support::writeFile(tmp.path("trevanic.txt"), kept);
        testing::PtyProgram p(kBinDir + (c.advanced ? "/trevanic_advanced" : "/trevanic"), c.args, tmp.dir(),
                              "trevanic", [&] {
                                  if (c.limitFirst) support::limitFileSize(c.limitFirst);
                                  else support::ignoreFileSizeSignal();
                              });
        ASSERT_TRUE(p.started());
        ASSERT_TRUE(play(p, c.before));
        if (std::string(c.path) == "dead end") {
            // Its 'f' asked for no file name.
            EXPECT_EQ(occurrences(p.screen(), kName), 1u);
        }
        const std::string file = tmp.path(name);
        const std::string printed = support::readFile(file);
        if (c.limitFirst == 0) {
            ASSERT_FALSE(printed.empty());
            ASSERT_TRUE(support::limitFileSizeOf(p.pid(), printed.size()));
        }
        // What the failing print shows starts here (less a carriage return
        // that may still wait for its line feed).
        const std::size_t mark = p.screen().size() > 0 ? p.screen().size() - 1 : 0;
        ASSERT_TRUE(play(p, c.failing));
        ASSERT_TRUE(p.waitFor("enter newline to quit")) << p.screen();
        p.type("\n");
        EXPECT_EQ(p.wait(), 1);

        const std::string screen = p.screen();
        const std::string shown = screen.substr(mark);
        EXPECT_EQ(occurrences(shown, report), 1u) << shown;
        EXPECT_EQ(shown.find("done"), std::string::npos) << shown;
        EXPECT_EQ(occurrences(screen, "printing plan to " + name + " ...... done"), c.prints) << screen;
        if (c.printing) {
            EXPECT_NE(shown.find("printing plan to " + name + " ..." + report), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown.find("printing plan to"), std::string::npos) << shown;
        }
        EXPECT_EQ(shown.find("Next?", shown.find(report)), std::string::npos) << shown;

        const std::string after = support::readFile(file);
        if (c.limitFirst == 0) {
            EXPECT_EQ(after, printed);  // the earlier prints, whole; nothing of the failed one
        } else {
            const std::string header = "Saving study plan reports to: " + name + "\n";
            EXPECT_EQ(after.size(), c.limitFirst);
            EXPECT_EQ(after.substr(0, header.size()), header);
        }
        EXPECT_EQ(support::readFile(tmp.path("trevanic.txt")), kept);
    }
}

}  // namespace
}  // namespace zor
