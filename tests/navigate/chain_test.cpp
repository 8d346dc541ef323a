// The trampoline and the handler chain on their own: which handler takes an
// interrupt, in which order repeated interrupts walk back, and when records
// go out of force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigate/nav.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"

namespace zor {
namespace {

// The plain ending for a level whose result the tests do not look at; it leaves the outcome as
// emptyLevel set it, unlike quitWith below.
NavResult done() { return emptyLevel(nullptr, nullptr); }

// The log entry is made when a handler runs, not when it is installed, so the log gives the order
// in which handlers took interrupts. The Dquit outcome shows that the navigation's result came
// from a handler.
NavResult quitWith(std::vector<std::string>& log, const std::string& what) {
    log.push_back(what);
    NavResult r = emptyLevel(nullptr, nullptr);
    r.outcome = DPX::Dquit;
    return r;
}

TEST(NavChain, TheNewestHandlerTakesTheInterruptAndRepeatedOnesWalkBack) {
    std::vector<std::string> log;
    // Each throw takes one off first: 3 to 2 in the opening step, 2 to 1 in the third handler's
    // recovery, 1 to 0 in the second's. The first handler ends the level without throwing.
    int interrupts = 3;
    NavResult r = runNav(NavStep::run([&]() -> NavStep {
        installHandler([&]() { return NavStep::result(quitWith(log, "first")); });
        installHandler([&]() {
            log.push_back("second");
            // The recovery runs out of force: a further interrupt goes to the first.
            return NavStep::run([&]() -> NavStep {
                --interrupts;
                throw platform::UserInterrupt{};
            });
        });
        installHandler([&]() {
            log.push_back("third");
            // The throw sits in a returned step, not in the handler's own body, so it happens
            // after the handler has handed control back to the loop in runNav.
            return NavStep::run([&]() -> NavStep {
                --interrupts;
                throw platform::UserInterrupt{};
            });
        });
        --interrupts;
        throw platform::UserInterrupt{};
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(interrupts, 0);
    EXPECT_EQ(r.outcome, DPX::Dquit);
    EXPECT_EQ(handlersInForce(), 0u);
}

TEST(NavChain, ALevelBelowTakesOnlyItsOwnHandlersInterrupts) {
    std::vector<std::string> log;
    NavResult r = runNav(NavStep::run([&]() {
        installHandler([&]() { return NavStep::result(quitWith(log, "outer")); });
        // The level below has no handler of its own: its interrupt goes up.
        runNav(NavStep::run([&]() -> NavStep { throw platform::UserInterrupt{}; }));
        // Not reached: the interrupt leaves the inner runNav as an exception and unwinds this step
        // too. Were it swallowed below, the log would stay empty and the outcome would not come
        // from quitWith.
        return NavStep::result(done());
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    EXPECT_EQ(r.outcome, DPX::Dquit);

    // A level's handlers go out of force when it returns.
    log.clear();
    r = runNav(NavStep::run([&]() -> NavStep {
        installHandler([&]() { return NavStep::result(quitWith(log, "outer")); });
        runNav(NavStep::run([&]() {
            installHandler([&]() { return NavStep::result(quitWith(log, "inner")); });
            // The count runs over all active levels: one handler from the outer level and one from
            // this one.
            EXPECT_EQ(handlersInForce(), 2u);
            EXPECT_EQ(levelsActive(), 2u);
            return NavStep::result(done());
        }));
        EXPECT_EQ(handlersInForce(), 1u);
        // Thrown after the inner level has returned, so "inner" must not appear in the log
        // although its handler was the newest one installed.
        throw platform::UserInterrupt{};
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
}

TEST(NavChain, WithoutAHandlerTheInterruptReachesTheCallerAndOtherErrorsPassUntouched) {
    EXPECT_THROW(runNav(NavStep::run([]() -> NavStep { throw platform::UserInterrupt{}; })), platform::UserInterrupt);
    std::vector<std::string> log;
    // A handler is in force here and in the next run, so it is the type of the exception that
    // decides: only a UserInterrupt is offered to the chain.
    EXPECT_THROW(runNav(NavStep::run([&]() -> NavStep {
                     installHandler([&]() { return NavStep::result(quitWith(log, "taken")); });
                     throw ZorError("illformed Plant in dpx");
                 })),
                 ZorError);
    EXPECT_THROW(runNav(NavStep::run([&]() -> NavStep {
                     installHandler([&]() { return NavStep::result(quitWith(log, "taken")); });
                     throw platform::EndOfInput{};
                 })),
                 platform::EndOfInput);
    EXPECT_TRUE(log.empty());
    // All three runs ended by an exception, so levels and handlers have to be released during
    // unwinding as well as on a normal return.
    EXPECT_EQ(handlersInForce(), 0u);
    EXPECT_EQ(levelsActive(), 0u);
}

TEST(NavChain, HandlersExistOnlyInsideANavigation) {
    try {
        installHandler([]() { return NavStep::result(done()); });
        // Fails the test if installHandler returns normally; without it, a missing exception would
        // go unnoticed.
        FAIL();
    } catch (const ZorError& e) {
        EXPECT_STREQ(e.what(), "CTRL-C handler installed outside navigation in installHandler");
    }
}

TEST(NavChain, AMillionStepsAndHandlersAtOneLevel) {
    // Steps are a loop, and a long chain is released without recursion.
    long steps = 0;
    // The function refers to itself by reference, so it has to outlive the runNav call below. Each
    // run installs its handler before counting, which makes a million handlers for a million
    // steps, all at one level since no runNav is nested.
    std::function<NavStep()> step = [&]() -> NavStep {
        installHandler([]() { return NavStep::result(done()); });
        if (++steps == 1000000) return NavStep::result(done());
        return NavStep::run(step);
    };
    runNav(NavStep::run(step));
    EXPECT_EQ(steps, 1000000);
    EXPECT_EQ(handlersInForce(), 0u);
}

}  // namespace
}  // namespace zor
