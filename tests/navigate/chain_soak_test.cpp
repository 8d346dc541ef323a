// 100,000 scripted keys on the delivered definition under a 256 KB stack:
// moves right, left, down and up, redisplays and prints into a file. The
// stack stays bounded by the plan's depth, and the heap grows only by what
// the session must remember: the tree produced so far and at most one
// handler record per arrival or move right still in force (runs of alike
// handlers share records).
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "navigate/nav_support.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

struct Sample {
    std::size_t keys = 0;
    long long heap = 0;
    std::size_t handlers = 0;
    std::size_t levels = 0;
    std::uintptr_t stackTop = 0;
};

TEST(NavSoak, HundredThousandKeysUnderASmallStack) {
    support::TempDir dir("nav_soak");
    support::InDir in(dir.dir());

    // One round: down, right twice, left, redisplay, up; right and left at
    // the top; down twice and a print there, up twice; a sample ('h').
    const std::string round = "266458" "64" "22f88" "h";
    std::string keys = "f\n";
    while (keys.size() < 100000) keys += round;
    keys += "k";

    std::vector<Sample> samples;
    NavViewsGuard g;
    g.views().help = [&]() {
        char here;
        const auto sp = reinterpret_cast<std::uintptr_t>(&here);
        samples.push_back(Sample{samples.size(), static_cast<long long>(mallinfo2().uordblks), handlersInForce(),
                                 levelsActive(), sp});
    };
    NavSetup setup = deliveredSetup({Options::Disabled});
    setup.stackBytes = 256 * 1024;
    NavRun r = runPiped(setup, keys);

    ASSERT_TRUE(r.result) << r.error;
    EXPECT_EQ(r.result->outcome, DPX::Dkill);
    ASSERT_GT(samples.size(), 1000u);
    // The same place every round: the same depth of navigation levels and
    // the same stack position.
    for (const Sample& s : samples) {
        EXPECT_EQ(s.levels, samples.front().levels);
        EXPECT_EQ(s.stackTop, samples.front().stackTop);
    }
    // After the first rounds the tree has everything these moves reach;
    // what grows is the handler records of the top level, a fixed number per
    // round, and nothing else beyond a bounded size per record.
    const Sample& a = samples[samples.size() / 10];
    const Sample& b = samples.back();
    const std::size_t records = b.handlers - a.handlers;
    EXPECT_EQ(records, (samples.size() - 1 - samples.size() / 10) * (b.handlers - samples[samples.size() - 2].handlers));
    const long long perRecord = (b.heap - a.heap) / static_cast<long long>(std::max<std::size_t>(records, 1));
    EXPECT_LT(perRecord, 512) << "heap per handler record";
    RecordProperty("rounds", std::to_string(samples.size()));
    RecordProperty("handler_records_at_the_end", std::to_string(b.handlers));
    RecordProperty("heap_growth_per_record_bytes", std::to_string(perRecord));
}

}  // namespace
}  // namespace zor
