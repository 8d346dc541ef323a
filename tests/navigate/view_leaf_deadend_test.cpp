// The dead-end view (debug only): every key, the moves, the expunge and
// CTRL-C at every poll of its guarded commands.
#include <gtest/gtest.h>

#include "navigate/nav_support.hpp"
#include "support/nav_levels.hpp"

namespace zor::navtest {
namespace {

const std::string kBad = "\nBadPlant why\n\n";
const std::string X = "... ";

struct Level3 {
    CourseRef a = course("AA100"), e = course("EE100"), f = course("FF100");
    Plant A() { return interior(true, "", {a}, {bad("end")}); }
    Plant E() { return interior(true, "", {e}, {bad("end")}); }
    Plant F() { return interior(true, "", {f}, {bad("end")}); }
};

// The dead end D between lefts and rights given by the factories.
NavSetup deadEndAt(std::function<Plants()> lefts, std::function<Plants()> rights, std::set<Options> opts = {},
                   bool reqValid = false, bool below = false) {
    opts.insert(Options::Debug);
    NavSetup s = handSetup([] { return Plants::fromVector({bad("why")}); }, opts, reqValid);
    s.adjust = [lefts, rights, below](NavState& st) {
        st.lefts = lefts();
        st.rights = rights();
        if (below) st.path = List<Selection>::cons(Selection(Courses{course("UP100")}), List<Selection>());
    };
    return s;
}

TEST(DeadEndView, EveryKeyGolden) {
    MarkedSuspendedView v;
    Level3 t;
    struct Case {
        std::string keys;
        std::string after;  // after the first prompt, up to the final prompt's "... "
        std::string level;  // of the final 'q'
    };
    const std::string A = shown({{"AA100"}}), E = shown({{"EE100"}});
    const std::vector<Case> cases{
        {"2", X + "below ... NO MORE - that BadPlant was the bottom - redisplaying ..." + kBad + kPrompt, "AA100 !why EE100"},
        {"5", X + "redisplaying ..." + kBad + kPrompt, "AA100 !why EE100"},
        {"c", X + "Number of (valid) Study Plans below: ... 1\n" + kPrompt, "AA100 !why EE100"},
        {"4", X + "before ..." + A + kPrompt, "AA100 !why EE100"},
        {"6", X + "after ... " + E + kPrompt, "AA100 !why EE100"},
        {"8", X + "above ... NO MORE - that BadPlant was the top - redisplaying ..." + kBad + kPrompt, "AA100 !why EE100"},
        {"f", X + "eh? ..." + kPrompt, "AA100 !why EE100"},
        {"h", X + "eh? ..." + kPrompt, "AA100 !why EE100"},
        {"p", X + "eh? ..." + kPrompt, "AA100 !why EE100"},
        {"r", X + "eh? ..." + kPrompt, "AA100 !why EE100"},
        {"s", X + "eh? ..." + kPrompt, "AA100 !why EE100"},
        {"y", X + "eh? ..." + kPrompt, "AA100 !why EE100"},
        {"a", "eh? ", "AA100 !why EE100"},
        {"xnq", X + "expunging - are you sure? (y for yes, anything else for no):eh? ... not expunging, redisplaying ..." +
                    kBad + kPrompt, "AA100 !why EE100"},
        {"xk", X + "expunging - are you sure? (y for yes, anything else for no):... not expunging, redisplaying ..." +
                   kBad + kPrompt, "AA100 !why EE100"},
        {"xy", X + "expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! ... after ..." +
                   E + kPrompt, "AA100 EE100"},
        {"7", X + "surging left for  next largest ... surge left target not exists! ... redisplaying ..." + kBad + kPrompt,
         "AA100 !why EE100"},
        {"9", X + "surging right for  next smallest ... surge right target not exists! ... redisplaying ..." + kBad +
                  kPrompt, "AA100 !why EE100"},
    };
    NavSetup setup = deadEndAt([&] { return Plants::fromVector({t.A()}); }, [&] { return Plants::fromVector({t.E()}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        NavRun r = runPiped(setup, c.keys + "q");
        ASSERT_TRUE(r.result) << r.error;
        EXPECT_EQ(r.output, kBad + kPrompt + c.after + X + "quit ...");
        EXPECT_EQ(r.result->outcome, DPX::Dquit);
        EXPECT_EQ(levelOf(r.result->level), c.level);
    }
    NavRun k = runPiped(setup, "k");
    EXPECT_EQ(k.output, kBad + kPrompt + X + "kill ...");
    EXPECT_EQ(k.result->outcome, DPX::Dkill);
    EXPECT_EQ(levelOf(k.result->level), "AA100 !why EE100");
}

TEST(DeadEndView, RefusalsAtTheEdgesAndTheMovesThroughTheLevel) {
    Level3 t;
    NavSetup alone = deadEndAt([] { return Plants(); }, [] { return Plants(); });
    NavRun r = runPiped(alone, "46q");
    EXPECT_EQ(r.output, kBad + kPrompt + X + "before ... NO MORE - that BadPlant was the start - redisplaying ..." + kBad +
                            kPrompt + X + "after ... NO MORE - that was the end - redisplaying ..." + kBad + kPrompt +
                            X + "quit ...");
    EXPECT_EQ(levelOf(r.result->level), "!why");
    // Lefts A (nearest), B; rights E, F: '6' to E, '4' back to D, '4' to A.
    auto lefts = [&] { return Plants::fromVector({t.A(), interior(true, "", {course("BB100")}, {bad("end")})}); };
    auto rights = [&] { return Plants::fromVector({t.E(), t.F()}); };
    NavSetup four = deadEndAt(lefts, rights);
    NavRun m = runPiped(four, "644q");
    EXPECT_EQ(visited(m.output), (std::vector<std::string>{"EE100", "AA100"}));
    EXPECT_EQ(levelOf(m.result->level), "BB100 AA100 !why EE100 FF100");
    // Up from below the top: the level in order, nothing produced on the right.
    auto produced = std::make_shared<ProductionCount>();
    NavSetup up = deadEndAt(lefts, [&, produced] { return countingList({t.E(), t.F()}, 0, produced); }, {}, false, true);
    NavRun u = runPiped(up, "8");
    EXPECT_EQ(u.output, kBad + kPrompt + X + "above ...");
    ASSERT_TRUE(u.result);
    EXPECT_EQ(u.result->outcome, DPX::Dok);
    EXPECT_EQ(produced->started, 0);
    EXPECT_EQ(levelOf(u.result->level), "BB100 AA100 !why EE100 FF100");
    // '4' and 'k' produce nothing on the right; '6' exactly the next one.
    *produced = {};
    runPiped(up, "4k");
    EXPECT_EQ(produced->started, 0);
    runPiped(up, "6k");
    EXPECT_EQ(produced->started, 1);
    // '7' and '9' have no credit to start from at a dead end: nothing produced.
    *produced = {};
    NavRun surge = runPiped(up, "79k");
    EXPECT_EQ(produced->started, 0);
    EXPECT_EQ(surge.output, kBad + kPrompt + X + "surging left for  next largest ... surge left target not exists! ... "
                                                 "redisplaying ..." + kBad + kPrompt + X +
                                "surging right for  next smallest ... surge right target not exists! ... redisplaying ..." +
                                kBad + kPrompt + X + "kill ...");
}

TEST(DeadEndView, ExpungeNeverRefusedAndItsCourses) {
    Level3 t;
    const std::string ask = "expunging - are you sure? (y for yes, anything else for no): ... expunging ...";
    // Validity testing on: expunged like any other; no sibling: an empty level, no prompt.
    NavRun none = runPiped(deadEndAt([] { return Plants(); }, [] { return Plants(); }, {}, true), "xy");
    EXPECT_EQ(none.output, kBad + kPrompt + X + ask + " expunged! (leftwards - none to the right)");
    ASSERT_TRUE(none.result);
    EXPECT_TRUE(none.result->level.empty());
    EXPECT_EQ(none.result->outcome, DPX::Dok);
    NavRun left = runPiped(deadEndAt([&] { return Plants::fromVector({t.A()}); }, [] { return Plants(); }), "xyq");
    EXPECT_EQ(left.output, kBad + kPrompt + X + ask + " expunged! (leftwards - none to the right)" + shown({{"AA100"}}) +
                               kPrompt + X + "quit ...");
    EXPECT_EQ(levelOf(left.result->level), "AA100");
}

const std::string kRightBreak = "... suspending search for any more to right";
const std::string kExpungeBreak = " expunged! (leftwards - aborted search for next to the right)";

TEST(DeadEndView, CtrlCAtEveryPollOfAMoveRight) {
    // The production of E polls 3 times and the list once more (1-4); E's
    // entry then forces its children, 3 polls more (5-7), before any handler
    // of E's view: all of it under the move's handler.
    Level3 t;
    auto slowE = [&] { return interior(true, "", {t.e}, slowList({bad("end")}, 2)); };
    NavSetup setup = deadEndAt([&] { return Plants::fromVector({t.A()}); }, [&] { return slowList({slowE(), t.F()}, 3); });
    const std::uint64_t polls = pollsAfter(setup, "6") - pollsAfter(setup, "");
    ASSERT_EQ(polls, 7u);
    for (std::uint64_t k = 1; k <= polls + 1; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "6q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result) << r.error;
        if (k <= polls) {
            EXPECT_EQ(r.output, kBad + kPrompt + X + "after " + (k > 4 ? "... " : "") + kRightBreak + kBad + kPrompt + X +
                                    "quit ...");
            EXPECT_EQ(levelOf(r.result->level), "AA100 !why EE100 FF100");
        } else {
            EXPECT_EQ(r.output, kBad + kPrompt + X + "after ... " + shown({{"EE100"}}) + kPrompt + X + "quit ...");
            EXPECT_EQ(levelOf(r.result->level), "AA100 !why EE100 FF100");
        }
    }
    // A later '6' goes on where the interrupted production stopped.
    NavRun again = runPiped(setup, "66q", PollAt::afterKeys("", 2));
    EXPECT_EQ(visited(again.output), (std::vector<std::string>{"EE100"}));
}

TEST(DeadEndView, CtrlCAtEveryPollOfAnExpunge) {
    Level3 t;
    auto slowE = [&] { return interior(true, "", {t.e}, slowList({bad("end")}, 2)); };
    auto lefts = [&] { return Plants::fromVector({t.A()}); };
    NavSetup setup = deadEndAt(lefts, [&] { return slowList({slowE(), t.F()}, 3); });
    const std::uint64_t polls = pollsAfter(setup, "xy") - pollsAfter(setup, "x");
    ASSERT_EQ(polls, 7u);
    const std::string A = shown({{"AA100"}});
    const std::string ask = "expunging - are you sure? (y for yes, anything else for no): ... expunging ...";
    for (std::uint64_t k = 1; k <= polls; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "xyq", PollAt::afterKeys("x", k));
        ASSERT_TRUE(r.result) << r.error;
        // 1-4: producing E; 5-7: E's entry after the move.
        const std::string moved = k > 4 ? " expunged! ... after ..." : "";
        EXPECT_EQ(r.output, kBad + kPrompt + X + ask + moved + kExpungeBreak + A + kPrompt + X + "quit ...");
        // The expunged node is gone; the right siblings are the same sequence.
        EXPECT_EQ(levelOf(r.result->level), "AA100 EE100 FF100");
    }
    // Without a left sibling an interrupted expunge empties the level.
    NavSetup alone = deadEndAt([] { return Plants(); }, [&] { return slowList({t.E()}, 3); });
    NavRun r = runPiped(alone, "xyq", PollAt::afterKeys("x", 1));
    EXPECT_EQ(r.output, kBad + kPrompt + X + ask + kExpungeBreak);
    ASSERT_TRUE(r.result);
    EXPECT_TRUE(r.result->level.empty());
}

}  // namespace
}  // namespace zor::navtest
