// The reach bound of the first pass, over small random definitions with
// requisites, co-requisites, incompatibilities, follow-on courses, offering
// windows, commitments, prescribed rows and zero or negative credits: the
// first-pass trees are the same with the bound on and off, a level the bound
// gives up never has an end node at or below it, the bound does fire, and
// CTRL-C at every poll resumes exactly.
#include <functional>
#include <random>

#include "gen_support.hpp"
#include "generate/reach.hpp"

namespace zor::gentest {
namespace {

struct RandomFirst {
    Def d;
    Roots on, off;

    RandomFirst(unsigned seed, bool debug) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int n = 4 + pick(5);
        const Credit creditOf[] = {2, 2, 2, 4, 0, -2};
        Courses all;
        for (int i = 0; i < n; ++i) {
            Courses incs;
            if (i > 0 && pick(3) == 0) incs.push_back(all[static_cast<std::size_t>(pick(i))]);
            std::vector<PC> pcs;
            if (i > 0 && pick(3) == 0) {
                PC a;
                a.pre.push_back(PCitem::Named(all[static_cast<std::size_t>(pick(i))]));
                if (pick(3) == 0) a.comp.push_back(PCitem::Named(all[static_cast<std::size_t>(pick(i))]));
                pcs.push_back(a);
                if (pick(2) == 0) {
                    PC b;
                    if (pick(2) == 0) b.pre.push_back(PCitem::Named(all[static_cast<std::size_t>(pick(i))]));
                    else b.pre.push_back(PCitem::CreditRuled([k = static_cast<Credit>(2 * pick(3))](const Courses& cs) { return zor::credits(cs) >= k; }));
                    pcs.push_back(b);
                }
            }
            TermPred offered;
            if (pick(4) == 0) {
                const std::string only = pick(2) == 0 ? "s1" : "s2";
                offered = [only](const std::string& t, std::int64_t) { return t == only; };
            }
            // Now and then taking the course commits the next term to an earlier one.
            Courses nexts;
            if (i > 0 && pick(5) == 0) nexts.push_back(all[static_cast<std::size_t>(pick(i))]);
            all.push_back(d.course(std::string(1, static_cast<char>('A' + i)), creditOf[pick(6)], incs, pcs, nexts,
                                   offered));
        }
        Courses members;
        for (CourseRef c : all)
            if (pick(4) != 0) members.push_back(c);
        CoursePred inP = memberByCourseEq(members);
        d.hp.universe = all;
        d.hp.priorities = {SymbolRef(SetRef{"P", inP})};
        d.hp.setlims = {SetLimit{"P", inP, static_cast<Credit>(2 * pick(5)), pick(2) == 0 ? kUnlimited : 8}};
        if (pick(2) == 0) {
            Courses qs;
            for (CourseRef c : all)
                if (pick(2) == 0) qs.push_back(c);
            d.hp.setlims.push_back(SetLimit{"Q", memberByCourseEq(qs), 0, static_cast<Credit>(2 + 2 * pick(3))});
        }
        Roots r;
        r.env = makeEnv(d.share(), debug ? options({Options::Debug}) : options({}));
        for (CourseRef c : all)
            if (pick(5) != 0) r.prioverse.push_back(c);
        r.secoverse = {d.course("Z", 4)};
        if (pick(4) == 0) r.priors = {all[static_cast<std::size_t>(pick(n))]};
        if (pick(3) == 0) r.gen1Commitments = {all[static_cast<std::size_t>(pick(n))]};
        if (pick(4) == 0) r.rows = Rows({{}, {Item::ofCourse(all[static_cast<std::size_t>(pick(n))])}});
        r.duration = 2 + pick(3);
        on = r;
        off = r;
        auto e = std::make_shared<GenEnv>(*r.env);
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
