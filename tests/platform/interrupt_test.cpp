// Poll points: the injected k-th-poll interrupt, recorded presses and their
// wake-up pipe.
#include <gtest/gtest.h>

#include "platform/child.hpp"

namespace zor::platform {
namespace {

// The zero timeout makes this a look at the pipe that never waits. Nothing is read from it, so
// asking does not use up a press.
bool wakeReadable() {
    pollfd p{interruptWakeFd(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// Polls n times and tells at which poll (1-based) an interrupt came, 0 for none.
int firstThrowingPoll(int n) {
    for (int i = 1; i <= n; ++i) {
        try {
            poll();
        } catch (const UserInterrupt&) {
            return i;
        }
    }
    // Polling stops at the first throw, so a result of 3 means three polls were made, while 0
    // means all n were.
    return 0;
}

class Interrupts : public ::testing::Test {
protected:
    void SetUp() override { clearInterrupts(); }
    void TearDown() override { clearInterrupts(); }
};

TEST_F(Interrupts, KthPollThrowsOnceAndCountsEveryPoll) {
    for (std::uint64_t k : {1u, 2u, 5u}) {
        SCOPED_TRACE(k);
        std::uint64_t before = pollsSoFar();
        throwAtPoll(k);
        EXPECT_EQ(firstThrowingPoll(10), static_cast<int>(k));
        // The throwing poll is counted too: for k = 5, four quiet polls and the fifth make 5. The
        // difference is taken because the count need not start at zero.
        EXPECT_EQ(pollsSoFar() - before, k);
        EXPECT_EQ(firstThrowingPoll(10), 0) << "the injected interrupt fires once";
    }
    throwAtPoll(3);
    throwAtPoll(0);
    EXPECT_EQ(firstThrowingPoll(10), 0) << "k = 0 turns it off";
    throwAtPoll(2);
    clearInterrupts();
    EXPECT_EQ(firstThrowingPoll(10), 0) << "cleared";
}

TEST_F(Interrupts, EachPressInterruptsOnePoll) {
    installInterruptHandler();
    recordPress();
    recordPress();
    EXPECT_TRUE(wakeReadable());
    EXPECT_EQ(firstThrowingPoll(3), 1);
    EXPECT_TRUE(wakeReadable()) << "one press still pending";
    EXPECT_EQ(firstThrowingPoll(3), 1);
    // The pipe stays readable until the last recorded press is taken, here by the second throw.
    EXPECT_FALSE(wakeReadable());
    EXPECT_EQ(firstThrowingPoll(3), 0);

    recordPress();
    EXPECT_TRUE(consumePress());
    EXPECT_FALSE(consumePress());
    EXPECT_FALSE(wakeReadable());

    recordPress();
    recordPress();
    clearInterrupts();
    EXPECT_FALSE(wakeReadable());
    EXPECT_EQ(firstThrowingPoll(3), 0);
}

TEST(InterruptSignal, RealSigintIsRecordedNotFatal) {
    // Run in a child, since a SIGINT left to its default action would end the whole test program.
    testing::ChildResult r = testing::runChild([] {
        installInterruptHandler();
        clearInterrupts();
        ::raise(SIGINT);
        return firstThrowingPoll(2) == 1 ? 0 : 1;
    });
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
}  // namespace zor::platform
