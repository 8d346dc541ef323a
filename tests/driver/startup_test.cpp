// Start-up: the values derived from the start values, the prompts with their
// retries and defaults, the settling of the start values from the options,
// the start-up checks, and the top-level handler.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "config/Zor_SchemaParser.hpp"
#include "definition/definition.hpp"
#include "driver/startup.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "platform/system.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using testing::runWithInput;

// Checks what happens before a search starts: settling script, term, year, duration and minimum
// credit from options, prompts and defaults, then the warnings and the reporting of failures.
// Option tests are plain functions made here from a set, so a prompt can be asked in either mode
// without parsing arguments. Prompts read real console input, so they run in a child process
// through transcript, which returns their output followed by the result. Warnings read nothing and
// are captured in this process by CaptureOut. The top-level tests run execute in a child and also
// look at its exit status.
IsSet on(std::set<Options> s) {
    return [s](Options o) { return s.count(o) > 0; };
}
// Under these options the script, duration and credit prompts are skipped without writing or
// reading anything; kAdvanced turns them on.
const IsSet kBasic = on({Options::Disabled, Options::Windows});
const IsSet kAdvanced = on({Options::Enabled, Options::Windows});

// Captures what start-up writes to the console while it lives.
class CaptureOut {
public:
    CaptureOut() : old_(std::cout.rdbuf(text_.rdbuf())) {}
    // The old buffer must be back before text_ is destroyed, or std::cout would keep pointing at a
    // dead buffer.
    ~CaptureOut() { std::cout.rdbuf(old_); }
    // A copy would restore the buffer a second time, at the wrong moment.
    CaptureOut(const CaptureOut&) = delete;
    CaptureOut& operator=(const CaptureOut&) = delete;
    std::string text() const { return text_.str(); }

private:
    // Must stay declared before old_: members are initialised in this order, and the initialiser
    // of old_ already uses this stream's buffer.
    std::ostringstream text_;
    std::streambuf* old_;
};

std::string show(const std::optional<std::int64_t>& v) { return v ? std::to_string(*v) : "absent"; }
// The quotes keep a given but empty string, shown as '', apart from an absent one.
std::string show(const std::optional<std::string>& v) { return v ? "'" + *v + "'" : "absent"; }

// Runs a prompt in a child with the given input; the child writes "=> "
// and the result after the prompt's own output, or "=> EOF".
template <class F>
std::string transcript(F prompt, const std::string& input) {
    testing::ProgramRun r = runWithInput(
        [&] {
            // Turns the end of input into visible text, so a test can tell a prompt that gave up
            // from one that returned a value. Other exceptions are not caught here.
            try {
                std::string result = prompt();
                platform::out() << "=> " << result;
            } catch (const platform::EndOfInput&) {
                platform::out() << "=> EOF";
            }
            return 0;
        },
        input);
    return r.out;
}

const std::string kTermPrompt = "default start term: s1 - newline to accept, or new start term from [\"s1\",\"s2\"]: ";
// The year is the one the tests pass in as the current year, so the text does not depend on the
// clock.
const std::string kYearPrompt = "default start year: 2026 - newline to accept, or new start year: ";

