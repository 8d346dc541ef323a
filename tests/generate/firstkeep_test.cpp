// How long a first-pass node keeps its children: while second-pass nodes
// made from it are there, then for as long as the ring keeps it, then the
// list goes and is made anew, equal, when it is asked for again.
#include <memory>

#include "gen_support.hpp"
#include "generate/firstkeep.hpp"
#include "lazy/combinators.hpp"

namespace zor::gentest {
namespace {

// Makes a node's children anew as the first pass would, counting the calls.
struct CountingAgain final : PPlantsAgain {
    mutable int made = 0;
    PPlants of(const PPlantI& n) const override {
        ++made;
        return single(mkEndPPlant(n.reserve, {}));
    }
};

struct Ring : ::testing::Test {
    KeepRing ring;
    std::shared_ptr<CountingAgain> again = std::make_shared<CountingAgain>();
    PPlant node(Credit r, KeepRing* in) { return mkPPlant("", {}, r, single(mkEndPPlant(r, {})), again, in); }
    PPlant node(Credit r) { return node(r, &ring); }
    static const PPlantI& of(const PPlant& p) { return std::get<PPlantI>(p->v); }
    static Credit child(const PPlantI& n) { return std::get<EndPPlant>(n.children().head()->v).totalCredit; }
    // n more nodes' lists let go of, each for the first time.
    void letGoOf(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) passChildren(of(node(100)));
    }
};

TEST_F(Ring, AListGoesOnlyAfterTheRingHasKeptItAndIsMadeAnewEqual) {
    const PPlant a = node(7);
    useChildren(of(a));
    useChildren(of(a));
    unuseChildren(of(a));
    letGoOf(2 * KeepRing::kKept);
    EXPECT_FALSE(of(a).kept.gone);  // a user is still there
    unuseChildren(of(a));
    letGoOf(KeepRing::kKept - 1);
    EXPECT_FALSE(of(a).kept.gone);  // still within the ring
    letGoOf(1);
    EXPECT_TRUE(of(a).kept.gone);
    EXPECT_TRUE(of(a).kept.list.empty());
    EXPECT_EQ(again->made, 0);
    EXPECT_EQ(child(of(a)), 7);  // made anew
    EXPECT_EQ(again->made, 1);
    EXPECT_FALSE(of(a).kept.gone);
    EXPECT_EQ(child(of(a)), 7);
    EXPECT_EQ(again->made, 1);
}

TEST_F(Ring, AListUsedAgainInTheRingStays) {
    const PPlant a = node(3);
    passChildren(of(a));
    letGoOf(KeepRing::kKept / 2);
    useChildren(of(a));  // read again before the ring let go of it
    letGoOf(KeepRing::kKept);
    EXPECT_FALSE(of(a).kept.gone);
    // Let go of once more, it has a fresh place: it stays as long again.
    unuseChildren(of(a));
    letGoOf(KeepRing::kKept - 1);
    EXPECT_FALSE(of(a).kept.gone);
    letGoOf(1);
    EXPECT_TRUE(of(a).kept.gone);
}

TEST_F(Ring, NodesThatGoGiveTheirPlacesUpAndOthersNeverGo) {
    {
        PPlant gone = node(1);
        passChildren(of(gone));
    }  // gone while the ring held a place for it: the place is free
    const PPlant plain = mkPPlant("", {}, 2, single(mkEndPPlant(2, {})));  // made from parts: no ring
    const PPlant noAgain = mkPPlant("", {}, 2, single(mkEndPPlant(2, {})), nullptr, &ring);
    passChildren(of(plain));
    passChildren(of(noAgain));
    letGoOf(3 * KeepRing::kKept);
    EXPECT_FALSE(of(plain).kept.gone);
    EXPECT_FALSE(of(noAgain).kept.gone);
    EXPECT_EQ(child(of(plain)), 2);
}

TEST_F(Ring, ARingThatGoesFirstLeavesItsNodesAlone) {
    PPlant kept;
    {
        auto early = std::make_unique<KeepRing>();
        kept = node(5, early.get());
        passChildren(of(kept));
        EXPECT_GE(of(kept).kept.slot, 0);
    }
    EXPECT_LT(of(kept).kept.slot, 0);
}

}  // namespace
}  // namespace zor::gentest
