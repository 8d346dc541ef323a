// CTRL-C at every poll of the first arrival, of a move right and of an
// expunge's search: which handler takes it, the exact recovery texts, the
// levels that result, and that nothing produced is lost or produced twice.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/render.hpp"
#include "navigate/nav_support.hpp"
#include "support/nav_levels.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

std::string levelText(const NavResult& r) {
    std::string t;
    for (const Plant& p : r.level.list()) t += plantShow(p);
    return t;
}

// The first course of each node of the result's level, each followed by a blank.
std::string firstNames(const NavResult& r) {
    std::string t;
    for (const Plant& p : r.level.list()) t += nameof(*std::get<PlantI>(p->v).selection[0]) + " ";
    return t;
}

// A, B and C at the top: every list cell and every flag polls, so that an
// interrupt can land anywhere in an arrival or a move.
struct Slow {
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100"), d = course("DD200");
    bool aValid = true;
    Plant node(CourseRef x, bool valid) {
        return interior(slowFlag(valid, 3), "", {x}, slowList({interior(true, "", {d}, {bad("end")})}, 2));
    }
    Plants trees() { return slowList({node(a, aValid), node(b, true), node(c, true)}, 2); }
};

const std::string kSuspended = " search for valid study plan suspended ...";
const std::string kWarning = "WARNING - should not be empty subtree after auto-expunge\n";
const std::string kRightBreak = "... suspending search for any more to right";
const std::string kExpungeBreak = " expunged! (leftwards - aborted search for next to the right)";

TEST(NavInterrupt, EveryPollOfTheFirstArrival) {
    // A has no valid plan below it, so the arrival tests A, drops it, moves
    // to B and tests B. Polls, in order: A's children (1-3, no navigator
    // handler yet), A's flag (4-6, A's suspension), the search for B (7-9)
    // and B's children (10-12, both within the auto-expunge's handler), B's
    // flag (13-15, B's suspension), B's display asking for its term (16).
    RetryingSuspendedView v;
    Slow s;
    s.aValid = false;
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, true);
    const NavRun ref = runPiped(setup, "q");
    const std::uint64_t polls = pollsAfter(setup, "");
    ASSERT_EQ(polls, 16u);
    const std::string Bshown = shown({{"BB100"}}) + kPrompt + "... quit ...";
    ASSERT_EQ(ref.output, Bshown);
    for (std::uint64_t k = 1; k <= polls + 1; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "q", PollAt::fromStart(k));
        if (k <= 3) {
            EXPECT_TRUE(r.interruptEscaped);
            EXPECT_EQ(r.output, "");
            continue;
        }
        ASSERT_TRUE(r.result);
        if (k >= 7 && k <= 12) {
            // No left sibling to go to: the level is given up as empty.
            EXPECT_EQ(r.output, kWarning);
            EXPECT_EQ(r.errors, kWarning);
            EXPECT_TRUE(r.result->level.empty());
            EXPECT_EQ(r.result->outcome, DPX::Dok);
            continue;
        }
        std::string want = Bshown;
        if (k <= 6) want = kSuspended + "\n<suspended [[AA100]]>" + Bshown;
        else if (k <= 15) want = kSuspended + "\n<suspended [[BB100]]>" + Bshown;
        else if (k == 16) want = "\n\n" + kSuspended + "\n<suspended [[BB100]]>" + Bshown;
        EXPECT_EQ(r.output, want);
        EXPECT_EQ(firstNames(*r.result), "BB100 CC100 ");
        EXPECT_EQ(levelText(*r.result), levelText(*ref.result));
    }
}