TEST(StartValues, DerivedValues) {
    const HP& hp = programHP();
    // The program's name gives the script's name, with or without the .exe ending.
    EXPECT_EQ(defaultScriptName(platform::stripExe("plan.exe")), "plan.dds");
    EXPECT_EQ(defaultScriptName(platform::stripExe("plan")), "plan.dds");
    StartValues none;
    EXPECT_EQ(scriptFileName(none, "plan.dds"), "plan.dds");  // whether or not it exists
    EXPECT_EQ(startTerm(none, hp), "s1");
    EXPECT_EQ(startYear(none, 2031), 2031);
    // The zeros for duration and minimum credit are given values, not missing ones, and must
    // override the definition below.
    StartValues given{"mine.dds", "s2", 2019, 0, 0};
    EXPECT_EQ(scriptFileName(given, "plan.dds"), "mine.dds");
    EXPECT_EQ(startYear(given, 2031), 2019);

    // The result is a changed copy: duration, minimum credit and start term are replaced, and the
    // fields compared next keep the definition's values.
    HP e = effectiveHP(hp, given, startTerm(given, hp));
    EXPECT_EQ(e.duration, std::optional<std::int64_t>(0));
    EXPECT_EQ(e.minCPS, 0);
    EXPECT_EQ(e.semstart, "s2");
    EXPECT_EQ(e.syfrom, hp.syfrom);
    EXPECT_EQ(e.syuntil, hp.syuntil);
    EXPECT_EQ(e.semseq, hp.semseq);
    EXPECT_EQ(e.exclusives, hp.exclusives);
    EXPECT_EQ(e.totalC, hp.totalC);
    EXPECT_EQ(hp.semstart, "s1");  // the definition itself is untouched
    HP d = effectiveHP(hp, none, "s1");
    EXPECT_FALSE(d.duration);
    EXPECT_EQ(d.minCPS, hp.minCPS);
    HP withDuration = hp;
    // A start value of 4 wins over the definition's 9; without a start value the 9 stays.
    withDuration.duration = 9;
    EXPECT_EQ(effectiveHP(withDuration, StartValues{"", {}, {}, 4, {}}, "s1").duration, std::optional<std::int64_t>(4));
    EXPECT_EQ(effectiveHP(withDuration, none, "s1").duration, std::optional<std::int64_t>(9));
}

TEST(StartValues, UndefinedPublicWith) {
    // A copy, because the exclusives are changed below and the shared definition must stay as it
    // is.
    HP hp = programHP();
    const std::vector<Schema>& builtins = builtinSchemas();
    // Fatal on purpose: taking the front of an empty vector would be undefined.
    ASSERT_FALSE(builtins.empty());
    const std::string known = builtins.front().schname;
    EXPECT_TRUE(undefinedPublicWith(hp, builtins).empty());  // absent
    hp.exclusives = std::vector<std::string>{};
    EXPECT_TRUE(undefinedPublicWith(hp, builtins).empty());
    // Repeating a known name is no error.
    hp.exclusives = std::vector<std::string>{known, known};
    EXPECT_TRUE(undefinedPublicWith(hp, builtins).empty());
    std::string upper = known;
    // Flips the case of the first letter, whichever it is, to get a name that differs from a known
    // one in case only. This needs a name that starts with a letter; with any other character
    // nothing would change. The casts keep negative char values away from the character functions,
    // where they are undefined.
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])) == upper[0]
                                     ? std::tolower(static_cast<unsigned char>(upper[0]))
                                     : std::toupper(static_cast<unsigned char>(upper[0])));
    // Shows that names are compared exactly and that the result keeps order and repeats: both
    // "nope" entries come back, and neither a change of case nor a trailing blank is forgiven.
    hp.exclusives = std::vector<std::string>{"nope", known, "nope", upper, known + " "};
    EXPECT_EQ(undefinedPublicWith(hp, builtins), (std::vector<std::string>{"nope", "nope", upper, known + " "}));
    try {
        // The names are shown in list notation, so the quote inside the second one has to be
        // escaped.
        checkPublicWith({"a", "b\"c"});
        FAIL();
    } catch (const ZorError& e) {
        EXPECT_STREQ(e.what(), "undefined configuration(s) in #publicwith: [\"a\",\"b\\\"c\"]");
    }
    EXPECT_NO_THROW(checkPublicWith({}));
}

