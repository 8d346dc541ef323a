// Cases small enough to follow by hand, and edge cases, of validation over
// lists of nodes made by hand: the reasons of the nodes without a plan, the
// labels kept, the completion rule over prior study and the path, and what
// a flag needs.
#include "gen_support.hpp"

namespace zor::gentest {
namespace {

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

}  // namespace
}  // namespace zor::gentest
