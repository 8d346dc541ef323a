// Drives a lazy computation through an interrupt at every poll point.
//
// A scenario builds a fresh lazy structure together with a production log and
// returns a function that forces the part of the structure under test. The
// user functions inside a scenario poll (so interrupts land inside them too)
// and log each success, keyed by what they produced.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/interrupt.hpp"

namespace zor::lazytest {

// How often each user function succeeded, per produced item.
struct Log {
    std::map<std::string, int> hits;
    void hit(const std::string& key) { ++hits[key]; }
};

// A user function's body: polls a few times, then records its success.
inline void work(Log& log, const std::string& key, int polls = 2) {
    for (int i = 0; i < polls; ++i) platform::poll();
    log.hit(key);
}

template <class R>
struct Scenario {
    std::shared_ptr<Log> log;
    std::function<R()> run;
};

// Polls made by one uninterrupted run of a fresh scenario, with its result and log.
template <class R, class Make>
std::uint64_t reference(Make make, R& result, Log& log) {
    platform::clearInterrupts();
    Scenario<R> s = make();
    std::uint64_t before = platform::pollsSoFar();
    result = s.run();
    std::uint64_t polls = platform::pollsSoFar() - before;
    log = *s.log;
    return polls;
}

// For every k, a fresh scenario is interrupted at its k-th poll and then (for
// every j, again at its j-th poll when `twice`) forced again to the end. The
// result must equal the uninterrupted one and every user function must have
// succeeded exactly once per item, on exactly the items an uninterrupted run
// produces. Every k up to the reference poll count must interrupt: the poll
// points are deterministic.
template <class R, class Make>
void interruptEverywhere(Make make, bool twice = true) {
    R want{};
    Log wantLog;
    std::uint64_t polls = reference<R>(make, want, wantLog);
    ASSERT_GT(polls, 0u);
    for (const auto& [key, n] : wantLog.hits) ASSERT_EQ(n, 1) << "uninterrupted run produced " << key << " twice";

    auto check = [&](Scenario<R>& s, const std::string& where) {
        platform::clearInterrupts();
        R got = s.run();
        EXPECT_EQ(got, want) << where;
        EXPECT_EQ(s.log->hits, wantLog.hits) << where;
    };

    for (std::uint64_t k = 1; k <= polls + 1; ++k) {
        std::uint64_t jmax = twice ? polls : 0;
        for (std::uint64_t j = 0; j <= jmax; ++j) {
            Scenario<R> s = make();
            platform::throwAtPoll(k);
            bool interrupted = false;
            try {
                s.run();
            } catch (const platform::UserInterrupt&) {
                interrupted = true;
            }
            platform::clearInterrupts();
            ASSERT_EQ(interrupted, k <= polls) << "k=" << k;
            if (!interrupted) {
                check(s, "no interrupt");
                break;
            }
            if (j > 0) {
                platform::throwAtPoll(j);
                try {
                    s.run();
                } catch (const platform::UserInterrupt&) {
                }
            }
            check(s, "k=" + std::to_string(k) + " j=" + std::to_string(j));
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace zor::lazytest
