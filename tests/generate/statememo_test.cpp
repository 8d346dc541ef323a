// The memo of decided states and the keys it compares: a key is found again
// by equal words only; a budget keeps the memo within its bytes, letting the
// older half go; packed fields never meet their long form; and the keys may
// write the courses done as a set only where every credit test reads the
// total alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate/statememo.hpp"
#include "rules/rules.hpp"
#include "support/courses.hpp"

namespace zor {
namespace {

StateKey keyOf(std::initializer_list<std::uint64_t> words) {
    StateKey k;
    for (std::uint64_t w : words) k.word(w);
    return k;
}

TEST(StateMemo, FindsOnlyWhatWasRememberedWordForWord) {
    StateMemo m(std::size_t{1} << 20);
    m.add(keyOf({1, 2, 3}), 2, 5);
    m.add(keyOf({1, 2}), 3, 5);
    const struct {
        StateKey key;
        std::uint8_t verdict;
    } cases[] = {
        {keyOf({1, 2, 3}), 2}, {keyOf({1, 2}), 3}, {keyOf({1, 2, 3, 0}), StateMemo::kNone},
        {keyOf({1}), StateMemo::kNone}, {keyOf({3, 2, 1}), StateMemo::kNone}, {keyOf({}), StateMemo::kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(m.find(c.key), c.verdict);
    // A key already there keeps its verdict.
    m.add(keyOf({1, 2}), 1, 5);
    EXPECT_EQ(m.find(keyOf({1, 2})), 3);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_TRUE(m.anyTagged(5));
    EXPECT_FALSE(m.anyTagged(4));
}

TEST(StateMemo, StaysWithinItsBudgetAndLetsTheOlderGo) {
    for (const std::size_t budget : {std::size_t{0}, std::size_t{1000}, std::size_t{64} << 10, std::size_t{1} << 20}) {
        SCOPED_TRACE("budget " + std::to_string(budget));
        StateMemo m(budget);
        const std::uint64_t n = 50000;
        for (std::uint64_t i = 0; i < n; ++i) {
            m.add(keyOf({i, i * 7, 11}), 1, static_cast<std::uint32_t>(i % 3));
            // The newest is always there; the memo never holds more than its
            // budget beyond the one entry it must hold.
            ASSERT_EQ(m.find(keyOf({i, i * 7, 11})), 1);
            ASSERT_LE(m.bytes(), std::max<std::size_t>(budget, 4096));
        }
        // What stays is the newest: a run at the end, nothing before it.
        std::uint64_t kept = 0, firstKept = n;
        for (std::uint64_t i = 0; i < n; ++i)
            if (m.find(keyOf({i, i * 7, 11})) == 1) {
                ++kept;
                firstKept = std::min(firstKept, i);
            }
        EXPECT_EQ(kept, n - firstKept);
        EXPECT_EQ(kept, m.size());
        if (budget >= (std::size_t{1} << 20)) {
            EXPECT_GT(kept, 10000u);
        }
    }
}

TEST(StateKey, PackedFieldsNeverMeetTheirLongForm) {
    StateKey packed, again, wide;
    packed.fields({{5, 8}, {200, 8}, {1, 1}});
    again.fields({{5, 8}, {200, 8}, {1, 1}});
    wide.fields({{5, 8}, {256, 8}, {1, 1}});  // 256 does not fit 8 bits
    EXPECT_TRUE(std::equal(packed.words().begin(), packed.words().end(), again.words().begin(), again.words().end()));
    EXPECT_EQ(packed.hash(), again.hash());
    EXPECT_EQ(packed.words().size(), 1u);
    EXPECT_EQ(wide.words().size(), 4u);
    EXPECT_NE(packed.words()[0] >> 63, wide.words()[0] >> 63);
    // Fields past one word's bits go on in the next.
    StateKey two;
    two.fields({{1, 32}, {2, 32}, {3, 32}});
    EXPECT_EQ(two.words().size(), 2u);
}

TEST(StateKey, TheCoursesDoneAreASetOnlyWhereEveryCreditTestReadsTheTotal) {
    support::CourseStore store;
    const CourseRef a = store.course("A", 2);
    const PCitem byTotal = PCitem::CreditSum([](const Courses& cs) { return credits(cs) >= 4; });
    const PCitem byOrder = PCitem::CreditRuled([](const Courses& cs) { return !cs.empty() && credit(*cs.front()) > 0; });
    const CourseRef totalled = store.course("B", 2, {}, {PC{{byTotal}, {}}});
    const CourseRef ordered = store.course("C", 2, {}, {PC{{PCitem::Named(a)}, {byOrder}}});
    const CourseRef bringsOrdered = store.course("D", 2, {}, {}, {ordered});
    const struct {
        const char* what;
        Courses courses;
        bool asSet;
    } cases[] = {
        {"none", {}, true},
        {"named requisites only", {a}, true},
        {"a test of the total credit", {a, totalled}, true},
        {"a co-requisite test that reads more", {totalled, ordered}, false},
        {"such a course as a follow-on", {a, bringsOrdered}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(doneReadAsSet(c.courses), c.asSet) << c.what;
}

}  // namespace
}  // namespace zor
