// CTRL-C at every poll of what the last-period view guards: the move right
// (dpxLastRightBreak), the automatic expunge (dpxLastSkipBreak) and the
// confirmed expunge (dpxLastExpungeBreak); the exact recovery texts, the
// levels that result, production taken up again without repeating finished
// work, and, on a terminal, CTRL-C at the prompt of a node reached under
// those handlers.
#include <gtest/gtest.h>

#include <filesystem>

#include "navigate/view_last_support.hpp"
#include "support/nav_trees.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

const std::string kRightBreak = "... aborting search for any more to right";
const std::string kExpungeBreak = " expunged! (leftwards - aborted search for next to the right)";
const std::string kWarning = "WARNING - should not be empty subtree after auto-expunge\n";

// Last periods A, B, C, D at the top: each list cell and each flag polls.
struct Slow {
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100"), d = course("DD100");
    std::vector<bool> valid{true, true, true, true};
    std::shared_ptr<ProductionCount> count = std::make_shared<ProductionCount>();
    Plant node(CourseRef x, bool v) { return interior(slowFlag(v, 3), "", {x}, slowList({endp()}, 2)); }
    Plants trees() {
        count = std::make_shared<ProductionCount>();
        return countingList({node(a, valid[0]), node(b, valid[1]), node(c, valid[2]), node(d, valid[3])}, 2, count);
    }
};

// The shown form of a node: with validity testing on or off.
std::string view(const std::string& name, bool reqValid) {
    return reqValid ? shownValid24(name) : shownOff({{name}}, false, "24 []");
}

TEST(LastInterrupt, EveryPollOfAMoveRight) {
    // '6' at A: the search for B (its list cell), then B's entry: its
    // children, and under validity testing its flag; all of it within the
    // move's own handler, which shows A again with the same siblings.
    for (bool reqValid : {false, true}) {
        SCOPED_TRACE(reqValid);
        Slow s;
        NavSetup setup = handSetup([&] { return s.trees(); }, {}, reqValid);
        const std::uint64_t polls = pollsAfter(setup, "6") - pollsAfter(setup, "");
        const std::uint64_t cell = 3;  // two polls of the list's own and one of the lazy list
        ASSERT_EQ(polls, cell + 6 + (reqValid ? 3 : 0));
        const NavRun ref = runPiped(setup, "66q");
        const ProductionCount refCount = *s.count;
        const std::string A = view("AA100", reqValid), B = view("BB100", reqValid);
        for (std::uint64_t k = 1; k <= polls + 1; ++k) {
            SCOPED_TRACE(k);
            NavRun r = runPiped(setup, "6q", PollAt::afterKeys("", k));
            ASSERT_TRUE(r.result) << r.error;
            std::string want;
            if (k <= cell) want = A + kPrompt + "... after " + kRightBreak + A;
            else if (k <= polls) want = A + kPrompt + "... after ... " + kRightBreak + A;
            else want = A + kPrompt + "... after ... " + B;
            EXPECT_EQ(r.output, want + kPrompt + "... quit ...");
            EXPECT_EQ(names(r.result->level.list()), "AA100 BB100 CC100 DD100 ");
            // A repeated '6' takes the production up where it stopped: the
            // same siblings, no finished cell produced twice.
            NavRun again = runPiped(setup, "666q", PollAt::afterKeys("", k));
            ASSERT_TRUE(again.result);
            EXPECT_EQ(again.output.substr(again.output.size() - (view("CC100", reqValid) + kPrompt + "... quit ...").size()),
                      view("CC100", reqValid) + kPrompt + "... quit ...");
            EXPECT_EQ(s.count->finished, refCount.finished);
            EXPECT_LE(s.count->started, refCount.started + 1);
        }
    }
}

TEST(LastInterrupt, EveryPollOfTheAutomaticExpunge) {
    // A, then B without a valid plan, then C. '6' at A: the search for B and
    // B's entry with its flag are the move right's (A again, B kept); from
    // then on the automatic expunge's handler is in force: the search for C
    // and C's entry with its flag recover silently at A, with B's right
    // siblings (C first) to its right and B gone.
    Slow s;
    s.valid = {true, false, true, true};
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, true);
    const std::uint64_t polls = pollsAfter(setup, "6") - pollsAfter(setup, "");
    ASSERT_EQ(polls, 2 * 12u);
    const std::string A = view("AA100", true), C = view("CC100", true);
    const NavRun ref = runPiped(setup, "6q");
    ASSERT_EQ(ref.output, A + kPrompt + "... after ... " + C + kPrompt + "... quit ...");
    for (std::uint64_t k = 1; k <= polls; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "6q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result) << r.error;
        EXPECT_EQ(r.errors, "");
        if (k <= 12) {
            EXPECT_EQ(r.output, A + kPrompt + "... after " + (k <= 3 ? "" : "... ") + kRightBreak + A + kPrompt + "... quit ...");
            EXPECT_EQ(names(r.result->level.list()), "AA100 BB100 CC100 DD100 ");
            continue;
        }
        EXPECT_EQ(r.output, A + kPrompt + "... after ... " + A + kPrompt + "... quit ...");
        EXPECT_EQ(names(r.result->level.list()), "AA100 CC100 DD100 ");
        // Moving right from A goes on with B's right siblings: C.
        NavRun on = runPiped(setup, "66q", PollAt::afterKeys("", k));
        EXPECT_EQ(on.output, A + kPrompt + "... after ... " + A + kPrompt + "... after ... " + C + kPrompt + "... quit ...");
    }
}

