// The suspended-node view over hand-built trees: its display, every key, the
// moves with their guard, printing, the expunge and the retry (with the work
// done before the interrupt kept), interrupts at every poll of its guards.
#include <gtest/gtest.h>

#include <filesystem>

#include "generate/generate.hpp"
#include "navigate/nav_support.hpp"
#include "navigate/nodes.hpp"
#include "support/nav_levels.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;
using Names = std::vector<std::string>;

// A, then B suspended (its flag and children must never be asked for), then C.
struct Level3 {
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100");
    // An ordinary node: its flag is ready and true, and its one child is a dead end, so visiting
    // it costs no slow work.
    Plant leafy(CourseRef x) { return interior(true, "", {x}, {bad("end")}); }
    Plants trees() {
        // B gets a flag and children that must not be evaluated, so a view that looks beneath the
        // suspension fails the test instead of passing quietly.
        return Plants::fromVector(
            {leafy(a), susp(interior(forbiddenFlag(), "lab B", {b}, forbidden())), leafy(c)});
    }
};

// The lambda keeps a reference to f and calls it whenever a run builds its trees, so the Level3
// must outlive every run of the returned setup. startAt counts from zero: 1 is B, with A on its
// left and C on its right.
NavSetup atB(Level3& f, std::set<Options> opts = {}, bool reqValid = false) {
    NavSetup s = handSetup([&f] { return f.trees(); }, std::move(opts), reqValid);
    s.adjust = startAt(1);
    return s;
}

// The displays expected at each node of Level3. The label given for SB has to stay the same as the
// one B is built with in trees().
const std::string A = shown({{"AA100"}});
const std::string C = shown({{"CC100"}});
const std::string SB = suspShown({{"BB100"}}, "lab B");

// Each row feeds its keys to a new session that starts at B, then checks the whole output, the
// outcome and the names left in the level. Rows end with 'q' except "k", which ends the session by
// itself with Dkill.
TEST(SuspendedView, EveryKeyOfTheView) {
    struct Case {
        std::string keys;
        std::string after;  // what follows the arrival display
        DPX outcome;
        Names level;
    };
    // The prefix "S:" marks a node that is still suspended. A row expecting this list therefore
    // also checks that the keys neither resumed nor removed B.
    const Names all{"AA100", "S:BB100", "CC100"};
    const std::string conf = "... displaying configuration ...\nconfiguration: by hand\n";
    // The spacing of the moves depends on the view that read the key: '6' at the suspended B
    // prints "... after ..." while '6' at the ordinary A prints it with a trailing space, as in
    // "46q". In "xnYq2q" the question answers 'n' and 'Y' with "eh? " and goes on waiting, 'q'
    // declines, and only then is '2' read as a key of the view. Likewise 'k' in "xkq" declines and
    // does not kill.
    for (const Case& c : std::vector<Case>{
             {"q", kPrompt + "... quit ...", DPX::Dquit, all},
             {"k", kPrompt + "... kill ...", DPX::Dkill, all},
             {"cq", kPrompt + "... eh? ...\n" + kPrompt + "... quit ...", DPX::Dquit, all},
             {"yq", kPrompt + "... eh? ..." + kPrompt + "... quit ...", DPX::Dquit, all},
             {"zpq", kPrompt + "eh? eh? ... quit ...", DPX::Dquit, all},
             {"sq", kPrompt + conf + kPrompt + "... quit ...", DPX::Dquit, all},
             {"2q",
              kPrompt + "... below ... NO MORE (for now at least) - can't enter suspension - redisplaying ..." + SB +
                  kPrompt + "... quit ...",
              DPX::Dquit, all},
             {"5q", kPrompt + "... redisplaying ..." + SB + kPrompt + "... quit ...", DPX::Dquit, all},
             {"4q", kPrompt + "... before ..." + A + kPrompt + "... quit ...", DPX::Dquit, all},
             {"46q", kPrompt + "... before ..." + A + kPrompt + "... after ... " + SB + kPrompt + "... quit ...",
              DPX::Dquit, all},
             {"6q", kPrompt + "... after ..." + C + kPrompt + "... quit ...", DPX::Dquit, all},
             {"64q", kPrompt + "... after ..." + C + kPrompt + "... before ..." + SB + kPrompt + "... quit ...",
              DPX::Dquit, all},
             {"8q", kPrompt + "... above ... NO MORE - that was the top - redisplaying ..." + SB + kPrompt + "... quit ...",
              DPX::Dquit, all},
             {"xnYq2q",
              kPrompt + "... expunging - are you sure? (y for yes, anything else for no):eh? eh? ... not expunging, redisplaying ..." +
                  SB + kPrompt + "... below ... NO MORE (for now at least) - can't enter suspension - redisplaying ..." + SB +
                  kPrompt + "... quit ...",
              DPX::Dquit, all},
             {"xkq",
              kPrompt + "... expunging - are you sure? (y for yes, anything else for no):... not expunging, redisplaying ..." +
                  SB + kPrompt + "... quit ...",
              DPX::Dquit, all},
             {"xyq", kPrompt + "... expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! ... after ..." + C +
                         kPrompt + "... quit ...",
              DPX::Dquit, Names{"AA100", "CC100"}},
         }) {
        // A new Level3 for each row, so that an expunge in one row cannot change what the next one
        // starts from.
        Level3 f;
        NavRun r = runPiped(atB(f), c.keys);
        EXPECT_EQ(r.error, "") << c.keys;
        EXPECT_EQ(r.output, SB + c.after) << c.keys;
        // Everything below dereferences the result, so a run without one has to stop the test
        // here.
        ASSERT_TRUE(r.result) << c.keys;
        EXPECT_EQ(r.result->outcome, c.outcome) << c.keys;
        EXPECT_EQ(levelNames(*r.result), c.level) << c.keys;
    }
}