TEST(NavInterrupt, EveryPollOfAMoveRight) {
    // Polls of '6' at A: the search for B (1-3) and B's children (4-6), both
    // within the move's own handler; B's flag (7-9), B's suspension.
    RetryingSuspendedView v;
    Slow s;
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, true);
    const std::uint64_t polls = pollsAfter(setup, "6") - pollsAfter(setup, "");
    ASSERT_EQ(polls, 9u);
    const NavRun ref = runPiped(setup, "66q");
    const std::string A = shown({{"AA100"}}), B = shown({{"BB100"}});
    for (std::uint64_t k = 1; k <= polls + 1; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "6q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result);
        std::string want;
        if (k <= 3) want = A + kPrompt + "... after " + kRightBreak + A;
        else if (k <= 6) want = A + kPrompt + "... after ... " + kRightBreak + A;
        else if (k <= 9) want = A + kPrompt + "... after ... " + kSuspended + "\n<suspended [[BB100]]>" + B;
        else want = A + kPrompt + "... after ... " + B;
        EXPECT_EQ(r.output, want + kPrompt + "... quit ...");
        EXPECT_EQ(firstNames(*r.result), "AA100 BB100 CC100 ");
        // A further move right takes up the interrupted search and reaches
        // the same siblings; the level is the one an uninterrupted run has.
        NavRun again = runPiped(setup, "666q", PollAt::afterKeys("", k));
        EXPECT_EQ(levelText(*again.result), levelText(*ref.result));
        EXPECT_EQ(visited(again.output).back(), "CC100");
    }
}

TEST(NavInterrupt, AMoveDownInterruptedBeforeTheChildsViewSuspendsTheParent) {
    // The child's entry forces its children (polls) before any handler of
    // the child exists: the parent's arrival takes the interrupt.
    RetryingSuspendedView v;
    Slow s;
    auto trees = [&] {
        Plant child = interior(true, "", {s.d}, slowList({interior(true, "", {s.a}, {bad("end")})}, 2));
        return Plants::fromVector({interior(true, "", {s.a}, {child}), s.node(s.b, true)});
    };
    NavSetup setup = handSetup(trees, {}, true);
    // The last poll of '2' is the child's display asking for its term,
    // under the child's own arrival.
    const std::uint64_t polls = pollsAfter(setup, "2") - pollsAfter(setup, "");
    ASSERT_EQ(polls, 4u);
    const std::string A = shown({{"AA100"}});
    for (std::uint64_t k = 1; k < polls; ++k) {
        NavRun r = runPiped(setup, "2q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result) << k;
        EXPECT_EQ(r.output, A + kPrompt + "... down ..." + kSuspended + "\n<suspended [[AA100]]>" + A + kPrompt + "... quit ...") << k;
        EXPECT_EQ(firstNames(*r.result), "AA100 BB100 ") << k;
    }
}

TEST(NavInterrupt, EveryPollOfAnExpungesSearch) {
    // Validity testing off. At B (A to its left) 'x' 'y' searches for C
    // (polls 1-3) and enters it (4-6): both within the expunge's handler,
    // which goes to A with B's right siblings as they stand.
    Slow s;
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, false);
    const std::uint64_t polls = pollsAfter(setup, "6xy") - pollsAfter(setup, "6x");
    ASSERT_EQ(polls, 6u);
    const NavRun ref = runPiped(setup, "6xy4q");
    const std::string A = shown({{"AA100"}}), C = shown({{"CC100"}});
    const std::string asked = A + kPrompt + "... after ... " + shown({{"BB100"}}) + kPrompt +
                              "... expunging - are you sure? (y for yes, anything else for no): ... expunging ...";
    EXPECT_EQ(ref.output, asked + " expunged! ... after ..." + C + kPrompt + "... before ..." + A + kPrompt + "... quit ...");
    for (std::uint64_t k = 1; k <= polls; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "6xy6q", PollAt::afterKeys("6x", k));
        ASSERT_TRUE(r.result);
        const std::string entered = k <= 3 ? "" : " expunged! ... after ...";
        EXPECT_EQ(r.output, asked + entered + kExpungeBreak + A + kPrompt + "... after ... " + C + kPrompt + "... quit ...");
        // B is gone either way, and the level is the uninterrupted one's.
        EXPECT_EQ(firstNames(*r.result), "AA100 CC100 ");
        EXPECT_EQ(levelText(*r.result), levelText(*ref.result));
    }
    // Without a left sibling the recovery gives the empty level.
    const std::uint64_t first = pollsAfter(setup, "xy") - pollsAfter(setup, "x");
    ASSERT_EQ(first, 6u);
    for (std::uint64_t k = 1; k <= first; ++k) {
        NavRun r = runPiped(setup, "xy", PollAt::afterKeys("x", k));
        EXPECT_EQ(r.output, A + kPrompt + "... expunging - are you sure? (y for yes, anything else for no): ... expunging ..." +
                                (k <= 3 ? "" : " expunged! ... after ...") + kExpungeBreak) << k;
        ASSERT_TRUE(r.result);
        EXPECT_TRUE(r.result->level.empty()) << k;
    }
}

