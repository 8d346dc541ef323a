// The nine validation rows of a configuration: what offends, each row's exact
// line, the order of the lines, and placeholders read by the shared reader.
#include <gtest/gtest.h>

#include "config/combine_support.hpp"
#include "config/validate.hpp"

namespace zor::testing {
using namespace combination;
namespace {

using Items = std::vector<SchemaItem>;

// Checks one configuration against the shared symbol table, in the ordinary mode unless pu is set.
// An empty result means that nothing offends.
std::string check(const Schema& s, bool pu = false) { return checkschema(table(), powerUser(pu), s); }

TEST(Checkschema, CleanConfigurations) {
    EXPECT_EQ(check(schema("empty")), "");
    Schema s = schema("fine", "whatever");  // the parent is not examined here
    // Repeated courses do not offend in #priors, and neither do repeats in #somewhere below.
    s.schpriors = {"A", "A", "X"};
    s.schblocks = {{"Pub", 6, {"A", "B"}}, {"Pub", 0, {}}};
    s.schterms = {{N("A"), N("Pub"), N("NULL6"), P("zz")}, {}};
    // The hidden set Hid is accepted as the set of a limit and as a #nowhere name even though
    // power-user mode is off.
    s.schlimits = {SchemaLimit{"Pub", 0, std::nullopt}, SchemaLimit{"Hid", 1, 2}, SchemaLimit{"Pub", 3, 4}};
    s.schsomewhere = {"C", "C"};
    s.schnowhere = {N("A"), N("Pub"), N("Hid"), P("nothing matches")};
    EXPECT_EQ(check(s), "");
    EXPECT_EQ(checkschemas(table(), powerUser(false), {}), "");
}

TEST(Checkschema, PriorStudyRows) {
    Schema s = schema("K");
    // Offenders are listed once, in the order of their first appearance, so the second Q adds
    // nothing. NULL6 is unknown here because placeholders have no meaning in #priors, and a is
    // unknown because names are case-sensitive.
    s.schpriors = {"Q", "Pub", "R", "Q", "Hid", "NULL6", "a", "A", "A"};
    const std::string want =
        "set(s) of courses in #priors of configuration K: [\"Pub\",\"Hid\"]\n"
        "unknown course name(s) in #priors of configuration K: [\"Q\",\"R\",\"NULL6\",\"a\"]\n";
    EXPECT_EQ(check(s), want);
    EXPECT_EQ(check(s, true), want);  // sets offend in power-user mode too
}

TEST(Checkschema, BlockRows) {
    Schema s = schema("K");
    // A basis is examined only if the block's name is accepted as a set; the courses A and B under
    // Q are therefore not reported as non-members. The basis rows gather over the blocks in order:
    // the first Pub entry gives C, the second gives D and C again, so the row reads C, D. Whole
    // entries are compared for repeats, which is why Q with credit -4 is listed beside Q with
    // credit 6.
    s.schblocks = {
        {"Q", 6, {"A", "B"}},                                    // no such set: basis not examined
        {"A", 0, {}},                                            // a course
        {"Hid", 2, {"C", "Q"}},                                  // hidden: basis not examined
        {"Pub", 3, {"A", "C", "Q", "Pub", "Hid", "NULL6", "C"}},  // non-courses and a non-member
        {"Pub", 1, {"D", "C", "Q"}},                             // repeats listed once
        {"Q", 6, {"A", "B"}},                                    // identical entry: once
        {"Q", -4, {}},                                           // differs in credit: listed
    };
    EXPECT_EQ(check(s),
              "non-set(s) given as #block name(s) in configuration K: "
              "[(\"Q\",6,[\"A\",\"B\"]),(\"A\",0,[]),(\"Hid\",2,[\"C\",\"Q\"]),(\"Q\",-4,[])]\n"
              "non-course(s) listed as #block credit basis in configuration K: [\"Q\",\"Pub\",\"Hid\",\"NULL6\"]\n"
              "non-member course of block listed as #block credit basis in configuration K: [\"C\",\"D\"]\n");
    // In power-user mode the hidden set counts and its basis is examined against its own members.
    EXPECT_EQ(check(s, true),
              "non-set(s) given as #block name(s) in configuration K: "
              "[(\"Q\",6,[\"A\",\"B\"]),(\"A\",0,[]),(\"Q\",-4,[])]\n"
              "non-course(s) listed as #block credit basis in configuration K: [\"Q\",\"Pub\",\"Hid\",\"NULL6\"]\n"
              "non-member course of block listed as #block credit basis in configuration K: [\"C\",\"D\"]\n");

    // The two results do not overlap: Hid is no course and lands in the first, A is a course
    // outside the set and lands in the second, and the member C is in neither.
    const auto [nonCourses, nonMembers] = blkbasis(table(), powerUser(true), SchemaBlock{"Hid", 2, {"C", "A", "Hid"}});
    EXPECT_EQ(nonCourses, std::vector<std::string>{"Hid"});
    EXPECT_EQ(nonMembers, std::vector<std::string>{"A"});
    // The outer parentheses keep the commas of the template arguments from splitting the macro's
    // argument. No blocks give two empty lists.
    EXPECT_EQ(blkbases(table(), powerUser(false), {}), (std::pair<std::vector<std::string>, std::vector<std::string>>{}));
}

TEST(Checkschema, PlaceholdersAndPrescribedItems) {
    struct Case {
        const char* text;
        bool offends;
    };
    // Text behind a complete integer is tolerated, as in NULL12abc or NULL12., but 12.5 and 1e3
    // are read as numbers that are not integers and offend. 18446744073709551622 and
    // 0x10000000000000006 are both 2^64+6: cut down to 64 bits they would pass for a credit of 6,
    // so they show that no wrapping takes place.
    const std::vector<Case> cases = {
        {"NULL12abc", false}, {"NULL(12)", false}, {"NULL-3", false},  {"NULL0x1F", false}, {"NULL010", false},
        {"NULL12.", false},   {"NULL 12", false},  {"NULL0o17", false}, {"NULL0x", false},   {"NULL( -3 )", false},
        {"NULL+3", true},     {"NULL12.5", true},  {"NULL1e3", true},   {"NULL--3", true},   {"NULL-(3)", true},
        {"NULLx", true},      {"NULL", true},      {"NULL(3", true},    {"null12", true},    {"Null6", true},
        // The shared reader: a credit outside the 64-bit range is no number, never a wrapped one.
        {"NULL9223372036854775807", false}, {"NULL-9223372036854775808", false},
        {"NULL9223372036854775808", true},  {"NULL18446744073709551622", true},
        {"NULL0x10000000000000006", true},
        // Unicode space separators before the credit are blanks; other invisible characters are not.
        {"NULL\u00a0" "12", false}, {"NULL\u3000(\u2009-3\u202f)", false}, {"NULL\u200b" "12", true},
        {"NULL\u2028" "12", true},
        {"A", false},         {"Pub", false},      {"Hid", true},       {"a", true},         {"A ", true},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(crsundef(table(), powerUser(false), N(c.text)), c.offends);
        EXPECT_FALSE(crsundef(table(), powerUser(false), P(c.text)));  // a fragment never offends
    }
    // Hid offends in the table above, which runs in ordinary mode; power-user mode makes the
    // hidden set usable.
    EXPECT_FALSE(crsundef(table(), powerUser(true), N("Hid")));

    // Negative placeholder credit is accepted and kept.
    const auto e = prelkustallM("NULL-3", table());
    // The optional and the variant are both checked before std::get, so a wrong result ends the
    // test here instead of throwing below.
    ASSERT_TRUE(e && std::holds_alternative<CourseRef>(*e));
    const Course& c = *std::get<CourseRef>(*e);
    EXPECT_TRUE(isNullC(c));
    EXPECT_EQ(credit(c), -3);
    EXPECT_EQ(nameof(c), "NULL-3");
    EXPECT_EQ(dispname(c), "NULL-3");
    // The term predicate of a placeholder accepts a made-up term name and year.
    EXPECT_TRUE(cterms(c)("anything", 1999));
    EXPECT_EQ(credit(*std::get<CourseRef>(*prelkustallM("NULL0x1F", table()))), 31);
    EXPECT_FALSE(prelkustallM("Q", table()));
    // With an arena passed in, a placeholder that is read adds one course to it. A failed reading
    // must leave the arena as it was, which the second size check confirms.
    CourseArena arena;
    const auto kept = prelkustallM("NULL(12)", table(), arena);
    ASSERT_TRUE(kept && std::holds_alternative<CourseRef>(*kept));
    EXPECT_EQ(credit(*std::get<CourseRef>(*kept)), 12);
    EXPECT_EQ(arena.size(), 1u);
    EXPECT_FALSE(prelkustallM("NULL+1", table(), arena));
    EXPECT_EQ(arena.size(), 1u);
    // The lookup takes no user mode and does find Hid; hiding the set from ordinary users happens
    // in crsundef.
    EXPECT_TRUE(std::holds_alternative<SS>(*prelkustallM("Hid", table())));
}

TEST(Checkschema, CourseNamedLikeAPlaceholderCannotBePrescribed) {
    // The placeholder reading comes first: the table is not consulted.
    Symtree t = incst(course("NULLX"), Nsym);
    t = incst(course("NULL6"), t);
    EXPECT_TRUE(crsundef(t, powerUser(false), N("NULLX")));
    const auto e = prelkustallM("NULL6", t);
    ASSERT_TRUE(e && std::holds_alternative<CourseRef>(*e));
    EXPECT_TRUE(isNullC(*std::get<CourseRef>(*e)));
    // Elsewhere such names are looked up as they stand.
    Schema s = schema("K");
    // In #priors and #somewhere the names are found in the table and do not offend, so the
    // #courses row is the only one printed.
    s.schpriors = {"NULLX"};
    s.schsomewhere = {"NULL6"};
    s.schterms = {{N("NULLX")}};
    EXPECT_EQ(checkschema(t, powerUser(false), s),
              "undefined course name(s) in configuration K #courses lists: [Left \"NULLX\"]\n");
}

TEST(Checkschema, CoursesRow) {
    Schema one = schema("C1");
    one.schterms = {{N("NULL")}};
    EXPECT_EQ(check(one), "undefined course name(s) in configuration C1 #courses lists: [Left \"NULL\"]\n");

    Schema s = schema("K");
    // The offenders of all periods are joined into one row, with the repeated Q listed once. The
    // pattern Q does not offend. Names are shown escaped: the backslash is doubled, and the bytes
    // C3 A9 are one character, é, shown as its code 233.
    s.schterms = {{N("Q"), P("Q"), N("Hid"), N("A")}, {}, {N("R"), N("Q"), N("Q\\R"), N(""), N("\xc3\xa9")}};
    EXPECT_EQ(check(s),
              "undefined course name(s) in configuration K #courses lists: "
              "[Left \"Q\",Left \"Hid\",Left \"R\",Left \"Q\\\\R\",Left \"\",Left \"\\233\"]\n");
    // The function below the row keeps repeats, so Q comes back twice; dropping them is left to
    // the row. Hid is gone because of power-user mode.
    EXPECT_EQ(crsundefs(table(), powerUser(true), s.schterms),
              (Items{N("Q"), N("R"), N("Q"), N("Q\\R"), N(""), N("\xc3\xa9")}));
}

TEST(Checkschema, LimitSomewhereNowhereRows) {
    Schema s = schema("K");
    s.schlimits = {SchemaLimit{"Q", 0, std::nullopt}, SchemaLimit{"A", 1, 2}, SchemaLimit{"Hid", 0, 4},
                   SchemaLimit{"Pub", 0, std::nullopt}, SchemaLimit{"Q", 3, std::nullopt}};
    // Each clause has its own idea of a valid name. #somewhere takes courses only, so both sets
    // offend there, while #nowhere below also takes sets and patterns. NULL6 is no placeholder in
    // either and offends in both.
    s.schsomewhere = {"A", "Pub", "Hid", "Q", "A", "Q", "NULL6"};
    s.schnowhere = {N("A"), N("Pub"), N("Hid"), P("Q"), N("Q"), N("Q"), N("NULL6"), N("b")};
    const std::string want =
        "non-set(s) given as set names in configuration K #totalfrom limits: [\"Q\",\"A\"]\n"
        "non-course(s) listed as #somewhere in configuration K: [\"Pub\",\"Hid\",\"Q\",\"NULL6\"]\n"
        "unknown names for course(s) or set(s) listed as #nowhere in configuration K: "
        "[Left \"Q\",Left \"NULL6\",Left \"b\"]\n";
    EXPECT_EQ(check(s), want);
    EXPECT_EQ(check(s, true), want);  // the same in every mode
}

TEST(Checkschema, AllNineRowsInOrder) {
    Schema s = schema("My conf");  // the name as written: no quotes, blanks kept
    // The fields are filled from the last row to the first, while the output keeps its fixed order
    // from #priors to #nowhere.
    s.schnowhere = {N("n?")};
    s.schsomewhere = {"Pub"};
    s.schlimits = {SchemaLimit{"A", 0, std::nullopt}};
    s.schterms = {{N("t?")}};
    // Two blocks serve three rows: Q offends as a set name, and the basis of Pub holds Q, which is
    // no course, and C, which is a course but no member.
    s.schblocks = {{"Q", 1, {}}, {"Pub", 2, {"Q", "C"}}};
    s.schpriors = {"Q\t", "Pub"};
    EXPECT_EQ(check(s),
              "set(s) of courses in #priors of configuration My conf: [\"Pub\"]\n"
              "unknown course name(s) in #priors of configuration My conf: [\"Q\\t\"]\n"
              "non-set(s) given as #block name(s) in configuration My conf: [(\"Q\",1,[])]\n"
              "non-course(s) listed as #block credit basis in configuration My conf: [\"Q\"]\n"
              "non-member course of block listed as #block credit basis in configuration My conf: [\"C\"]\n"
              "undefined course name(s) in configuration My conf #courses lists: [Left \"t?\"]\n"
              "non-set(s) given as set names in configuration My conf #totalfrom limits: [\"A\"]\n"
              "non-course(s) listed as #somewhere in configuration My conf: [\"Pub\"]\n"
              "unknown names for course(s) or set(s) listed as #nowhere in configuration My conf: [Left \"n?\"]\n");

    // Rows without offenders print nothing, not even an empty list, so three bad clauses give
    // exactly three lines.
    Schema three = schema("T");
    three.schpriors = {"Q"};
    three.schlimits = {SchemaLimit{"Q", 0, std::nullopt}};
    three.schsomewhere = {"Q"};
    EXPECT_EQ(check(three),
              "unknown course name(s) in #priors of configuration T: [\"Q\"]\n"
              "non-set(s) given as set names in configuration T #totalfrom limits: [\"Q\"]\n"
              "non-course(s) listed as #somewhere in configuration T: [\"Q\"]\n");
}

TEST(Checkschema, ConfigurationsJoinedInListOrder) {
    // The names contradict the list positions, so the expected text shows that output follows the
    // list and is not sorted by name. The clean configuration between the two leaves no blank
    // line.
    Schema first = schema("second-defined");
    first.schsomewhere = {"Q"};
    Schema second = schema("first-defined");
    second.schpriors = {"R"};
    EXPECT_EQ(checkschemas(table(), powerUser(false), {first, schema("clean"), second}),
              "non-course(s) listed as #somewhere in configuration second-defined: [\"Q\"]\n"
              "unknown course name(s) in #priors of configuration first-defined: [\"R\"]\n");
}

}  // namespace
}  // namespace zor::testing