TEST(SuspendedView, DebugBasicAndWindowsForms) {
    Level3 f;
    // With Debug on, 'c' and 'p' are real keys; without it the table above expects "eh?" for both.
    // The count is reported as unknown because finding it would mean entering the suspension.
    NavRun d = runPiped(atB(f, {Options::Debug}), "cpq");
    EXPECT_EQ(d.output, SB + kPrompt + "... Number of (valid) Study Plans below: ... SUSPENSION - unknown\n" + kPrompt +
                            "... \nSuspension\n\n" + kPrompt + "... quit ...");
    NavRun b = runPiped(atB(f, {Options::Disabled}), "q");
    EXPECT_EQ(b.output, SB + kBasicPrompt + "... quit ...");
    // Not a terminal: the clear writes nothing, the texts are the same.
    NavRun w = runPiped(atB(f, {Options::Windows}), "5q");
    const std::string head = SB + kPrompt + "... redisplaying ..." + SB + kPrompt + "... quit ...";
    // Only the beginning is compared, up to and including the quit text; whatever this form writes
    // after that is left open.
    EXPECT_EQ(w.output.substr(0, head.size()), head);
}

// The keys go down from P to A, right to the suspended B, up to P and down again. The second
// descent arrives at A, the head of the level, and not at B where the level was left.
TEST(SuspendedView, UpHandsBackTheLevelWithTheNodeStillSuspended) {
    CourseRef p = course("PP100"), a = course("AA100"), b = course("BB100");
    auto trees = [=] {
        // The forbidden flag and children show that neither arriving at B nor leaving it upwards
        // evaluates them.
        Plant sb = susp(interior(forbiddenFlag(), "", {b}, forbidden()));
        return Plants::fromVector({interior(true, "", {p}, {interior(true, "", {a}, {bad("e")}), sb})});
    };
    NavRun r = runPiped(handSetup(trees, {}, false), "2682q");
    const std::string S = suspShown({{"PP100"}, {"BB100"}});
    const std::string P = shown({{"PP100"}});
    EXPECT_EQ(r.output, P + kPrompt + "... down ..." + shown({{"PP100"}, {"AA100"}}) + kPrompt + "... after ... " + S +
                            kPrompt + "... above ...\n" + P + kPrompt + "... down ..." +
                            shown({{"PP100"}, {"AA100"}}) + kPrompt + "... quit ...");
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.error, "");
}

TEST(SuspendedView, TheOnlyNodeExpungedEmptiesTheLevel) {
    CourseRef b = course("BB100");
    auto trees = [=] { return Plants::fromVector({susp(interior(forbiddenFlag(), "", {b}, forbidden()))}); };
    // No 'q' is needed: with neither a right nor a left sibling there is nothing to show after the
    // expunge, so the session ends by itself with Dok and an empty level.
    NavRun r = runPiped(handSetup(trees, {}, true), "xy");
    ASSERT_TRUE(r.result);
    EXPECT_TRUE(r.result->level.empty());
    EXPECT_EQ(r.result->outcome, DPX::Dok);
    EXPECT_EQ(r.output, suspShown({{"BB100"}}) + kPrompt +
                            "... expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! (leftwards - none to the right)");
}