TEST(StartChecks, ValidityWarnings) {
    // These pieces make up the three possible messages: early alone, lateA with lateB for late
    // alone, and lateA with both when the two findings are merged into one sentence.
    const std::string early = "\n*** Warning - starting (term,year) precedes program's predefined \"valid from\" date of ";
    const std::string lateA = "\n*** Warning - program's predefined \"valid until\" date of ";
    const std::string lateB = " precedes starting (term,year)\n";
    const std::string both = " precedes program's predefined \"valid from\" date of ";
    HP hp = programHP();  // valid from s1 of 2019 to s2 of 2019
    // The text is copied out before the capture ends, so std::cout is back to normal for the next
    // check.
    auto warn = [](const HP& h, const std::string& t, std::int64_t y) {
        CaptureOut cap;
        validityWarnings(h, t, y);
        return cap.text();
    };
    // Both ends of the valid range belong to it: the first and the last valid term give no
    // warning.
    EXPECT_EQ(warn(hp, "s1", 2019), "");
    EXPECT_EQ(warn(hp, "s2", 2019), "");
    EXPECT_EQ(warn(hp, "s1", 2026), lateA + "(\"s2\",2019)" + lateB);
    EXPECT_EQ(warn(hp, "s2", 2018), early + "(\"s1\",2019)\n");
    // The year of syfrom with a term before syfrom's term.
    HP h2 = hp;
    // Within one year the position in the term sequence decides: s1 of 2019 is early here and s2
    // is not.
    h2.syfrom = When{"s2", 2019};
    h2.syuntil = std::nullopt;
    EXPECT_EQ(warn(h2, "s1", 2019), early + "(\"s2\",2019)\n");
    EXPECT_EQ(warn(h2, "s2", 2019), "");
    EXPECT_EQ(warn(h2, "s1", 2040), "");  // no syuntil: never late
    // syuntil before syfrom.
    HP h3 = hp;
    h3.syfrom = When{"s1", 2021};
    h3.syuntil = When{"s1", 2019};
    // With the range turned round, 2020 lies after its end and before its start, so one merged
    // message covers both. 2019 equals the end and is only early; 2021 equals the start and is
    // only late.
    EXPECT_EQ(warn(h3, "s1", 2020), lateA + "(\"s1\",2019)" + both + "(\"s1\",2021)\n");
    EXPECT_EQ(warn(h3, "s1", 2019), early + "(\"s1\",2021)\n");
    EXPECT_EQ(warn(h3, "s1", 2021), lateA + "(\"s1\",2019)" + lateB);
    // A start term outside the term sequence counts as early and as late.
    EXPECT_EQ(warn(hp, "s9", 2019), lateA + "(\"s2\",2019)" + both + "(\"s1\",2019)\n");
    HP none = hp;
    // With neither date set there is nothing to compare, so even an unknown term in year 1 gives
    // no warning.
    none.syfrom.reset();
    none.syuntil.reset();
    EXPECT_EQ(warn(none, "s9", 1), "");
}

TEST(StartPrompts, StartTermRetriesUntilAKnownName) {
    const HP& hp = programHP();
    auto term = [&] { return show(askTerm(hp)); };
    const std::string msg = "user's start term not recognised\n";
    // Neither case nor a leading blank is forgiven, so the first two answers each bring the
    // message and the prompt again.
    EXPECT_EQ(transcript(term, "S1\n s1\ns2\n"), kTermPrompt + msg + kTermPrompt + msg + kTermPrompt + "=> 's2'");
    EXPECT_EQ(transcript(term, "\n"), kTermPrompt + "=> absent");
    // A carriage return before the newline is dropped, so input with Windows line ends is
    // accepted.
    EXPECT_EQ(transcript(term, "s1\r\n"), kTermPrompt + "=> 's1'");
    EXPECT_EQ(transcript(term, "x\n"), kTermPrompt + msg + kTermPrompt + "=> EOF");
    HP empty = hp;
    // With no terms the default is still shown and a plain newline still works, but even the name
    // shown as the default is refused.
    empty.semseq = {};
    EXPECT_EQ(transcript([&] { return show(askTerm(empty)); }, "s1\n\n"),
              "default start term: s1 - newline to accept, or new start term from []: " + msg +
                  "default start term: s1 - newline to accept, or new start term from []: => absent");
}

