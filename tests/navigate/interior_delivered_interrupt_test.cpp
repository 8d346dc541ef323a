// CTRL-C injected into the delivered definition's navigation (by-hand
// configuration, 2019 s1, basic mode): at every poll of an expunge's search
// on the unvalidated trees, and at polls spread over the whole of the first
// arrival and of a move right on the validated trees (each of those runs
// regenerates some 75,000 polls of work, so every k would take too long).
#include <gtest/gtest.h>

#include "navigate/nav_support.hpp"
#include "support/nav_levels.hpp"

namespace zor {
namespace {

using namespace navtest;

const std::string kSuspended = " search for valid study plan suspended ...";
const std::string kRightBreak = "... suspending search for any more to right";
const std::string kExpungeBreak = " expunged! (leftwards - aborted search for next to the right)";

// The selections of the level as far as it was produced.
std::string produced(const NavResult& r) {
    std::string t;
    for (Plants l = r.level.list(); !l.empty(); l = l.tail()) {
        t += courseListShow(std::get<PlantI>(l.head()->v).selection) + " ";
        if (!l.tail().produced()) break;
    }
    return t;
}

// 1..first, then every stride-th, then the last `last` up to n + 1.
std::vector<std::uint64_t> spread(std::uint64_t n, std::uint64_t first, std::uint64_t stride, std::uint64_t last) {
    std::vector<std::uint64_t> ks;
    for (std::uint64_t k = 1; k <= n + 1; ++k)
        if (k <= first || k % stride == 0 || k + last > n + 1) ks.push_back(k);
    return ks;
}

TEST(DeliveredInterrupt, FirstArrival) {
    RetryingSuspendedView v;
    NavSetup setup = deliveredSetup({Options::Disabled});
    const NavRun ref = runPiped(setup, "q");
    const std::uint64_t polls = pollsAfter(setup, "");
    const std::string first = courseListShow(std::get<PlantI>(ref.result->level.list().head()->v).selection);
    // Before the arrival's handler exists the interrupt goes to the caller;
    // from then on the first node is shown suspended, retried, and shown.
    int phase = 0;
    for (std::uint64_t k : spread(polls, 20, 2499, 20)) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "q", PollAt::fromStart(k));
        int now;
        if (r.interruptEscaped) {
            now = 0;
            EXPECT_EQ(r.output, "");
        } else if (r.output == ref.output) {
            now = 2;
        } else {
            now = 1;
            // The last poll is the display's own (its term list): the
            // display had begun with its empty lines.
            const std::string lead = k == polls ? "\n\n" : "";
            EXPECT_EQ(r.output, lead + kSuspended + "\n<suspended " + first + ">" + ref.output);
        }
        EXPECT_GE(now, phase);
        phase = now;
        if (r.result) {
            EXPECT_EQ(produced(*r.result), produced(*ref.result));
        }
    }
    EXPECT_EQ(phase, 2);
}

TEST(DeliveredInterrupt, MoveRight) {
    RetryingSuspendedView v;
    NavSetup setup = deliveredSetup({Options::Disabled});
    const NavRun ref = runPiped(setup, "6q");
    const NavRun stay = runPiped(setup, "q");
    const std::uint64_t polls = pollsAfter(setup, "6") - pollsAfter(setup, "");
    const std::string top = ref.output.substr(0, ref.output.find("... after"));
    const std::string shownAfter = ref.output.substr(ref.output.find("... after ... ") + 14);
    const std::string second = courseListShow(std::get<PlantI>(ref.result->level.list().at(1).value()->v).selection);
    // The search for the next alternative and its entry (the move's own
    // handler), then its validity test (its arrival's handler).
    int phase = 0;
    for (std::uint64_t k : spread(polls, 30, 2499, 20)) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "6q", PollAt::afterKeys("", k));
        ASSERT_TRUE(r.result);
        const std::string back = kRightBreak + stay.output;
        int now;
        if (r.output == top + "... after " + back || r.output == top + "... after ... " + back) {
            now = 0;
            EXPECT_EQ(produced(*r.result), produced(*stay.result));
        } else if (r.output == ref.output) {
            now = 2;
        } else {
            now = 1;
            EXPECT_EQ(r.output, top + "... after ... " + kSuspended + "\n<suspended " + second + ">" + shownAfter);
        }
        if (now > 0) {
            EXPECT_EQ(produced(*r.result), produced(*ref.result));
        }
        EXPECT_GE(now, phase);
        phase = now;
    }
    EXPECT_EQ(phase, 2);
}

TEST(DeliveredInterrupt, EveryPollOfAnExpungesSearch) {
    NavSetup setup = unvalidatedSetup({Options::Disabled});
    // At the second alternative: back to the first, with the second's right
    // siblings as they stand; a move right then reaches the third, as an
    // uninterrupted expunge does.
    const NavRun ref = runPiped(setup, "6xy4q");
    const std::uint64_t polls = pollsAfter(setup, "6xy") - pollsAfter(setup, "6x");
    ASSERT_GT(polls, 0u);
    const std::string asked = ref.output.substr(0, ref.output.find(" ... expunging ...") + 18);
    const std::string firstShown = runPiped(setup, "q").output;
    const std::string third = ref.output.substr(ref.output.find(" expunged! ... after ...") + 24);
    for (std::uint64_t k = 1; k <= polls; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(setup, "6xy6q", PollAt::afterKeys("6x", k));
        ASSERT_TRUE(r.result);
        const std::size_t at = r.output.find(kExpungeBreak);
        ASSERT_NE(at, std::string::npos);
        const std::string before = r.output.substr(0, at);
        EXPECT_TRUE(before == asked || before == asked + " expunged! ... after ...") << before;
        const std::string after = r.output.substr(at + kExpungeBreak.size());
        const std::string firstDisplay = firstShown.substr(0, firstShown.find("Next?"));
        EXPECT_EQ(after.substr(0, firstDisplay.size()), firstDisplay);
        EXPECT_EQ(produced(*r.result), produced(*ref.result));
        const std::string thirdDisplay = third.substr(0, third.find("Next?"));
        EXPECT_NE(after.find("... after ... " + thirdDisplay), std::string::npos);
    }
    // At the first alternative: no left sibling, the empty level.
    const std::uint64_t atFirst = pollsAfter(setup, "xy") - pollsAfter(setup, "x");
    for (std::uint64_t k = 1; k <= atFirst; ++k) {
        NavRun r = runPiped(setup, "xy", PollAt::afterKeys("x", k));
        ASSERT_TRUE(r.result) << k;
        EXPECT_TRUE(r.result->level.empty()) << k;
        EXPECT_EQ(r.output.substr(r.output.size() - kExpungeBreak.size()), kExpungeBreak) << k;
    }
}

}  // namespace
}  // namespace zor
