// The first search's interruptions on a real terminal: CTRL-C while the
// first tree is sought, at the first prompt, and again and again walking
// back through the handlers, with the exact texts and outcomes.
#include "driver_support.hpp"

#include <chrono>
#include <thread>

#include "definition/definition.hpp"
#include "display/keys.hpp"
#include "navigate/nodes.hpp"
#include "support/nav_trees.hpp"
#include "support/pty_session.hpp"

namespace zor::drivertest {
namespace {

using navtest::course;
using navtest::endp;
using navtest::interior;
using ptysession::PtyStep;
using ptysession::runPtySession;

const std::string kSuspended = " search for initial valid study plan suspended ...";
const std::string kAborted = " search for study plans aborted!";

// A stand-in for the suspended and leaf views (built elsewhere): a heading
// and a prompt that waits for a key; 'q' quits.
NavStep standInView(const char* name, const NavState& s) {
    platform::out() << "<" << name << ">\nNext? ";
    for (;;) {
        const char key = getCmdChar(s.isSet());
        if (key == 'q') return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, DPX::Dquit, s.printFile, nullptr});
    }
}

void installStandIns(navtest::NavViewsGuard& g) {
    g.views().suspShow = [](const NavState& s, const SuspendedNode&) { return standInView("suspended", s); };
    g.views().leafHeading = [](const NavState& s, const LeafNode&) { return standInView("leaf", s); };
}

NavigateContext context() {
    NavigateContext ctx;
    ctx.isSet = options({});
    ctx.printFile = PrintUnopened{"given"};
    ctx.start = When{"s1", 2019};
    ctx.searchHP = std::make_shared<const HP>(programHP());
    return ctx;
}

std::string summary(const PassResult& r) {
    const auto* u = std::get_if<PrintUnopened>(&r.second);
    return std::string("result ") + dpxName(r.first) + " " + (u ? u->stem : "opened");
}

// A first tree that takes until CTRL-C to find (polling, as the generator does).
Plants seekingForever() {
    return Plants::lazy([]() -> Step<Plant> {
        platform::out() << "<seeking>";
        platform::out().flush();
        for (int i = 0; i < 20000; ++i) {
            platform::poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Step<Plant>::nil();
    });
}

// Under Windows on a terminal: the pause, the line read, the screen cleared,
// then "Starting ..."; with no tree nothing more, and Dquit.
TEST(FirstSearchPty, WindowsPauseClearsTheScreenBeforeStarting) {
    auto r = runPtySession(
        [] {
            NavigateContext ctx = context();
            ctx.isSet = options({Options::Windows});
            return summary(navigatePlans(ctx, true, Plants()));
        },
        {PtyStep::waitFor("proceed"), PtyStep::keys("whatever\n")});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.report, "result Dquit given");
    EXPECT_EQ(r.screen, "windows mode - enter newline when ready to proceedwhatever\n\x1b[H\x1b[2JStarting ...");
}

TEST(FirstSearchPty, InterruptBeforeTheFirstTreeExists) {
    auto r = runPtySession([] { return summary(navigatePlans(context(), true, seekingForever())); },
                           {PtyStep::waitFor("<seeking>"), PtyStep::ctrlC()});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.report, "result Dquit given");
    // Standard error shares the terminal: the line follows on the same line.
    EXPECT_NE(r.screen.find("Starting ...<seeking>"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(" initial search for valid study plan aborted ...\n"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Next?"), std::string::npos);
}

// Validity testing off: the first node's prompt lies under no handler of
// the navigator's, so the first CTRL-C restarts at the first tree shown
// suspended and the second aborts.
TEST(FirstSearchPty, AtTheFirstPromptThenAgain) {
    auto r = runPtySession(
        [] {
            navtest::NavViewsGuard g;
            installStandIns(g);
            auto node = [](const char* a, const char* b) {
                return interior(false, "", {course(a)}, {interior(false, "", {course(b)}, {endp()})});
            };
            const Plants trees = Plants::cons(node("XA1001", "XA2001"), Plants::cons(node("XB1001", "XB2001"), Plants()));
            return summary(navigatePlans(context(), false, trees));
        },
        {PtyStep::waitFor("Next? "), PtyStep::ctrlC(), PtyStep::waitFor("<suspended>"), PtyStep::waitFor("Next? "),
         PtyStep::ctrlC()});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.report, "result Dok given");
    EXPECT_NE(r.screen.find("Starting ...\n\n2019/s1: [XA1001] \n[more below]\n\nNext? " + kSuspended +
                            "\n<suspended>\nNext? " + kAborted),
              std::string::npos)
        << r.screen;
}

// From the entry on the delivered definition, validity testing on: the
// first CTRL-C at the first prompt is the interior view's own, the second
// restarts the first search, the third aborts it; the driver returns Dok.
TEST(FirstSearchPty, FromTheEntryWalkingBack) {
    auto r = runPtySession(
        [] {
            navtest::NavViewsGuard g;
            installStandIns(g);
            HP hp = programHP();
            hp.semstart = "s1";
            const IsSet isSet = options({Options::Disabled});
            return summary(smplansH(hp, isSet, programSymtab(), {}, {}, {}, "by hand\n", PrintUnopened{"trevanic"},
                                    When{"s1", 2019}, {}, {}));
        },
        {PtyStep::waitFor("Next? "), PtyStep::ctrlC(), PtyStep::waitFor("<suspended>"), PtyStep::ctrlC(),
         PtyStep::waitFor("<suspended>"), PtyStep::ctrlC()});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.report, "result Dok trevanic");
    EXPECT_NE(r.screen.find("Maximum duration (allowing for any prior credit): 11\n\nStarting ...\n\n2019/s1: "),
              std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find("Next? (type 'h' for help)  search for valid study plan suspended ...\n<suspended>\n"
                            "Next? " +
                            kSuspended + "\n<suspended>\nNext? " + kAborted),
              std::string::npos)
        << r.screen;
}

// The mend: a complete plan before any term is the only tree; CTRL-C at its
// prompt prints the suspension text and shows it again as it is (no
// "misapplied Splant"); the next CTRL-C aborts.
TEST(FirstSearchPty, LoneEndNodeRestartsUnwrapped) {
    auto r = runPtySession(
        [] {
            navtest::NavViewsGuard g;
            installStandIns(g);
            return summary(navigatePlans(context(), true, Plants::cons(endp(), Plants())));
        },
        {PtyStep::waitFor("Next? "), PtyStep::ctrlC(), PtyStep::waitFor("Next? "), PtyStep::ctrlC()});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.report, "result Dok given");
    EXPECT_NE(r.screen.find("Starting ...\n<leaf>\nNext? " + kSuspended + "\n<leaf>\nNext? " + kAborted),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(r.screen.find("misapplied"), std::string::npos);
}

}  // namespace
}  // namespace zor::drivertest
