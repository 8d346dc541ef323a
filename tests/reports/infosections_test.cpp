// The sections of the information-only report that describe the definition
// (course relationships, visible sets, the closure of priorities), on a
// small fixture definition and on edge cases.
#include <gtest/gtest.h>

#include <sstream>

#include "model/model_support.hpp"
#include "reports/infoonly.hpp"
#include "reports/info_fixture.hpp"

namespace zor {
namespace {

using testing::expectZorError;
using testing_reports::InfoFixture;
using testing_reports::always;
using testing_reports::named;
using testing_reports::opts;
using testing_reports::rule;

// ---- course relationship summary ----

TEST(CourseSummary, EveryAlternativeOfCourse) {
    InfoFixture f;
    Course block = makeBlockC("Block display", "blk", named({"A"}), 12, {}, {});
    Course dummy = makeDummy("unspecified", "dmy", 6, {});
    Course null = makeNullC("Slot display", "slot", 6, {}, {}, always(), {}, {});
    EXPECT_EQ(fmtCourseSummary(block), "block blk\n");
    EXPECT_EQ(fmtCourseSummary(dummy), "dmy\n");
    EXPECT_EQ(fmtCourseSummary(null), "slot\n");
    // A rule before a name; a name with a quote is escaped in lists only.
    CourseRef q = f.plain("q\"x");
    CourseRef c = f.plain("K", {PC{{rule(), PCitem::Named(q)}, {}}}, {q}, {}, {q, q});
    EXPECT_EQ(fmtCourseSummary(*c),
              "Course Name: K\nIncs: [\"q\\\"x\"]\nPre: [\"<credit ruled>\",\"q\\\"x\"] Comp: []\nNexts: []\n"
              "Nevers: [\"q\\\"x\",\"q\\\"x\"]\n");
    EXPECT_EQ(fmtCourseSummary(*q), "Course Name: q\"x\nIncs: []\nNexts: []\nNevers: []\n");
}

TEST(CourseSummary, PlainStringOrderWhateverTheShapeAndSetsGiveNothing) {
    InfoFixture f;
    std::vector<CourseRef> cs;
    for (const char* n : {"b", "B", "1x", "Ab", "A", "a"}) cs.push_back(f.plain(n));
    Symtree t;
    t = inpst(SS{true, SetRef{"Aa", named({})}}, t);  // between "A" and "Ab"
    for (CourseRef c : cs) t = incst(c, t);
    std::ostringstream os;
    dumpcourses(os, [](const Course& c) { return "<" + nameof(c) + ">\n"; }, t);
    EXPECT_EQ(os.str(),
              "<1x>\n----------------\n<A>\n----------------\n<Ab>\n----------------\n<B>\n----------------\n"
              "<a>\n----------------\n<b>\n----------------\n");
    std::ostringstream none;
    dumpcourses(none, fmtCourseSummary, inpst(SS{false, SetRef{"s", named({})}}, Nsym));
    dumpcourses(none, fmtCourseSummary, Nsym);
    EXPECT_EQ(none.str(), "");
}

// ---- visible set listing ----

TEST(VisibleSets, PublicOnlyOrAllInPowerUserModeInNameOrder) {
    Symtree t;
    for (const char* n : {"m", "B", "9z", "a"}) t = inpst(SS{std::string(n) != "B", SetRef{n, named({})}}, t);
    auto names = [](const std::vector<SetRef>& v) {
        std::vector<std::string> r;
        for (const SetRef& s : v) r.push_back(s.ssname);
        return r;
    };
    EXPECT_EQ(names(visibleSets(opts({}), t)), (std::vector<std::string>{"9z", "a", "m"}));
    EXPECT_EQ(names(visibleSets(opts({Options::PowerUser}), t)), (std::vector<std::string>{"9z", "B", "a", "m"}));
}

TEST(VisibleSetListing, NoSetMeansNoSortEvenOfAnUnsortableUniverse) {
    HP hp;
    hp.universe = {dummyOf(3), dummyOf(4)};
    std::ostringstream os;
    visibleSetListing(os, hp, {});
    EXPECT_EQ(os.str(), "\n\nPUBLIC SET VALUES:\n\n\n");
    // With a set to list, the same universe is sorted and refused.
    std::ostringstream os2;
    expectZorError([&] { visibleSetListing(os2, hp, {SetRef{"s", named({})}}); },
                   "attempt to order an Unspecified/Null/Block course");
}

TEST(VisibleSetListing, MembersInNameOrderWithinTheUniverseOnly) {
    InfoFixture f;
    CourseRef ab = f.plain("ab"), a = f.plain("a"), up = f.plain("B"), out = f.plain("out");
    HP hp;
    hp.universe = {ab, a, up};
    std::ostringstream os;
    visibleSetListing(os, hp, {SetRef{"all", named({"ab", "a", "B", "out"})}, SetRef{"none", named({})}});
    EXPECT_EQ(os.str(),
              "\n\nPUBLIC SET VALUES:\n\n"
              "Visible set named: \"all\" contains courses named: \n\tB\n\ta\n\tab\n\n"
              "Visible set named: \"none\" contains courses named: \n\n"
              "\n");
    (void)out;
}

// ---- closure of priorities ----

TEST(PrioClosure, UnprioritisedRequisitesOfAPriorityGiveOneLine) {
    InfoFixture f;
    // Only P, A and D are priorities: one line for P's first alternative.
    f.hp.priorities = {SymbolRef{f.P}, SymbolRef{f.A}, SymbolRef{f.D}};
    std::ostringstream os;
    prioClosureReport(os, f.hp);
    EXPECT_EQ(os.str(),
              "Report on Closure of Priorities under Pre/Comp\n"
              "Warning ... unprioritised Pre/Comp for priority course/unit: P ... Prereqs: [B] Coreqs: [C]\n");
}

TEST(PrioClosure, NothingToReport) {
    InfoFixture f;
    struct Case {
        const char* what;
        std::vector<SymbolRef> priorities;
    };
    const Case cases[] = {
        {"no priorities", {}},
        {"only courses without requisites", {SymbolRef{f.A}, SymbolRef{f.C}}},
        {"a credit rule alone", {SymbolRef{f.D}}},
        {"closed", {SymbolRef{f.P}, SymbolRef{f.A}, SymbolRef{f.B}, SymbolRef{f.C}, SymbolRef{f.D}}},
        {"a priority set outside the universe", {SymbolRef{SetRef{"e", named({"E"})}}}},
    };
    for (const Case& c : cases) {
        f.hp.priorities = c.priorities;
        std::ostringstream os;
        prioClosureReport(os, f.hp);
        EXPECT_EQ(os.str(), "Report on Closure of Priorities under Pre/Comp\nNo issues identified\n") << c.what;
    }
}

TEST(PrioClosure, UniverseOrderRepetitionsAndOutsiders) {
    InfoFixture f;
    // D first in the priorities, late in the universe; Z twice in the universe.
    CourseRef y = f.plain("Y", {PC{{PCitem::Named(f.B)}, {}}});
    f.hp.universe = {f.Z, y, f.Z, f.E};
    f.hp.priorities = {SymbolRef{y}, SymbolRef{SetRef{"zs", named({"Z", "E"})}}};
    auto issues = prioClosureIssues(f.hp);
    // E stands in the universe and is a priority here: Z's requisite is closed.
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(nameof(*issues[0].course), "Y");
    f.hp.universe = {f.Z, y, f.Z};
    std::ostringstream os;
    prioClosureReport(os, f.hp);
    EXPECT_EQ(os.str(),
              "Report on Closure of Priorities under Pre/Comp\n"
              "Warning ... unprioritised Pre/Comp for priority course/unit: Z ... Prereqs: [E]\n"
              "Warning ... unprioritised Pre/Comp for priority course/unit: Y ... Prereqs: [B]\n"
              "Warning ... unprioritised Pre/Comp for priority course/unit: Z ... Prereqs: [E]\n");
}

TEST(PrioClosure, UnprioritisedItems) {
    InfoFixture f;
    Courses prio = {f.A};
    Course blockA = makeBlockC("A", "A", named({}), 6, {}, {});
    EXPECT_FALSE(unprioritised(prio, PCitem::Named(f.A)));
    EXPECT_TRUE(unprioritised(prio, PCitem::Named(f.B)));
    EXPECT_FALSE(unprioritised(prio, rule()));
    // Equality of courses: a block of the same name is not the catalogue course.
    EXPECT_TRUE(unprioritised(prio, PCitem::Named(&blockA)));
}

}  // namespace
}  // namespace zor
