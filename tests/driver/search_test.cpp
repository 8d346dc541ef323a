// The values of one search: prior study and blocks, required and forbidden
// courses, commitments, pools, conflicts and the maximum duration.
#include <gtest/gtest.h>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "rules/rules.hpp"
#include "support/courses.hpp"
#include "support/errors.hpp"
#include "support/names.hpp"
#include "conflict_texts.hpp"

namespace zor {
namespace {

using support::expectZorError;
using support::memberByCourseEq;
using support::names;

struct World {
    support::CourseStore store;
    HP hp;
    Symtree tab = Nsym;
    World() {
        hp.totalC = 64;
        hp.creditPerSem = 8;
        hp.minCPS = 6;
        hp.creditDelta = 2;
        hp.semseq = {"s1", "s2"};
    }
    CourseRef course(const std::string& n, Credit cr = 2, Courses incs = {}, Courses nexts = {}) {
        // Kept without a catalogue id: the search must not depend on one.
        CourseRef c = store.keep(makeCourse(n, n, cr, std::move(incs), {}, support::everyTerm(), std::nullopt,
                                            std::nullopt, std::move(nexts), {}));
        tab = incst(c, tab);
        return c;
    }
    void set(const std::string& n, Courses members) {
        tab = inpst(SS{true, SetRef{n, memberByCourseEq(std::move(members))}}, tab);
    }
    CourseRef block(const std::string& set, Credit cr, Courses basis) {
        return store.block(set, std::move(basis), cr);
    }
    SearchInputs inputs() const {
        SearchInputs in;
        in.hp = std::make_shared<const HP>(hp);
        in.symtab = tab;
        return in;
    }
};

TEST(SearchValues, PriorStudyAndBlocks) {
    World w;
    CourseRef A = w.course("A", 4), B = w.course("B", 2), C = w.course("C", 2);
    SearchInputs in = w.inputs();
    in.priors = {A, B, B};
    in.blocks = {w.block("S1", 6, {B, C}), w.block("S2", 3, {C})};
    Search s(std::move(in));
    EXPECT_EQ(names(s.blockExempts()), "[B,C,C]");
    EXPECT_EQ(names(s.rulePriors()), "[A,B,S1,S2]");  // one B removed, C was never prior
    EXPECT_EQ(s.priorCredit(), 4 + 2 + 6 + 3);
    EXPECT_EQ(names(s.priorStudy()), "[A,B,C]");
    SearchInputs bad = w.inputs();
    bad.blocks = {A};
    Search sb(std::move(bad));
    EXPECT_THROW((void)sb.rulePriors(), ZorError);
}

TEST(SearchValues, RequiredSomewhereAndTheSearchDefinition) {
    World w;
    CourseRef Bh = w.course("B", 2);
    CourseRef A = w.course("A", 4, {}, {Bh});
    CourseRef R = w.course("R", 2);
    SearchInputs in = w.inputs();
    in.priors = {Bh, R};
    in.somewhereNames = {"R", "A"};
    Search s(std::move(in));
    // R is prior study; B is prior study but follows A, so it stays.
    EXPECT_EQ(names(s.somewheres()), "[A,B]");
    const auto& lims = s.searchHP()->setlims;
    ASSERT_EQ(lims.size(), 1u);
    EXPECT_EQ(lims[0].name, "#somewheres");
    EXPECT_EQ(lims[0].minC, 6);
    EXPECT_EQ(lims[0].maxC, 6);
    EXPECT_TRUE(lims[0].pred(*A));
    EXPECT_FALSE(lims[0].pred(*R));
    Search none(w.inputs());
    EXPECT_EQ(none.searchHP()->setlims.back().minC, 0);
    SearchInputs missing = w.inputs();
    missing.somewhereNames = {"Nope"};
    Search sm(std::move(missing));
    expectZorError([&] { (void)sm.somewheres(); }, "can't find Nope in lkust");
}

TEST(SearchValues, SelectionCommitmentsAndPools) {
    World w;
    CourseRef P = w.course("P", 2);  // the priority course
    CourseRef F = w.course("F", 2);
    CourseRef S1 = w.course("S1", 2, {}, {F});  // prescribed, follow-on F
    CourseRef D = w.course("D", 2);             // prior study
    CourseRef Q = w.course("Q", 2);             // required somewhere
    CourseRef X = w.course("X", 2, {D});        // lists the prior course as incompatible
    CourseRef Y = w.course("Y", 2);
    CourseRef Zz = w.course("Zz", 2);
    CourseRef Fz = w.course("Fz", 2);  // forbidden by pattern
    w.set("Set", {Y});
    // GCC 12.2 in a sanitized Release build finds the string of the
    // variant's other alternative "maybe uninitialized" as the list is
    // copied: a false positive inside <variant>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    w.hp.priorities = {SymbolRef(P)};
#pragma GCC diagnostic pop
    w.hp.universe = {P, F, S1, D, Q, X, Y, Zz, Fz};
    SearchInputs in = w.inputs();
    in.priors = {D};
    in.rows = {{SchemaItem::Name("S1"), SchemaItem::Name("NULL4"), SchemaItem::Name("Set")},
               {SchemaItem::Pattern("Z"), SchemaItem::Name("D"), SchemaItem::Name("P")}};
    in.somewhereNames = {"Q", "P"};
    in.nowhereItems = {SchemaItem::Pattern("Fz"), SchemaItem::Name("Set")};
    Search s(std::move(in));
    ASSERT_EQ(s.selectionRows().size(), 2u);
    EXPECT_EQ(s.selectionRows()[0].size(), 3u);
    EXPECT_TRUE(s.selectionRows()[0][1].isCourse() && isNullC(*s.selectionRows()[0][1].course));
    EXPECT_FALSE(s.selectionRows()[0][2].isCourse());
    EXPECT_EQ(names(s.courseSelection()), "[S1,P,F]");  // D is prior study
    EXPECT_EQ(names(s.doneOrSelected()), "[D,S1,P,F]");
    EXPECT_EQ(names(s.committedStudy()), "[D,S1,P,F,Q]");
    EXPECT_EQ(names(s.genCommitments()), "[Q,P,S1,F]");
    EXPECT_EQ(names(s.gen1Commitments()), "[P]");
    EXPECT_EQ(names(s.ruleCommitments()), "[D,Q,P,S1,F]");
    // Universe less done or selected, less forbidden (Fz, the set's Y), less
    // what a committed course excludes (X).
    EXPECT_EQ(names(s.openCourses()), "[Q,Zz]");
    EXPECT_EQ(names(s.prioverse()), "[P]");
    EXPECT_EQ(names(s.secoverse()), "[Q,Zz]");
    EXPECT_EQ(s.creditAdjust(), 4 - 2);
    EXPECT_EQ(s.commitmentConflicts(), "");
}

// Run-time courses made for a search go with it: many searches of the
// delivered definition, each with placeholders in its rows and its forbidden
// items and a block of its own, leave the run-long store as it was, and each
// search's arena goes with the search and its plan trees.
TEST(RunTimeCourses, ManySearchesLeaveTheRunLongStoreFlat) {
    const When start{"s1", 2019};
    const IsSet isSet = [](Options o) { return o == Options::Windows; };
    auto onePass = [&]() -> std::weak_ptr<CourseArena> {
        SearchInputs in;
        in.hp = std::make_shared<const HP>(programHP());
        in.symtab = programSymtab();
        in.courses = std::make_shared<CourseArena>();
        const std::string set = zorSetName(5);
        in.blocks = {in.courses->keep(makeBlockC(set, set, zorSet(5), 2, {lkustc("DATA2002", in.symtab)}, {}))};
        in.rows = {{SchemaItem::Name("NULL2")}, {SchemaItem::Name("NULL4"), SchemaItem::Name("COMP1100")}};
        in.nowhereItems = {SchemaItem::Name("NULL6")};
        std::weak_ptr<CourseArena> arena = in.courses;
        Search s(std::move(in));
        Env env = searchEnv(s, isSet);
        Plants roots = validTrees(s, env, start, secondPassTrees(s, env, start, firstPassTrees(s, env, start)));
        // Force the first plan's first terms: placeholders, blocks and
        // reserved credit all take part.
        Plants level = roots;
        int depth = 0;
        for (; depth < 3 && !level.empty(); ++depth) {
            const auto* node = std::get_if<PlantI>(&level.head()->v);
            if (node == nullptr) break;
            level = node->children;
        }
        EXPECT_EQ(depth, 3);
        EXPECT_EQ(s.selectionRows().size(), 2u);
        EXPECT_EQ(arena.lock()->size(), 4u);  // the block and the three placeholders
        return arena;
    };
    EXPECT_TRUE(onePass().expired());  // the first pass makes the Dummy values it needs
    const std::size_t kept = keptCourseCount();
    for (int i = 0; i < 50; ++i) {
        std::weak_ptr<CourseArena> arena = onePass();
        EXPECT_TRUE(arena.expired()) << "pass " << i;
    }
    EXPECT_EQ(keptCourseCount(), kept);
}

TEST(Conflicts, ExactTexts) {
    World w;
    CourseRef B = w.course("B");
    CourseRef A = w.course("A", 2, {B});
    CourseRef C = w.course("C", 2, {A});
    CourseRef Self = w.course("Self");
    w.store.back().incs_ = {Self};  // a course that lists itself
    std::vector<Item> none;
    EXPECT_EQ(conflictsOf({}, {}, {}, {}, none), "");
    EXPECT_EQ(conflictsOf({A, B}, {}, {}, {A, B}, none), conflict::kAmongPriors);
    EXPECT_EQ(conflictsOf({B}, {}, {A}, {B, A}, none), conflict::kAcross);
    EXPECT_EQ(conflictsOf({A, B}, {C}, {}, {A, B, C}, none), conflict::kAmongPriors);  // line 4 not tested then
    EXPECT_EQ(conflictsOf({}, {Self}, {}, {Self}, none), conflict::kAmongRows);
    EXPECT_EQ(conflictsOf({}, {}, {Self}, {Self}, none), conflict::kAmongSomewheres);
    std::vector<Item> forbid = {Item::ofCourse(C), Item::ofTest(CoursePred([](const Course& c) { return nameof(c) == "B"; }))};
    EXPECT_EQ(conflictsOf({A, B}, {C}, {B}, {A, B, C}, forbid),
              conflict::kAmongPriors + conflict::kRowsInNowheres + conflict::kSomewheresInNowheres);
    EXPECT_EQ(conflictsOf({C}, {}, {}, {C}, forbid), "");  // prior study is not tested against #nowhere
}

TEST(MaxDuration, TableOfTheDeliveredParameters) {
    World w;
    HP hp = w.hp;
    struct Case {
        std::optional<std::int64_t> duration;
        Credit minCPS;
        Credit adjust;
        std::int64_t expected;
    };
    const Case cases[] = {
        {std::nullopt, 6, 0, 11},   // 64 / 6 rounds up
        {std::nullopt, 6, -16, 8},  // 48 / 6 exactly
        {std::nullopt, 6, 4, 12},   {std::nullopt, 6, 6, 12}, {10, 6, -12, 9},
        {10, 6, -16, 8},            {std::nullopt, 0, 0, 64}, {std::nullopt, 6, -70, -1},
    };
    for (const Case& c : cases) {
        hp.duration = c.duration;
        hp.minCPS = c.minCPS;
        EXPECT_EQ(maxDurationOf(hp, c.adjust), c.expected);
    }
    // Placeholders count at most minCPS each, every study period included.
    const Course n8 = makeNullC("NULL8", "NULL8", 8, {}, {}, {}, {}, {});
    const Course n4 = makeNullC("NULL4", "NULL4", 4, {}, {}, {}, {}, {});
    EXPECT_EQ(creditAdjustOf({{Item::ofCourse(&n8)}, {Item::ofCourse(&n4)}}, 6, 3), 6 + 4 - 3);
    // No undefined behaviour at the edges: a zero divisor is an error, a
    // result beyond 64 bits saturates, an empty term sequence gives 0.
    hp.duration = 10;
    hp.creditPerSem = 0;
    EXPECT_THROW(maxDurationOf(hp, 0), ZorError);
    hp.duration = std::nullopt;
    hp.minCPS = 0;
    hp.creditDelta = 0;
    EXPECT_THROW(maxDurationOf(hp, 0), ZorError);
    hp.creditDelta = 2;
    hp.semseq.clear();
    EXPECT_EQ(maxDurationOf(hp, 0), 0);
    hp.creditPerSem = 8;
    hp.duration = INT64_MAX;
    EXPECT_EQ(maxDurationOf(hp, 0), INT64_MAX);
    hp.duration = INT64_MIN;
    EXPECT_EQ(maxDurationOf(hp, -8), INT64_MIN);
    hp.duration = std::nullopt;
    hp.minCPS = 1;
    hp.totalC = INT64_MAX;
    EXPECT_EQ(maxDurationOf(hp, INT64_MAX), INT64_MAX);
}

}  // namespace
}  // namespace zor