TEST(LastInterrupt, TheAutomaticExpungeWithoutALeftSibling) {
    // The first node (AA100) has no valid plan and nothing to its left: an
    // interrupt in the search for the next one or in that one's entry gives
    // the warning and the empty level, with the entry state's values.
    Slow s;
    s.valid = {false, true, true, true};
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, true);
    setup.adjust = [](NavState& st) { st.searchDefault = searchDefaultOf("frag"); };
    // (A's own cell is produced by the navigation's start.) A's children
    // and flag (no handler of the view yet), then the search for B and B's
    // entry under the automatic expunge, and last B's display asking for
    // its term.
    const std::uint64_t polls = pollsAfter(setup, "");
    ASSERT_EQ(polls, 6 + 3 + 3 + 6 + 3 + 1u);
    for (std::uint64_t k = 1; k <= polls; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "q", PollAt::fromStart(k));
        if (k <= 9) {
            EXPECT_TRUE(r.interruptEscaped);
            EXPECT_EQ(r.output, "");
            continue;
        }
        ASSERT_TRUE(r.result) << r.error;
        // B's display had begun with its empty lines.
        EXPECT_EQ(r.output, (k == polls ? "\n\n" : "") + kWarning);
        EXPECT_EQ(r.errors, kWarning);
        EXPECT_TRUE(r.result->level.empty());
        EXPECT_EQ(r.result->outcome, DPX::Dok);
        ASSERT_TRUE(r.result->searchDefault);
        EXPECT_EQ(*r.result->searchDefault, "frag");
    }
}

TEST(LastInterrupt, EveryPollOfAConfirmedExpunge) {
    // Validity testing off. 'x' 'y' at B: the search for C and C's entry lie
    // within the expunge's handler, which goes to A with B's right siblings
    // as they stand.
    Slow s;
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, false);
    const std::uint64_t polls = pollsAfter(setup, "6xy") - pollsAfter(setup, "6x");
    ASSERT_EQ(polls, 9u);
    const std::string A = view("AA100", false), B = view("BB100", false), C = view("CC100", false);
    const std::string asked =
        A + kPrompt + "... after ... " + B + kPrompt + "... expunging - are you sure? (y for yes, anything else for no): ... expunging ...";
    const NavRun ref = runPiped(setup, "6xy4q");
    EXPECT_EQ(ref.output, asked + " expunged! ... after ..." + C + kPrompt + "... before ..." + A + kPrompt + "... quit ...");
    for (std::uint64_t k = 1; k <= polls; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "6xy6q", PollAt::afterKeys("6x", k));
        ASSERT_TRUE(r.result) << r.error;
        const std::string entered = k <= 3 ? "" : " expunged! ... after ...";
        EXPECT_EQ(r.output, asked + entered + kExpungeBreak + A + kPrompt + "... after ... " + C + kPrompt + "... quit ...");
        EXPECT_EQ(names(r.result->level.list()), "AA100 CC100 DD100 ");
    }
    // Without a left sibling the recovery gives the empty level.
    for (std::uint64_t k = 1; k <= polls; ++k) {
        NavRun r = runPiped(setup, "xy", PollAt::afterKeys("x", k));
        ASSERT_TRUE(r.result) << k;
        EXPECT_EQ(r.output, A + kPrompt + "... expunging - are you sure? (y for yes, anything else for no): ... expunging ..." +
                                (k <= 3 ? "" : " expunged! ... after ...") + kExpungeBreak)
            << k;
        EXPECT_TRUE(r.result->level.empty()) << k;
        EXPECT_EQ(r.result->outcome, DPX::Dok) << k;
    }
}

// ---- on a terminal: CTRL-C at a prompt ----

class LastInterruptPty : public ::testing::Test {
protected:
    support::TempDir dir_{"nav_last_pty"};
    support::InDir in_{dir_.dir()};
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100");
};

