// Cases small enough to follow by hand, and edge cases, of the first pass's
// term choices.
#include "gen_support.hpp"

namespace zor::gentest {
namespace {

std::string showChoices(const List<Choice1>& l) {
    std::string out;
    for (const Choice1& c : l) {
        out += '(';
        out += names(c.first);
        out += ',';
        out += std::to_string(c.second);
        out += ')';
    }
    return out;
}

// ---- first-pass term choices ----

struct Choices : ::testing::Test {
    Def d;
    CourseRef P = d.course("P", 2), Q = d.course("Q", 2), R = d.course("R", 4);
    Choices() {
        d.hp.creditPerSem = 8;
        d.hp.minCPS = 6;
        d.hp.creditDelta = 2;
        d.hp.totalC = 64;
    }
    G1SemsArgs args(Credit slack) {
        G1SemsArgs a;
        a.pool = {P, Q, R};
        a.slack = slack;
        a.term = When{"s1", 2019};
        a.creditAfter = 20;
        return a;
    }
};

TEST_F(Choices, ThreeCoursesUnderTargetsEightAndSix) {
    EXPECT_EQ(showChoices(g1semsH(d.hp, args(2))),
              "([P,Q,R],0)([P,R],2)([Q,R],2)([P,Q],2)([P,R],0)([Q,R],0)([R],2)");
    EXPECT_EQ(showChoices(g1semsH(d.hp, args(4))),
              "([P,Q,R],0)([P,Q],4)([P,R],2)([Q,R],2)([R],4)"
              "([P,Q],2)([P,R],0)([P],4)([Q,R],0)([Q],4)([R],2)");
}

TEST_F(Choices, TargetsAndCommittedCourses) {
    // U 7, step 2, L 0: targets 7, 5, 3, 1 and no committed-only alternative.
    d.hp.creditPerSem = 7;
    d.hp.minCPS = 0;
    G1SemsArgs a = args(0);
    a.pool = {};
    EXPECT_EQ(showChoices(g1semsH(d.hp, a)), "");
    // With a multiple of the step, the last alternative is committed only.
    d.hp.creditPerSem = 4;
    a.slack = 0;
    a.prio = {P};
    a.other = 2;
    EXPECT_EQ(showChoices(g1semsH(d.hp, a)), "([P],2)");
    // A placeholder lowers the upper target; the reserve carries the other credit.
    d.hp.creditPerSem = 8;
    d.hp.minCPS = 6;
    a = args(4);
    a.placeholder = 4;
    EXPECT_EQ(showChoices(g1semsH(d.hp, a)), "([P,Q],0)([P],2)([Q],2)([R],0)([],4)([P],0)([Q],0)([],2)");
    // Set totals already over a maximum: nothing.
    d.hp.setlims = {SetLimit{"X", memberByCourseEq({P}), 0, 1}};
    a.totals = {2};
    EXPECT_EQ(showChoices(g1semsH(d.hp, a)), "");
    // minCPS above creditPerSem with more than creditPerSem to earn: nothing.
    d.hp.setlims.clear();
    a = args(2);
    d.hp.minCPS = 10;
    EXPECT_EQ(showChoices(g1semsH(d.hp, a)), "");
}

}  // namespace
}  // namespace zor::gentest
