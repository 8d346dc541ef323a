// The state handed from one term to the next: what the first pass (with a
// reserve) and the second pass (without) carry into the next term.
#include "gen_support.hpp"

namespace zor::gentest {
namespace {

struct TermStates : ::testing::Test {
    Def d;
    CourseRef A, B, C, F, G, X;
    TermStates() {
        F = d.course("F", 2);
        G = d.course("G", 2);
        A = d.course("A", 2, {}, {}, {F, G});
        B = d.course("B", 4, {}, {}, {F});
        X = d.course("X", 2, {A});  // lists A as incompatible
        C = d.course("C", 2);
        d.hp.setlims = {SetLimit{"S", memberByCourseEq({A, C}), 0, kUnlimited},
                        SetLimit{"T", memberByCourseEq({B}), 0, kUnlimited}};
    }
    TermState root() const {
        RootInputs in;
        in.pool = {A, B, X, C};
        in.allowance = 10;
        in.rows = Rows({{Item::ofCourse(A)}, {Item::ofCourse(C)}});
        in.priors = {G};
        in.commitments = {G, C};
        in.start = When{"s2", 2019};
        in.termsLeft = 3;
        in.outstanding = {A, C};
        return rootState(d.hp, std::move(in));
    }
};

TEST_F(TermStates, RootHoldsThePriorStudyAndNothingTakenYet) {
    const TermState s = root();
    EXPECT_EQ(names(s.done), "[G]");
    EXPECT_EQ(names(s.prev), "[]");
    EXPECT_EQ(s.credit, 2);
    EXPECT_EQ(s.totals, (Totals{0, 0}));
    EXPECT_EQ(s.projected, (Totals{2, 0}));  // C counted ahead, G in no limited set
    EXPECT_EQ(s.term, (When{"s2", 2019}));
    EXPECT_EQ(s.termsLeft, 3);
    EXPECT_EQ(s.allowance, 10);
    EXPECT_EQ(s.depth, 0);
    EXPECT_EQ(names(s.pool), "[A,B,X,C]");
    EXPECT_EQ(names(s.outstanding), "[A,C]");
    EXPECT_EQ(s.rows.first().size(), 1u);
}

TEST_F(TermStates, FirstPassStepCountsTheReserveAsADummy) {
    const TermState n = nextTerm(d.hp, root(), {A, B}, Credit{4});
    EXPECT_EQ(names(n.done), "[G,A,B,~4]");
    EXPECT_EQ(n.done.back(), dummyOf(4));
    EXPECT_EQ(names(n.prev), "[A,B]");
    EXPECT_EQ(n.credit, 2 + 6 + 4);
    EXPECT_EQ(n.allowance, 10 - 4);
    EXPECT_EQ(n.totals, (Totals{2, 4}));
    EXPECT_EQ(n.projected, (Totals{2, 4}));  // A was outstanding: counted ahead already
    EXPECT_EQ(n.term, (When{"s1", 2020}));
    EXPECT_EQ(n.termsLeft, 2);
    EXPECT_EQ(n.depth, 1);
    EXPECT_EQ(names(n.pool), "[C]");  // the taken ones and X, which lists A
    EXPECT_EQ(names(n.outstanding), "[C]");
    EXPECT_TRUE(n.rows.first()[0].matches(*C));
    // A reserve of 0 still stands among the courses done.
    EXPECT_EQ(names(nextTerm(d.hp, root(), {}, Credit{0}).done), "[G,~0]");
}

TEST_F(TermStates, SecondPassStepTakesOnlyTheCourses) {
    const TermState n = nextTerm(d.hp, root(), {A, B}, std::nullopt);
    EXPECT_EQ(names(n.done), "[G,A,B]");
    EXPECT_EQ(n.credit, 2 + 6);
    EXPECT_EQ(n.allowance, 10);
    EXPECT_EQ(n.totals, (Totals{2, 4}));
    EXPECT_EQ(n.term, (When{"s1", 2020}));
    // Stepping twice runs through the rows and the year.
    const TermState m = nextTerm(d.hp, n, {C}, std::nullopt);
    EXPECT_EQ(names(m.done), "[G,A,B,C]");
    EXPECT_EQ(m.term, (When{"s2", 2020}));
    EXPECT_TRUE(m.rows.exhausted());
    EXPECT_EQ(names(m.outstanding), "[]");
    EXPECT_EQ(names(m.prev), "[C]");
}

TEST_F(TermStates, FollowOnsInOrderWithRepeats) {
    EXPECT_EQ(names(followOns({})), "[]");
    EXPECT_EQ(names(followOns({A, C, B})), "[F,G,F]");
}

}  // namespace
}  // namespace zor::gentest
