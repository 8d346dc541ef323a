/*
 * Tests finding courses and sets by name in a symbol table, and turning schema elements into what
 * they stand for. Table builds a small tree of public and hidden sets and courses, which the tests
 * query through lookups that throw, return an optional or insist on one kind. prelkust builds on
 * this: it looks up ordinary names, makes a set from a pattern and a new null course from a NULL
 * element. Courses are held by a store or arena and passed on as pointers, so the owner must
 * outlive the results.
 */
#include "model/lookup.hpp"
#include "model/model_support.hpp"
#include "model/schema.hpp"
#include "model/set.hpp"
#include "model/symtab.hpp"

namespace zor {
namespace {

using testing::cat;
using testing::expectZorError;

// The tree points to courses owned by store. A copied Table would share the old tree and so still
// point into the first object's store.
struct Table {
    support::CourseStore store;
    Symtree t = Nsym;
    // Only courses take places in store, so the positions used below are QRST1234 0, ABCD1000 1,
    // null6 2 and ZZZZ9999 3.
    Table() {
        add(cat("QRST1234", "Shown Q"));
        // Insertion returns the new table and does not change the one passed in, so dropping the
        // result would lose the entry.
        t = inpst(SS{true, SetRef{"PoolA", CoursePred([](const Course& c) { return nameof(c) == "QRST1234"; })}}, t);
        add(cat("ABCD1000"));
        t = inpst(SS{false, SetRef{"Hidden", CoursePred([](const Course&) { return false; })}}, t);
        add(cat("null6"));
        add(cat("ZZZZ9999"));
    }
    // The course goes into the store first, because the tree needs an address that stays valid.
    void add(Course c) { t = incst(store.keep(std::move(c)), t); }
};

TEST(Lookups, FoundEntriesInEachForm) {
    Table tb;
    const SymbolRef c = lkust("QRST1234", tb.t);
    ASSERT_TRUE(std::holds_alternative<CourseRef>(c));
    EXPECT_EQ(std::get<CourseRef>(c), &tb.store[0]);  // the table's own value

    const SymbolRef s = lkust("PoolA", tb.t);
    ASSERT_TRUE(std::holds_alternative<SetRef>(s));
    EXPECT_EQ(std::get<SetRef>(s).ssname, "PoolA");
    EXPECT_TRUE(std::get<SetRef>(s).sspred(tb.store[0]));

    // Hidden sets are found like public ones; visibility does not restrict a lookup by name.
    const auto hidden = lkustx("Hidden", tb.t);
    ASSERT_TRUE(hidden.has_value());
    EXPECT_TRUE(std::holds_alternative<SetRef>(*hidden));

    EXPECT_EQ(lkustc("ABCD1000", tb.t), &tb.store[1]);
    EXPECT_TRUE(lkustp("PoolA", tb.t)(tb.store[0]));
    EXPECT_FALSE(lkustp("PoolA", tb.t)(tb.store[1]));

    // This form yields the whole SS with its sspub flag, which the SetRef from lkustx does not
    // carry.
    const auto m = lkustallM("Hidden", tb.t);
    ASSERT_TRUE(m.has_value());
    ASSERT_TRUE(std::holds_alternative<SS>(*m));
    EXPECT_FALSE(std::get<SS>(*m).sspub);
    EXPECT_TRUE(std::holds_alternative<CourseRef>(lkustall("ZZZZ9999", tb.t)));

    const SS hs = lkustss("Hidden", tb.t);
    EXPECT_FALSE(hs.sspub);
    EXPECT_EQ(hs.ssname(), "Hidden");
    EXPECT_TRUE(lkustss("PoolA", tb.t).sspub);
}

TEST(Lookups, MatchingIsExact) {
    Table tb;
    // Near misses by case, blanks at either end, a missing last character and the empty name:
    // names are neither trimmed nor matched by prefix.
    for (const std::string n : {"qrst1234", " QRST1234", "QRST1234 ", "QRST123", "poola", ""}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(lkustx(n, tb.t).has_value());
        EXPECT_FALSE(lkustallM(n, tb.t).has_value());
    }
    EXPECT_FALSE(lkustx("x", Nsym).has_value());
}

TEST(Lookups, ErrorTexts) {
    Table tb;
    struct Row {
        std::function<void()> f;
        std::string text;
    };
    // A missing name is reported in the name of lkust even when lkustc or lkustp was called, and
    // in that of lkustall for lkustss. A name of the wrong kind is reported under the called
    // function. The empty name leaves two blanks in a row in the text.
    const std::vector<Row> rows = {
        {[&] { lkust("Missing", tb.t); }, "can't find Missing in lkust"},
        {[&] { lkust("", tb.t); }, "can't find  in lkust"},
        {[&] { lkust("x", Nsym); }, "can't find x in lkust"},
        {[&] { lkustc("Missing", tb.t); }, "can't find Missing in lkust"},
        {[&] { lkustc("PoolA", tb.t); }, "found Set when looking for Course in lkustc: PoolA"},
        {[&] { lkustc("Hidden", tb.t); }, "found Set when looking for Course in lkustc: Hidden"},
        {[&] { lkustp("Missing", tb.t); }, "can't find Missing in lkust"},
        {[&] { lkustp("QRST1234", tb.t); }, "found Course when looking for Set in lkustp: QRST1234"},
        {[&] { lkustall("Missing", tb.t); }, "can't find Missing in lkustall"},
        {[&] { lkustss("Missing", tb.t); }, "can't find Missing in lkustall"},
        {[&] { lkustss("ABCD1000", tb.t); }, "found Course when looking for Set in lkustss: ABCD1000"},
    };
    for (const Row& r : rows) expectZorError(r.f, r.text);
}

TEST(Substring, FirstOccurrenceOfFirstCharacterOnly) {
    struct Row {
        std::string pattern, text;
        bool want;
    };
    // The match is tried at one place only, where the pattern's first character first occurs in
    // the text. For "ab" in "aab" that is index 0, the next character is a and not b, and the
    // search ends with false although "ab" stands at index 1. An ordinary substring search would
    // say true there. An empty pattern matches even an empty text.
    const std::vector<Row> rows = {
        {"", "", true},     {"", "anything", true}, {"a", "", false},    {"ab", "xab", true},
        {"ab", "ab", true}, {"ab", "abc", true},    {"ab", "aab", false}, {"ab", "xaab", false},
        {"ab", "a b", false}, {"ab", "AB", false},  {"abc", "ab", false}, {"b", "abc", true},
        {"z", "abc", false}, {"QRST", "QRST1234", true}, {"1234", "QRST1234", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern + " in " + r.text);
        EXPECT_EQ(substring(r.pattern, r.text), r.want);
    }
}

TEST(Prelkust, NamesPatternsAndPlaceholders) {
    Table tb;
    // An ordinary name is looked up; a lower-case "null" is an ordinary name.
    EXPECT_EQ(std::get<CourseRef>(prelkust(SchemaItem::Name("QRST1234"), tb.t)), &tb.store[0]);
    EXPECT_EQ(std::get<CourseRef>(prelkust(SchemaItem::Name("null6"), tb.t)), &tb.store[2]);
    EXPECT_EQ(std::get<SetRef>(prelkust(SchemaItem::Name("PoolA"), tb.t)).ssname, "PoolA");
    expectZorError([&] { prelkust(SchemaItem::Name("Nope"), tb.t); }, "can't find Nope in lkust");

    // A pattern matches names (not display names) by the fragment rule.
    const SetRef pat = std::get<SetRef>(prelkust(SchemaItem::Pattern("ST12"), tb.t));
    EXPECT_EQ(pat.ssname, "ST12");
    EXPECT_TRUE(pat.sspred(tb.store[0]));
    EXPECT_FALSE(pat.sspred(tb.store[1]));
    const SetRef shown = std::get<SetRef>(prelkust(SchemaItem::Pattern("Shown"), tb.t));
    // The fragment occurs in the display name "Shown Q" but not in the name, so the course is not
    // in the set.
    EXPECT_FALSE(shown.sspred(tb.store[0]));
    const SetRef empty = std::get<SetRef>(prelkust(SchemaItem::Pattern(""), tb.t));
    EXPECT_EQ(empty.ssname, "");
    EXPECT_TRUE(empty.sspred(tb.store[1]));

    // A placeholder: a fresh NullC each time, never in the table.
    const CourseRef p1 = std::get<CourseRef>(prelkust(SchemaItem::Name("NULL6"), tb.t));
    const CourseRef p2 = std::get<CourseRef>(prelkust(SchemaItem::Name("NULL6"), tb.t));
    // Two requests must give two courses, unlike dummyOf, which returns one per credit.
    EXPECT_NE(p1, p2);
    EXPECT_TRUE(isNullC(*p1));
    EXPECT_EQ(nameof(*p1), "NULL6");
    EXPECT_EQ(dispname(*p1), "NULL6");
    EXPECT_EQ(credit(*p1), 6);
    EXPECT_TRUE(incs(*p1).empty());
    EXPECT_TRUE(pcs(*p1).empty());
    EXPECT_TRUE(nexts(*p1).empty());
    EXPECT_TRUE(nevers(*p1).empty());
    // A placeholder fits every term tried, even a made-up one with a negative year.
    EXPECT_TRUE(cterms(*p1)("s1", 2024));
    EXPECT_TRUE(cterms(*p1)("anything", -5));
    EXPECT_FALSE(courseEq(p1, p2));
    EXPECT_FALSE(lkustx("NULL6", tb.t).has_value());
    // A Unicode space separator before the credit is a blank, as in the checks.
    EXPECT_EQ(credit(*std::get<CourseRef>(prelkust(SchemaItem::Name("NULL\u00a0" "7"), tb.t))), 7);
    // A zero-width space is no blank, so no number starts after NULL and the element is refused.
    expectZorError([&] { prelkust(SchemaItem::Name("NULL\u200b" "7"), tb.t); },
                   "no credit value in NULL schema element");

    // Resolved for one owner, a placeholder lives in the owner's arena, not in
    // the run-long store.
    {
        // Earlier calls have already put placeholders in the run-long store, so the count is taken
        // first and compared, not expected to be zero.
        const std::size_t kept = keptCourseCount();
        // The arena ends with this block, so a1 and a2 must not be used after it.
        CourseArena arena;
        const CourseRef a1 = std::get<CourseRef>(prelkust(SchemaItem::Name("NULL6"), tb.t, arena));
        const CourseRef a2 = std::get<CourseRef>(prelkust(SchemaItem::Name("NULL6"), tb.t, arena));
        EXPECT_NE(a1, a2);
        EXPECT_EQ(arena.size(), 2u);
        EXPECT_EQ(keptCourseCount(), kept);
        EXPECT_TRUE(isNullC(*a1));
        EXPECT_EQ(nameof(*a1), "NULL6");
        EXPECT_EQ(credit(*a1), 6);
        EXPECT_TRUE(cterms(*a1)("s1", 2024));
        // Names and sets resolve as without an arena, and add nothing to it.
        EXPECT_EQ(std::get<CourseRef>(prelkust(SchemaItem::Name("QRST1234"), tb.t, arena)), &tb.store[0]);
        EXPECT_EQ(arena.size(), 2u);
    }
    const CourseRef p06 = std::get<CourseRef>(prelkust(SchemaItem::Name("NULL06"), tb.t));
    // The name keeps the text as written, while the display is built from the credit and drops the
    // leading zero.
    EXPECT_EQ(nameof(*p06), "NULL06");
    EXPECT_EQ(courseShow(*p06), "[NULL6]");
}

TEST(Prelkust, PlaceholderCreditsAndRefusals) {
    const std::string err = "no credit value in NULL schema element";
    struct Row {
        std::string element;
        std::optional<Credit> credit;  // nothing: stops
    };
    // What follows NULL obeys the rules of readNullCredit: trailing text is ignored, but a plus
    // sign, a fraction, an exponent or a value out of range is refused.
    const std::vector<Row> rows = {
        {"NULL6", 6},        {"NULL-6", -6},      {"NULL6.", 6},        {"NULL6abc", 6},
        {"NULL(6)", 6},      {"NULL0x10", 16},    {"NULL 6", 6},        {"NULL06", 6},
        {"NULL", {}},        {"NULLX", {}},       {"NULL+6", {}},       {"NULL6.5", {}},
        {"NULL6e2", {}},
        // Beyond the signed 64-bit range there is no integer.
        {"NULL18446744073709551622", {}}, {"NULL9223372036854775808", {}},
        {"NULL9223372036854775807", INT64_MAX}, {"NULL-9223372036854775808", INT64_MIN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.element);
        if (r.credit) {
            // An empty table is enough, because a placeholder is made and not looked up.
            const SymbolRef ref = prelkust(SchemaItem::Name(r.element), Nsym);
            EXPECT_EQ(credit(*std::get<CourseRef>(ref)), *r.credit);
        } else {
            // The error speaks of the credit: an element such as NULLX is not tried as an ordinary
            // name.
            expectZorError([&] { prelkust(SchemaItem::Name(r.element), Nsym); }, err);
        }
    }
}

}  // namespace
}  // namespace zor
