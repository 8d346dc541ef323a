/*
 * Feeds short schema scripts to the ordinary and the power-user parser and compares the result
 * with hand-written expectations. A small wrapper turns the outcome of either parser into one
 * value, so tables of cases can run in loops over both dialects. Accepted scripts are compared
 * through the text that describe makes of the records, rejected ones through the full message,
 * which carries file and line. One test walks the grammar position by position and tries every
 * kind of token there. The table of common errors serves twice: against the expected lines, and to
 * compare the dialects with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "config/Zor_SchemaParser.hpp"
#include "config/config_support.hpp"

namespace zor {
namespace {

using cfgtest::describe;
using cfgtest::N;
using cfgtest::P;
using cfgtest::Sch;

// The result of a parse: the records, or the failure's text.
struct Parsed {
    // Holds a value after a successful parse even when the vector in it is empty: the empty script
    // gives zero records, not nullopt. Tests must therefore ask whether the optional is set, not
    // whether there are records.
    std::optional<std::vector<Schema>> schemas;
    // Stays empty on success, so the texts of two outcomes can be compared without first asking
    // whether they failed.
    std::string error;
};

Parsed parse(bool power, const std::string& text, const std::string& file = "s.dds") {
    try {
        return {power ? powerParse(text, 1, file) : schemaParse(text, 1, file), {}};
    } catch (const SchemaParseError& e) {
        // The exception's message is the complete report, so comparing it with parseErrorText
        // checks file, line and wording at once.
        return {std::nullopt, e.what()};
    }
}

// One accepted script with the records it must give. The string in what becomes the trace label,
// so a failure inside the loop names its case.
struct Sample {
    const char* what;
    std::string text;
    std::vector<Schema> want;
};

// Scripts without #totalfrom: the same records in both dialects.
TEST(Parser, SamplesInBothDialects) {
    // The wanted records are built by chained calls in the order of the clauses. A #courses
    // without items still gives a study period: #courses x #courses #courses <y> makes three, the
    // middle one empty. The credit 9223372036854775807 is 2^63-1, the largest that fits in 64
    // signed bits; one more is a bad token in kCommonErrors.
    const std::vector<Sample> samples = {
        {"empty script", "", {}},
        {"only white space, comments and directives", " \t\n-- a comment\n{- block\ncomment -}\n#5 #'f.dds'\n", {}},
        {"a header alone", "#newschema A", {Sch("A")}},
        {"a quoted name", "#newschema \"My plan\"", {Sch("My plan")}},
        {"a child and its priors", "#schema B #extends A #priors x y", {Sch("B").parent("A").priors({"x", "y"})}},
        {"study periods, one empty, and a pattern", "#newschema A #courses x #courses #courses <y>",
         {Sch("A").courses({N("x")}).courses().courses({P("y")})}},
        {"a block without basis", "#newschema A #block S 6", {Sch("A").block("S", 6)}},
        {"every clause",
         "#newschema \"Full one\"\n"
         "  #priors p1 \"p 2\"\n"
         "  #block S 6 b1 \"b 2\"\n"
         "  #block S 6\n"
         "  #block T 9223372036854775807 b1\n"
         "  #courses x \"y z\" <pat> NULL6\n"
         "  #courses\n"
         "  #courses <>\n"
         "  #somewhere w1 \"w 2\"\n"
         "  #nowhere n1 <frag> \"n 2\"\n",
         {Sch("Full one")
              .priors({"p1", "p 2"})
              .block("S", 6, {"b1", "b 2"})
              .block("S", 6)
              .block("T", INT64_MAX, {"b1"})
              .courses({N("x"), N("y z"), P("pat"), N("NULL6")})
              .courses()
              .courses({P("")})
              .somewhere({"w1", "w 2"})
              .nowhere({N("n1"), P("frag"), N("n 2")})}},
        {"comments and directives between tokens",
         "-- heading\n#newschema {- inline -} A #priors #7 x #'other' y -- trailing\n#courses {--}z",
         {Sch("A").priors({"x", "y"}).courses({N("z")})}},
        {"non-ASCII names",
         "#newschema \u00dcn\u00efcode #priors \"\u65e5\u672c\" x\u4e2d #courses \u03a9mega <\u00e9>",
         {Sch("\u00dcn\u00efcode").priors({"\u65e5\u672c", "x\u4e2d"}).courses({N("\u03a9mega"), P("\u00e9")})}},
        {"two configurations in source order", "#newschema A #nowhere x\n#schema B #extends A #courses y",
         {Sch("A").nowhere({N("x")}), Sch("B").parent("A").courses({N("y")})}},
        {"keyword words without '#' are names", "#newschema courses #priors schema newschema",
         {Sch("courses").priors({"schema", "newschema"})}},
        {"duplicates stay", "#newschema A #priors x x #block S 1 #block S 1",
         {Sch("A").priors({"x", "x"}).block("S", 1).block("S", 1)}},
        {"a word on the next line continues the #nowhere list", "#newschema A #nowhere x\nword",
         {Sch("A").nowhere({N("x"), N("word")})}},
        {"a quoted name left open ends at the line end", "#newschema \"A B\n#priors \"x",
         {Sch("A B").priors({"x"})}},
        {"CR as white space", "#newschema A\r#priors x\r", {Sch("A").priors({"x"})}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        for (bool power : {false, true}) {
            // The ASSERT on this result ends the whole test at the first rejected sample. That is
            // needed because the optional is dereferenced right after it.
            const Parsed o = parse(power, s.text);
            ASSERT_TRUE(o.schemas) << o.error;
            EXPECT_EQ(describe(*o.schemas), describe(s.want));
        }
    }
}

// Scripts with set limits: read in the power-user dialect, a syntax error at
// the first #totalfrom in the ordinary one.
TEST(Parser, SetLimitSamples) {
    // A missing #atleast is recorded as a lower bound of 0, so #atleast 0 wants the same record as
    // no lower bound at all. A missing #atmost is different from #atmost 0, which is a real upper
    // bound and is written limit("T", 0, 0). The parser does not compare the two bounds: 30 and 12
    // are kept as they stand.
    const std::vector<Sample> samples = {
        {"limit alone", "#newschema A #totalfrom S", {Sch("A").limit("S")}},
        {"lower limit", "#newschema A #totalfrom S #atleast 12", {Sch("A").limit("S", 12)}},
        {"upper limit", "#newschema A #totalfrom S #atmost 30", {Sch("A").limit("S", 0, 30)}},
        {"both", "#newschema A #totalfrom S #atleast 12 #atmost 30", {Sch("A").limit("S", 12, 30)}},
        {"atleast 0 and atmost 0", "#newschema A #totalfrom S #atleast 0 #totalfrom T #atmost 0",
         {Sch("A").limit("S").limit("T", 0, 0)}},
        {"lower above upper is kept", "#newschema A #totalfrom S #atleast 30 #atmost 12",
         {Sch("A").limit("S", 30, 12)}},
        {"two limits on one set in order", "#newschema A #totalfrom S #atmost 30 #totalfrom S #atmost 20",
         {Sch("A").limit("S", 0, 30).limit("S", 0, 20)}},
        {"quoted set name", "#newschema A #totalfrom \"S 1\"", {Sch("A").limit("S 1")}},
        {"empty period then a limit", "#newschema A #courses #totalfrom S", {Sch("A").courses().limit("S")}},
        {"each configuration its own limits",
         "#newschema A #totalfrom S #atmost 1\n#newschema B #totalfrom T #atleast 2",
         {Sch("A").limit("S", 0, 1), Sch("B").limit("T", 2)}},
        {"a child with everything around its limit",
         "#schema B #extends A\n#courses X\n#totalfrom S #atmost 10\n#somewhere Y",
         {Sch("B").parent("A").courses({N("X")}).limit("S", 0, 10).somewhere({"Y"})}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        const Parsed p = parse(true, s.text);
        ASSERT_TRUE(p.schemas) << p.error;
        EXPECT_EQ(describe(*p.schemas), describe(s.want));
        // The same text must fail in the ordinary dialect. The place of the failure is not looked
        // at here; SyntaxErrorsOrdinaryDialect checks the lines.
        const Parsed o = parse(false, s.text);
        EXPECT_FALSE(o.schemas);
    }
}

// One rejected script with the place its error must name. The file is not the name handed to the
// parser, which is s.dds for every case, but the name expected in the message. It differs where a
// file directive in the text has replaced the name, as in the case that reports other.dds.
struct ErrorCase {
    const char* what;
    std::string text;
    std::int64_t line;
    std::string file = "s.dds";
};

// Uses EXPECT throughout, so one failing case does not hide those after it in the table.
void runErrors(bool power, const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's file is not passed on: a changed name has to come from a directive inside the
        // text.
        const Parsed o = parse(power, c.text);
        EXPECT_FALSE(o.schemas);
        EXPECT_EQ(o.error, parseErrorText(c.file, c.line));
    }
}

// Syntax errors of both dialects, with the exact line (and file) reported.
const std::vector<ErrorCase> kCommonErrors = {
    {"a bare word after a configuration", "#newschema A\nword", 2},
    {"#extends after a #newschema name", "#newschema A\n#extends B", 2},
    {"#schema name at the end of the text", "#schema A", 1},
    {"#schema name, then a line end and the end", "#schema A\n", 2},
    {"#schema name followed by #priors", "#schema A\n#priors x", 2},
    {"#extends followed by a pattern", "#schema A #extends <B>", 1},
    {"#extends at the end", "#schema A #extends\n\n", 3},
    {"#newschema twice", "#newschema #newschema", 1},
    {"#newschema at the end", "#newschema", 1},
    {"a pattern as a configuration name", "#newschema <A>", 1},
    {"an integer as a configuration name", "#newschema 5", 1},
    {"a name before any header", "A #newschema B", 1},
    {"#priors directly followed by a clause", "#newschema A #priors\n#block S 1", 2},
    {"#priors at the end", "#newschema A #priors", 1},
    {"a second #priors", "#newschema A #priors x\n\n#priors y", 3},
    {"a pattern among the priors", "#newschema A #priors <x>", 1},
    {"an integer among the priors", "#newschema A #priors x 5", 1},
    {"#block set name followed by a name", "#newschema A #block S\nx", 2},
    {"#block at the end", "#newschema A\n#block", 2},
    {"#block set name at the end", "#newschema A #block S", 1},
    {"a second integer in a block", "#newschema A #block S 1 b 2", 1},
    {"a pattern in a block", "#newschema A #block S 1 <b>", 1},
    {"#block after #courses", "#newschema A #courses x\n#block S 1", 2},
    {"#priors after #block", "#newschema A #block S 1 #priors x", 1},
    {"a minus sign before the block credit", "#newschema A #block S -5", 1},
    {"a block credit beyond 64 bits is a bad token", "#newschema A #block S\n18446744073709551616", 2},
    {"a block credit of 2^63 is a bad token", "#newschema A #block S 9223372036854775808", 1},
    {"an integer in #courses", "#newschema A #courses x 5", 1},
    {"#somewhere without a name", "#newschema A #somewhere\n#nowhere x", 2},
    {"#somewhere at the end", "#newschema A #somewhere", 1},
    {"a pattern after #somewhere", "#newschema A #somewhere <x>", 1},
    {"#nowhere without an item", "#newschema A #nowhere\n", 2},
    {"#nowhere then #somewhere", "#newschema A #nowhere x #somewhere y", 1},
    {"a second #somewhere", "#newschema A #somewhere x #somewhere y", 1},
    {"a second #nowhere", "#newschema A #nowhere x #nowhere y", 1},
    {"#courses after #somewhere", "#newschema A #somewhere x #courses y", 1},
    {"#priors after #nowhere", "#newschema A #nowhere x #priors y", 1},
    {"#atleast outside a limit", "#newschema A #atleast 1", 1},
    {"#atmost outside a limit", "#newschema A #courses x #atmost 1", 1},
    {"a '#' word that is no keyword", "#newschema A\n#bogus", 2},
    {"a capitalised keyword", "#Newschema A", 1},
    {"'#' last in the text", "#newschema A #", 1},
    {"a character that starts no token", "#newschema A;", 1},
    {"a fourth line ending with #block", "#newschema A\n#priors x\n#block S 1\n#block\n", 5},
    {"after a line directive", "#100 #newschema A\n\nbad", 102},
    {"a line directive at a line's start", "#newschema A\n#40\n#extends", 41},
    {"after a file directive", "#newschema A\n#'other.dds'\n#extends", 3, "other.dds"},
    {"an empty file name", "#''#newschema A #extends", 1, ""},
    {"an open file directive fails at the end of the text", "#newschema A\n#'never closed\n#priors x\n", 4},
    {"an open file directive in a clause", "#newschema A #priors x #'f", 1},
    {"an open block comment", "#newschema A {- \n\n", 3},
    {"a block comment that tries to nest", "#newschema A {- {- -} -}", 1},
    {"a rejected quoted name counts its line end", "#newschema A\n\"B\nc", 3},
    {"a rejected pattern counts its line end", "#newschema A #priors <x\n", 2},
    {"nothing behind the error is read", "#newschema A #extends\n{- never closed\n\n", 1},
    {"CRLF is not read here: CR is white space", "#newschema A\r\n#extends", 2},
};

TEST(Parser, SyntaxErrorsBothDialects) {
    runErrors(false, kCommonErrors);
    runErrors(true, kCommonErrors);
}

// In this dialect #totalfrom itself is the offending token, even when the rest of the limit is
// well formed. The reported line is therefore the keyword's own: behind #courses x y and two line
// feeds it is 3.
TEST(Parser, SyntaxErrorsOrdinaryDialect) {
    runErrors(false, {
                         {"#totalfrom after a name", "#newschema A\n#totalfrom S", 2},
                         {"#totalfrom after the periods", "#newschema A #courses x y\n\n#totalfrom S #atmost 3", 3},
                         {"#totalfrom in a second configuration", "#newschema A\n#newschema B #totalfrom S", 2},
                     });
}

// A limit is a set name, then at most one #atleast, then at most one #atmost, each followed by an
// integer. No #block or #courses may come after it, and no limit may come after #somewhere or
// #nowhere. When the integer is missing at the end of the text, the line is the one the text ends
// on: #atmost and two line feeds give 3.
TEST(Parser, SyntaxErrorsPowerDialect) {
    runErrors(true, {
                        {"#atmost before #atleast", "#newschema A #totalfrom S #atmost 5\n#atleast 2", 2},
                        {"a second #atleast", "#newschema A #totalfrom S #atleast 1 #atleast 2", 1},
                        {"a second #atmost", "#newschema A #totalfrom S #atmost 1 #atmost 2", 1},
                        {"a second name", "#newschema A #totalfrom S T", 1},
                        {"an integer after the set name", "#newschema A #totalfrom S 5", 1},
                        {"a keyword after #totalfrom", "#newschema A #totalfrom #courses", 1},
                        {"a pattern after #totalfrom", "#newschema A #totalfrom <S>", 1},
                        {"#atleast followed by a name", "#newschema A #totalfrom S #atleast x", 1},
                        {"#atmost followed by a keyword", "#newschema A #totalfrom S #atmost #somewhere x", 1},
                        {"#block after a limit", "#newschema A #totalfrom S #block T 1", 1},
                        {"#courses after a limit", "#newschema A #totalfrom S\n#courses", 2},
                        {"#totalfrom after #somewhere", "#newschema A #somewhere x #totalfrom S", 1},
                        {"#totalfrom after #nowhere", "#newschema A #nowhere x #totalfrom S", 1},
                        {"#totalfrom before #extends", "#schema B #totalfrom S", 1},
                        {"#totalfrom at the end", "#newschema A #totalfrom\n", 2},
                        {"#atleast at the end", "#newschema A #totalfrom S #atleast", 1},
                        {"#atmost at the end", "#newschema A #totalfrom S #atmost\n\n", 3},
                        {"a limit beyond 64 bits is a bad token", "#newschema A #totalfrom S #atmost 99999999999999999999", 1},
                    });
}

// What may follow each position of the grammar: every terminal is tried
// there, on a line of its own (line 2), followed by the end of the text two
// lines further on. A terminal that cannot follow is rejected on its own line (2);
// one that can follow is read, and the parse goes on past it.
TEST(Parser, WhatMayFollowEachPosition) {
    // One kind of token: the label used in the rows' lists and a text that produces it.
    struct Terminal {
        const char* name;
        const char* text;
    };
    // The rows refer to these labels by their text, so a label misspelt in a row would silently
    // count as not allowed. The labels badHash and badOther occur in no row and must be rejected
    // at every position. The empty text of eof lets the script stop right after the line feed.
    const std::vector<Terminal> terminals = {
        {"#newschema", "#newschema"}, {"#schema", "#schema"},   {"#extends", "#extends"},
        {"#priors", "#priors"},       {"#courses", "#courses"}, {"#block", "#block"},
        {"#totalfrom", "#totalfrom"}, {"#atmost", "#atmost"},   {"#atleast", "#atleast"},
        {"#somewhere", "#somewhere"}, {"#nowhere", "#nowhere"}, {"int", "7"},
        {"name", "n"},                {"qname", "\"q\""},       {"badHash", "#bogus"},
        {"badOther", ";"},            {"pattern", "<p>"},       {"eof", ""},
    };
    struct Row {
        const char* after;
        bool powerOnly;
        std::vector<std::string> allowed;  // names of the terminals above
    };
    // What may follow wherever the configuration could already be complete: another header or the
    // end of the text.
    const std::vector<std::string> clauseEnd = {"#newschema", "#schema", "eof"};
    // Works on its own copy of the list and adds the tokens that end a configuration, plus
    // #totalfrom in the power-user dialect. Positions where the clause order forbids a limit, such
    // as after #somewhere x, must not use it and spell out their list instead.
    auto with = [&](std::vector<std::string> v, bool power) {
        v.insert(v.end(), clauseEnd.begin(), clauseEnd.end());
        if (power) v.push_back("#totalfrom");
        return v;
    };
    // The rows are built anew for each dialect, because the lists made by with depend on power.
    for (bool power : {false, true}) {
        const std::vector<Row> rows = {
            {"", false, {"#newschema", "#schema", "eof"}},
            {"#newschema", false, {"name", "qname"}},
            {"#schema", false, {"name", "qname"}},
            {"#newschema A", false, with({"#priors", "#block", "#courses", "#somewhere", "#nowhere"}, power)},
            {"#schema B #extends A", false, with({"#priors", "#block", "#courses", "#somewhere", "#nowhere"}, power)},
            {"#schema B", false, {"#extends"}},
            {"#schema B #extends", false, {"name", "qname"}},
            {"#newschema A #priors", false, {"name", "qname"}},
            {"#newschema A #priors x", false,
             with({"name", "qname", "#block", "#courses", "#somewhere", "#nowhere"}, power)},
            {"#newschema A #block", false, {"name", "qname"}},
            {"#newschema A #block S", false, {"int"}},
            {"#newschema A #block S 1", false,
             with({"name", "qname", "#block", "#courses", "#somewhere", "#nowhere"}, power)},
            {"#newschema A #block S 1 b", false,
             with({"name", "qname", "#block", "#courses", "#somewhere", "#nowhere"}, power)},
            {"#newschema A #courses", false,
             with({"name", "qname", "pattern", "#courses", "#somewhere", "#nowhere"}, power)},
            {"#newschema A #courses <x>", false,
             with({"name", "qname", "pattern", "#courses", "#somewhere", "#nowhere"}, power)},
            {"#newschema A #totalfrom", true, {"name", "qname"}},
            {"#newschema A #totalfrom S", true,
             {"#atleast", "#atmost", "#totalfrom", "#somewhere", "#nowhere", "#newschema", "#schema", "eof"}},
            {"#newschema A #totalfrom S #atleast", true, {"int"}},
            {"#newschema A #totalfrom S #atleast 1", true,
             {"#atmost", "#totalfrom", "#somewhere", "#nowhere", "#newschema", "#schema", "eof"}},
            {"#newschema A #totalfrom S #atmost", true, {"int"}},
            {"#newschema A #totalfrom S #atleast 1 #atmost 2", true,
             {"#totalfrom", "#somewhere", "#nowhere", "#newschema", "#schema", "eof"}},
            {"#newschema A #somewhere", false, {"name", "qname"}},
            {"#newschema A #somewhere x", false, {"name", "qname", "#nowhere", "#newschema", "#schema", "eof"}},
            {"#newschema A #nowhere", false, {"name", "qname", "pattern"}},
            {"#newschema A #nowhere <x>", false, {"name", "qname", "pattern", "#newschema", "#schema", "eof"}},
        };
        for (const Row& r : rows) {
            if (r.powerOnly && !power) continue;
            for (const Terminal& t : terminals) {
                SCOPED_TRACE(std::string(power ? "power: " : "ordinary: ") + "after '" + r.after + "': " + t.name);
                // The elements are std::string, so the comparison with the label is by content and
                // not by pointer.
                const bool allowed =
                    std::find(r.allowed.begin(), r.allowed.end(), t.name) != r.allowed.end();
                // The end of the text stands on line 2 too.
                const std::string text = std::string(r.after) + "\n" + (*t.text ? t.text + std::string("\n\n") : "");
                const Parsed o = parse(power, text);
                const bool rejectedHere = !o.schemas && o.error == parseErrorText("s.dds", 2);
                // Checks both directions: a listed token that is rejected fails the test, and so
                // does an unlisted one that is accepted.
                EXPECT_EQ(!rejectedHere, allowed) << o.error;
            }
        }
    }
}

// A script without limit keywords behaves the same in both dialects.
TEST(Parser, DialectsAgreeWithoutLimits) {
    // The expected lines of the table are not used here. The dialects are compared with each
    // other, so the test still shows whether they drift apart when an entry's line is changed.
    for (const ErrorCase& c : kCommonErrors) {
        SCOPED_TRACE(c.what);
        const Parsed o = parse(false, c.text), p = parse(true, c.text);
        EXPECT_EQ(o.error, p.error);
    }
}

// The file name's shown form in the message.
TEST(Parser, ErrorMessageShowsTheFileName) {
    // The name given to the parser and the quoted form wanted in the message.
    struct C {
        std::string file;
        std::string shown;
    };
    // Names are shown in the manner of a Haskell string literal: quotes and backslashes are
    // escaped, a tab becomes \t, and a non-ASCII character becomes its decimal code. The letter é
    // is U+00E9, hence \233. As the digit 1 follows it, \& must stand between them, or the two
    // would read as \2331.
    for (const C& c : std::vector<C>{
             {"plan.dds", "\"plan.dds\""},
             {"C:\\study\\plan.dds", "\"C:\\\\study\\\\plan.dds\""},
             {"a\"b", "\"a\\\"b\""},
             {"\u00e91", "\"\\233\\&1\""},
             {"", "\"\""},
             {"tab\there", "\"tab\\there\""},
         }) {
        SCOPED_TRACE(c.file);
        const Parsed o = parse(false, "x", c.file);
        EXPECT_EQ(o.error, "fatal parse error: " + c.shown + "; line: 1\n");
        try {
            schemaParse("\n\nx", 1, c.file);
            ADD_FAILURE() << "no error";
        } catch (const SchemaParseError& e) {
            EXPECT_EQ(e.file, c.file);
            EXPECT_EQ(e.line, 3);
        }
    }
    // A file directive's name, line feed and all.
    EXPECT_EQ(parse(false, "#'dir\\x\ny.dds' ;").error, "fatal parse error: \"dir\\\\x\\ny.dds\"; line: 1\n");
    // The runners start at the line they are given.
    EXPECT_EQ(parse(false, "").error, "");
    // Counting starts at the given 10. The leading line feed makes it 11, and there the text ends
    // with the configuration name still missing.
    try {
        powerParse("\n#newschema", 10, "f");
        ADD_FAILURE() << "no error";
    } catch (const SchemaParseError& e) {
        EXPECT_EQ(e.line, 11);
    }
    // A negative line cannot come from a directive (no sign), but the form is fixed.
    EXPECT_EQ(parseErrorText("f", -3), "fatal parse error: \"f\"; line: -3\n");
}

}  // namespace
}  // namespace zor