TEST(StartPrompts, NumbersByTheIntegerRule) {
    struct Case {
        std::string answer;
        std::string result;  // "none": message, asked again
    };
    // The line must begin with a whole integer token, and what follows it is ignored: "12abc" and
    // "12." give 12. "12.5" and "12e2" are single tokens that are not integers, so they are
    // refused, while "12e" has no exponent digits and gives 12. A minus may stand inside
    // parentheses but not before them. The last two show the 64-bit range: one above the largest
    // value is refused, the smallest is accepted.
    const std::vector<Case> cases = {
        {"  12", "12"}, {"12 abc", "12"}, {"12abc", "12"}, {"(12)", "12"}, {"( - 12 )", "-12"},
        {"-12", "-12"}, {"0x1A", "26"},   {"0o17", "15"},  {"0x", "0"},    {"12.", "12"},
        {"12e", "12"},  {"0", "0"},       {"+12", "none"}, {"12.5", "none"}, {"12e2", "none"},
        {"-(12)", "none"}, {"--12", "none"}, {"(12", "none"}, {"abc", "none"}, {"   ", "none"},
        {"9223372036854775808", "none"}, {"-9223372036854775808", "-9223372036854775808"},
    };
    const std::string msg = "syntax error in user's start year\n";
    for (const Case& c : cases) {
        // The added empty line serves a refused answer: the second prompt reads it and takes the
        // default, so the run ends as "absent". After an accepted answer it stays unread.
        std::string got = transcript([] { return show(askYear(2026)); }, c.answer + "\n\n");
        if (c.result == "none")
            EXPECT_EQ(got, kYearPrompt + msg + kYearPrompt + "=> absent") << c.answer;
        else
            EXPECT_EQ(got, kYearPrompt + "=> " + c.result) << c.answer;
    }
}

TEST(StartPrompts, DurationAndMinimumCreditShowTheirDefaults) {
    HP hp = programHP();
    const std::string durNothing = "default max duration (terms): Nothing - newline to accept, or new duration: ";
    EXPECT_EQ(transcript([&] { return show(askDuration(hp, kAdvanced)); }, "x\n8\n"),
              durNothing + "syntax error in user's max duration\n" + durNothing + "=> 8");
    // A set duration is shown with "Just", an unset one with "Nothing"; a plain newline leaves the
    // start value absent in either case and does not copy the default into it.
    hp.duration = 8;
    EXPECT_EQ(transcript([&] { return show(askDuration(hp, kAdvanced)); }, "\n"),
              "default max duration (terms): Just 8 - newline to accept, or new duration: => absent");
    // A negative default is shown in parentheses.
    hp.duration = -2;
    EXPECT_EQ(transcript([&] { return show(askDuration(hp, kAdvanced)); }, "\n"),
              "default max duration (terms): Just (-2) - newline to accept, or new duration: => absent");
    const std::string minPrompt = "default minimum credit per term/semester: 6 - newline to accept, else enter new min. credit: ";
    // The prompt checks only that the answer is an integer, so -4 is accepted as a minimum credit.
    EXPECT_EQ(transcript([&] { return show(askMinCredit(programHP(), kAdvanced)); }, "?\n-4\n"),
              minPrompt + "syntax error in user's minimum credit\n" + minPrompt + "=> -4");
    // Left out under Disabled: nothing written, nothing read.
    EXPECT_EQ(transcript([&] { return show(askDuration(hp, kBasic)) + show(askMinCredit(hp, kBasic)); }, ""),
              "=> absentabsent");
}