// Expunging prefers the right sibling and goes left only when there is none. The first run covers
// the preference with C still on the right of B, the second the fallback with B as the last node.
TEST(SuspendedView, LastNodeExpungedGoesLeft) {
    Level3 f;
    NavSetup s = handSetup([&f] { return f.trees(); }, {}, false);
    // Index 2 is C, so '4' arrives at B from the right and C must be found again as B's right
    // sibling.
    s.adjust = startAt(2);
    NavRun r = runPiped(s, "4xyq");  // from C to B, but B has C on its right: expunge goes right
    EXPECT_EQ(levelNames(*r.result), (Names{"AA100", "CC100"}));
    CourseRef a = course("AA100"), b = course("BB100");
    // The same A and suspended B but without C, which leaves B nothing to its right.
    auto two = [=] {
        return Plants::fromVector({interior(true, "", {a}, {bad("e")}), susp(interior(forbiddenFlag(), "", {b}, forbidden()))});
    };
    NavSetup s2 = handSetup(two, {}, false);
    s2.adjust = startAt(1);
    NavRun r2 = runPiped(s2, "xyq");
    EXPECT_EQ(r2.output, suspShown({{"BB100"}}) + kPrompt +
                             "... expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! (leftwards - none to the right)" +
                             A + kPrompt + "... quit ...");
    EXPECT_EQ(levelNames(*r2.result), (Names{"AA100"}));
}

TEST(SuspendedView, PrintAppendsTheIncompletePlan) {
    support::TempDir dir("susp_print");
    // The report is written under a relative name, so the run has to take place inside the
    // temporary directory. Being declared after dir, this object is destroyed before it.
    support::InDir in(dir.dir());
    Level3 f;
    NavSetup s = atB(f, {Options::Debug});
    // The newline after the first 'f' answers the file name question by keeping the default. The
    // second 'f' gets no such answer because the file is already open: it must not ask, or it
    // would take 'q' as part of a name.
    NavRun r = runPiped(s, "f\nfq");
    const std::string name = "trevanic.txt";
    ASSERT_TRUE(std::filesystem::exists(dir.path(name))) << r.output;
    const std::string question =
        "replace default study plan report file name (" + name + ": enter new name; or newline to retain)? ";
    EXPECT_EQ(r.output, SB + kPrompt + "... " + question + "printing plan to " + name + " ...... done" + SB + kPrompt +
                            "... printing plan to " + name + " ...... done" + SB + kPrompt + "... quit ...");
    const std::string file = support::readFile(dir.path(name));
    const std::string entry = "lab B\n-----\nPlan:\n-----\n2019/s1: [BB100] \nSUSPENDED\nIncomplete\n\n";
    // Guards the subtraction below: on a shorter file the unsigned difference would wrap round and
    // substr would throw.
    ASSERT_GE(file.size(), 2 * entry.size());
    // Two equal entries at the very end show that the second print appended to the file and did
    // not start it anew.
    EXPECT_EQ(file.substr(file.size() - 2 * entry.size()), entry + entry);
    EXPECT_NE(file.find("configuration: by hand"), std::string::npos);
    ASSERT_TRUE(r.result);
    // The open state must be handed back with the result, since it is what lets a later print go
    // on without asking.
    EXPECT_TRUE(std::holds_alternative<PrintOpened>(*r.result->printFile));
}

// ---- the move right under its guard ----

