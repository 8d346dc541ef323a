// Each part of the reach bound (the terms left, the credit steps and room,
// the pace of the terms, courses prescribed before their requisites' credit)
// over its own small random definitions: the
// first-pass trees are the same with the part counted, not counted and with
// no bound at all, a level the bound gives up never has an end node at or
// below it, the part does decide levels the rest of the bound leaves open,
// and CTRL-C at every poll resumes exactly.
#include <string>

#include "gen_support.hpp"
#include "generate/reach.hpp"
#include "reach_three_ways.hpp"

namespace zor::gentest {
namespace {

template <class Part>
class ReachPart : public ::testing::Test {};

struct PartName {
    template <class Part>
    static std::string GetName(int) {
        return Part::name;
    }
};

using Parts = ::testing::Types<TermsPart, StepsPart, PacePart, CreditPart>;
TYPED_TEST_SUITE(ReachPart, Parts, PartName);

TYPED_TEST(ReachPart, FirstPassTreesAreTheSameCountedUncountedAndUnbounded) {
    expectSameFirstPassTrees<RandomThree<TypeParam>>(TypeParam::seeds);
}

TYPED_TEST(ReachPart, AGivenUpLevelNeverHasAnEndBelow) {
    Count n;
    ASSERT_NO_FATAL_FAILURE(
        checkEveryLevel<RandomThree<TypeParam>>(TypeParam::seeds, TypeParam::counts, TypeParam::by, n));
    ::testing::Test::RecordProperty("levelsAsked", n.asked);
    ::testing::Test::RecordProperty("levelsGivenUp", n.fired);
    ::testing::Test::RecordProperty("givenUpByThePartAlone", n.byPart);
    // The part decides levels that the rest of the bound leaves open, and
    // the bound does not fire everywhere.
    EXPECT_GT(n.byPart, n.asked / TypeParam::decidesOneIn) << n.byPart << " of " << n.asked;
    EXPECT_LT(n.fired, n.asked);
}

TYPED_TEST(ReachPart, InterruptAtEveryPollWhereThePartSavesWork) {
    using Fixture = RandomThree<TypeParam>;
    EXPECT_TRUE(everyPollWhereTheBoundSaves<Fixture>(
        400, [](Fixture& f) -> Roots& { return f.uncounted; }, TypeParam::fewest,
        [](const Fixture& f) { return TypeParam::wanted(f); }))
        << TypeParam::saves;
}

}  // namespace
}  // namespace zor::gentest