TEST(StartPrompts, ScriptFile) {
    const support::TempDir tmp("trevanic_script");
    const std::string dir = tmp.dir();
    const std::string file = dir + "/mine.dds";
    // The unnamed stream is closed at the end of this statement, so the file exists before any
    // prompt looks for it.
    std::ofstream(file) << "\n";
    const std::string prompt = "default config. script: plan.dds - newline to accept, or new config. filename: ";
    const std::string msg = "user's config. script file not found\n";
    // Built by appending: "'" + ... trips a false -Wrestrict in Release builds.
    auto ask = [](const IsSet& s) {
        // The inner function takes its own copy of the option test, because it is run after the
        // outer call has returned.
        return [s] {
            std::string quoted = "'";
            quoted += askScript(s, "plan.dds");
            quoted += "'";
            return quoted;
        };
    };
    // A directory is refused just like a missing file; only the third answer names a regular file.
    EXPECT_EQ(transcript(ask(kAdvanced), dir + "\n" + dir + "/none\n" + file + "\n"),
              prompt + msg + prompt + msg + prompt + "=> '" + file + "'");
    EXPECT_EQ(transcript(ask(kAdvanced), "\n"), prompt + "=> ''");  // the default need not exist
    EXPECT_EQ(transcript(ask(kBasic), ""), "=> ''");
    // The file has to go first, since rmdir removes only an empty directory.
    std::remove(file.c_str());
    ::rmdir(dir.c_str());
}

// settleStartValues in a child, its start values shown after its output.
std::string settle(std::vector<std::string> args, bool enabled, const std::string& input) {
    return transcript(
        [&] {
            CmdOptions o = getopts(args, enabled, !enabled);
            // The script name and the year are fixed here, which keeps the prompts' defaults the
            // same in all the expected texts.
            StartValues sv = settleStartValues(programHP(), args, o, "plan.dds", 2026);
            return "'" + sv.script + "' " + show(sv.term) + " " + show(sv.year) + " " + show(sv.duration) + " " +
                   show(sv.minCredit);
        },
        input);
}

TEST(StartPrompts, SettlingFromTheOptions) {
    // No argument, basic mode: the term and year prompts only.
    EXPECT_EQ(settle({}, false, "s2\n2020\n"), kTermPrompt + kYearPrompt + "=> '' 's2' 2020 absent absent");
    // Only "--", or only an empty argument: no prompt at all.
    EXPECT_EQ(settle({"--"}, false, ""), "=> '' absent absent absent absent");
    // An argument list that is not empty suppresses the opening prompts, even if its one argument
    // is the empty string.
    EXPECT_EQ(settle({""}, false, ""), "=> '' absent absent absent absent");
    // -y and 2020 as two arguments: the script check first, then the year.
    EXPECT_EQ(settle({"-y", "2020"}, false, "\n"),
              "config. script file arg not found\nsyntax error in -y argument\n" + kYearPrompt +
                  "=> '' absent absent absent absent");
    // A value attached to its option follows the same integer rule as a typed one, so 2020abc is
    // read as 2020 and nothing is asked.
    EXPECT_EQ(settle({"-y2020abc", "-ts2"}, false, ""), "=> '' 's2' 2020 absent absent");
    EXPECT_EQ(settle({"-t"}, false, "\n"), "syntax error in -t argument\n" + kTermPrompt + "=> '' absent absent absent absent");
    // An unknown term name has its own message, different from the syntax error for a missing one,
    // but both lead to the same prompt.
    EXPECT_EQ(settle({"-tS2"}, false, "s2\n"),
              "user's -t<start term> not recognised\n" + kTermPrompt + "=> '' 's2' absent absent absent");
    // Several unusable values: in the order script, term, year, duration, credit.
    const std::string script = "default config. script: plan.dds - newline to accept, or new config. filename: ";
    const std::string dur = "default max duration (terms): Nothing - newline to accept, or new duration: ";
    const std::string min = "default minimum credit per term/semester: 6 - newline to accept, else enter new min. credit: ";
    // Each unusable option brings its message and then its prompt, and the input answers them in
    // turn. The empty first line takes the default script, which leaves the script value empty.
    // 3.5 and +3 fail the integer rule.
    EXPECT_EQ(settle({"nofile", "-t", "-y", "-d3.5", "-m+3"}, true, "\ns1\n2021\n7\n5\n"),
              "config. script file arg not found\n" + script + "syntax error in -t argument\n" + kTermPrompt +
                  "syntax error in -y argument\n" + kYearPrompt + "syntax error in -d argument\n" + dur +
                  "syntax error in -m argument\n" + min + "=> '' 's1' 2021 7 5");
    // Hexadecimal and parenthesised values count as integers here too: 0x10 gives 16.
    EXPECT_EQ(settle({"-d0x10", "-m(4)"}, true, ""), "=> '' absent absent 16 4");
    // End of input at a fallback prompt is not handled there.
    EXPECT_EQ(settle({"-y"}, false, ""), "syntax error in -y argument\n" + kYearPrompt + "=> EOF");
}

