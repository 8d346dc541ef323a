/*
 * Pins down how courses are compared, ordered, read and shown, and how set predicates remember
 * their answers. Tests that mix kinds take them from a fresh Kinds and drive it through row tables
 * or direct calls. Catalogue courses compare by name alone, while unspecified, null and block
 * courses equal nothing and refuse to be ordered. Two of the memo tests count calls of the wrapped
 * function, because the count is what tells a remembered answer from a new one.
 */
#include <algorithm>
#include <vector>

#include "model/model_support.hpp"

namespace zor {
namespace {

using testing::cat;
using testing::expectZorError;
using testing::nullc;

const std::string kOrderErr = "attempt to order an Unspecified/Null/Block course";

// Members are built in the order written, and block takes the addresses of a and b, so those two
// must stay above it. A copied Kinds would hold a block that still points into the first object.
struct Kinds {
    Course a = cat("QRST1234", "Shown", 6);
    // Shares a's name but not its display name or credit, so a comparison that looked at either
    // would fail the tests.
    Course aTwin = cat("QRST1234", "Other display", 12);
    Course b = cat("QRST12345");
    Course lower = cat("qrst1234");
    Course dummy = makeDummy("", "", 4, {});
    Course null6 = nullc("NULL6", 6);
    Course block = makeBlockC("PoolA", "PoolA", CoursePred([](const Course&) { return true; }), 8, {&a, &b}, {});
};

TEST(CourseEquality, OnlyCatalogueCoursesWithEqualNamesAreEqual) {
    Kinds k;
    struct Row {
        const Course* x;
        const Course* y;
        bool eq;
    };
    // Equality is not reflexive here: a equals itself and aTwin, but dummy, null6 and block do not
    // even equal themselves. Pairs with a stand in both orders, since a check of the kind on one
    // side alone would pass only some of them.
    const std::vector<Row> rows = {
        {&k.a, &k.a, true},           {&k.a, &k.aTwin, true},      {&k.a, &k.b, false},
        {&k.a, &k.lower, false},      {&k.dummy, &k.dummy, false}, {&k.null6, &k.null6, false},
        {&k.block, &k.block, false},  {&k.a, &k.dummy, false},     {&k.dummy, &k.a, false},
        {&k.a, &k.null6, false},      {&k.null6, &k.a, false},     {&k.a, &k.block, false},
        {&k.block, &k.a, false},      {&k.dummy, &k.null6, false}, {&k.null6, &k.block, false},
        {&k.block, &k.dummy, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(courseShow(*r.x) + " vs " + courseShow(*r.y));
        EXPECT_EQ(courseEq(*r.x, *r.y), r.eq);
        EXPECT_EQ(courseEq(r.x, r.y), r.eq);
    }
    // A placeholder is never found in a list, not even the list holding it.
    Courses list{&k.null6, &k.null6};
    EXPECT_FALSE(std::any_of(list.begin(), list.end(), [&](CourseRef c) { return courseEq(c, &k.null6); }));
}

TEST(CourseOrdering, NamesInByteOrderProperPrefixFirst) {
    Kinds k;
    EXPECT_TRUE(compareCourse(k.a, k.b));
    EXPECT_FALSE(compareCourse(k.b, k.a));
    // 'q' is 113 and 'Q' is 81, so the lower-case name comes after the upper-case one.
    EXPECT_FALSE(compareCourse(k.lower, k.a));
    EXPECT_TRUE(compareCourse(k.a, k.lower));
    // compareCourse answers less-or-equal, so equal names give true; courseLess below gives false
    // for the same pair.
    EXPECT_TRUE(compareCourse(k.a, k.aTwin));
    EXPECT_EQ(compareCourse3(k.a, k.aTwin), Ordering::Equal);
    EXPECT_EQ(compareCourse3(k.a, k.b), Ordering::Less);
    EXPECT_EQ(compareCourse3(k.b, k.a), Ordering::Greater);
    EXPECT_TRUE(courseLess(k.a, k.b));
    EXPECT_FALSE(courseLess(k.a, k.aTwin));
    EXPECT_TRUE(courseGreater(k.b, k.a));
    EXPECT_TRUE(courseGreaterEq(k.a, k.aTwin));
    EXPECT_FALSE(courseGreaterEq(k.a, k.b));
    // Addresses are compared: the result must refer to one of the arguments, not to a copy, and so
    // lives only as long as that argument.
    EXPECT_EQ(&courseMax(k.a, k.b), &k.b);
    EXPECT_EQ(&courseMin(k.b, k.a), &k.a);
    // Equal names: maximum gives the second, minimum the first.
    EXPECT_EQ(&courseMax(k.a, k.aTwin), &k.aTwin);
    EXPECT_EQ(&courseMin(k.a, k.aTwin), &k.a);
    // Bytes above 127 sort after ASCII letters.
    Course high = cat("\xC3\xA9");
    // The first byte is 195 against 113 for 'q'. Compared as signed char it would be negative and
    // come first.
    EXPECT_TRUE(courseLess(k.lower, high));
}

TEST(CourseOrdering, RefusesEveryOtherKindOnEitherSide) {
    Kinds k;
    for (const Course* odd : {&k.dummy, &k.null6, &k.block}) {
        SCOPED_TRACE(courseShow(*odd));
        expectZorError([&] { compareCourse(*odd, k.a); }, kOrderErr);
        expectZorError([&] { compareCourse(k.a, *odd); }, kOrderErr);
        // With the same course on both sides the kind is still checked first; there is no shortcut
        // to Equal.
        expectZorError([&] { compareCourse3(*odd, *odd); }, kOrderErr);
        expectZorError([&] { courseLess(k.a, *odd); }, kOrderErr);
        expectZorError([&] { courseMax(*odd, k.a); }, kOrderErr);
        expectZorError([&] { courseMin(k.a, *odd); }, kOrderErr);
    }
    // A sort of one element compares nothing.
    std::vector<const Course*> one{&k.dummy};
    std::sort(one.begin(), one.end(), [](const Course* x, const Course* y) { return courseLess(*x, *y); });
    EXPECT_EQ(one.size(), 1u);
}

TEST(CourseOrdering, CourseLessSortsAsStrictOrder) {
    // The repeated "B" matters: std::sort needs a strict order, in which equal items are not less
    // than each other. A less-or-equal function such as compareCourse would break that
    // precondition.
    std::vector<Course> cs = {cat("b"), cat("B"), cat("a"), cat("B"), cat("A1"), cat("A")};
    std::sort(cs.begin(), cs.end(), courseLess);
    std::vector<std::string> names;
    for (const Course& c : cs) names.push_back(nameof(c));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B", "B", "a", "b"}));
}

TEST(CourseFields, MissingFieldsNameTheField) {
    Kinds k;
    struct Row {
        std::function<void()> read;
        std::string field;
    };
    // The lambdas hold k by reference, so they may run only while k lives. Which fields exist
    // depends on the kind: null6 can answer pcs but not csy, while setof and exempts, refused by
    // a, can be read from the block.
    const std::vector<Row> rows = {
        {[&] { pcs(k.dummy); }, "pcs"},         {[&] { pcs(k.block); }, "pcs"},
        {[&] { cterms(k.dummy); }, "cterms"},   {[&] { cterms(k.block); }, "cterms"},
        {[&] { nexts(k.dummy); }, "nexts"},     {[&] { nexts(k.block); }, "nexts"},
        {[&] { nevers(k.dummy); }, "nevers"},   {[&] { nevers(k.block); }, "nevers"},
        {[&] { csy(k.null6); }, "csy"},         {[&] { cfy(k.null6); }, "cfy"},
        {[&] { csy(k.block); }, "csy"},         {[&] { cfy(k.dummy); }, "cfy"},
        {[&] { setof(k.a); }, "setof"},         {[&] { setof(k.null6); }, "setof"},
        {[&] { exempts(k.a); }, "exempts"},     {[&] { exempts(k.dummy); }, "exempts"},
    };
    for (const Row& r : rows) expectZorError(r.read, "no field " + r.field + " in this kind of course");

    // Present fields read without fault.
    EXPECT_TRUE(pcs(k.null6).empty());
    EXPECT_TRUE(nexts(k.a).empty());
    // A catalogue course has csy even when it holds no value, whereas null6 raises an error for
    // it. An empty optional is thus no sign of a missing field.
    EXPECT_FALSE(csy(k.a).has_value());
    EXPECT_EQ(credit(k.block), 8);
    EXPECT_EQ(exempts(k.block).size(), 2u);
    EXPECT_TRUE(incs(k.dummy).empty());
    EXPECT_TRUE(setof(k.block)(k.a));
    EXPECT_TRUE(isCourseC(k.a));
    EXPECT_FALSE(isCourseC(k.null6));
    EXPECT_TRUE(isNullC(k.null6));
    EXPECT_FALSE(isNullC(k.dummy));
}

TEST(CourseDisplay, EachKindAndLists) {
    Course q = cat("QRST1234");
    Course w = cat("WXYZ2001");
    Course slot = cat("SLOT_2_1", "Elective");
    CoursePred any([](const Course&) { return true; });
    struct Row {
        Course c;
        std::string shown;
    };
    // A dummy puts its second text straight before the credit, so "X" and 3 give X3. A null course
    // shows its credit and not its text, which turns NULL06 into NULL6. The blocks point to q and
    // w, which must outlive the rows.
    const std::vector<Row> rows = {
        {q, "[QRST1234]"},
        {slot, "[Elective]"},
        {makeDummy("", "", 12, {}), "[Unspecified: 12]"},
        {makeDummy("", "", 0, {}), "[Unspecified: 0]"},
        {makeDummy("", "X", 3, {}), "[Unspecified: X3]"},
        {nullc("NULL06", 6), "[NULL6]"},
        {nullc("NULL-2", -2), "[NULL-2]"},
        {makeBlockC("PoolA", "PoolA", any, 8, {&q, &w}, {}), "[Block PoolA (credit= 8): QRST1234; WXYZ2001]"},
        {makeBlockC("PoolA", "PoolA", any, 8, {}, {}), "[Block PoolA (credit= 8): ]"},
    };
    for (const Row& r : rows) EXPECT_EQ(courseShow(r.c), r.shown);

    EXPECT_EQ(courseListShow({}), "[]");
    EXPECT_EQ(courseListShow({&q, dummyOf(4)}), "[[QRST1234],[Unspecified: 4]]");
}

TEST(RequisiteDisplay, NamedShowsSymbolNameRuleShowsFixedText) {
    Course c = cat("WXYZ1234", "Shown differently");
    const PCitem named = PCitem::Named(&c);
    const PCitem rule = PCitem::CreditRuled([](const Courses&) { return true; });
    EXPECT_EQ(pcItemShow(named), "WXYZ1234");
    EXPECT_EQ(pcItemShow(rule), "set or rule");
    EXPECT_EQ(pcItemListShow({}), "[]");
    EXPECT_EQ(pcItemListShow({rule}), "[set or rule]");
    EXPECT_EQ(pcItemListShow({named, rule}), "[WXYZ1234,set or rule]");
}

TEST(RunTimeValues, DummyMadeOncePerCreditAndKeptCoursesStayValid) {
    CourseRef d4 = dummyOf(4);
    // The credit is the key: asking again for 4 yields the same address, and 5 yields another.
    EXPECT_EQ(dummyOf(4), d4);
    EXPECT_NE(dummyOf(5), d4);
    EXPECT_EQ(credit(*d4), 4);
    EXPECT_EQ(nameof(*d4), "");
    EXPECT_EQ(dispname(*d4), "");
    EXPECT_TRUE(incs(*d4).empty());
    EXPECT_EQ(d4->kind, CourseKind::Dummy);

    CourseRef first = keepCourse(nullc("NULL1", 1));
    // So many additions would make a store that moves its elements on growth leave first and d4
    // dangling; both are read again afterwards.
    for (int i = 0; i < 5000; ++i) keepCourse(nullc("NULL2", 2));
    EXPECT_EQ(nameof(*first), "NULL1");
    EXPECT_EQ(nameof(*d4), "");
}

TEST(CoursePredMemo, CatalogueCoursesAnswerFromMemoOthersAlwaysAsked) {
    int calls = 0;
    bool answer = true;
    // answer and calls are captured by reference, so the test can change what the function would
    // say and then see whether it was asked.
    CoursePred p([&](const Course&) {
        ++calls;
        return answer;
    });
    Course c0 = cat("C0");
    c0.id = 0;
    Course c7 = cat("C7");
    c7.id = 7;
    Course runtime = cat("R");  // id -1

    EXPECT_TRUE(p(c7));
    EXPECT_EQ(calls, 1);
    answer = false;
    EXPECT_TRUE(p(c7));  // remembered
    EXPECT_TRUE(p(&c7));
    EXPECT_EQ(calls, 1);
    // Id 0 lies below the remembered 7 but must still count as not yet asked, so the function runs
    // once and its false is kept.
    EXPECT_FALSE(p(c0));  // a smaller id after the memo grew
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(p(c0));
    EXPECT_EQ(calls, 2);

    // Id -1 is not remembered: two questions make two calls, taking the count from 2 to 4, and the
    // second follows the changed answer.
    EXPECT_FALSE(p(runtime));
    answer = true;
    EXPECT_TRUE(p(runtime));
    EXPECT_EQ(calls, 4);

    // Copies share the memo; a separate test has its own.
    CoursePred copy = p;
    EXPECT_TRUE(copy(c7));
    // answer is true again by now, so only the unchanged count proves that the copy used the memo.
    EXPECT_EQ(calls, 4);
    CoursePred other([&](const Course&) {
        ++calls;
        return false;
    });
    EXPECT_FALSE(other(c7));
    EXPECT_EQ(calls, 5);
}

TEST(CoursePredMemo, InterruptedTestRemembersNothing) {
    int calls = 0;
    CoursePred p([&](const Course&) -> bool {
        // Throws on the first call, after counting it. Had that call left an entry behind, the
        // next question would not reach the function; instead the count goes to 2 and stays there
        // for the third.
        if (++calls == 1) throw ZorError("stop");
        return true;
    });
    Course c = cat("C");
    c.id = 3;
    EXPECT_THROW(p(c), ZorError);
    EXPECT_TRUE(p(c));
    EXPECT_TRUE(p(c));
    EXPECT_EQ(calls, 2);
}

TEST(CoursePredMemo, TestThatAsksItselfForOtherCourses) {
    // A set that includes itself through another course: the nested call must
    // not invalidate the memo entry being written.
    std::vector<Course> cs;
    for (int i = 0; i < 40; ++i) {
        cs.push_back(cat(std::string("N").append(std::to_string(i))));
        cs.back().id = i;
    }
    CoursePred* self = nullptr;
    // Asking for course 0 leads through 1, 2 and so on to 39, so 40 calls are open at once and the
    // deeper ones finish first. Ids must equal positions in cs for this walk.
    CoursePred p([&](const Course& c) { return c.id == 39 || (c.id < 39 && (*self)(cs[c.id + 1])); });
    // The lambda reads self through a reference, so it may be set after p is made, but not later
    // than the first question.
    self = &p;
    EXPECT_TRUE(p(cs[0]));
    EXPECT_TRUE(p(cs[20]));
}

TEST(CoursePredMemo, EmptyTestIsAnError) {
    CoursePred p;
    EXPECT_FALSE(static_cast<bool>(p));
    Course c = cat("C");
    EXPECT_THROW(p(c), ZorError);
}

}  // namespace
}  // namespace zor
