// The suspended view reached by a real CTRL-C on a terminal: the arrival's
// suspension, a retry, a second CTRL-C taken by the retried node's own
// arrival guard and a third by the retry guard.
#include <gtest/gtest.h>

#include "navigate/nav_support.hpp"
#include "support/nav_levels.hpp"

namespace zor {
namespace {

using namespace navtest;

TEST(SuspendedPty, CtrlCSuspendsRetryResumesAndIsAbortedAgain) {
    Fixture f;
    NavSetup setup = handSetup([&] { return f.trees(); }, {}, true);
    const std::string susp = "SUSPENDED";
    PtyRun r = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::ctrlC(), PtyStep::waitFor(susp), PtyStep::waitFor(kPrompt), PtyStep::keys("r"),
                              PtyStep::waitFor("retry suspension"), PtyStep::waitFor("[more below]"), PtyStep::waitFor(kPrompt), PtyStep::ctrlC(), PtyStep::waitFor(susp), PtyStep::waitFor(kPrompt),
                              PtyStep::ctrlC(), PtyStep::waitFor("aborting retry of suspension"), PtyStep::waitFor(susp), PtyStep::waitFor(kPrompt),
                              PtyStep::keys("q")});
    ASSERT_TRUE(r.ok) << r.screen;
    const std::string A = shown({{"AA100"}}), SA = suspShown({{"AA100"}});
    const std::string k = " search for valid study plan suspended ...";
    EXPECT_EQ(r.screen, A + kPrompt + k + SA + kPrompt + "... retry suspension ..." + A + kPrompt + k + SA + kPrompt +
                            "... aborting retry of suspension" + SA + kPrompt + "... quit ...");
    EXPECT_EQ(r.report.rfind("result Dquit", 0), 0u) << r.report;
}

}  // namespace
}  // namespace zor
