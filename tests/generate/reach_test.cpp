// The reach bound of the first pass, over small random definitions with
// requisites, co-requisites, incompatibilities, follow-on courses, offering
// windows, commitments, prescribed rows and zero or negative credits: the
// first-pass trees are the same with the bound on and off, a level the bound
// gives up never has an end node at or below it, the bound does fire, and
// CTRL-C at every poll resumes exactly.
#include <functional>
#include <memory>

#include "gen_support.hpp"
#include "generate/reach.hpp"
#include "support/random_definition.hpp"

namespace zor::gentest {
namespace {

// Courses of 2, 4, 0 and -2 credit units with incompatibilities, requisites
// (now and then with a co-requisite or a second way in), a single term of
// offering and follow-on courses; a priority set P with a minimum and now
// and then a maximum of 8, and now and then a set Q with a maximum; the first
// pass's pool drawn from every course, Z alone the second pass's; now and
// then prior study, a commitment and a course prescribed in the second term;
// two to four terms.
DefinitionDraw firstDraw() {
    DefinitionDraw o;
    o.courses = {4, 8, 1};
    o.creditTables = {{2, 2, 2, 4, 0, -2}};
    o.incompatible = oneIn(3);
    o.requisite = oneIn(3);
    o.coRequisite = oneIn(3);
    o.secondWay = oneIn(2);
    o.offeredInOne = oneIn(4);
    o.offerings = {Offering::FirstTerm, Offering::SecondTerm};
    o.followOn = oneIn(5);
    o.prioritySet = true;
    o.outsideThePrioritySet = oneIn(4);
    o.leftOutOfThePool = oneIn(5);
    o.poolOfEveryCourse = true;
    o.priorityLimit = {{0, 8, 2}, {unlimited(), absolute(exactly(8))}};
    o.limitedSetQ = oneIn(2);
    o.inLimitedSet = oneIn(2);
    o.otherLimit = {exactly(0), {absolute({2, 6, 2})}};
    o.prior = oneIn(4);
    o.commitment = oneIn(3);
    o.rows = oneIn(4);
    o.rowCount = exactly(2);
    o.duration = {2, 4, 1};
    o.durationAfterTheRows = true;
    return o;
}

// A random definition of firstDraw's, searched with the bound (on) and
// without it (off).
struct RandomFirst {
    RandomDefinition def;
    Roots on, off;

    RandomFirst(unsigned seed, bool debug) : def(seed, debug, firstDraw()), on(def.r), off(def.r) {
        auto e = std::make_shared<GenEnv>(*def.r.env);
        e->reachBound = false;
        off.env = e;
    }
};

// Every state below t, the bound asked at each: never hopeless with an end below.
void checkStates(const Env& env, ReachMemo& memo, const TermState& t, int& fired, int& asked) {
    ++asked;
    const bool end = endBelow(env, t);
    if (hopelessLevel(memo, *env->hp, t)) {
        ++fired;
        EXPECT_FALSE(end) << "a level with an end below was given up";
    }
    for (const PPlant& p : g1plantsH(G1Args{env, t}))
        if (const auto* n = std::get_if<PPlantI>(&p->v))
            checkStates(env, memo, nextTerm(*env->hp, t, n->prioSelection, n->reserve), fired, asked);
}

TEST(ReachBound, FirstPassTreesAreTheSameWithTheBoundOnAndOff) {
    for (bool debug : {false, true})
        for (unsigned seed = 1; seed <= 300; ++seed) {
            RandomFirst f(seed, debug);
            const GenStats s0 = statsNow();
            const std::string withOff = showPP(f.off.firstPass());
            const GenStats s1 = statsNow();
            const std::string withOn = showPP(f.on.firstPass());
            const GenStats s2 = statsNow();
            ASSERT_EQ(withOn, withOff) << "seed " << seed << (debug ? " debug" : "");
            // Only the work may change, and only downwards.
            EXPECT_LE(diffStats(s2, s1).pplants, diffStats(s1, s0).pplants) << "seed " << seed;
        }
}

TEST(ReachBound, AGivenUpLevelNeverHasAnEndBelow) {
    int fired = 0, asked = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomFirst f(seed, false);
        ReachMemo memo(*f.on.env);
        checkStates(f.off.env, memo, f.on.root(true), fired, asked);
    }
    // The bound is exercised, and not everywhere.
    EXPECT_GT(fired, asked / 20);
    EXPECT_LT(fired, asked);
}

TEST(ReachBound, OffMeansNeverAsked) {
    RandomFirst f(7, false);
    ReachMemo memo(*f.off.env);
    EXPECT_FALSE(memo.usable());
    EXPECT_FALSE(hopelessLevel(memo, *f.off.env->hp, f.off.root(true)));
}

// A core set that only an excluded course could complete: the children of
// every root are decided at once, and the tree is the exhaustive one.
TEST(ReachBound, CoreOutOfReachIsDecidedAtTheRoots) {
    Def d;
    d.hp.totalC = 8;
    CourseRef A = d.course("A", 2);
    CourseRef B = d.course("B", 2, {A});
    CourseRef C = d.course("C", 2, {}, {PC{{PCitem::Named(B)}, {}}});
    CourseRef D = d.course("D", 2);
    CourseRef E = d.course("E", 2, {D});
    CoursePred core = memberByCourseEq({A, B, C, D, E});
    d.hp.universe = {A, B, C, D, E};
    d.hp.priorities = {SymbolRef(SetRef{"core", core})};
    d.hp.setlims = {SetLimit{"core", core, 6, 6}};
    Roots r;
    r.env = makeEnv(d.share(), options({}));
    r.prioverse = {B, C, D, E};
    r.secoverse = {d.course("Z", 4)};
    r.duration = 4;
    // A and B exclude each other, and C needs B; D and E exclude each
    // other: at most A or B-with-C, and D or E: 6 in all. With A done, B
    // and so C are out of reach: 2 done and 2 more at most.
    r.priors = {A};
    Roots off = r;
    auto e = std::make_shared<GenEnv>(*r.env);
    e->reachBound = false;
    off.env = e;
    ReachMemo memo(*r.env);
    EXPECT_TRUE(hopelessLevel(memo, *r.env->hp, r.root(true)));
    const GenStats s0 = statsNow();
    const std::string exhaustive = showPP(off.firstPass());
    const GenStats s1 = statsNow();
    const std::string bounded = showPP(r.firstPass());
    const GenStats s2 = statsNow();
    EXPECT_EQ(bounded, exhaustive);
    EXPECT_LT(diffStats(s2, s1).pplants, diffStats(s1, s0).pplants);
    // Without the prior course the core can be completed.
    r.priors = {};
    r.prioverse = {A, B, C, D, E};
    ReachMemo memo2(*r.env);
    EXPECT_FALSE(hopelessLevel(memo2, *r.env->hp, r.root(true)));
}

TEST(ReachBound, InterruptAtEveryPollWithTheBound) {
    // A seed whose bound fires below the roots, in debug mode (labels and
    // the emptied levels' dead ends shown).
    EXPECT_TRUE(everyPollWhereTheBoundSaves<RandomFirst>(300, [](RandomFirst& f) -> Roots& { return f.off; }))
        << "no seed where the bound saves work";
}

}  // namespace
}  // namespace zor::gentest