TEST(TopLevel, FailureTexts) {
    // Taking the failure by value with its own type matters: make_exception_ptr stores the static
    // type, and the text depends on it.
    auto text = [](auto failure) { return failureText(std::make_exception_ptr(failure)); };
    EXPECT_EQ(text(platform::EndOfInput{}), "<stdin>: hGetLine: end of file");
    EXPECT_EQ(text(platform::UserInterrupt{}), "user interrupt");
    EXPECT_EQ(text(ZorError("can't find x in lkust")), "can't find x in lkust");
    // The parse error's text ends with a newline inside the closing parenthesis, and the file name
    // is shown in quotes.
    EXPECT_EQ(text(SchemaParseError("a.dds", 3)), "user error (fatal parse error: \"a.dds\"; line: 3\n)");
    EXPECT_EQ(text(platform::IoError("could not write study plan report file: p.txt (File too large)")),
              "could not write study plan report file: p.txt (File too large)");
}

TEST(TopLevel, TheDefinitionIsBuiltUnderTheHandler) {
    // A fault in building the definition reaches the top-level report, which
    // waits for a line and then ends the run with a failure status.
    testing::ProgramRun r = runWithInput(
        [] {
            // The parts are passed as functions, so the throw happens inside execute, where the
            // handler is in force. Ready-made references would have to be built before the call,
            // outside it.
            ProgramParts broken{[]() -> const Symtree& { throw ZorError("can't find zorCourse_999 in lkust"); },
                                []() -> const std::vector<Schema>& { return builtinSchemas(); },
                                []() -> const HP& { return programHP(); }};
            return execute(broken, {}, false, true);
        },
        "\n");
    // The disclaimer does not appear, so the definition is built before the question is asked. The
    // single newline of input answers the final prompt.
    EXPECT_EQ(r.out, "\n\nError: can't find zorCourse_999 in lkust\nenter newline to quit\n");
    EXPECT_EQ(r.exitCode, 1);
}

TEST(TopLevel, DisclaimerAcceptsOnlyTheLineY) {
    const std::string question = "Signify acceptance in order to proceed ('y' for yes, anything else for no): ";
    // Only the exact line "y" accepts; case, longer words and blanks on either side all count as a
    // refusal, and so does an empty line.
    for (const std::string answer : {"Y", "yes", " y", "y ", "", "n"}) {
        testing::ProgramRun r = runWithInput(
            [] {
                ProgramParts p{[]() -> const Symtree& { return programSymtab(); },
                               []() -> const std::vector<Schema>& { return builtinSchemas(); },
                               []() -> const HP& { return programHP(); }};
                // Nothing about this argument appears in the output, so a refusal ends the run
                // before the arguments are looked at.
                return execute(p, {"-x"}, false, true);  // a bad argument is never examined
            },
            answer + "\n");
        EXPECT_EQ(r.out, std::string(warrantyDisclaimer) + "\n" + question) << answer;
        // Declining is a normal end of the run, unlike the failure above, which gives status 1.
        EXPECT_EQ(r.exitCode, 0) << answer;
    }
    // The loop compares the output with this same constant and would not notice a change to its
    // wording; the fixed length catches an edit that alters its size.
    EXPECT_EQ(std::string(warrantyDisclaimer).size(), 461u);
}

}  // namespace
}  // namespace zor
