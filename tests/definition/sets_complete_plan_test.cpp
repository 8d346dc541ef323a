// The degree can be completed: a hand-made plan passes every term's tests
// and the completion rule, and plans one unit off a set demand fail it.
#include "definition_support.hpp"

namespace zor::testing {
namespace {

TEST(CompletePlan, EveryTermKeepsTheRulesAndThePlanCompletesTheDegree) {
    const Courses all = checkPlan(completePlan());
    EXPECT_EQ(credits(all), 64);
    EXPECT_TRUE(programHP().valid(all));
    EXPECT_TRUE(zorRule_mainrule(all));
    const HP& hp = programHP();
    EXPECT_TRUE(xnowok(hp.setlims, getsofars(hp.setlims, all)));
}

// Each case takes courses out of the complete plan and adds block credit,
// keeping every other demand met, so that exactly one set is one unit off
// (or, for the edge cases, exactly on its bound).
TEST(CompletePlan, TheRuleFailsOneUnitOffInAnySetDemand) {
    const Courses all = checkPlan(completePlan());
    struct Block {
        const char* set;
        Credit credit;
    };
    struct Case {
        const char* what;
        std::vector<std::string> out;
        std::vector<Block> in;
        bool rule0;
        bool rule1;
        bool main;
    };
    const std::vector<Case> cases = {
        {"degree set 65", {}, {{"All", 1}}, true, true, false},
        {"degree set 63", {"SENG3011"}, {{"core", 1}}, false, true, false},
        {"core 51", {"SENG3011"}, {{"core", 1}, {"All", 1}}, false, true, false},
        {"core 53", {"Breadth(#2)(1)"}, {{"core", 1}, {"Accredited", 1}}, false, false, false},
        {"Algebra 3", {"MATH2002"}, {{"Algebra", 1}, {"core", 1}}, false, true, false},
        {"Algebra 5", {"SENG3011"}, {{"Algebra", 3}}, false, true, false},
        {"Ai 3", {"SENG3011"}, {{"Ai", 3}}, false, true, false},
        {"Algorithms 1", {"COMP2123"}, {{"Algorithms", 1}, {"core", 1}}, false, true, false},
        {"Alignment 3", {"SENG3011"}, {{"Alignment", 3}}, false, true, false},
        {"Agile 3", {"COMP3900B"}, {{"Agile", 1}, {"core", 1}}, false, true, false},
        {"Agile 5", {"SENG3011"}, {{"Agile", 3}}, false, true, false},
        {"Options 11", {"Breadth(#2)(1)"}, {{"Accredited", 1}, {"All", 1}}, true, false, false},
        {"Accredited 5", {"DECO2101", "DECO2800"}, {{"Accredited", 1}, {"Affiliated", 3}}, true, false, false},
        {"Accredited 6", {"DECO2101", "DECO2800"}, {{"Accredited", 2}, {"Affiliated", 2}}, true, true, true},
        {"Additional 5", {"Breadth(#2)(1)"}, {{"Additional", 1}, {"Options", 1}}, true, false, false},
        {"Affiliated 5", {"INFO1001", "DATA2002", "Breadth(#2)(1)"}, {{"Additional", 1}, {"Affiliated", 5}}, true,
         false, false},
        {"Affiliated 4", {"INFO1001", "DATA2002", "Breadth(#2)(1)"}, {{"Additional", 2}, {"Affiliated", 4}}, true,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Courses list = courseListDiff(all, byNames(c.out));
        ASSERT_EQ(list.size(), all.size() - c.out.size());
        for (const Block& b : c.in) list.push_back(block(b.set, b.credit));
        EXPECT_EQ(zorRule_0(list), c.rule0);
        EXPECT_EQ(zorRule_1(list), c.rule1);
        EXPECT_EQ(zorRule_mainrule(list), c.main);
    }
}

TEST(CompletePlan, SlotsCountInTheirSetAndEverySetAboveIt) {
    const Courses all = checkPlan(completePlan());
    // Both slots of Exchange instead of Breadth and DECO2101: Affiliated 6.
    Courses list = courseListDiff(all, byNames({"Breadth(#2)(1)", "DECO2101", "DECO2800"}));
    for (const char* n : {"Exchange(#2)(1)", "Exchange(#4)(1)"}) list.push_back(byName(n));
    EXPECT_EQ(setCredit(zorSet(149), list), 6);
    EXPECT_EQ(setCredit(zorSet(6), list), 6);
    EXPECT_EQ(setCredit(zorSet(3), list), 12);
    EXPECT_FALSE(zorRule_1(list));
    // The 6-credit slot of Breadth in place of three 2-credit options.
    list = courseListDiff(all, byNames({"Breadth(#2)(1)", "DECO2101", "DECO2800"}));
    list.push_back(byName("Breadth(#6)(1)"));
    EXPECT_EQ(setCredit(zorSet(4), list), 8);
    EXPECT_TRUE(zorRule_mainrule(list));
}

TEST(CompletePlan, RunTimeValuesCountOnlyAsBlocksOfTheirOwnSet) {
    const Courses all = checkPlan(completePlan());
    Courses list = courseListDiff(all, byNames({"Breadth(#2)(1)"}));
    list.push_back(nullc(2));
    list.push_back(dummyOf(2));
    EXPECT_FALSE(zorRule_mainrule(list));
    EXPECT_EQ(setCredit(zorSet(2), list), 62);
    EXPECT_FALSE(zorRule_mainrule({}));
    // A course listed twice counts twice.
    list = all;
    list.push_back(byName("SENG3011"));
    EXPECT_EQ(setCredit(zorSet(7), list), 54);
    EXPECT_FALSE(zorRule_0(list));
}

}  // namespace
}  // namespace zor::testing
