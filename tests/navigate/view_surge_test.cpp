// The credit surge keys '7' and '9' from the interior view: targets, passes,
// prunings, production counts and CTRL-C at every poll of each walk.
#include <gtest/gtest.h>

#include "navigate/nav_support.hpp"
#include "support/nav_levels.hpp"

namespace zor::navtest {
namespace {

// Nodes named by their one course, whose credit is the node's term credit.
Plant node(const std::string& name, Credit cr, Lazy<bool> valid = Lazy<bool>::ready(true)) {
    return interior(std::move(valid), "", {course(name, cr)}, Plants::fromVector({bad("end")}));
}
Plant node(const std::string& name, Credit cr, bool valid) { return node(name, cr, Lazy<bool>::ready(valid)); }

// The current node N (12 credits) between the given siblings.
NavSetup at(std::function<Plants()> lefts, std::function<Plants()> rights, bool reqValid = false) {
    NavSetup s = handSetup([] { return Plants::fromVector({node("NN100", 12)}); }, {}, reqValid);
    s.adjust = [lefts, rights](NavState& st) {
        st.lefts = lefts();
        st.rights = rights();
    };
    return s;
}

const std::string kN = shown({{"NN100"}});
const std::string kLeft = "... surging left for  next largest ... ";
const std::string kRight = "... surging right for  next smallest ... ";
const std::string kFound = "found ...!";
const std::string kNoLeft = "surge left target not exists! ... redisplaying ...";
const std::string kNoRight = "surge right target not exists! ... redisplaying ...";
const std::string kTestBreak = "found ...! but test for valid study plan suspended ...";
const std::string kOriginal = "surge right interrupted ... redisplaying original ...";
const std::string kPruneBreak = "surge right interrupted ... redisplaying ...";
const std::string kQuit = "... quit ...";

std::string sh(const std::string& name) { return shown({{name}}); }

TEST(SurgeLeft, TheNearestLeftSiblingWithMoreCreditProducingNothing) {
    // Lefts L1 (6), L2 (18), L3 (24): L1 is passed, L2 found (not L3, which
    // carries more still); the right siblings are never produced.
    auto produced = std::make_shared<ProductionCount>();
    NavSetup setup = at([] { return Plants::fromVector({node("LA100", 6), node("LB100", 18), node("LC100", 24)}); },
                        [produced] { return countingList({node("RA100", 6)}, 0, produced); });
    NavRun r = runPiped(setup, "7q");
    ASSERT_TRUE(r.result) << r.error;
    EXPECT_EQ(produced->started, 0);
    EXPECT_EQ(r.output, kN + kPrompt + kLeft + kFound + sh("LB100") + kPrompt + kQuit);
    EXPECT_EQ(levelOf(r.result->level), "LC100 LB100 LA100 NN100 RA100");
}

TEST(SurgeLeft, OutcomesTable) {
    MarkedSuspendedView v;
    struct Case {
        std::string name;
        std::function<Plants()> lefts;
        bool reqValid;
        std::string after;  // what follows the progress text, up to the next prompt
        std::string level;
    };
    const std::vector<Case> cases{
        {"no left sibling", [] { return Plants(); }, false, kNoLeft + kN, "NN100"},
        {"equal, less, end and dead end are passed",
         [] { return Plants::fromVector({node("LA100", 12), node("LB100", 6), endp(), bad("b")}); }, false, kNoLeft + kN,
         "!b end LB100 LA100 NN100"},
        {"validity off: found without its flag read",
         [] { return Plants::fromVector({interior(forbiddenFlag(), "", Courses{course("LA100", 18)}, Plants::fromVector({bad("end")}))}); }, false,
         kFound + sh("LA100"), "LA100 NN100"},
        {"pruned, then found",
         [] { return Plants::fromVector({node("LA100", 6), node("LB100", 18, false), node("LC100", 24)}); }, true,
         kFound + sh("LC100"), "LC100 LA100 NN100"},
        {"pruned, nothing else qualifies",
         [] { return Plants::fromVector({node("LA100", 6), node("LB100", 18, false), node("LC100", 0)}); }, true,
         kNoLeft + kN, "LC100 LA100 NN100"},
        {"pruned last", [] { return Plants::fromVector({node("LA100", 6), node("LB100", 18, false)}); }, true,
         kNoLeft + kN, "LA100 NN100"},
        {"suspended with more credit", [] { return Plants::fromVector({node("LA100", 6), susp(node("LB100", 18))}); },
         true, "found! ...\n<suspended LB100>", "~LB100 LA100 NN100"},
        {"suspended without more credit", [] { return Plants::fromVector({susp(node("LA100", 12))}); }, true,
         kNoLeft + kN, "~LA100 NN100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavRun r = runPiped(at(c.lefts, [] { return Plants(); }, c.reqValid), "7q");
        ASSERT_TRUE(r.result) << r.error;
        const bool marker = c.after.find("<suspended") != std::string::npos;
        EXPECT_EQ(r.output, kN + kPrompt + kLeft + c.after + (marker ? "" : kPrompt + kQuit));
        EXPECT_EQ(levelOf(r.result->level), c.level);
    }
}

TEST(SurgeLeft, AnEmptyTermAndASuspendedStart) {
    // Reference 0 from an empty selection; a suspended current node counts
    // its plan's credit and stands, still suspended, at the head of the rights.
    NavSetup empty = handSetup([] { return Plants::fromVector({interior(true, "", Courses{}, {bad("end")})}); }, {}, false);
    empty.adjust = [](NavState& st) { st.lefts = Plants::fromVector({node("LA100", 0), node("LB100", 6)}); };
    NavRun r = runPiped(empty, "7q");
    ASSERT_TRUE(r.result) << r.error;
    EXPECT_EQ(levelOf(r.result->level), "LB100 LA100 -");
    EXPECT_EQ(visited(r.output).back(), "LB100");
}

TEST(SurgeLeft, CtrlCAtEveryPoll) {
    // Lefts A (6, passed), B (18, flag false after 3 polls), C (24, flag true
    // after 3 polls). Outside every test handler the interrupt goes to N's (no
    // handler of its own); in B's test and after B's
    // pruning, B comes back suspended; in C's test, C does.
    MarkedSuspendedView v;
    NavSetup setup = at(
        [] {
            return Plants::fromVector({node("LA100", 6), node("LB100", 18, slowFlag(false, 3)),
                                       node("LC100", 24, slowFlag(true, 3))});
        },
        [] { return Plants::fromVector({node("RA100", 6)}); }, true);
    const std::uint64_t polls = pollsAfter(setup, "7") - pollsAfter(setup, "");
    ASSERT_EQ(polls, 9u);
    for (std::uint64_t k = 1; k <= polls + 1; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "7q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result) << r.error;
        if (k <= 2) {  // the walk's polls at A and at B: N's own arrival handler, in force when '7' was read
            EXPECT_EQ(r.output, kN + kPrompt + kLeft + " search for valid study plan suspended ...\n<suspended NN100>");
            EXPECT_EQ(levelOf(r.result->level), "LC100 LB100 LA100 ~NN100 RA100");
            continue;
        }
        if (k <= 6) {  // B's test (3), then the walk's poll at C: still inside B's handler
            EXPECT_EQ(r.output, kN + kPrompt + kLeft + kTestBreak + "\n<suspended LB100>");
            EXPECT_EQ(levelOf(r.result->level), "LC100 ~LB100 LA100 NN100 RA100");
        } else if (k <= 9) {  // C's test
            EXPECT_EQ(r.output, kN + kPrompt + kLeft + kTestBreak + "\n<suspended LC100>");
            EXPECT_EQ(levelOf(r.result->level), "~LC100 LA100 NN100 RA100");
        } else {  // not interrupted
            EXPECT_EQ(r.output, kN + kPrompt + kLeft + kFound + sh("LC100") + kPrompt + kQuit);
            EXPECT_EQ(levelOf(r.result->level), "LC100 LA100 NN100 RA100");
        }
    }
}

TEST(SurgeRight, TheNearestRightSiblingWithLessCreditProducingOneAtATime) {
    auto produced = std::make_shared<ProductionCount>();
    NavSetup setup = at([] { return Plants::fromVector({node("LA100", 6)}); },
                        [produced] {
                            return countingList({node("RA100", 12), node("RB100", 6), node("RC100", 0)}, 0, produced);
                        });
    NavRun r = runPiped(setup, "9q");
    ASSERT_TRUE(r.result) << r.error;
    EXPECT_EQ(produced->started, 2);  // RA and RB; RC not produced
    EXPECT_EQ(r.output, kN + kPrompt + kRight + kFound + sh("RB100") + kPrompt + kQuit);
    EXPECT_EQ(levelOf(r.result->level), "LA100 NN100 RA100 RB100 RC100");
    // Nothing qualifies: every sibling is produced once, the end of the list too.
    *produced = {};
    NavSetup none = at([] { return Plants(); },
                       [produced] { return countingList({node("RA100", 12), endp(), bad("b"), node("RB100", 18)}, 0, produced); });
    NavRun n = runPiped(none, "9q");
    EXPECT_EQ(produced->started, 5);
    EXPECT_EQ(n.output, kN + kPrompt + kRight + kNoRight + kN + kPrompt + kQuit);
    EXPECT_EQ(levelOf(n.result->level), "NN100 RA100 end !b RB100");
}

TEST(SurgeRight, OutcomesTable) {
    MarkedSuspendedView v;
    struct Case {
        std::string name;
        std::function<Plants()> rights;
        bool reqValid;
        std::string after;
        std::string level;
    };
    const std::vector<Case> cases{
        {"no right sibling", [] { return Plants(); }, false, kNoRight + kN, "LA100 NN100"},
        {"validity off: found without its flag read",
         [] { return Plants::fromVector({interior(forbiddenFlag(), "", Courses{course("RA100", 6)}, Plants::fromVector({bad("end")}))}); }, false,
         kFound + sh("RA100"), "LA100 NN100 RA100"},
        {"pruned, then found", [] { return Plants::fromVector({node("RA100", 6, false), node("RB100", 0)}); }, true,
         kFound + sh("RB100"), "LA100 NN100 RB100"},
        {"pruned last", [] { return Plants::fromVector({node("RA100", 12), node("RB100", 6, false)}); }, true,
         kNoRight + kN, "LA100 NN100 RA100"},
        {"suspended with less credit", [] { return Plants::fromVector({susp(node("RA100", 6))}); }, true,
         "found! ...\n<suspended RA100>", "LA100 NN100 ~RA100"},
        {"suspended without less credit", [] { return Plants::fromVector({susp(node("RA100", 12))}); }, true,
         kNoRight + kN, "LA100 NN100 ~RA100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavRun r = runPiped(at([] { return Plants::fromVector({node("LA100", 6)}); }, c.rights, c.reqValid), "9q");
        ASSERT_TRUE(r.result) << r.error;
        const bool marker = c.after.find("<suspended") != std::string::npos;
        EXPECT_EQ(r.output, kN + kPrompt + kRight + c.after + (marker ? "" : kPrompt + kQuit));
        EXPECT_EQ(levelOf(r.result->level), c.level);
    }
}

TEST(SurgeRight, CtrlCAtEveryPoll) {
    // Rights RA (12, passed), X (6, flag false), Y (6, flag true), each cell
    // polling twice and once more for the list, each flag three times.
    MarkedSuspendedView v;
    NavSetup setup = at([] { return Plants(); },
                        [] {
                            return slowList({node("RA100", 12), node("XX100", 6, slowFlag(false, 3)),
                                             node("YY100", 6, slowFlag(true, 3))},
                                            2);
                        },
                        true);
    const std::uint64_t polls = pollsAfter(setup, "9") - pollsAfter(setup, "");
    ASSERT_EQ(polls, 18u);
    const std::string start = kN + kPrompt + kRight;
    for (std::uint64_t k = 1; k <= polls + 1; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "9q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result) << r.error;
        if (k <= 8) {  // producing RA and X, passing RA: the command's handler
            EXPECT_EQ(r.output, start + kOriginal + kN + kPrompt + kQuit);
            EXPECT_EQ(levelOf(r.result->level), "NN100 RA100 XX100 YY100");
        } else if (k <= 11) {  // X's test
            EXPECT_EQ(r.output, start + kTestBreak + "\n<suspended XX100>");
            EXPECT_EQ(levelOf(r.result->level), "NN100 RA100 ~XX100 YY100");
        } else if (k <= 15) {  // after X's pruning: only RA, passed before it, stays
            EXPECT_EQ(r.output, start + kPruneBreak + kN + kPrompt + kQuit);
            EXPECT_EQ(levelOf(r.result->level), "NN100 RA100");
        } else if (k <= 18) {  // Y's test
            EXPECT_EQ(r.output, start + kTestBreak + "\n<suspended YY100>");
            EXPECT_EQ(levelOf(r.result->level), "NN100 RA100 ~YY100");
        } else {
            EXPECT_EQ(r.output, start + kFound + sh("YY100") + kPrompt + kQuit);
            EXPECT_EQ(levelOf(r.result->level), "NN100 RA100 YY100");
        }
    }
}

TEST(SurgeRight, AnInterruptedSurgeKeepsWhatItProduced) {
    // The recovery re-enters with the same right sequence: a later '9' goes
    // on without producing RA again.
    auto produced = std::make_shared<int>(0);
    NavSetup setup = at([] { return Plants(); },
                        [produced] {
                            return Plants::lazy([produced, inner = slowList({node("RA100", 12), node("RB100", 6)}, 2)]() {
                                ++*produced;
                                return inner.step();
                            });
                        });
    NavRun r = runPiped(setup, "99q", PollAt::afterKeys("", 5));
    ASSERT_TRUE(r.result) << r.error;
    EXPECT_EQ(r.output, kN + kPrompt + kRight + kOriginal + kN + kPrompt + kRight + kFound + sh("RB100") + kPrompt + kQuit);
}

TEST(SurgeRight, AfterTheTargetAnInterruptAtThePromptGoesBackToTheStart) {
    // Validity testing off: the found node's test handler takes a CTRL-C at
    // its prompt and shows it suspended, in its own place.
    MarkedSuspendedView v;
    NavSetup setup = at([] { return Plants(); }, [] { return Plants::fromVector({node("RA100", 6)}); });
    PtyRun r = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("9"), PtyStep::waitFor(kPrompt),
                              PtyStep::ctrlC(), PtyStep::waitFor("<suspended")});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.screen, kN + kPrompt + kRight + kFound + sh("RA100") + kPrompt + kTestBreak + "\n<suspended RA100>");
    EXPECT_EQ(r.report, "result Dquit 2");
}

}  // namespace
}  // namespace zor::navtest
