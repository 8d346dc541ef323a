// Cases small enough to follow by hand, and edge cases, of the term
// enumerations, the level preparation, validation, conversion, pruning and the
// small helpers.
#include "gen_support.hpp"

namespace zor::gentest {
namespace {

std::string showChoices(const List<Choice1>& l) {
    std::string out;
    for (const Choice1& c : l) out += "(" + names(c.first) + "," + std::to_string(c.second) + ")";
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

// Ordered matching of tests to distinct courses at increasing positions:
// giving every test the earliest course after the previous match decides
// the same question as trying every way. The order-free patfit below is
// what the second pass asks.
bool psinc(const std::vector<CoursePred>& tests, const Courses& cs) {
    std::size_t j = 0;
    for (const CoursePred& t : tests) {
        while (j < cs.size() && !t(*cs[j])) ++j;
        if (j == cs.size()) return false;
        ++j;
    }
    return true;
}

TEST(RowTests, OrderedMatchingAndPatterns) {
    Def d;
    CourseRef a = d.course("a", 2), b = d.course("b", 2);
    CoursePred A = memberByCourseEq({a}), B = memberByCourseEq({b});
    EXPECT_TRUE(psinc({}, {}));
    EXPECT_FALSE(psinc({A}, {}));
    EXPECT_TRUE(psinc({A, B}, {a, b}));
    EXPECT_FALSE(psinc({A, B}, {b, a}));
    EXPECT_FALSE(psinc({A, A}, {a}));
    EXPECT_TRUE(psinc({A, A}, {a, a}));
    // patfit tries every ordering: a matching of tests to distinct courses.
    EXPECT_TRUE(patfit({A, B}, {}, {b, a}));
    CoursePred AB = memberByCourseEq({a, b});
    EXPECT_FALSE(patfit({AB, AB}, {}, {a}));
    EXPECT_TRUE(patfit({A, AB}, {}, {b, a}));
    EXPECT_FALSE(patfit({A}, {a}, {a}));  // a required course never meets a test
    EXPECT_TRUE(patfit({}, {a}, {}));
}

TEST(Helpers, SubseqShortfallsAndShownForms) {
    Def d;
    CourseRef c = d.course("c", 2), dd = d.course("d", 2), e = d.course("e", 2);
    EXPECT_TRUE(subseq({}, {}));
    EXPECT_FALSE(subseq({c}, {}));
    EXPECT_FALSE(subseq({c, c}, {c}));
    EXPECT_FALSE(subseq({dd, c}, {c, dd}));
    EXPECT_TRUE(subseq({c, dd}, {c, e, dd}));
    CourseRef n = d.nullc("NULL2", 2);
    EXPECT_FALSE(subseq({n}, {n}));

    std::vector<SetLimit> lims = {SetLimit{"A", {}, 12, 20}, SetLimit{"B", {}, 0, 4}, SetLimit{"A", {}, 99, 99}};
    EXPECT_EQ(tdiffsets({"A", "B", "A"}, lims, {3, 7, 0}), (std::vector<Credit>{9, 0, 9}));
    EXPECT_EQ(tdiffsets({"A"}, lims, {12, 0, 0}), (std::vector<Credit>{0}));
    EXPECT_TRUE(tdiffsets({}, {}, {}).empty());
    // The sum without the list: the same sums and the same errors.
    EXPECT_EQ(sumShortfalls({"A", "B", "A"}, lims, {3, 7, 0}), 18);
    EXPECT_EQ(sumShortfalls({"A"}, lims, {12, 0, 0}), 0);
    EXPECT_EQ(sumShortfalls({}, {}, {}), 0);
    for (bool summed : {false, true}) {
        auto call = [&](const std::vector<std::string>& names, const std::vector<SetLimit>& ls, const Totals& ts) {
            if (summed) sumShortfalls(names, ls, ts);
            else tdiffsets(names, ls, ts);
        };
        expectZorError([&] { call({"A"}, {}, {}); }, "(setlims hp,xsofars) exhausted in tdiffsets");
        // B lies beyond the shorter list of totals.
        expectZorError([&] { call({"B"}, lims, {1}); }, "can't find set/partitions name in tdiffsets");
    }
    EXPECT_EQ(showCredits({52, -1}), "[52,-1]");
}

// ---- validation ----

struct Validation : ::testing::Test {
    Def d;
    CourseRef c = d.course("c", 2), c2 = d.course("c2", 2);
    std::shared_ptr<const ValidEnv> venv() {
        return std::make_shared<const ValidEnv>(ValidEnv{makeEnv(d.share(), options({})), Nsym});
    }
    static Plants one(Plant p) { return Plants::cons(std::move(p), Plants()); }
    static Plant node(Courses sel, Plants kids, std::string label = "") {
        return mkPlant(Lazy<bool>::ready(false), Lazy<std::string>::ready(std::move(label)), std::move(sel),
                       std::move(kids));
    }
    static Plant end() { return mkEndPlant(Lazy<bool>(), 8, Lazy<SetCredits>::ready({})); }
};

TEST_F(Validation, ThreeReasonsAndKeptLabels) {
    Plants bads = Plants::cons(mkBadPlant("x"), one(mkBadPlant("y")));
    Plants tree = Plants::cons(node({c}, bads, "L1"), one(node({}, bads, "L2")));
    EXPECT_EQ(showP(vplantsH(venv(), 0, {}, tree), true),
              "P - [c] <empty list of valid (sub-)Plants (of non-null semester)>\n"
              "P - [] <empty list of valid (sub-)Plants (of null semester)>\n");
    // Two empty terms in a row with two term names: the second is refused
    // whatever lies below; the first keeps its label.
    Plants chain = one(node({c}, one(node({}, one(node({}, one(node({c2}, one(end()))), "L3")), "L2")), "L1"));
    EXPECT_EQ(showP(vplantsH(venv(), 0, {}, chain), true),
              "P - [c] <L1>\n  P - [] <L2>\n    P - [] <too many null semesters in vplantH>\n"
              "      P + [c2]\n        End complete 8\n");
    Plants ok = one(node({c}, one(node({}, one(node({c2}, one(end()))), "L2")), "L1"));
    EXPECT_EQ(showP(vplantsH(venv(), 0, {}, ok), true),
              "P + [c] <L1>\n  P + [] <L2>\n    P + [c2]\n      End complete 8\n");
    // At the very top an empty term is allowed.
    EXPECT_EQ(showP(vplantsH(venv(), 0, {}, one(node({}, one(end())))), true), "P + []\n  End complete 8\n");
    // Only dead ends are dropped; an empty list stays empty.
    EXPECT_EQ(showP(vplantsH(venv(), 0, {}, bads), true), "");
}

TEST_F(Validation, CompletionOverPriorsAndPathAndLaziness) {
    Courses seen;
    d.hp.valid = [&seen](const Courses& cs) {
        seen = cs;
        return false;
    };
    bool secondProduced = false;
    Plants lazyRest = Plants::lazy([&]() {
        secondProduced = true;
        return Step<Plant>::nil();
    });
    CourseRef prior = d.course("prior", 2);
    Plants tree = Plants::cons(node({c}, one(node({c2}, one(end())))), lazyRest);
    Plants v = vplantsH(venv(), 0, {prior}, tree);
    EXPECT_FALSE(validFlag(v.head()));
    EXPECT_EQ(names(seen), "[prior,c,c2]");
    EXPECT_FALSE(secondProduced);  // the flag of the first node needs nothing to its right
    // A node whose first child is valid needs no later child.
    d.hp.valid = [](const Courses&) { return true; };
    bool later = false;
    Plants kids = Plants::cons(end(), Plants::lazy([&]() {
                                   later = true;
                                   return Step<Plant>::nil();
                               }));
    Plants v2 = vplantsH(venv(), 0, {}, one(node({c}, kids)));
    EXPECT_TRUE(validFlag(v2.head()));
    EXPECT_FALSE(later);
}

TEST_F(Validation, SuspendedNodeIsAnInternalError) {
    Plants tree = one(mkSPlant(node({c}, Plants())));
    expectZorError([&] { (void)vplantsH(venv(), 0, {}, tree).empty(); }, "weird Plant in vplantH: \nSuspension\n");
}

// ---- conversion and pruning ----

TEST(Conversion, FirstPassNodesAsPlanNodes) {
    Def d;
    CourseRef A = d.course("A", 2), B = d.course("B", 2);
    auto kids = PPlants::prepend({mkBadPPlant("r1"), mkBadPPlant("r2"), mkEndPPlant(64, {{"S", 3}})}, PPlants());
    PPlants level = PPlants::prepend({mkPPlant("", {A, B}, 0, kids), mkPPlant("", {}, 4, PPlants()),
                                      mkPPlant("lab", {A, B}, 2, PPlants())},
                                     PPlants());
    Plants p = pp2ps(options({}), When{"s1", 2019}, level);
    EXPECT_EQ(showP(p), "P [A,B] <(0)>\n  Bad r1\n  Bad r2\n  End 64 S=3\nP [~4] <(4)>\nP [A,B,~2] <lab(2)>\n");
    const auto& dummy = *std::get<PlantI>(p.at(1).value()->v).selection[0];
    EXPECT_EQ(dummy.kind, CourseKind::Dummy);
    EXPECT_EQ(nameof(dummy), "");
    EXPECT_EQ(dispname(dummy), "");
    EXPECT_TRUE(pp2ps(options({}), When{"s1", 2019}, PPlants()).empty());
}

TEST(Pruning, LongestsKeepUndominatedAlternatives) {
    Def d;
    CourseRef c = d.course("c", 2), e = d.course("d", 2);
    auto lvl = [](std::vector<PPlant> v) { return showPP(lPP(PPlants::fromVector(std::move(v)))); };
    auto pp = [](Courses cs, Credit r) { return mkPPlant("", std::move(cs), r, PPlants()); };
    EXPECT_EQ(lvl({pp({c}, 4), pp({c}, 6)}), "PP [c] r4\nPP [c] r6\n");
    EXPECT_EQ(lvl({pp({c}, 6), pp({c}, 4)}), "PP [c] r6\n");
    EXPECT_EQ(lvl({pp({c, e}, 4), pp({c}, 4)}), "PP [c,d] r4\n");
    EXPECT_EQ(lvl({pp({c}, 4), pp({c, e}, 4)}), "PP [c] r4\nPP [c,d] r4\n");
    EXPECT_EQ(lvl({pp({c, e}, 4), pp({e, c}, 2)}), "PP [c,d] r4\nPP [d,c] r2\n");
    EXPECT_EQ(lvl({pp({c}, 4), pp({}, 2)}), "PP [c] r4\n");
    CourseRef n = d.nullc("NULL2", 2);
    EXPECT_EQ(lvl({pp({n}, 4), pp({n}, 2)}), "PP [NULL2] r4\nPP [NULL2] r2\n");
    EXPECT_EQ(lvl({mkEndPPlant(8, {})}), "End 8\n");
    EXPECT_EQ(lvl({}), "");
    // pptrim prunes every level below and keeps the node's own fields.
    PPlant root = mkPPlant("lab", {c}, 2, PPlants::fromVector({pp({c}, 6), pp({c}, 4)}));
    EXPECT_EQ(showPP(PPlants::cons(pptrim(options({}), When{"s1", 2019}, root), PPlants())),
              "PP [c] r2 <lab>\n  PP [c] r6\n");
    // Kept or not behind the alternatives kept before it.
    EXPECT_EQ(lvl({pp({c}, 6), pp({c}, 4)}), "PP [c] r6\n");
    EXPECT_EQ(lvl({pp({c}, 4)}), "PP [c] r4\n");
}

}  // namespace
}  // namespace zor::gentest

