// How the named sets behave: block credit in nested sets, catalogue courses
// and run-time values as members, and set credit.
#include <cctype>
#include <set>

#include "definition_support.hpp"

namespace zor::testing {
namespace {

// Every set number, in a fixed order for the membership tables below.
const std::vector<int> kAllSets = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 143, 149};

// The sets (by number) that accept the course; all others must refuse it.
void expectMemberOfExactly(const Course& c, const std::set<int>& sets, const std::string& what) {
    for (int s : kAllSets) EXPECT_EQ(zorSet(s)(c), sets.count(s) == 1) << what << " in set " << s;
}

TEST(SetTests, BlockCreditCountsInItsSetAndEveryEnclosingSetOnly) {
    const std::vector<std::pair<int, std::set<int>>> cases = {
        {13, {13, 5, 3, 2}},  {5, {5, 3, 2}},       {12, {12, 7, 2}},    {7, {7, 2}},
        {9, {9, 7, 2}},       {8, {8, 7, 2}},       {14, {14, 4, 3, 2}}, {15, {15, 4, 3, 2}},
        {149, {149, 6, 3, 2}}, {143, {143, 4, 3, 2}}, {4, {4, 3, 2}},      {6, {6, 3, 2}},
        {3, {3, 2}},          {2, {2}},
    };
    for (const auto& [set, in] : cases) expectMemberOfExactly(*block(zorSetName(set), 2), in, "block " + zorSetName(set));
}

TEST(SetTests, BlocksAreKnownByTheirExactNameNotByTheirBasis) {
    // Basis courses all members of Applications: still only where the name says.
    const Courses basis = byNames({"DECO2300", "DECO2500"});
    expectMemberOfExactly(*block(zorSetName(13), 4, basis), {13, 5, 3, 2}, "block on basis");
    // A name that differs in letter case or spacing is no set's name.
    std::string upper = zorSetName(7);
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    expectMemberOfExactly(*block(upper, 2), {}, "case");
    expectMemberOfExactly(*block(zorSetName(9) + " ", 2), {}, "blank");
    expectMemberOfExactly(*block(" " + zorSetName(9), 2), {}, "leading blank");
}

TEST(SetTests, CatalogueCoursesAndRunTimeValues) {
    // A member course passes its own set and those above it.
    expectMemberOfExactly(*byName("COMP3308"), {9, 7, 2}, "COMP3308");
    expectMemberOfExactly(*byName("COMP1100"), {7, 2}, "COMP1100");
    expectMemberOfExactly(*byName("COMP3900B"), {12, 7, 2}, "COMP3900B");
    expectMemberOfExactly(zorCourse(91), {13, 5, 3, 2}, "priority course");
    expectMemberOfExactly(zorCourse(57), {4, 3, 2}, "course 57");
    expectMemberOfExactly(zorCourse(148), {143, 4, 3, 2}, "6-credit slot");
    expectMemberOfExactly(zorCourse(150), {149, 6, 3, 2}, "slot of Exchange");
    // Courses outside the degree, subjects and run-time values pass nothing.
    expectMemberOfExactly(*byName("COMP1130"), {}, "COMP1130");
    for (int n = 139; n <= 142; ++n) expectMemberOfExactly(zorCourse(n), {}, nameof(zorCourse(n)));
    expectMemberOfExactly(*nullc(2), {}, "NullC");
    expectMemberOfExactly(*dummyOf(4), {}, "Dummy");
    // Identity is the name: another value with a member's name is a member.
    const Course copy = makeCourse("x", "COMP3308", 2, {}, {}, [](const std::string&, std::int64_t) { return false; },
                                   std::nullopt, std::nullopt, {}, {});
    EXPECT_TRUE(zorSet(9)(copy));
    // A slot's display text is not a member: only the full name is.
    const Course shownOnly = makeCourse("x", dispname(zorCourse(146)), 2, {}, {},
                                        [](const std::string&, std::int64_t) { return true; }, std::nullopt,
                                        std::nullopt, {}, {});
    EXPECT_FALSE(zorSet(143)(shownOnly));
}

TEST(SetTests, SetCreditCountsBlocksAndHalvesOnce) {
    // Both halves of a two-term course together meet the demand of its group.
    EXPECT_EQ(setCredit(zorSet(12), byNames({"INFO3900A", "INFO3900B"})), 4);
    EXPECT_EQ(setCredit(zorSet(7), byNames({"INFO3900A", "INFO3900B"})), 4);
    // A block of the first partition set counts there only.
    const Courses l = {block(zorSetName(7), 2), block(zorSetName(9), 2)};
    EXPECT_EQ(setCredit(zorSet(7), l), 4);
    EXPECT_EQ(setCredit(zorSet(9), l), 2);
    EXPECT_EQ(setCredit(zorSet(8), l), 0);
    EXPECT_EQ(setCredit(zorSet(2), l), 4);
    // Huge placeholder or block credits saturate instead of wrapping.
    const Courses huge = {block(zorSetName(2), kUnlimited), block(zorSetName(2), kUnlimited)};
    EXPECT_EQ(setCredit(zorSet(2), huge), kUnlimited);
    EXPECT_FALSE(zorRule_mainrule(huge));
}

}  // namespace
}  // namespace zor::testing