TEST(NavInterrupt, TheExpungesHandlerStaysInForceAtTheNodeReached) {
    // Later, at C, a move down is interrupted: no newer handler exists
    // (validity testing is off), so the expunge recovers: A is shown with C
    // to its right.
    Slow s;
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, false);
    const std::uint64_t polls = pollsAfter(setup, "6xy2") - pollsAfter(setup, "6xy");
    ASSERT_GT(polls, 0u);
    for (std::uint64_t k = 1; k <= polls; ++k) {
        NavRun r = runPiped(setup, "6xy2q", PollAt::afterKeys("6xy", k));
        ASSERT_TRUE(r.result) << k;
        const std::string tail = kExpungeBreak + shown({{"AA100"}}) + kPrompt + "... quit ...";
        EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail) << k;
        EXPECT_EQ(firstNames(*r.result), "AA100 CC100 ") << k;
    }
}

class NavInterruptPrint : public ::testing::Test {
protected:
    support::TempDir dir_{"nav_intr"};
    support::InDir in_{dir_.dir()};
};

TEST_F(NavInterruptPrint, ARecoveryForgetsAPrintFileOpenedAfterItsHandler) {
    // Validity testing off: '6', 'f' at B (the file opens), then '2'
    // interrupted: the move right's handler takes it, A is shown again and
    // the print file is not known any more: the next 'f' asks again.
    Slow s;
    NavSetup setup = handSetup([&] { return s.trees(); }, {}, false);
    const std::uint64_t k = pollsAfter(setup, "6f\n") + 1;
    std::filesystem::remove("trevanic.txt");
    NavRun r = runPiped(setup, "6f\n2f\nq", PollAt::fromStart(k));
    ASSERT_TRUE(r.result);
    const std::string A = shown({{"AA100"}});
    EXPECT_NE(r.output.find("... down ...\n\n2019/s1: [BB100] \n" + kRightBreak + A + kPrompt + "... replace default study plan report file name (trevanic(1).txt"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(std::filesystem::exists("trevanic.txt"));
    EXPECT_TRUE(std::filesystem::exists("trevanic(1).txt"));
    EXPECT_EQ(std::get<PrintOpened>(*r.result->printFile).fileName, "trevanic(1).txt");
}

TEST(NavInterrupt, HandlersGoOutOfForceWithTheirLevel) {
    // Every arrival under validity testing and every move right adds one
    // record; moving up drops the records of the level left behind.
    Fixture f;
    NavViewsGuard g;
    std::size_t seen = 0;
    g.views().searchLeft = [&](const NavState& s, PrintRef, SearchDefault) {
        seen = handlersInForce();
        return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, DPX::Dquit, s.printFile, s.searchDefault});
    };
    NavSetup setup = handSetup([&] { return f.trees(); }, {}, true);
    struct Case {
        std::string keys;
        std::size_t records;
    };
    // A's arrival, '6', B's arrival, then below B: B1's arrival.
    for (const Case& c : std::vector<Case>{{"\\", 1}, {"6\\", 3}, {"62\\", 4}, {"628\\", 4}, {"62855\\", 6}, {"64\\", 4}}) {
        runPiped(setup, c.keys);
        EXPECT_EQ(seen, c.records) << c.keys;
    }
    EXPECT_EQ(handlersInForce(), 0u);
    EXPECT_EQ(levelsActive(), 0u);
}

}  // namespace
}  // namespace zor
