/*
 * Checks credit arithmetic and what is counted with it: totals per set, limits on them, counters
 * for mutually exclusive groups, and the lines shown for sets. Totals and limits are separate
 * lists paired by position, so their order must agree. getsofars counts a whole plan, xsofarsP
 * advances such totals by one course, and xnowok, xcouldok and xnextok judge totals against the
 * limits. Fixture supplies the courses and two overlapping sets, with B in both, so that double
 * counting is exercised.
 */
#include <optional>
#include <string>
#include <vector>

#include "rules/rules_support.hpp"

namespace zor {
namespace {

using testing::memberByIdentity;
using testing::World;

// a - b, or nothing when the exact difference lies outside the credit range:
// where it fits, the saturating difference is the exact one.
constexpr std::optional<Credit> subCreditChecked(Credit a, Credit b) noexcept {
    // The GCC and Clang builtin stores the difference in r and reports whether it was exact. On
    // overflow r holds a wrapped value, which is not returned.
    Credit r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
    return r;
}

TEST(Credit, SaturatingAndCheckedArithmetic) {
    struct Row {
        // sum and diff are the saturated results; the two flags say whether they are also exact
        // and so whether the checked forms give a value.
        Credit a, b, sum, diff;
        bool sumFits, diffFits;
    };
    // The range reaches one further below zero than above. So -1 - kCreditMin is exactly
    // kCreditMax, while 0 - kCreditMin is one too large and saturates to the same number; only
    // diffFits tells the two rows apart.
    const std::vector<Row> rows = {
        {2, 3, 5, -1, true, true},
        {kCreditMax, 1, kCreditMax, kCreditMax - 1, false, true},
        {kCreditMax, kCreditMax, kCreditMax, 0, false, true},
        {kCreditMin, -1, kCreditMin, kCreditMin + 1, false, true},
        {kCreditMin, 1, kCreditMin + 1, kCreditMin, true, false},
        {0, kCreditMin, kCreditMin, kCreditMax, true, false},
        {-1, kCreditMin, kCreditMin, kCreditMax, false, true},
        {kCreditMax, kCreditMin, -1, kCreditMax, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + " and " + std::to_string(r.b));
        EXPECT_EQ(addCredit(r.a, r.b), r.sum);
        EXPECT_EQ(subCredit(r.a, r.b), r.diff);
        EXPECT_EQ(addCreditChecked(r.a, r.b).has_value(), r.sumFits);
        EXPECT_EQ(subCreditChecked(r.a, r.b).has_value(), r.diffFits);
        // A failed expectation does not stop the test, so the value is read only where the row
        // promises one; dereferencing an empty optional is undefined.
        if (r.sumFits) {
            EXPECT_EQ(*addCreditChecked(r.a, r.b), r.sum);
        }
        if (r.diffFits) {
            EXPECT_EQ(*subCreditChecked(r.a, r.b), r.diff);
        }
    }
}

// The World must be declared first, since the initialisers after it create their courses through
// it. The membership tests capture this, so a copied or moved Fixture would still refer to the
// original.
struct Fixture {
    World w;
    CourseRef a = w.cat("A", 2), b = w.cat("B", 4), c = w.cat("C", 6);
    CourseRef blk = w.block("SetS", {a}, 8);
    CourseRef d = w.dummy(5), n = w.nullc("NULL3", 3);
    // Membership as the definition's sets build it: block test by name, then members.
    CoursePred inS = CoursePred([this](const Course& x) { return isBlockPart(x, "SetS") || courseEq(x, *a) || courseEq(x, *b); });
    CoursePred inT = CoursePred([this](const Course& x) { return courseEq(x, *b) || courseEq(x, *c); });
};

TEST(Totals, CreditsAndPerSetTotals) {
    Fixture f;
    EXPECT_EQ(credits({}), 0);
    // Each entry counts here whatever its kind, repeats included: 20 in all. The totals per set
    // below leave out the placeholder and the unspecified entry.
    EXPECT_EQ(credits({f.a, f.a, f.blk, f.d, f.n}), 2 + 2 + 8 + 5 + 3);
    EXPECT_EQ(credits({f.w.dummy(kCreditMax), f.a}), kCreditMax);  // saturates, never wraps
    const std::vector<SetLimit> lims{{"SetS", f.inS, 0, 10}, {"T", f.inT, 0, 10}};
    // There is one total for each limit, zero when the plan is empty; without limits the list of
    // totals is empty too.
    EXPECT_EQ(getsofars(lims, {}), (Totals{0, 0}));
    EXPECT_EQ(getsofars({}, {f.a}), Totals{});
    // A course in two sets counts in full toward both; blocks count toward
    // their set; placeholders and unspecified entries toward none.
    EXPECT_EQ(getsofars(lims, {f.a, f.b, f.b, f.blk, f.d, f.n}), (Totals{2 + 4 + 4 + 8, 4 + 4}));
}

TEST(Totals, AdvancingPairsUpToTheShorterList) {
    Fixture f;
    const std::vector<SetLimit> lims{{"SetS", f.inS, 0, 10}, {"T", f.inT, 0, 10}};
    struct Row {
        const char* what;
        Totals in;
        CourseRef c;
        Totals out;
    };
    // B adds its 4 credits to both totals, so 1 and 1 become 5 and 5, and a third total of 7 has
    // no limit to pair with and is dropped. With a single total only the first limit is used. The
    // block adds its own 8 credits to SetS through its name, not the 2 of its basis course A.
    const std::vector<Row> rows = {
        {"member of both", {1, 1}, f.b, {5, 5}},
        {"member of one", {1, 1}, f.a, {3, 1}},
        {"block toward its set", {0, 0}, f.blk, {8, 0}},
        {"placeholder adds nothing", {0, 0}, f.n, {0, 0}},
        {"unspecified entry adds nothing", {0, 0}, f.d, {0, 0}},
        {"surplus totals dropped", {1, 1, 7}, f.b, {5, 5}},
        {"fewer totals than limits", {1}, f.b, {5}},
        {"no totals", {}, f.b, {}},
        {"saturates", {kCreditMax, 0}, f.a, {kCreditMax, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(xsofarsP(r.in, lims, r.c), r.out);
    }
}

TEST(Totals, LimitTestsAtTheBounds) {
    Fixture f;
    auto limits = [&](Credit min, Credit max) { return std::vector<SetLimit>{{"SetS", f.inS, min, max}}; };
    struct Row {
        const char* what;
        Credit min, max;
        Totals totals;
        CourseRef next;
        // now asks for minimum and maximum, could for the maximum alone because later courses may
        // still make up the minimum, and nextOk for the maximum after adding next.
        bool now, could, nextOk;
    };
    // With limits 3 to 6, a total of 2 fails now but passes could, and A brings it to 4. With a
    // maximum of 6, a total of 5 is fine until A makes it 7. C is outside the set, so it leaves a
    // total of 7 as it was, already over. kCreditMax - 1 plus the block's 8 saturates and must
    // still pass an unlimited maximum.
    const std::vector<Row> rows = {
        {"at the maximum", 0, 6, {6}, f.n, true, true, true},
        {"one over the maximum", 0, 6, {7}, f.n, false, false, false},
        {"next reaches the maximum", 0, 6, {4}, f.a, true, true, true},
        {"next passes the maximum", 0, 6, {5}, f.a, true, true, false},
        {"at the minimum", 3, 6, {3}, f.a, true, true, true},
        {"one under the minimum", 3, 6, {2}, f.a, false, true, true},
        {"unlimited", 0, kUnlimited, {kUnlimited}, f.a, true, true, true},
        {"unlimited, far over", 0, kUnlimited, {kCreditMax - 1}, f.blk, true, true, true},
        {"non-member next is xcouldok", 0, 6, {7}, f.c, false, false, false},
        {"no totals", 3, 6, {}, f.a, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto lims = limits(r.min, r.max);
        EXPECT_EQ(xnowok(lims, r.totals), r.now);
        EXPECT_EQ(xcouldok(lims, r.totals), r.could);
        EXPECT_EQ(xnextok(r.next, lims, r.totals), r.nextOk);
        // xnextok must agree with advancing the totals first and testing them after; a change to
        // either route has to keep the two in step.
        EXPECT_EQ(xnextok(r.next, lims, r.totals), xcouldok(lims, xsofarsP(r.totals, lims, r.next)));
    }
    // Only pairs are tested: a limit without a total is not.
    const std::vector<SetLimit> two{{"SetS", f.inS, 0, 6}, {"T", f.inT, 5, 5}};
    // T asks for at least 5, but with no total of its own it goes untested. Given a total of 0 it
    // fails.
    EXPECT_TRUE(xnowok(two, {6}));
    EXPECT_FALSE(xnowok(two, {6, 0}));
    EXPECT_TRUE(xcouldok({}, {99}));
}

// The counters count courses, not credits, and a group is broken once it holds more than one. A
// makes the counts 1 and 0, which passes; B belongs to both groups and makes them 2 and 1, which
// fails because of the first.
TEST(Totals, MutualExclusionCounters) {
    Fixture f;
    const MutexCounters fresh{{f.inS, 0}, {f.inT, 0}};
    auto counts = [](const MutexCounters& m) {
        std::vector<std::int64_t> v;
        for (const MutexCounter& x : m) v.push_back(x.count);
        return v;
    };
    EXPECT_TRUE(mutexok(fresh));
    EXPECT_TRUE(mutexok({}));
    const MutexCounters afterA = mutexP(fresh, f.a);
    EXPECT_EQ(counts(afterA), (std::vector<std::int64_t>{1, 0}));
    EXPECT_TRUE(mutexok(afterA));
    EXPECT_EQ(counts(fresh), (std::vector<std::int64_t>{0, 0}));  // arguments unchanged
    const MutexCounters afterAB = mutexP(afterA, f.b);  // B is in both groups
    EXPECT_EQ(counts(afterAB), (std::vector<std::int64_t>{2, 1}));
    EXPECT_FALSE(mutexok(afterAB));
    EXPECT_EQ(counts(mutexP(fresh, f.n)), (std::vector<std::int64_t>{0, 0}));
    // A full counter stays at the largest value instead of wrapping to a negative one, which would
    // look like an unbroken group.
    EXPECT_EQ(counts(mutexP({{f.inS, kCreditMax}}, f.a)), (std::vector<std::int64_t>{kCreditMax}));
}

TEST(Totals, OutsetsListsVisibleSetsInNameOrder) {
    Fixture f;
    // Sets and courses go into the same tree, and each insertion returns the tree to carry on
    // with. B is in the plan but not in the tree, and its credits still count.
    Symtree t;
    t = inpst(SS{true, SetRef{"M", f.inS}}, t);
    t = incst(f.a, t);
    t = inpst(SS{false, SetRef{"H", f.inT}}, t);
    t = inpst(SS{true, SetRef{"Z", memberByIdentity({})}}, t);
    t = incst(f.c, t);
    const Courses plan{f.a, f.b, f.blk, f.n};
    using Lines = std::vector<std::pair<std::string, Credit>>;
    const IsSet plain = [](Options) { return false; };
    const IsSet power = [](Options o) { return o == Options::PowerUser; };
    // M gets 14 from A, B and the block, which its test accepts by the name SetS although the set
    // is listed as M. Z has no members and still gets a line with 0. The courses in the tree get
    // no line.
    EXPECT_EQ(outsets(plain, t, plan), (Lines{{"M", 2 + 4 + 8}, {"Z", 0}}));
    // The power user option brings in the hidden H, which counts only B's 4 credits. It comes
    // first by name although M was inserted before it.
    EXPECT_EQ(outsets(power, t, plan), (Lines{{"H", 4}, {"M", 14}, {"Z", 0}}));
    EXPECT_EQ(outsets(power, Nsym, plan), Lines{});
}

}  // namespace
}  // namespace zor