TEST_F(LastInterruptPty, AtTheNodeAnExpungeReachedTheUserComesBackLeftAndThePrintFileIsForgotten) {
    // At B 'x' 'y' reaches C; there 'f' opens the print file; CTRL-C at the
    // prompt: the expunge's handler shows A with C to its right, and the
    // next 'f' asks for a name again (the file of before stays).
    auto trees = [&] { return Plants::fromVector({lastp(a), lastp(b), lastp(c)}); };
    NavSetup setup = handSetup(trees, {}, false);
    PtyRun p = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt), PtyStep::keys("xy"),
                              PtyStep::waitFor(kPrompt), PtyStep::keys("f"), PtyStep::waitFor("newline to retain)? "),
                              PtyStep::keys("\n"), PtyStep::waitFor(kPrompt), PtyStep::ctrlC(), PtyStep::waitFor(kPrompt),
                              PtyStep::keys("f"), PtyStep::waitFor("newline to retain)? "), PtyStep::keys("\n"),
                              PtyStep::waitFor(kPrompt), PtyStep::keys("q")});
    ASSERT_TRUE(p.ok) << p.screen;
    EXPECT_EQ(p.report, "result Dquit 2");
    EXPECT_NE(p.screen.find(kExpungeBreak + "\nmessage: \n\n" + termOf(0) + ": [AA100]"), std::string::npos) << p.screen;
    EXPECT_NE(p.screen.find("(trevanic(1).txt: enter new name"), std::string::npos) << p.screen;
    EXPECT_TRUE(std::filesystem::exists("trevanic.txt"));
    EXPECT_TRUE(std::filesystem::exists("trevanic(1).txt"));
}

TEST_F(LastInterruptPty, AtTheNodeTheAutomaticExpungeEnteredTheUserComesBackLeft) {
    // A, then B without a valid plan, then C: '6' at A shows C; CTRL-C at
    // its prompt (no handler of its own) is the automatic expunge's: A
    // again, silently, with C to its right; B stays dropped.
    auto trees = [&] { return Plants::fromVector({lastp(a), lastp(b, false), lastp(c)}); };
    NavSetup setup = handSetup(trees, {}, true);
    PtyRun p = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt), PtyStep::ctrlC(),
                              PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt), PtyStep::keys("q")});
    ASSERT_TRUE(p.ok) << p.screen;
    EXPECT_EQ(p.report, "result Dquit 2");
    const std::string A = shownValid24("AA100"), C = shownValid24("CC100");
    EXPECT_EQ(p.screen, A + kPrompt + "... after ... " + C + kPrompt + A + kPrompt + "... after ... " + C + kPrompt + "... quit ...");
}

TEST_F(LastInterruptPty, AtTheNodeAMoveRightReachedTheNodeOfBeforeComesBack) {
    // '6' twice, CTRL-C at C's prompt: the newest handler, that of the
    // second move, shows B; another CTRL-C, that of the first, shows A.
    auto trees = [&] { return Plants::fromVector({lastp(a), lastp(b), lastp(c)}); };
    NavSetup setup = handSetup(trees, {}, true);
    PtyRun p = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt), PtyStep::keys("6"),
                              PtyStep::waitFor(kPrompt), PtyStep::ctrlC(), PtyStep::waitFor(kPrompt), PtyStep::ctrlC(),
                              PtyStep::waitFor(kPrompt), PtyStep::keys("q")});
    ASSERT_TRUE(p.ok) << p.screen;
    EXPECT_EQ(p.report, "result Dquit 3");
    const std::string A = shownValid24("AA100"), B = shownValid24("BB100"), C = shownValid24("CC100");
    EXPECT_EQ(p.screen, A + kPrompt + "... after ... " + B + kPrompt + "... after ... " + C + kPrompt + kRightBreak + B + kPrompt +
                            kRightBreak + A + kPrompt + "... quit ...");
}

TEST_F(LastInterruptPty, AMoveRightsRecoveryForgetsAPrintFileOpenedAfterIt) {
    // '6' to B, 'f' there opens the file; CTRL-C at B's prompt is the move
    // right's: A with the print-file state of the moment of '6', so the next
    // 'f' starts a new file.
    auto trees = [&] { return Plants::fromVector({lastp(a), lastp(b)}); };
    NavSetup setup = handSetup(trees, {}, true);
    PtyRun p = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt), PtyStep::keys("f"),
                              PtyStep::waitFor("newline to retain)? "), PtyStep::keys("\n"), PtyStep::waitFor(kPrompt),
                              PtyStep::ctrlC(), PtyStep::waitFor(kPrompt), PtyStep::keys("f"),
                              PtyStep::waitFor("newline to retain)? "), PtyStep::keys("\n"), PtyStep::waitFor(kPrompt),
                              PtyStep::keys("k")});
    ASSERT_TRUE(p.ok) << p.screen;
    EXPECT_EQ(p.report, "result Dkill 2");
    EXPECT_NE(p.screen.find(kRightBreak + shownValid24("AA100") + kPrompt + "... replace default study plan report file name (trevanic(1).txt"),
              std::string::npos)
        << p.screen;
    EXPECT_NE(support::readFile("trevanic.txt").find("[BB100]"), std::string::npos);
    EXPECT_NE(support::readFile("trevanic(1).txt").find("[AA100]"), std::string::npos);
}

}  // namespace
}  // namespace zor
