// The part-by-part merges: set limits (with their findings held in the
// bounds), #nowhere and #somewhere lists, prescribed study periods and
// block credit.
#include <gtest/gtest.h>

#include "config/combine_support.hpp"
#include "config/inherit.hpp"

namespace zor::testing {
using namespace combination;
namespace {

using Limits = std::vector<SchemaLimit>;
using Items = std::vector<SchemaItem>;
using Names = std::vector<std::string>;
using Periods = std::vector<Items>;
using Blocks = std::vector<SchemaBlock>;

const std::optional<Credit> none = std::nullopt;
// Leaving out hi means no maximum: lim("S", 6) is a minimum of 6 without an upper bound.
SchemaLimit lim(const std::string& s, Credit lo, std::optional<Credit> hi = std::nullopt) { return {s, lo, hi}; }

// The expected text has n as the configuration whose own entry loosened the bound, so the tests
// can tell a parent's finding from a child's.
std::string lowerFinding(const std::string& s, const std::string& n) {
    return "lower limit for set: " + s + " in configuration: " + n + " below prevailing limit";
}
std::string upperFinding(const std::string& s, const std::string& n) {
    return "upper limit for set: " + s + " in configuration: " + n + " above prevailing limit";
}

// Own is the list written in the configuration itself, prevailing the list it is merged over, and
// merged the expected result in its exact order.
struct LimitCase {
    const char* what;
    Limits own;
    Limits prevailing;
    Limits merged;
};

// None of these cases loosens a bound. Own entries are taken one at a time, left to right, each
// against the list as it then stands. In the last case U 3 is appended behind S, and the second
// entry then finds it there and turns it into 4 to 5.
TEST(Tfinhs, MergedLimits) {
    const std::vector<LimitCase> cases = {
        {"own empty", {}, {lim("S", 6, 24), lim("T", 0)}, {lim("S", 6, 24), lim("T", 0)}},
        {"prevailing empty: own kept, repeats unmerged", {lim("S", 5, 10), lim("S", 3)}, {},
         {lim("S", 5, 10), lim("S", 3)}},
        {"a new set is appended unchecked", {lim("U", 0)}, {lim("S", 6, 24), lim("T", 2, 4)},
         {lim("S", 6, 24), lim("T", 2, 4), lim("U", 0)}},
        {"equal limits accepted in place", {lim("S", 6, 24), lim("T", 0)}, {lim("S", 6, 24), lim("T", 0), lim("V", 1)},
         {lim("S", 6, 24), lim("T", 0), lim("V", 1)}},
        {"tighter limit replaces in place", {lim("S", 6, 20)}, {lim("R", 1), lim("S", 6, 24), lim("T", 1)},
         {lim("R", 1), lim("S", 6, 20), lim("T", 1)}},
        {"own maximum over none", {lim("S", 6, 10)}, {lim("S", 6)}, {lim("S", 6, 10)}},
        {"no own maximum keeps the prevailing one", {lim("S", 2)}, {lim("S", 0, 4)}, {lim("S", 2, 4)}},
        {"only the first entry of a set merges", {lim("S", 7, 8)}, {lim("S", 6, 9), lim("S", 0, 1)},
         {lim("S", 7, 8), lim("S", 0, 1)}},
        {"a second own entry merges over the first", {lim("U", 3), lim("U", 4, 5)}, {lim("S", 1)},
         {lim("S", 1), lim("U", 4, 5)}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // readLimits reads the bounds, so a finding raised by mistake would end the test here
        // rather than show up as a difference.
        EXPECT_EQ(readLimits(tfinhs("N", c.own, ready(c.prevailing))), c.merged);
    }
}

// A loosened bound does not make tfinhs itself fail. The finding takes the place of the value in
// that one bound and is raised by get().
TEST(Tfinhs, FindingsAreHeldInTheBounds) {
    // Lower bound loosened: the finding is raised by that bound alone.
    auto m = tfinhs("N", {lim("S", 0, 10)}, ready({lim("S", 6)}));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].setName, "S");
    // A maximum of 10 over none is a tightening, so the upper bound is readable although the
    // minimum, 0 under 6, is not.
    EXPECT_EQ(m[0].upper.get(), std::optional<Credit>(10));
    EXPECT_EQ(errorOf([&] { m[0].lower.get(); }), lowerFinding("S", "N"));
    EXPECT_EQ(errorOf([&] { m[0].lower.get(); }), lowerFinding("S", "N"));  // raised again on every read

