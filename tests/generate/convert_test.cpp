// Cases small enough to follow by hand, and edge cases, of the conversion
// of first-pass trees into plan trees and the pruning of dominated
// first-pass alternatives.
#include "gen_support.hpp"

namespace zor::gentest {
namespace {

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
