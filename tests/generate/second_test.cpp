// Cases small enough to follow by hand, and edge cases, of the second pass:
// a term's fillings and the preparation of a level.
#include "gen_support.hpp"

namespace zor::gentest {
namespace {

// ---- second-pass term fillings ----

// A term's fillings as the second pass makes them: one first-pass node with
// the committed course K and `allowance` credit to fill from the pool, the
// courses done before the term given as prior study; the fillings are the
// selections of the level's nodes.
struct Fillings : ::testing::Test {
    Def d;
    CourseRef K = d.course("K", 2);
    std::string run(Credit allowance, const Courses& pool, const Courses& done = {}) {
        RootInputs in;
        in.pool = pool;
        in.priors = done;
        in.start = When{"s1", 2019};
        PPlants level =
            List<PPlant>::cons(mkPPlant("", {K}, allowance, List<PPlant>::cons(mkEndPPlant(64, {}), PPlants())), PPlants());
        Plants out = g12plants(G12Args{makeEnv(d.share(), options({})), rootState(d.hp, std::move(in)), level});
        std::string sels;
        for (const Plant& p : out) {
            const auto* n = std::get_if<PlantI>(&p->v);
            sels += n != nullptr ? names(n->selection) : "<not a term>";
        }
        return sels;
    }
};

TEST_F(Fillings, CommittedCourseWithEveryPoolChoiceThatFillsTheAllowance) {
    CourseRef P = d.course("P", 2), Q = d.course("Q", 2), R = d.course("R", 2), Q4 = d.course("Q4", 4);
    EXPECT_EQ(run(4, {P, Q, R}), "[K,P,Q][K,P,R][K,Q,R]");
    EXPECT_EQ(run(2, {P, Q4, R}), "[K,P][K,R]");
    EXPECT_EQ(run(0, {P, Q, R}), "[K]");
    EXPECT_EQ(run(-2, {P}), "[K]");
    EXPECT_EQ(run(2, {Q4}), "");
    EXPECT_EQ(run(2, {}), "");
    CourseRef Z = d.course("Z", 0);
    EXPECT_EQ(run(2, {Z, P}), "[K,Z,P][K,P]");
    EXPECT_EQ(run(2, {P, Z}), "[K,P]");
}

TEST_F(Fillings, WholeTermConsistency) {
    CourseRef Y = d.course("Y", 2);
    CourseRef X = d.course("X", 2, {}, {PC{{}, {PCitem::Named(Y)}}});  // co-requisite Y
    CourseRef W = d.course("W", 2);
    CourseRef V = d.course("V", 2, {W});  // V lists W as incompatible
    EXPECT_EQ(run(4, {X, Y, W}), "[K,X,Y][K,Y,W]");
    EXPECT_EQ(run(2, {X, Y}, {Y}), "[K,X][K,Y]");  // Y done meets the co-requisite
    EXPECT_EQ(run(2, {V, W}, {W}), "[K,W]");  // V refused: W is done
    EXPECT_EQ(run(2, {W, V}, {V}), "[K,V]");  // W refused: a done course lists it
    // Prerequisites must be done before the term.
    CourseRef U = d.course("U", 2, {}, {PC{{PCitem::Named(W)}, {}}});
    EXPECT_EQ(run(2, {U}), "");
    EXPECT_EQ(run(2, {U}, {W}), "[K,U]");
}

// ---- second-pass level preparation ----

struct LevelPrep : ::testing::Test {
    Def d;
    Env env;
    G12Args base(const Courses& pool, std::vector<Row> rows, const Courses& prev, PPlants level) {
        env = makeEnv(d.share(), options({}));
        RootInputs in;
        in.pool = pool;
        in.rows = Rows(std::move(rows));
        in.priors = prev;
        in.commitments = prev;
        in.start = When{"s1", 2019};
        G12Args a{env, rootState(d.hp, std::move(in)), std::move(level)};
        a.st.prev = prev;
        return a;
    }
    static PPlants withChild(const Courses& cs, Credit reserve) {
        return single(mkPPlant("", cs, reserve, single(mkEndPPlant(64, {}))));
    }
    template <class T>
    static List<T> single(T x) {
        return List<T>::cons(std::move(x), List<T>());
    }
};

TEST_F(LevelPrep, RowCoursesFollowOnsAndPatterns) {
    d.hp.totalC = 64;
    CourseRef K2 = d.course("K2", 2);
    CourseRef Pv = d.course("P", 2, {}, {}, {K2});
    CourseRef K1 = d.course("K1", 4);
    CourseRef Q = d.course("Q", 2), R = d.course("R", 2);
    CourseRef N2 = d.nullc("NULL2", 2);
    d.hp.priorities = {SymbolRef(K2)};
    std::vector<Row> rows = {{Item::ofCourse(K1), Item::ofCourse(N2), Item::ofTest(memberByCourseEq({Q}))}};
    Plants out = g12plants(base({R, Q, K2}, rows, {Pv}, withChild({K2}, 6)));
    EXPECT_EQ(showP(out), "P [K2,K1,Q]\n  End 10\n");
}

TEST_F(LevelPrep, LevelDeadEnds) {
    d.hp.totalC = 8;
    CourseRef A = d.course("A", 2);
    CourseRef B = d.course("B", 2);
    // A required course already done.
    Plants out = g12plants(base({B}, {{Item::ofCourse(A)}}, {A}, withChild({}, 2)));
    EXPECT_EQ(showP(out),
              "Bad uchoice2 member either - done in prior12; would exceed set limits; or doesn't have prereqs - in  "
              "g2plants\n");
    // Credit still to earn against the partition shortfall: equal passes, one less fails.
    d.hp.setlims = {SetLimit{"S", memberByCourseEq({B}), 8, kUnlimited}};
    d.hp.partitions = {"S"};
    G12Args a = base({B}, {}, {}, withChild({}, 2));
    EXPECT_EQ(showP(g12plants(a)), "P [B]\n  Bad result doesn't make set limits (minima)\n");
    a = base({B}, {}, {}, withChild({}, 2));
    a.st.credit = 1;
    EXPECT_EQ(showP(g12plants(a)), "Bad #partitions foreshadowed undoable in g12plants\n");
    // An empty level runs no check.
    a.level = PPlants();
    EXPECT_EQ(showP(g12plants(a)), "");
    // Two courses of one mutual-exclusion group in the fixed courses.
    d.hp.setlims.clear();
    d.hp.partitions.clear();
    d.hp.mutexsets = {memberByCourseEq({A, B})};
    d.hp.priorities = {SymbolRef(A)};
    PPlants two = List<PPlant>::cons(mkPPlant("", {A}, 0, single(mkEndPPlant(8, {}))), withChild({}, 0));
    out = g12plants(base({}, {{Item::ofCourse(B)}}, {}, two));
    EXPECT_EQ(showP(out), "Bad mutex requirement violated by cs++uchoice2 in g12plant\nP [B]\n  End 2\n");
}

TEST_F(LevelPrep, EndOfPlanChecks) {
    CourseRef A = d.course("A", 2);
    d.hp.setlims = {SetLimit{"S", memberByCourseEq({A}), 2, 4}};
    G12Args a = base({}, {}, {}, single(mkEndPPlant(99, {})));
    EXPECT_EQ(showP(g12plants(a)), "Bad result doesn't make set limits (minima)\n");
    a = base({}, {}, {A}, single(mkEndPPlant(99, {})));
    a.st.credit = 8;
    a.st.outstanding = {A};
    EXPECT_EQ(showP(g12plants(a)), "Bad commitments still somehow not satisfied\n");
    a.st.outstanding = {};
    // The second pass's own credit and totals, every set limit listed.
    EXPECT_EQ(showP(g12plants(a)), "End 8 S=2\n");
    EXPECT_THROW((void)std::get<EndPlant>(g12plants(a).head()->v).complete.get(), ZorError);
}

// A level works out its pool and candidates only for a first-pass node that
// leaves credit to fill; levels without one never do.
TEST_F(LevelPrep, PoolAndCandidatesOnlyWhereCreditIsLeftToFill) {
    d.hp.totalC = 64;
    CourseRef A = d.course("A", 2);
    CourseRef B = d.course("B", 2);
    CourseRef C = d.course("C", 2, {B});  // lists B as incompatible
    auto counts = [] { return std::make_pair(genStats().pools2, genStats().candidates2); };
    // Nothing to fill on either level: no pool below the first, no candidates.
    PPlants none = single(mkPPlant("", {A}, 0, single(mkPPlant("", {}, 0, single(mkEndPPlant(64, {}))))));
    auto before = counts();
    EXPECT_EQ(showP(g12plants(base({A, B, C}, {}, {}, none))), "P [A]\n  P []\n    End 2\n");
    EXPECT_EQ(counts(), before);
    // Credit to fill on the second level only: its pool (the first level's
    // pool less what was taken there and what that rules out) and its
    // candidates, once each.
    PPlants second = single(mkPPlant("", {C}, 0, single(mkPPlant("", {}, 2, single(mkEndPPlant(64, {}))))));
    before = counts();
    EXPECT_EQ(showP(g12plants(base({A, B, C}, {}, {}, second))), "P [C]\n  P [A]\n    End 4\n");
    EXPECT_EQ(counts(), std::make_pair(before.first + 1, before.second + 1));
}

}  // namespace
}  // namespace zor::gentest
