// A long search of a configuration without any plan holds what it may still
// show, not what it has walked: the records alive after ten times the walk
// are within a small bound, where keeping all they grow with the walk.
#include <gtest/gtest.h>

#include "driver/search.hpp"
#include "lazy/pool.hpp"
#include "platform/interrupt.hpp"
#include "support/delivered_search.hpp"

namespace zor {
namespace {

const When kStart{"s1", 2019};
const IsSet kIsSet = [](Options o) { return o == Options::Windows; };

// The records alive after `polls` polls of the roots' validity search, the
// search cut off there as CTRL-C would.
std::size_t liveAfter(const support::DeliveredConfig& config, bool letGo, std::uint64_t polls) {
    Search s(support::deliveredInputs(config));
    Env env = searchEnv(s, kIsSet);
    if (!letGo) {
        auto e = std::make_shared<GenEnv>(*env);
        e->letGo = false;
        env = std::move(e);
    }
    const Plants roots = validTrees(s, env, kStart, secondPassTrees(s, env, kStart, firstPassTrees(s, env, kStart)));
    const std::size_t live0 = pool::recordsLive();
    platform::throwAtPoll(polls);
    try {
        for (Plants l = roots; !l.empty(); l = l.tail()) (void)validFlag(l.head());
        ADD_FAILURE() << config.name << ": the search ended within " << polls << " polls";
    } catch (const platform::UserInterrupt&) {
    }
    platform::clearInterrupts();
    return pool::recordsLive() - live0;
}

TEST(SearchMemory, AFruitlessSearchHoldsABoundedTree) {
    // Configurations without any plan whose searches still walk for minutes.
    const support::DeliveredConfig configs[] = {
        {"COMP3120 in study period 9", {}, {}, {}, support::prescribedAt(9, "COMP3120")},
        {"COMP2123 in study period 9", {}, {}, {}, support::prescribedAt(9, "COMP2123")},
        {"COMP2100 in study period 8", {}, {}, {}, support::prescribedAt(8, "COMP2100")},
    };
    for (const support::DeliveredConfig& c : configs) {
        const std::size_t shortWalk = liveAfter(c, true, 200000), longWalk = liveAfter(c, true, 2000000);
        EXPECT_LT(longWalk, 2 * shortWalk + 1000) << c.name;
        EXPECT_LT(longWalk, 20000u) << c.name;
        EXPECT_GT(liveAfter(c, false, 200000), 5 * shortWalk) << c.name;
    }
}

}  // namespace
}  // namespace zor
