// The navigator on a terminal: CTRL-C pressed at the prompt walks back
// through the handlers of earlier arrivals and moves, newest first; the
// screen is cleared where the command loop says.
#include <gtest/gtest.h>

#include "display/keys.hpp"
#include "navigate/nav_support.hpp"

namespace zor {
namespace {

using namespace navtest;

// A stand-in for the suspended view: marks the node and waits for a key
// ('r' retries, 'q' quits), so that a CTRL-C can reach it while it waits.
struct WaitingSuspendedView {
    NavViewsGuard guard;
    WaitingSuspendedView() {
        guard.views().suspShow = [](const NavState& s, const SuspendedNode& n) {
            platform::out() << "<suspended " << courseListShow(n.planSoFar.back()) << ">";
            platform::out().flush();
            for (;;) {
                const char k = getCmdChar(s.isSet());
                if (k == 'r') return NavStep::enter(s.at(n.inner, s.lefts, s.rights));
                if (k == 'q') return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, DPX::Dquit, s.printFile, s.searchDefault});
            }
        };
    }
};

const std::string kSuspended = " search for valid study plan suspended ...";

TEST(NavPty, RepeatedCtrlCWalksBackThroughEarlierHandlers) {
    WaitingSuspendedView v;
    Fixture f;
    NavSetup setup = handSetup([&] { return f.trees(); }, {}, true);
    const std::string susp = "<suspended ";
    PtyRun r = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt),
                              // B's arrival: B shown as suspended.
                              PtyStep::ctrlC(), PtyStep::waitFor(susp),
                              // The move right's handler: A again, with its siblings.
                              PtyStep::ctrlC(), PtyStep::waitFor(kPrompt),
                              // The arrival of that recovery, then A's first arrival.
                              PtyStep::ctrlC(), PtyStep::waitFor(susp), PtyStep::ctrlC(), PtyStep::waitFor(susp),
                              // Nothing of the navigator is left: the interrupt goes to its caller.
                              PtyStep::ctrlC()});
    ASSERT_TRUE(r.ok) << r.screen;
    const std::string A = shown({{"AA100"}}), B = shown({{"BB100"}});
    EXPECT_EQ(r.screen, A + kPrompt + "... after ... " + B + kPrompt + kSuspended + "\n<suspended [[BB100]]>" +
                            "... suspending search for any more to right" + A + kPrompt + kSuspended +
                            "\n<suspended [[AA100]]>" + kSuspended + "\n<suspended [[AA100]]>");
    EXPECT_EQ(r.report, "interrupt escaped");
}

TEST(NavPty, ARetriedNodeAndTheLevelItKeeps) {
    WaitingSuspendedView v;
    Fixture f;
    NavSetup setup = handSetup([&] { return f.trees(); }, {}, true);
    PtyRun r = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("66"), PtyStep::waitFor("lab C"), PtyStep::waitFor(kPrompt),
                              PtyStep::ctrlC(), PtyStep::waitFor("<suspended"), PtyStep::keys("r"), PtyStep::waitFor("lab C"),
                              PtyStep::keys("q")});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.report, "result Dquit 3");
}

TEST(NavPty, AfterTheAutoExpungesRecoveryTheDroppedNodeComesBackSuspended) {
    // C has no valid plan below it; the search for D, its right sibling, is
    // interrupted (the injected poll): B is shown, with D still to come. A
    // CTRL-C at B's prompt suspends B (its new arrival); a second one reaches
    // C's arrival: C shown suspended, with the siblings it had.
    WaitingSuspendedView v;
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100"), d = course("DD100"), e = course("EE200");
    auto trees = [=] {
        auto node = [e](CourseRef x, bool valid) { return interior(valid, "", {x}, {interior(true, "", {e}, {bad("end")})}); };
        return slowList({node(a, true), node(b, true), node(c, false), node(d, true)}, 2);
    };
    NavSetup setup = handSetup(trees, {}, true);
    // '6' at B: C's cell (3 polls), then D's (3 more) under the auto-expunge.
    const std::uint64_t at = pollsAfter(setup, "6") + 4;
    const NavRun piped = runPiped(setup, "66q", PollAt::fromStart(at));
    const std::string B = shown({{"BB100"}});
    ASSERT_EQ(piped.output.substr(piped.output.size() - (B + kPrompt + "... quit ...").size()), B + kPrompt + "... quit ...");
    PtyRun r = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt), PtyStep::keys("6"),
                              PtyStep::waitFor(kPrompt), PtyStep::ctrlC(), PtyStep::waitFor("<suspended"), PtyStep::ctrlC(),
                              PtyStep::waitFor("<suspended"), PtyStep::keys("q")},
                      at);
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.screen, shown({{"AA100"}}) + kPrompt + "... after ... " + B + kPrompt + "... after ... " + B + kPrompt +
                            kSuspended + "\n<suspended [[BB100]]>" + kSuspended + "\n<suspended [[CC100]]>");
    // The level as C had it: A and B to its left, D (now produced) to its right.
    EXPECT_EQ(r.report, "result Dquit 4");
}

TEST(NavPty, TheScreenIsClearedExceptForKeysThatKeepIt) {
    Fixture f;
    NavSetup setup = handSetup([&] { return f.trees(); }, {Options::Windows}, false);
    PtyRun r = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::keys("6"), PtyStep::waitFor(kPrompt), PtyStep::keys("s"),
                              PtyStep::waitFor("by hand"), PtyStep::keys("q")});
    ASSERT_TRUE(r.ok) << r.screen;
    const std::string clear = "\x1b[H\x1b[2J";
    EXPECT_NE(r.screen.find(kPrompt + clear + "... after ... "), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(kPrompt + "... displaying configuration ...\n"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(kPrompt + clear + "... quit ..."), std::string::npos) << r.screen;
    EXPECT_EQ(r.report, "result Dquit 3");
}

}  // namespace
}  // namespace zor