    // The minimum rises from 0 to 2 and passes, while the maximum of 5 exceeds the prevailing 4,
    // so the finding sits in the upper bound alone.
    m = tfinhs("N", {lim("S", 2, 5)}, ready({lim("S", 0, 4)}));
    EXPECT_EQ(m[0].lower.get(), 2);
    EXPECT_EQ(errorOf([&] { m[0].upper.get(); }), upperFinding("S", "N"));

    // Both loosened: whichever bound is read first decides.
    m = tfinhs("N", {lim("S", 1, 9)}, ready({lim("S", 2, 8)}));
    // readLimits reaches the minimum before the maximum, so 1 under 2 is reported and 9 over 8
    // stays unseen until the upper bound is read directly.
    EXPECT_EQ(errorOf([&] { readLimits(m); }), lowerFinding("S", "N"));
    EXPECT_EQ(errorOf([&] { m[0].upper.get(); }), upperFinding("S", "N"));

    // A second own minimum below the first names the configuration itself.
    m = tfinhs("N", {lim("U", 4), lim("U", 3)}, ready({lim("S", 1)}));
    // S keeps place 0, so U is at place 1. Its first entry is appended with 4, and the second, 3,
    // is then compared with that 4 and not with anything inherited.
    EXPECT_EQ(errorOf([&] { m[1].lower.get(); }), lowerFinding("U", "N"));

    // A finding that is never read raises nothing; merging and passing on do not read.
    m = tfinhs("N", {lim("S", 0)}, ready({lim("S", 6), lim("T", 1)}));
    // With no own limits the prevailing entries pass through with their findings unread, so S
    // still names N and not Child.
    auto carried = tfinhs("Child", {}, m);
    auto further = tfinhs("Child", {lim("T", 1)}, m);
    EXPECT_EQ(further[1].lower.get(), 1);
    EXPECT_EQ(errorOf([&] { further[0].lower.get(); }), lowerFinding("S", "N"));
    EXPECT_EQ(errorOf([&] { carried[0].lower.get(); }), lowerFinding("S", "N"));

