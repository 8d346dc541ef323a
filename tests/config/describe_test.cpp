/*
 * Checks the text that dschema produces for a configuration, both as a finished string and as the
 * part that reaches a stream before an error ends it. Most tests start from a small schema, change
 * the sections of interest and compare whole texts, with describe() for complete descriptions and
 * writeUntilFinding() for those that must stop. Sections are lazy values, so a failing one can be
 * planted in an otherwise ready configuration, and it matters only when the writer reaches it. The
 * mode passed in decides whether hidden sets and credit limits are written. The last two tests
 * exercise the lookup of names and the visibility rule directly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/config_support.hpp"
#include "config/describe.hpp"
#include "definition/definition.hpp"
#include "support/errors.hpp"

namespace zor {
namespace {

using namespace testing_config;

// No stream is involved here, so a finding surfaces as an exception and the calling test fails.
// The defaults leave the default schema unnamed, which matters just for configurations whose
// parent is the default one. The last parameter lets a test change the texts around credit values.
std::string describe(const IsSet& isSet, const LazySchema& s, const std::optional<std::string>& defname = {},
                     const HP& hp = programHP()) {
    return dschema(hp, isSet, programSymtab(), s, defname).text();
}

// What reaches the stream before the description stops, and the finding.
struct Stopped {
    // Compared exactly, including a missing line end, because the place where writing stopped is
    // what the tests are after.
    std::string written;
    // The text of the caught error, or empty when the description ran to its end.
    std::string message;
};
// Writing to a string stream keeps the pieces sent before the exception, which text() could not
// give back. Just ZorError counts as a finding; another exception passes through and fails the
// test. When nothing is thrown the failure is recorded without ending the test, and the empty
// message makes the caller's comparison fail as well.
Stopped writeUntilFinding(const IsSet& isSet, const LazySchema& s, const std::optional<std::string>& defname = {}) {
    std::ostringstream out;
    ConfDescription d = dschema(programHP(), isSet, programSymtab(), s, defname);
    try {
        d.writeTo(out);
    } catch (const ZorError& e) {
        // The stream is declared outside the try block so that its partial contents can still be
        // read here.
        return {out.str(), e.what()};
    }
    ADD_FAILURE() << "no finding; wrote: " << out.str();
    return {out.str(), ""};
}

// The common starting point: just the name is set and the other fields keep their defaults, which
// print as no parent and empty sections. Tests change single fields of the returned copy.
Schema nothingEntered() {
    Schema s;
    s.schname = "no particular requirements";
    return s;
}

// Empty prior study has its own wording inside brackets with a blank after it, while the other
// empty sections end in "(none)".
const std::string kNothingBasic =
    "Configuration ... no particular requirements\n"
    "Extends ... (none)\n"
    "Itemised Prior Study ... [(no prior study)] \n"
    "Block Credit ... (none)\n"
    "Prescribed Study by Semester/Term: (none)\n"
    "Course/units to be found somewhere in generated plans ... (none)\n"
    "Course/units or sets to be found nowhere in generated plans ... (none)\n";

TEST(Describe, NothingEnteredIsSevenLinesOutsidePowerUserMode) {
    // The limits section is left out entirely in these modes, without even a heading.
    for (const IsSet& mode : {basicMode(), advancedMode()}) EXPECT_EQ(describe(mode, readyLazy(nothingEntered())), kNothingBasic);
}

TEST(Describe, PowerUserModeAddsTheBareLimitsHeadingWhenThereAreNoLimits) {
    // The limits heading has no "(none)" form: with no limits it stands alone on its line. The
    // schema is wrapped as it is, without going through schinhs, so none of the definition's
    // limits are added to it.
    const std::string want =
        "Configuration ... no particular requirements\n"
        "Extends ... (none)\n"
        "Itemised Prior Study ... [(no prior study)] \n"
        "Block Credit ... (none)\n"
        "Prescribed Study by Semester/Term: (none)\n"
        "Credit Limits for Sets:\n"
        "Course/units to be found somewhere in generated plans ... (none)\n"
        "Course/units or sets to be found nowhere in generated plans ... (none)\n";
    EXPECT_EQ(describe(powerMode(), readyLazy(nothingEntered())), want);
}

// Every kind of entry in every section; hidden sets: All, Algebra.
Schema everything() {
    // The values are picked for their edge cases: repeated courses, quotes inside names, a block
    // without courses, an empty study period, an empty text and a limit without upper bound. The
    // two tests that follow describe this same schema, so a change here alters both expected
    // texts.
    Schema s;
    s.schname = "Full set";
    s.sschname = SchemaParent::Named("Base \"b\"");
    s.schpriors = {"COMP1100", "Mathematics", "COMP1100"};
    // The block for All stands between two visible ones, which shows that leaving it out does not
    // disturb its neighbours or their order.
    s.schblocks = {{"Options", 12, {}}, {"All", 6, {"COMP1100"}}, {"Accredited", 6, {"DECO1400", "DECO2101", "DECO2300"}}};
    // The middle period is empty but keeps its number, so the entries after it still belong to
    // period 3.
    s.schterms = {{N("COMP1100"), P("COMP2")}, {}, {N("NULL6"), N("All"), P("")}};
    // A missing upper bound prints as unlimited, whereas the lower bound 0 prints as the number
    // #0.
    s.schlimits = {{"core", 8, std::nullopt}, {"Algebra", 0, 16}};
    s.schsomewhere = {"COMP1110", "Weird name \"q\"", "COMP1110"};
    // Algebra sits in the middle of the list, so hiding it must close the gap without a stray
    // blank.
    s.schnowhere = {N("Options"), N("COMP1100"), P("XY"), N("Algebra"), N("NULL6"), P("")};
    return s;
}

TEST(Describe, EverySectionOutsidePowerUserMode) {
    // Repeats are kept as entered and quotes are not escaped. All loses its block line but still
    // appears in study period 3, because hidden sets are left out of blocks and of the "nowhere"
    // list, not out of the prescribed study. A block without courses ends after "from : ", blank
    // included.
    const std::string want =
        "Configuration ... Full set\n"
        "Extends ... Base \"b\"\n"
        "Itemised Prior Study ... [COMP1100] [Mathematics] [COMP1100] \n"
        "Block Credit ...\n"
        "... for Options: #12 from : \n"
        "... for Accredited: #6 from : DECO1400, DECO2101, DECO2300\n"
        "Prescribed Study by Semester/Term:\n"
        "... study period 1- courses - [COMP1100] <COMP2> \n"
        "... study period 2- courses - \n"
        "... study period 3- courses - [NULL6] [All] <> \n"
        "Course/units to be found somewhere in generated plans ...[COMP1110] [Weird name \"q\"] [COMP1110] \n"
        "Course/units or sets to be found nowhere in generated plans ...[Options] [COMP1100] <XY> [NULL6] <> \n";
    EXPECT_EQ(describe(basicMode(), readyLazy(everything())), want);
    EXPECT_EQ(describe(advancedMode(), readyLazy(everything())), want);
}

TEST(Describe, EverySectionInPowerUserMode) {
    // Compared with the text outside power-user mode there are three additions: the block for All,
    // the limits section, and [Algebra] in the last line. Each stands in the order of entry rather
    // than at the end of its section.
    const std::string want =
        "Configuration ... Full set\n"
        "Extends ... Base \"b\"\n"
        "Itemised Prior Study ... [COMP1100] [Mathematics] [COMP1100] \n"
        "Block Credit ...\n"
        "... for Options: #12 from : \n"
        "... for All: #6 from : COMP1100\n"
        "... for Accredited: #6 from : DECO1400, DECO2101, DECO2300\n"
        "Prescribed Study by Semester/Term:\n"
        "... study period 1- courses - [COMP1100] <COMP2> \n"
        "... study period 2- courses - \n"
        "... study period 3- courses - [NULL6] [All] <> \n"
        "Credit Limits for Sets:\n"
        "... for set core: lower = #8; upper = unlimited\n"
        "... for set Algebra: lower = #0; upper = #16\n"
        "Course/units to be found somewhere in generated plans ...[COMP1110] [Weird name \"q\"] [COMP1110] \n"
        "Course/units or sets to be found nowhere in generated plans ...[Options] [COMP1100] <XY> [Algebra] [NULL6] "
        "<> \n";
    EXPECT_EQ(describe(powerMode(), readyLazy(everything())), want);
}

TEST(Describe, OnlyHiddenEntriesLeaveTheirSectionsBareOutsidePowerUserMode) {
    Schema s = nothingEntered();
    // Both blocks name hidden sets. The list is not empty, so the heading is written without
    // "(none)" although no line follows it.
    s.schblocks = {{"All", 6, {}}, {"Algebra", 2, {}}};
    // The "nowhere" list behaves differently from the blocks: its "(none)" depends on what is left
    // after hidden sets are dropped, so two hidden entries read like an empty list.
    s.schnowhere = {N("Ai"), N("Agile")};
    const std::string text = describe(advancedMode(), readyLazy(s));
    // Including the start of the next heading in the searched text proves that no block line comes
    // in between.
    EXPECT_NE(text.find("\nBlock Credit ...\nPrescribed"), std::string::npos) << text;
    EXPECT_NE(text.find("\nCourse/units or sets to be found nowhere in generated plans ... (none)\n"), std::string::npos);
    // The same schema shows both entries once hidden sets become visible, so it was the mode that
    // removed them and not the lookup.
    const std::string power = describe(powerMode(), readyLazy(s));
    EXPECT_NE(power.find("nowhere in generated plans ...[Ai] [Agile] \n"), std::string::npos) << power;
}

TEST(Describe, CreditTextsAndPeriodNumbers) {
    // A copy is changed, so the definition used by other tests keeps its # prefix. A credit is
    // written as ctxpre, number, ctxpost: 12 becomes "12 units" here and "#12" with the delivered
    // texts.
    HP bare = programHP();
    bare.ctxpre = "";
    bare.ctxpost = " units";
    Schema s = nothingEntered();
    s.schblocks = {{"Options", 12, {"COMP1100"}}};
    // Ten empty periods take the numbering past one digit, which shows that numbers are neither
    // padded nor cut.
    s.schterms.assign(10, {});
    // The upper value is the largest signed 64-bit number. It must print as a number, since
    // unlimited stands for an absent value and not for a very large one. The negative lower value
    // keeps its sign.
    s.schlimits = {{"Options", -3, 9223372036854775807}};
    const std::string text = describe(powerMode(), readyLazy(s), {}, bare);
    EXPECT_NE(text.find("\n... for Options: 12 units from : COMP1100\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n... study period 9- courses - \n... study period 10- courses - \n"), std::string::npos);
    EXPECT_NE(text.find("\n... for set Options: lower = -3 units; upper = 9223372036854775807 units\n"),
              std::string::npos);
}

TEST(Describe, ParentForms) {
    Schema s = nothingEntered();
    s.schname = "Child";
    // A parent given as the default has no name of its own, so its line depends on the default
    // name handed to dschema.
    s.sschname = SchemaParent::Default();
    // The first two lines are 24 and 37 characters long with their line ends, hence 61.
    EXPECT_EQ(describe(basicMode(), readyLazy(s), std::string("standard")).substr(0, 61),
              "Configuration ... Child\nExtends ... default schema: standard\n");
    // Without a default name the same schema fails in its second line. The label "Extends ... "
    // has already gone out, as the parent is worked out after it.
    const Stopped stop = writeUntilFinding(basicMode(), readyLazy(s));
    EXPECT_EQ(stop.written, "Configuration ... Child\nExtends ... ");
    EXPECT_EQ(stop.message, "no name for default schema inherited by: Child");
}

// Each finding stops the text exactly at its place; everything before it is
// on the stream.
TEST(Describe, StreamedUpToAFinding) {
    // The cases that fail in a later section share this beginning, so each of them spells out just
    // what follows the prior study line.
    const std::string head =
        "Configuration ... F\nExtends ... (none)\nItemised Prior Study ... [(no prior study)] \n";
    struct Case {
        const char* what;
        // Replaces one section of a ready configuration, either with a failing value or with an
        // entry that cannot be looked up.
        std::function<void(ResolvedSchema&)> spoil;
        // Limits are written in power-user mode alone, so the cases that spoil them must choose
        // that mode or nothing would fail.
        IsSet mode;
        std::string written;
        std::string message;
    };
    // The cases follow the order of the sections in the text. What differs between them is how
    // much of the current line is out before the value is needed, so reordering writes and
    // evaluations inside a line changes these results.
    const std::vector<Case> cases = {
        {"prior study merge", [](ResolvedSchema& r) { r.schpriors = failing<std::vector<std::string>>("P!"); },
         basicMode(), "Configuration ... F\nExtends ... (none)\nItemised Prior Study ... ", "P!"},
        {"block credit below the parent's",
         [](ResolvedSchema& r) {
             // The first block is written in full, and the second stops after its #: the set is
             // looked up and its label and prefix written before the credit is evaluated.
             r.schblocks = Lazy<std::vector<ResolvedBlock>>::ready(
                 {{"Options", Lazy<Credit>::ready(4), {"COMP1100"}},
                  {"Accredited", failing<Credit>("block credit for set: Accredited less in schema F than in superschema G"),
                   {}}});
         },
         basicMode(), head + "Block Credit ...\n... for Options: #4 from : COMP1100\n... for Accredited: #",
         "block credit for set: Accredited less in schema F than in superschema G"},
        {"block of no set",
         [](ResolvedSchema& r) {
             // The set is looked up before anything of its line is written, so even the line end
             // after the heading is still missing.
             r.schblocks = Lazy<std::vector<ResolvedBlock>>::ready({{"Nowhere", Lazy<Credit>::ready(4), {}}});
         },
         basicMode(), head + "Block Credit ...", "can't find Nowhere in lkustall"},
        {"block of a course",
         [](ResolvedSchema& r) {
             // A name that exists in the table but is a course gives a different message from an
             // unknown one, at the same place.
             r.schblocks = Lazy<std::vector<ResolvedBlock>>::ready({{"COMP1100", Lazy<Credit>::ready(4), {}}});
         },
         basicMode(), head + "Block Credit ...", "found Course when looking for Set in lkustss: COMP1100"},
        {"lower limit",
         [](ResolvedSchema& r) {
             // The upper limit is ready, yet it is not reached because the lower one comes first
             // in the line.
             r.schlimits = Lazy<std::vector<ResolvedLimit>>::ready(
                 {{"core", failing<Credit>("L!"), Lazy<std::optional<Credit>>::ready(std::nullopt)}});
         },
         powerMode(),
         head + "Block Credit ... (none)\nPrescribed Study by Semester/Term: (none)\nCredit Limits for Sets:\n"
                "... for set core: lower = #",
         "L!"},
        {"upper limit (before its ctxpre)",
         [](ResolvedSchema& r) {
             // Here the # is absent, unlike for the lower limit. The value must be known first to
             // choose between unlimited and a prefixed number.
             r.schlimits = Lazy<std::vector<ResolvedLimit>>::ready(
                 {{"core", Lazy<Credit>::ready(1), failing<std::optional<Credit>>("U!")}});
         },
         powerMode(),
         head + "Block Credit ... (none)\nPrescribed Study by Semester/Term: (none)\nCredit Limits for Sets:\n"
                "... for set core: lower = #1; upper = ",
         "U!"},
        {"limit of a course (before its line)",
         [](ResolvedSchema& r) {
             // The first limit is complete except for its line end, which shows that a line end
             // goes out with the following line and not with its own.
             r.schlimits = Lazy<std::vector<ResolvedLimit>>::ready(
                 {{"core", Lazy<Credit>::ready(1), Lazy<std::optional<Credit>>::ready(2)},
                  {"COMP1100", Lazy<Credit>::ready(1), Lazy<std::optional<Credit>>::ready(2)}});
         },
         powerMode(),
         head + "Block Credit ... (none)\nPrescribed Study by Semester/Term: (none)\nCredit Limits for Sets:\n"
                "... for set core: lower = #1; upper = #2",
         "found Course when looking for Set in lkustss: COMP1100"},
        {"nowhere name the table lacks",
         [](ResolvedSchema& r) {
             // Ai is hidden and skipped, <X> is written, and Ghost stops the text. COMP1100 after
             // it is not reached, so entries are resolved one by one during writing rather than
             // all beforehand. In the case that follows, the hidden first entry leaves nothing
             // between the dots and the finding.
             r.schnowhere = Lazy<std::vector<SchemaItem>>::ready({N("Ai"), P("X"), N("Ghost"), N("COMP1100")});
         },
         basicMode(),
         head + "Block Credit ... (none)\nPrescribed Study by Semester/Term: (none)\n"
                "Course/units to be found somewhere in generated plans ... (none)\n"
                "Course/units or sets to be found nowhere in generated plans ...<X> ",
         "can't find Ghost in lkustall"},
        {"NULL without credit, before any listed item",
         [](ResolvedSchema& r) { r.schnowhere = Lazy<std::vector<SchemaItem>>::ready({N("Ai"), N("NULLABC")}); },
         basicMode(),
         head + "Block Credit ... (none)\nPrescribed Study by Semester/Term: (none)\n"
                "Course/units to be found somewhere in generated plans ... (none)\n"
                "Course/units or sets to be found nowhere in generated plans ...",
         "no credit value in NULL schema element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh configuration for each case keeps one case's damage from reaching the next.
        ResolvedSchema r = ready(nothingEntered());
        // The name must match the F in head and in the expected texts.
        r.schname = std::string(1, 'F');
        c.spoil(r);
        const Stopped stop = writeUntilFinding(c.mode, LazySchema::ready(r));
        EXPECT_EQ(stop.written, c.written);
        EXPECT_EQ(stop.message, c.message);
    }
}

// The same through the real inheritance: a child that lowers its parent's
// block credit, or loosens a limit, stops its description at that value.
TEST(Describe, StreamedUpToAnInheritedFinding) {
    Schema parent = nothingEntered();
    parent.schname = "P";
    // The child must not go below these 12 credits for the same set, nor above the upper limit of
    // 12 in the next line.
    parent.schblocks = {{"Options", 12, {"COMP1100"}}};
    parent.schlimits = {{"Analytics", 6, 12}};
    Schema child = nothingEntered();
    child.schname = "C";
    child.sschname = SchemaParent::Named("P");
    child.schpriors = {"COMP1110"};
    // Six is less than the parent's 12, so the inherited check fails when this credit is
    // evaluated.
    child.schblocks = {{"Options", 6, {"COMP1110"}}};
    child.schlimits = {{"Analytics", 6, 16}};
    // The parent is found by its name in this list. The list holds copies, so later changes to
    // child do not reach it.
    const std::vector<Schema> list = {child, parent};
    // No exception is expected from this call although the block is already wrong. The finding
    // waits until the description asks for the credit.
    const LazySchema resolved = schinhs(programHP(), child, list);
    const std::string head = "Configuration ... C\nExtends ... P\nItemised Prior Study ... [COMP1110] \nBlock Credit ...\n"
                             "... for Options: #";
    const Stopped blocks = writeUntilFinding(advancedMode(), resolved);
    EXPECT_EQ(blocks.written, head);
    EXPECT_EQ(blocks.message, "block credit for set: Options less in schema C than in superschema P");

    // Fourteen is at least 12 and passes, which lets the text get past the blocks to the limits. A
    // second list and a second resolution are needed because the first ones hold the old child.
    child.schblocks = {{"Options", 14, {"COMP1110"}}};
    const std::vector<Schema> list2 = {child, parent};
    const LazySchema resolved2 = schinhs(programHP(), child, list2);
    // The courses of parent and child are joined with the parent's first. The bad limit does no
    // harm here because advanced mode does not write limits.
    EXPECT_NE(describe(advancedMode(), resolved2).find("... for Options: #14 from : COMP1100, COMP1110\n"),
              std::string::npos);
    // Now the limits are written. The child's lower limit of 6 equals the parent's and is
    // accepted, while 16 is above 12 and stops the text after "upper = ".
    const Stopped limits = writeUntilFinding(powerMode(), resolved2);
    // Comparing just the end keeps the test independent of the other limits of the definition.
    // Affiliated shows that the definition's own limits come before the one added by the parent.
    const std::string tail = "... for set Affiliated: lower = #0; upper = #4\n... for set Analytics: lower = #6; upper = ";
    // Guards the subtraction below, which would wrap around on unsigned sizes if less text had
    // been written.
    ASSERT_GE(limits.written.size(), tail.size());
    EXPECT_EQ(limits.written.substr(limits.written.size() - tail.size()), tail);
    EXPECT_EQ(limits.message, "upper limit for set: Analytics in configuration: C above prevailing limit");
}

// A finding in what the description does not show stays where it is.
TEST(Describe, FindingsOfUnshownValuesDoNotSurface) {
    ResolvedSchema r = ready(nothingEntered());
    // The block is left out because its set is hidden, so its credit must not be evaluated even to
    // find out whether it is valid.
    r.schblocks = Lazy<std::vector<ResolvedBlock>>::ready({{"All", failing<Credit>("hidden block"), {}}});
    // The whole list fails here, not one entry, so merely counting the limits outside power-user
    // mode would already throw.
    r.schlimits = failing<std::vector<ResolvedLimit>>("limits");
    EXPECT_EQ(describe(advancedMode(), LazySchema::ready(r)),
              "Configuration ... no particular requirements\nExtends ... (none)\n"
              "Itemised Prior Study ... [(no prior study)] \nBlock Credit ...\n"
              "Prescribed Study by Semester/Term: (none)\n"
              "Course/units to be found somewhere in generated plans ... (none)\n"
              "Course/units or sets to be found nowhere in generated plans ... (none)\n");
}

TEST(Describe, NothingIsComputedUntilWrittenAndTheTextIsRemembered) {
    // Counts how often the configuration is really produced; the lambda captures it by reference.
    int examined = 0;
    LazySchema s([&] {
        ++examined;
        return ready(everything());
    });
    ConfDescription d = dschema(programHP(), basicMode(), programSymtab(), s, std::nullopt);
    // Building the description must not force the configuration, since a finding would then
    // surface before anything had been written.
    EXPECT_EQ(examined, 0);
    std::ostringstream first, second;
    // The returned reference is to the text held by d, so d has to outlive it.
    const std::string& text = d.writeTo(first);
    EXPECT_EQ(first.str(), text);
    // Copied after the first write. The copy sends the full text to its own stream, so a
    // remembered text is written again and not skipped, and the configuration is still produced
    // just once.
    ConfDescription copy = d;
    EXPECT_EQ(copy.writeTo(second), text);
    EXPECT_EQ(second.str(), text);
    EXPECT_EQ(examined, 1);
}

TEST(Describe, AConfigurationThatCannotBeExaminedWritesNothing) {
    std::ostringstream out;
    // The configuration itself fails here rather than one of its sections, so there is no name to
    // write and not even the first label goes out.
    ConfDescription d = dschema(programHP(), basicMode(), programSymtab(), failing<ResolvedSchema>("unable"), {});
    EXPECT_THROW(d.writeTo(out), ZorError);
    EXPECT_EQ(out.str(), "");
    EXPECT_THROW(d.text(), ZorError);  // a failed production is not remembered as text
}

TEST(Prelkustall, PlaceholdersAndTableEntries) {
    const Symtree& t = programSymtab();
    CourseArena arena;
    // Taken before the first lookup, so that placeholders landing in the run-wide store instead of
    // the arena would show up in the later comparison.
    const std::size_t kept = keptCourseCount();
    Symentry six = prelkustall("NULL6", t, arena);
    ASSERT_TRUE(std::holds_alternative<CourseRef>(six));
    // The placeholder belongs to the arena, so this reference is good for as long as the arena
    // lives.
    const Course& c6 = *std::get<CourseRef>(six);
    EXPECT_TRUE(isNullC(c6));
    EXPECT_EQ(nameof(c6), "NULL6");
    EXPECT_EQ(dispname(c6), "NULL6");
    // The credit is read from the name itself: the 6 after NULL. The lines after this one check
    // that the placeholder carries no restrictions that could affect planning.
    EXPECT_EQ(credit(c6), 6);
    EXPECT_TRUE(incs(c6).empty());
    EXPECT_TRUE(pcs(c6).empty());
    EXPECT_TRUE(nexts(c6).empty());
    EXPECT_TRUE(nevers(c6).empty());
    EXPECT_TRUE(cterms(c6)("s2", 1999));
    // Digits are read up to the first character that does not fit, so 7B gives 7. The next line
    // shows that parentheses and hexadecimal are accepted as well: 0x10 is 16.
    EXPECT_EQ(credit(*std::get<CourseRef>(prelkustall("NULL7B", t, arena))), 7);
    EXPECT_EQ(credit(*std::get<CourseRef>(prelkustall("NULL(0x10)", t, arena))), 16);
    // No number at all, letters instead of a number, and a number too large for a signed 64-bit
    // value all give the same message.
    for (const char* bad : {"NULL", "NULLABC", "NULL99999999999999999999"}) {
        SCOPED_TRACE(bad);
        support::expectZorError([&] { prelkustall(bad, t, arena); }, "no credit value in NULL schema element");
    }
    EXPECT_TRUE(std::holds_alternative<SS>(prelkustall("Algebra", t, arena)));
    EXPECT_EQ(nameof(*std::get<CourseRef>(prelkustall("COMP1100", t, arena))), "COMP1100");
    // The prefix is case-sensitive: Null6 is taken for an ordinary name and then not found in the
    // table.
    support::expectZorError([&] { prelkustall("Null6", t, arena); }, "can't find Null6 in lkustall");
    // The three are NULL6, NULL7B and NULL(0x10). Failed placeholders and names found in the table
    // add nothing.
    EXPECT_EQ(arena.size(), 3u);  // the placeholders go with their owner
    EXPECT_EQ(keptCourseCount(), kept);
    // A Unicode space separator (here the figure space) before the credit is a blank.
    EXPECT_EQ(credit(*std::get<CourseRef>(prelkustall("NULL\u2007(0x10)", t, arena))), 16);
}

TEST(Nwvisible, PatternsCoursesAndSetsByMode) {
    const Symtree& t = programSymtab();
    // The field basic is compared with the result in advanced mode, which stands here for the
    // modes that hide sets.
    struct Case {
        SchemaItem item;
        bool basic, power;
    };
    // The first two entries need no match in the table to be visible. Of the names, courses,
    // placeholders and the set Options are visible in both modes, while Algebra and Exchange need
    // power-user mode.
    const Case cases[] = {
        {P("ZZZ"), true, true},       {P(""), true, true},        {N("COMP1100"), true, true},
        {N("Mathematics"), true, true}, {N("NULL6"), true, true}, {N("Options"), true, true},
        {N("Algebra"), false, true},  {N("Exchange"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.text);
        EXPECT_EQ(nwvisible(advancedMode(), t, c.item), c.basic);
        EXPECT_EQ(nwvisible(powerMode(), t, c.item), c.power);
    }
    // Describing placeholders again and again keeps nothing for the run.
    const std::size_t kept = keptCourseCount();
    // A single leaked placeholder could be overlooked, but a hundred rounds would raise the count
    // clearly.
    for (int i = 0; i < 100; ++i) nwvisible(advancedMode(), t, N("NULL6"));
    EXPECT_EQ(keptCourseCount(), kept);
    // Names are resolved in power-user mode too.
    EXPECT_THROW(nwvisible(powerMode(), t, N("Ghost")), ZorError);
}

}  // namespace
}  // namespace zor
