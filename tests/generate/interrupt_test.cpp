// CTRL-C at every poll point of a whole-tree walk, and the production
// counters that show what is remembered and shared.
#include "gen_support.hpp"
#include "platform/interrupt.hpp"

namespace zor::gentest {
namespace {

// Priority course P (2), other courses A, B (2), C, D (4), a partition set
// over A and B, and a completion rule that needs C.
struct Rich {
    Def d;
    CourseRef P, A, B, C, D;
    Roots r;
    explicit Rich(std::set<Options> on) {
        P = d.course("P", 2);
        A = d.course("A", 2);
        B = d.course("B", 2, {}, {}, {});
        C = d.course("C", 4);
        D = d.course("D", 4);
        // GCC 12.2 in a sanitized Release build finds the string of the
        // variant's other alternative "maybe uninitialized" as the list is
        // copied: a false positive inside <variant>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
        d.hp.priorities = {SymbolRef(P)};
#pragma GCC diagnostic pop
        d.hp.universe = {P, A, B, C, D};
        d.hp.setlims = {SetLimit{"S", memberByCourseEq({A, B}), 2, 2}};
        d.hp.partitions = {"S"};
        d.hp.valid = [c = C](const Courses& cs) { return courseElem(*c, cs); };
        r.env = makeEnv(d.share(), options(on));
        r.prioverse = {P};
        r.secoverse = {A, B, C, D};
        r.duration = 3;
    }
};

TEST(Interrupt, ValidatedTreeResumesExactly) {
    for (bool debug : {false, true}) {
        Rich rich(debug ? std::set<Options>{Options::Debug} : std::set<Options>{});
        everyPoll([&] { return rich.r.valid(); }, [](const Plants& t) { return showP(t, true); });
    }
}

TEST(Interrupt, SecondPassAndPrunedFirstPassResumeExactly) {
    Rich rich({Options::Debug});
    everyPoll([&] { return rich.r.secondPass(); }, [](const Plants& t) { return showP(t); });
    const IsSet on = options({});
    const When w{"s1", 2019};
    everyPoll(
        [&] {
            return pp2ps(on, w, lPP(lmap(rich.r.firstPass(), [&](const PPlant& p) { return pptrim(on, w, p); })));
        },
        [](const Plants& t) { return showP(t); });
}

TEST(Sharing, FirstPassSubtreesAreProducedOnce) {
    for (bool debug : {false, true}) {
        Rich rich(debug ? std::set<Options>{Options::Debug} : std::set<Options>{});
        GenStats s0 = statsNow();
        (void)showPP(rich.r.firstPass());
        const GenStats alone = diffStats(statsNow(), s0);
        // The second pass over a forest, then the rest of that forest: several
        // second-pass nodes walk the same first-pass subtrees, and each
        // first-pass node and level is produced once all the same.
        s0 = statsNow();
        PPlants forest = rich.r.firstPass();
        (void)showP(rich.r.secondPass(forest));
        const GenStats second = diffStats(statsNow(), s0);
        (void)showPP(forest);
        const GenStats both = diffStats(statsNow(), s0);
        EXPECT_EQ(both.pplants, alone.pplants);
        EXPECT_EQ(both.levels1, alone.levels1);
        EXPECT_GT(second.levels2, second.levels1);
    }
}

TEST(Sharing, ValidatedTreeIsRememberedAndNothingRunsAhead) {
    Rich rich({});
    const GenStats s0 = statsNow();
    Plants v = rich.r.valid();
    EXPECT_TRUE(sameStats(diffStats(statsNow(), s0), GenStats{}));  // nothing before it is asked
    ASSERT_FALSE(v.empty());
    EXPECT_TRUE(validFlag(v.head()));
    // The leftmost path only: ([P];2) -> ([];4) -> End in the first pass,
    // [P,A] -> [C] -> End in the second, their three validated wrappers and
    // the flags of the two terms.
    GenStats got = diffStats(statsNow(), s0);
    EXPECT_EQ(got.pplants, 3u);
    EXPECT_EQ(got.plants, 3u);
    EXPECT_EQ(got.vplants, 3u);
    EXPECT_EQ(got.flags, 2u);
    // Moving right produces the next sibling only.
    Plant right = v.tail().head();
    got = diffStats(statsNow(), s0);
    EXPECT_EQ(got.plants, 4u);
    EXPECT_EQ(got.vplants, 4u);
    EXPECT_EQ(got.flags, 2u);
    (void)right;
    // A second full walk recomputes nothing.
    const std::string once = showP(v, true);
    const GenStats afterOne = statsNow();
    EXPECT_EQ(showP(v, true), once);
    EXPECT_TRUE(sameStats(diffStats(statsNow(), afterOne), GenStats{}));
}

TEST(Sharing, LongSiblingChainsAreReleasedWithoutRecursion) {
    // A level of a million produced nodes, dropped at once.
    Def d;
    CourseRef c = d.course("c", 2);
    Plants level = lunfold<Plant>(0, [c](const int& i) -> std::optional<std::pair<Plant, int>> {
        if (i == 1000000) return std::nullopt;
        return std::make_pair(mkPlant(Lazy<bool>::ready(false), Lazy<std::string>::ready(""), {c}, Plants()), i + 1);
    });
    std::size_t n = 0;
    for (Plants l = level; !l.empty(); l = l.tail()) ++n;
    EXPECT_EQ(n, 1000000u);
    level = Plants();
}

}  // namespace
}  // namespace zor::gentest