    // Parent and child both loosen the minimum: the parent's finding is raised.
    auto parent = tfinhs("Parent", {lim("S", 4)}, ready({lim("S", 6)}));
    // 2 is below the parent's 4 as well, but the child's bound needs the parent's value for its
    // comparison, and reading that raises the parent's finding first.
    auto child = tfinhs("Child", {lim("S", 2)}, parent);
    EXPECT_EQ(errorOf([&] { child[0].lower.get(); }), lowerFinding("S", "Parent"));
    // ... also when the child itself is within the parent's own (loosened) limit.
    auto upperParent = tfinhs("Parent", {lim("S", 0, 30)}, ready({lim("S", 0, 20)}));
    // 10 lies within both 30 and 20, yet the merged maximum still depends on the parent's bound,
    // which holds the finding for 30 over 20.
    auto upperChild = tfinhs("Child", {lim("S", 0, 10)}, upperParent);
    EXPECT_EQ(errorOf([&] { upperChild[0].upper.get(); }), upperFinding("S", "Parent"));
}

TEST(Tfinhs, ExtremeBounds) {
    // Both comparisons are strict; the extremes of the credit type pass when equal.
    auto m = tfinhs("N", {lim("S", INT64_MIN, INT64_MAX)}, ready({lim("S", INT64_MIN, INT64_MAX)}));
    // If equality counted as loosening, both bounds would hold a finding and this read would
    // raise.
    EXPECT_EQ(readLimits(m), (Limits{lim("S", INT64_MIN, INT64_MAX)}));
}

// Names are added only when the list does not hold them yet, patterns in any case. With an empty
// prevailing list no merging takes place, which is why own repeats survive there but collapse over
// a parent list.
TEST(Nwinhs, MergedItems) {
    struct Case {
        const char* what;
        Items own, prevailing, merged;
    };
    const std::vector<Case> cases = {
        {"own empty", {}, {N("A"), N("A")}, {N("A"), N("A")}},
        {"prevailing empty: own as written", {N("A"), N("A"), P("x")}, {}, {N("A"), N("A"), P("x")}},
        {"a held name keeps its place", {N("B"), N("C")}, {N("A"), N("B")}, {N("A"), N("B"), N("C")}},
        {"an equal pattern is added again", {P("x")}, {N("A"), P("x")}, {N("A"), P("x"), P("x")}},
        {"a name with a pattern's text is added", {N("x")}, {P("x")}, {P("x"), N("x")}},
        {"own repeats collapse over a parent list", {N("C"), N("C")}, {N("A")}, {N("A"), N("C")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison covers order too: inherited items stay in front and new ones follow in
        // the order they were written.
        EXPECT_EQ(nwinhs(c.own, c.prevailing), c.merged);
    }
    // The single step behind the merge: a name that is already held leaves the list as it was.
    EXPECT_EQ(nwinh(N("A"), {N("A")}), (Items{N("A")}));
}

// Once there is something to merge, repeats in the prevailing list go as well: A over B, B gives
// B, A. If either list is empty, the other passes as written, repeats included.
TEST(Swinhs, MergedNames) {
    EXPECT_EQ(swinhs({"A", "A"}, {}), (Names{"A", "A"}));
    EXPECT_EQ(swinhs({"A", "B"}, {"B", "C"}), (Names{"B", "C", "A"}));
    EXPECT_EQ(swinhs({"A"}, {"B", "B"}), (Names{"B", "A"}));
    EXPECT_EQ(swinhs({}, {"B", "B"}), (Names{"B", "B"}));
    EXPECT_EQ(swinhs({}, {}), Names{});
}

// Periods are paired by position, and surplus periods on either side are kept. An own placeholder
// such as NULL12 first removes the placeholders already in its period and is then appended. With
// NULL6, NULL12, C over A, NULL6 is added, dropped again by NULL12, and C follows: A, NULL12, C.
TEST(Crsinhs, MergedPeriods) {
    struct Case {
        const char* what;
        Periods own, parent, merged;
    };
    const std::vector<Case> cases = {
        {"no own periods", {}, {{N("A")}, {N("B")}}, {{N("A")}, {N("B")}}},
        {"no parent periods: own as written", {{N("A"), N("A"), N("NULL6"), N("NULL3")}}, {},
         {{N("A"), N("A"), N("NULL6"), N("NULL3")}}},
        {"more own periods", {{N("C")}, {N("D")}, {N("E")}}, {{N("A")}, {N("B")}},
         {{N("A"), N("C")}, {N("B"), N("D")}, {N("E")}}},
        {"fewer own periods", {{N("D")}}, {{N("A")}, {N("B")}, {N("C")}}, {{N("A"), N("D")}, {N("B")}, {N("C")}}},
        {"an empty own period", {{}, {N("C")}}, {{N("A")}, {N("B")}}, {{N("A")}, {N("B"), N("C")}}},
        {"an empty parent period", {{N("A"), N("A")}, {N("C")}}, {{}, {N("B")}}, {{N("A"), N("A")}, {N("B"), N("C")}}},
        {"a placeholder replaces all", {{N("NULL12")}}, {{N("NULL6"), N("A"), N("NULL3"), N("B")}},
         {{N("A"), N("B"), N("NULL12")}}},
        {"an equal placeholder moves to the end", {{N("NULL6")}}, {{N("NULL6"), N("A")}}, {{N("A"), N("NULL6")}}},
        {"two own placeholders: the last stays", {{N("NULL6"), N("NULL12"), N("C")}}, {{N("A")}},
         {{N("A"), N("NULL12"), N("C")}}},
        {"the placeholder test is case-sensitive", {{N("Null6")}}, {{N("NULL6")}}, {{N("NULL6"), N("Null6")}}},
        {"a pattern is never a placeholder", {{P("NULL9")}}, {{N("NULL6")}}, {{N("NULL6"), P("NULL9")}}},
        {"an inherited name is not repeated", {{N("B"), N("C")}}, {{N("A"), N("B")}}, {{N("A"), N("B"), N("C")}}},
        {"a pattern is always appended", {{P("p"), N("p")}}, {{N("A"), P("p")}}, {{N("A"), P("p"), P("p"), N("p")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(crsinhs(c.own, c.parent), c.merged);
    }
    EXPECT_EQ(crsin(N("A"), {}), (Items{N("A")}));
}

// Unlike the limit findings, this text names two configurations: n, whose credit is too low, and
// p, its direct parent.
std::string blockFinding(const std::string& s, const std::string& n, const std::string& p) {
    return "block credit for set: " + s + " less in schema " + n + " than in superschema " + p;
}

// An inherited set keeps its place, takes the own credit if that is not lower, and joins both
// basis lists, parent names first. For S2, credit 8 over 6 and B, C over A, B give 8 with A, B, C.
TEST(Blkinhs, MergedBlocks) {
    struct Case {
        const char* what;
        Blocks own, parent, merged;
    };
    const std::vector<Case> cases = {
        {"no own blocks", {}, {{"S", 6, {"A"}}}, {{"S", 6, {"A"}}}},
        {"no parent blocks: own as written", {{"S", 6, {"A"}}, {"S", 4, {"B"}}}, {}, {{"S", 6, {"A"}}, {"S", 4, {"B"}}}},
        {"a new set", {{"S2", 4, {"B"}}}, {{"S1", 6, {"A"}}}, {{"S1", 6, {"A"}}, {"S2", 4, {"B"}}}},
        {"an inherited set merged in place", {{"S2", 8, {"B", "C"}}},
         {{"S1", 3, {"X"}}, {"S2", 6, {"A", "B"}}, {"S3", 2, {"Y"}}},
         {{"S1", 3, {"X"}}, {"S2", 8, {"A", "B", "C"}}, {"S3", 2, {"Y"}}}},
        {"equal credit accepted", {{"S", 6, {}}}, {{"S", 6, {"A"}}}, {{"S", 6, {"A"}}}},
        {"repeated basis names collapse", {{"S", 6, {"Y", "Z", "Z"}}}, {{"S", 6, {"X", "Y", "X"}}},
         {{"S", 6, {"X", "Y", "Z"}}}},
        {"only the first entry of a set merges", {{"S", 7, {"C"}}}, {{"S", 6, {"A"}}, {"S", 9, {"B"}}},
         {{"S", 7, {"A", "C"}}, {"S", 9, {"B"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readBlocks(blkinhs("N", "P", c.own, ready(c.parent))), c.merged);
    }
}

TEST(Blkinhs, FindingHeldInTheCredit) {
    auto m = blkinhs("N", "P", {{"S", 4, {"A"}}}, ready(Blocks{{"S", 6, {"A"}}}));
    ASSERT_EQ(m.size(), 1u);
    // Only the credit, 4 under 6, carries the finding.
    EXPECT_EQ(m[0].basis, Names{"A"});  // set name and basis readable without the finding
    EXPECT_EQ(errorOf([&] { m[0].credit.get(); }), blockFinding("S", "N", "P"));

    // A repeated own set over a non-empty parent list compares with the earlier own entry.
    m = blkinhs("N", "P", {{"S", 6, {"A"}}, {"S", 4, {"B"}}}, ready(Blocks{{"T", 2, {}}}));
    ASSERT_EQ(m.size(), 2u);
    // T, the inherited set, stays in front with its credit of 2. S is appended with 6 and then
    // meets its own second entry, 4, at place 1.
    EXPECT_EQ(m[0].credit.get(), 2);
    EXPECT_EQ(m[1].basis, (Names{"A", "B"}));
    // The text still calls P the superschema although the 6 came from N's own first entry, because
    // the name is simply the one passed in.
    EXPECT_EQ(errorOf([&] { m[1].credit.get(); }), blockFinding("S", "N", "P"));

    // First (S 10) <- Second (no S) <- Third (S 8): Third's finding names Second, its direct parent.
    auto second = blkinhs("Second", "First", {{"T", 1, {}}}, ready(Blocks{{"S", 10, {}}}));
    // Second adds only T, so the S credit of 10 passes through it at place 0 and is what Third's 8
    // is compared with.
    auto third = blkinhs("Third", "Second", {{"S", 8, {}}}, second);
    EXPECT_EQ(errorOf([&] { third[0].credit.get(); }), blockFinding("S", "Third", "Second"));

    // First (S 10) <- Second (S 8) <- Third (S 12): Second's finding is raised, although Third grants more.
    second = blkinhs("Second", "First", {{"S", 8, {}}}, ready(Blocks{{"S", 10, {}}}));
    // 12 is above both 8 and 10, but the comparison has to read Second's credit, and that read
    // raises.
    third = blkinhs("Third", "Second", {{"S", 12, {}}}, second);
    EXPECT_EQ(errorOf([&] { third[0].credit.get(); }), blockFinding("S", "Second", "First"));
}

}  // namespace
}  // namespace zor::testing
