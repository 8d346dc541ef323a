// A print file that takes no more text (a full disk, a quota): at every view
// that prints, 'f' ends the navigation with the input/output error naming the
// file, which no handler of the navigator takes, and "... done" is never
// said. The dead end has no print: its 'f' writes nothing.
#include <gtest/gtest.h>

#include <streambuf>

#include "navigate/nav_support.hpp"
#include "support/nav_trees.hpp"

namespace zor::navtest {
namespace {

// Refuses every byte and counts the attempts.
struct FullBuf : std::streambuf {
    int attempts = 0;
    int_type overflow(int_type) override {
        ++attempts;
        return traits_type::eof();
    }
};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

const std::string kError = "could not write study plan report file: full.txt";

TEST(PrintFailure, EveryViewThatPrintsEndsWithTheErrorAndNeverSaysDone) {
    const CourseRef a = course("AA100"), b = course("BB100");
    struct Case {
        const char* view;
        std::function<Plants()> trees;
        std::set<Options> options;
        bool configWritten;  // false: gethandle's renewal for a new pass is the write that fails
    };
    const Case cases[] = {
        {"interior", [=] { return Plants::fromVector({interior(true, "", {a}, {interior(true, "", {b}, {endp()})})}); }, {}, true},
        {"interior, debug label", [=] { return Plants::fromVector({interior(true, "lab", {a}, {interior(true, "", {b}, {endp()})})}); }, {Options::Debug}, true},
        {"interior, windows", [=] { return Plants::fromVector({interior(true, "", {a}, {interior(true, "", {b}, {endp()})})}); }, {Options::Windows}, true},
        {"last period", [=] { return Plants::fromVector({interior(true, "", {a}, {endp()})}); }, {}, true},
        {"last period, debug label", [=] { return Plants::fromVector({interior(true, "lab", {a}, {endp()})}); }, {Options::Debug}, true},
        {"lone end node", [] { return Plants::fromVector({endp(64, {{"A", 12}})}); }, {}, true},
        {"suspended", [=] { return Plants::fromVector({susp(interior(forbiddenFlag(), "", {a}, forbidden()))}); }, {}, true},
        {"suspended, debug label", [=] { return Plants::fromVector({susp(interior(forbiddenFlag(), "lab", {a}, forbidden()))}); }, {Options::Debug}, true},
        {"renewal of a new pass", [=] { return Plants::fromVector({interior(true, "", {a}, {endp()})}); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        FullBuf full;
        NavSetup setup = handSetup(c.trees, c.options, false);
        setup.printFile = PrintOpened{"full.txt", std::make_shared<std::ostream>(&full), c.configWritten};
        // The 'q' after 'f' would end the navigation normally if the failure did not.
        NavRun r = runPiped(setup, "fq");
        EXPECT_FALSE(r.result);
        EXPECT_EQ(r.error, "");
        EXPECT_FALSE(r.interruptEscaped);
        EXPECT_EQ(r.ioError, kError);
        EXPECT_GT(full.attempts, 0);
        EXPECT_EQ(r.output.find("done"), std::string::npos) << r.output;
        // A failed renewal comes before the print says anything; a failed
        // print after its file name is on the screen.
        if (c.configWritten) {
            EXPECT_TRUE(endsWith(r.output, "... printing plan to full.txt ...")) << r.output;
        } else {
            EXPECT_TRUE(endsWith(r.output, kPrompt + "... ")) << r.output;
            EXPECT_EQ(r.output.find("printing plan to"), std::string::npos) << r.output;
        }
    }
}

TEST(PrintFailure, TheDeadEndHasNoPrintAndWritesNothing) {
    FullBuf full;
    NavSetup setup = handSetup([] { return Plants::fromVector({bad("why")}); }, {Options::Debug}, false);
    setup.printFile = PrintOpened{"full.txt", std::make_shared<std::ostream>(&full), false};
    NavRun r = runPiped(setup, "fq");
    ASSERT_TRUE(r.result) << r.ioError;
    EXPECT_EQ(r.result->outcome, DPX::Dquit);
    EXPECT_EQ(r.ioError, "");
    EXPECT_EQ(full.attempts, 0);
    EXPECT_EQ(r.output, "\nBadPlant why\n\n" + kPrompt + "... eh? ..." + kPrompt + "... quit ...");
}

}  // namespace
}  // namespace zor::navtest