TEST(SuspendedView, MoveRightInterruptedAtEveryPoll) {
    CourseRef b = course("BB100"), c = course("CC100");
    auto produced = std::make_shared<int>(0);
    auto trees = [=] {
        *produced = 0;
        // C takes several polls to produce, which gives the move right places to be interrupted. B
        // itself is already there, so arriving at it does not depend on this list.
        Plants rest = slowList({interior(true, "", {c}, {bad("e")})}, 3);
        return Plants::cons(susp(interior(forbiddenFlag(), "", {b}, forbidden())), rest);
    };
    NavSetup s = handSetup(trees, {}, false);
    const std::string S = suspShown({{"BB100"}});
    // Polls made up to the first prompt, before any key. Subtracting them from the count with "6"
    // leaves the polls of the move alone, and k runs over exactly those.
    const std::uint64_t before = pollsAfter(s, "");
    const std::uint64_t total = pollsAfter(s, "6");
    ASSERT_GT(total, before);
    // Without this flag the test would pass even if no interrupt ever reached the guard, because
    // the exact output is compared only inside the branch.
    bool sawRecovery = false;
    for (std::uint64_t k = 1; k <= total - before; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(s, "66q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result);
        // Whatever the poll, some handler has to take the interrupt; none may leave the session.
        EXPECT_FALSE(r.interruptEscaped);
        if (r.output.find("suspending") != std::string::npos) {
            sawRecovery = true;
            // The guard's recovery, then the second '6' finds the same sibling.
            EXPECT_EQ(r.output, S + kPrompt + "... after ... suspending search for any more to right" + S + kPrompt +
                                    "... after ..." + C + kPrompt + "... quit ...");
        }
        // This holds on both paths: the recovery loses neither the suspended B nor the sibling
        // whose production was interrupted.
        EXPECT_EQ(levelNames(*r.result), (Names{"S:BB100", "CC100"}));
    }
    EXPECT_TRUE(sawRecovery);
}

// ---- retry ----

// A node whose flag needs polls: the retried search.
TEST(SuspendedRetry, RetryCompletesAndShowsTheOrdinaryNode) {
    CourseRef b = course("BB100"), c = course("CC100");
    auto trees = [=] {
        // The flag turns true only after three polls, and the setup requires validity, so the
        // retry has real work to finish before B can be shown as an ordinary node.
        return Plants::fromVector({susp(interior(slowFlag(true, 3), "", {b}, Plants::fromVector({interior(true, "", {c}, {bad("e")})})))});
    };
    NavRun r = runPiped(handSetup(trees, {}, true), "r8q");
    const std::string B = shown({{"BB100"}});
    EXPECT_EQ(r.output, suspShown({{"BB100"}}) + kPrompt + "... retry suspension ..." + B + kPrompt +
                            "... above ... NO MORE - that was the top" + kPrompt + "... quit ...");
    // The name has lost its "S:" prefix: the completed retry replaced the suspended node in the
    // level and did not add a second one.
    EXPECT_EQ(levelNames(*r.result), (Names{"BB100"}));
}

// A retry that ends with a false flag prunes the node just as an ordinary search would. Here B has
// no right sibling, so the view goes to A on the left, without any message about the pruning.
TEST(SuspendedRetry, RetryThatFindsNoValidPlanDropsTheNode) {
    CourseRef a = course("AA100"), b = course("BB100");
    auto trees = [=] {
        return Plants::fromVector({interior(true, "", {a}, {bad("e")}),
                                   susp(interior(slowFlag(false, 2), "", {b}, Plants::fromVector({interior(true, "", {a}, {bad("e")})})))});
    };
    NavSetup s = handSetup(trees, {}, true);
    s.adjust = startAt(1);
    NavRun r = runPiped(s, "rq");
    EXPECT_EQ(r.output, suspShown({{"BB100"}}) + kPrompt + "... retry suspension ..." + A + kPrompt + "... quit ...");
    EXPECT_EQ(levelNames(*r.result), (Names{"AA100"}));
}

TEST(SuspendedRetry, InterruptDuringTheRetryAtEveryPoll) {
    CourseRef b = course("BB100"), c = course("CC100");
    auto trees = [=] {
        // Both the children and the flag are slow. They are evaluated under different guards, so
        // running over every poll reaches both recoveries.
        Plants kids = slowList({interior(true, "", {c}, {bad("e")})}, 2);
        return Plants::fromVector({susp(interior(slowFlag(true, 3), "", {b}, kids))});
    };
    NavSetup s = handSetup(trees, {}, true);
    const std::string S = suspShown({{"BB100"}});
    const std::string B = shown({{"BB100"}});
    // The uninterrupted run, against whose final level every interrupted run is compared.
    const NavRun ref = runPiped(s, "rq");
    const std::uint64_t before = pollsAfter(s, "");
    const std::uint64_t total = pollsAfter(s, "r");
    int aborted = 0, suspended = 0;
    // Only the polls of the first 'r' are covered. The interrupt therefore always hits the first
    // retry, and the second 'r' runs to its end undisturbed.
    for (std::uint64_t k = 1; k <= total - before; ++k) {
        SCOPED_TRACE(k);
        // A second 'r' completes the retry: the result is the uninterrupted one.
        NavRun r = runPiped(s, "rrq", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result);
        // The two recoveries differ only in their text; both come back to the suspended display S.
        // Inside the loop the string susp hides the function of that name, which the trees above
        // have already used.
        const std::string abort = S + kPrompt + "... retry suspension ...... aborting retry of suspension" + S;
        const std::string susp = S + kPrompt + "... retry suspension ... search for valid study plan suspended ..." + S;
        // rfind with position 0 tests whether the output starts with the text. An output starting
        // with neither fails the assertion below, so no poll may go unhandled.
        if (r.output.rfind(abort, 0) == 0) {
            ++aborted;
            EXPECT_EQ(r.output, abort + kPrompt + "... retry suspension ..." + B + kPrompt + "... quit ...");
        } else {
            ASSERT_EQ(r.output.rfind(susp, 0), 0u) << r.output;
            ++suspended;
            EXPECT_EQ(r.output, susp + kPrompt + "... retry suspension ..." + B + kPrompt + "... quit ...");
        }
        EXPECT_EQ(levelNames(*r.result), levelNames(*ref.result));
    }
    EXPECT_GT(aborted, 0);    // while the children are produced: the retry guard
    EXPECT_GT(suspended, 0);  // while the flag is computed: the arrival guard
}

TEST(SuspendedRetry, InterruptAtThePromptOfTheResuspendedNodeGoesToTheRetryGuard) {
    CourseRef b = course("BB100"), c = course("CC100");
    auto trees = [=] {
        // The flag is the one slow value in this tree; the children come from a ready vector.
        return Plants::fromVector({susp(interior(slowFlag(true, 3), "", {b}, Plants::fromVector({interior(true, "", {c}, {bad("e")})})))});
    };
    NavSetup s = handSetup(trees, {}, true);
    const std::string S = suspShown({{"BB100"}});
    // Interrupt at the flag's first poll, then again at the next prompt.
    const std::uint64_t flagAt = pollsAfter(s, "") + 1;
    bool found = false;
    for (std::uint64_t k = flagAt; k < flagAt + 6 && !found; ++k) {
        NavRun r = runPiped(s, "rq", PollAt::afterKeys("", k));
        found = r.output.find("search for valid study plan suspended") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

// The production counters of a retried search on the delivered definition
// equal those of one uninterrupted search: nothing done before is redone.
TEST(SuspendedRetry, RetryAfterAnInterruptDoesNoWorkTwice) {
    NavSetup s = deliveredSetup({Options::Disabled});
    // The delivered tree has no suspended node of its own, so the starting node is wrapped before
    // the first key is read.
    s.adjust = [](NavState& st) { st.node = navnode::suspended(st.node); };
    // The counters are shared by all runs, so they are set to zero before each run that is
    // measured.
    genStats() = GenStats{};
    const NavRun ref = runPiped(s, "rq");
    // Copied by value at once: the pollsAfter runs below search as well and would otherwise be
    // counted in.
    const GenStats once = genStats();
    ASSERT_TRUE(ref.result);
    const std::uint64_t before = pollsAfter(s, "");
    const std::uint64_t total = pollsAfter(s, "r");
    // Keeps every k below within the retry. With the smallest n allowed, 11, the values are 1, 2,
    // 1, 3, 5, 6 and 10; a much smaller n would give 0 for n / 7 or wrap in n - 5.
    ASSERT_GT(total, before + 10);
    const std::uint64_t n = total - before;
    // A sample from the beginning, the middle and the end, since a run for every poll of the
    // delivered search would take too long.
    for (std::uint64_t k : {std::uint64_t{1}, std::uint64_t{2}, n / 7, n / 3, n / 2, n - 5, n - 1}) {
        SCOPED_TRACE(k);
        genStats() = GenStats{};
        // Counted from the start: no reference run inside the harness.
        NavRun r = runPiped(s, "rrq", PollAt::fromStart(before + k));
        ASSERT_TRUE(r.result);
        ASSERT_NE(r.output.find("retry suspension ..."), std::string::npos);
        // Either guard may take the interrupt, depending on whether the flag or something else was
        // being computed at that poll.
        const bool interrupted = r.output.find("aborting retry of suspension") != std::string::npos ||
                                 r.output.find("search for valid study plan suspended") != std::string::npos;
        EXPECT_TRUE(interrupted) << r.output.substr(0, 300);
        // These counts cover the broken first retry and the second one together. Equality with the
        // single search means the second went on from what the first had finished.
        const GenStats got = genStats();
        EXPECT_EQ(got.vplants, once.vplants);
        EXPECT_EQ(got.flags, once.flags);
        EXPECT_EQ(got.plants, once.plants);
        EXPECT_EQ(got.pplants, once.pplants);
    }
}

}  // namespace
}  // namespace zor

namespace zor {
namespace {

using namespace navtest;

// Kept as designed: an interrupted expunge without a left sibling hands back
// an empty level, although a right sibling may remain.
TEST(SuspendedExpunge, InterruptedWithoutLeftSiblingEmptiesTheLevel) {
    CourseRef b = course("BB100"), c = course("CC100");
    auto trees = [=] {
        return Plants::cons(susp(interior(forbiddenFlag(), "", {b}, forbidden())),
                            slowList({interior(true, "", {c}, {bad("e")})}, 3));
    };
    NavSetup s = handSetup(trees, {}, false);
    // The first poll after the arrival comes when the expunge looks for a right sibling. By then
    // "expunged!" is already written and B is gone, so the interrupt can only stop the search, not
    // bring B back.
    NavRun r = runPiped(s, "xy", PollAt::afterKeys("", 1));
    ASSERT_TRUE(r.result) << r.output;
    EXPECT_EQ(r.output, suspShown({{"BB100"}}) + kPrompt +
                            "... expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! "
                            "(leftwards - aborted search for next to the right)");
    EXPECT_TRUE(r.result->level.empty());
    EXPECT_EQ(r.result->outcome, DPX::Dok);
}

TEST(SuspendedExpunge, InterruptedWithALeftSiblingGoesThereWithTheSameRights) {
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100");
    auto trees = [=] {
        return Plants::cons(interior(true, "", {a}, {bad("e")}),
                            Plants::cons(susp(interior(forbiddenFlag(), "", {b}, forbidden())),
                                         slowList({interior(true, "", {c}, {bad("e")})}, 3)));
    };
    NavSetup s = handSetup(trees, {}, false);
    // Steps one node to the right by hand. The order matters: the current node is saved in lefts
    // before it is overwritten, and the head of rights is read before rights is cut to its tail.
    // C's slow cell stays unproduced.
    s.adjust = [](NavState& st) {
        st.lefts = Plants::cons(st.node, Plants());
        st.node = st.rights.head();
        st.rights = st.rights.tail();
    };
    // The expunge is interrupted while looking for C and falls back to A. The '6' then produces C
    // from the same rights, so the interrupted search has lost nothing.
    NavRun r = runPiped(s, "xy6q", PollAt::afterKeys("", 1));
    ASSERT_TRUE(r.result) << r.output;
    EXPECT_EQ(r.output, suspShown({{"BB100"}}) + kPrompt +
                            "... expunging - are you sure? (y for yes, anything else for no): ... expunging ... expunged! "
                            "(leftwards - aborted search for next to the right)" +
                            A + kPrompt + "... after ... " + C + kPrompt + "... quit ...");
    EXPECT_EQ(levelNames(*r.result), (Names{"AA100", "CC100"}));
}

// Kept as designed: a recovery rolls the print-file state back; the file
// written stays, and the next 'f' asks for a name again.
TEST(SuspendedView, MoveRightRecoveryRollsThePrintFileBack) {
    support::TempDir dir("susp_roll");
    support::InDir in(dir.dir());
    CourseRef b = course("BB100"), c = course("CC100");
    auto trees = [=] {
        return Plants::fromVector({susp(interior(forbiddenFlag(), "", {b}, forbidden())),
                                   interior(true, "", {c}, Plants::fromVector({interior(true, "", {c}, slowList({bad("e")}, 2))}))});
    };
    NavSetup s = handSetup(trees, {Options::Debug}, false);
    // At C: open the file, then go down, where producing the children is
    // interrupted under no newer guard than the move right's.
    NavRun r = runPiped(s, "6f\n2f\nq", PollAt::afterKeys("6f\n", 1));
    ASSERT_TRUE(r.result) << r.output;
    const std::string S = suspShown({{"BB100"}});
    const std::string Cs = shown({{"CC100"}});
    auto ask = [](const std::string& n) {
        return "replace default study plan report file name (" + n + ": enter new name; or newline to retain)? printing plan to " +
               n + " ...... done";
    };
    // The second question offers trevanic(2).txt, not the name used at C: the open file has been
    // forgotten, but trevanic(1).txt is still on disk and its name is taken.
    EXPECT_EQ(r.output, S + kPrompt + "... after ..." + Cs + kPrompt + "... " + ask("trevanic(1).txt") + Cs + kPrompt +
                            "... down ... suspending search for any more to right" + S + kPrompt + "... " +
                            ask("trevanic(2).txt") + S + kPrompt + "... quit ...");
    EXPECT_TRUE(std::filesystem::exists(dir.path("trevanic(1).txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.path("trevanic(2).txt")));
}

}  // namespace
}  // namespace zor
