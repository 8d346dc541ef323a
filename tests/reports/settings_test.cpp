// The settings report: golden text for the delivered flags and for a run
// with advanced functions and every mode, and the lines that depend on what
// the user supplied.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "definition/definition.hpp"
#include "reports/settings.hpp"

namespace zor {
namespace {

// Compares the text written by printSettings with expected text, first as a whole and then by
// single lines. The predicate built here keeps its own copy of the option set and selects the mode
// lines. SettingsRun bundles the arguments of one call; a test changes the fields it needs, and
// report() prints their current values, so one object can be changed and printed again. What the
// user supplied and the values in hp and startYear are separate inputs, and the tests that supply
// a number set both so that they agree.
IsSet on(std::set<Options> s) {
    return [s](Options o) { return s.count(o) > 0; };
}

struct SettingsRun {
    explicit SettingsRun(IsSet s) : isSet(std::move(s)) {}
    IsSet isSet;
    // Held by value, so a test can change fields such as duration or minCPS without affecting
    // another run.
    HP hp = programHP();
    std::optional<std::string> userTerm;
    // Empty means that the user supplied nothing, which differs from 0: a supplied duration of 0
    // prints as "user-determined maximum program duration: 0 semesters/terms", while an empty one
    // with no preset prints as "no defined maximum program duration".
    std::optional<std::int64_t> userYear, userDuration, userMinCredit;
    std::int64_t startYear = 2026;
    std::string script = "trevanic.dds";
    std::string programName = "trevanic";

    std::string report() const {
        std::ostringstream out;
        // The set names come from the same isSet as the mode lines, so the list at the end always
        // matches the mode being reported.
        printSettings(isSet, out, hp, userTerm, userYear, userDuration, userMinCredit, startYear, script,
                      programName, outsetnams(isSet, programSymtab()));
        return out.str();
    }
};

TEST(Settings, DeliveredFlagsWithOnlyVerbose) {
    SettingsRun r{on({Options::Disabled, Options::Verbose, Options::Windows})};
    // Comparing the whole text also fixes the order of the lines, the tabs and the empty lines.
    // With no duration from user or definition, two places must say so: the option line refers to
    // credit instead, and the parameter line ends in "none specified".
    EXPECT_EQ(r.report(),
              "\n"
              "Options settings:\n"
              "\t-v ... verbose mode\n"
              "\tdefault -w ... windows mode\n"
              "\tpreset - \"s1\" - as study plan start term\n"
              "\tdefault current year - 2026 - as study plan start year\n"
              "\tno defined maximum program duration - instead depends on credit (total, per study term, "
              "granularity, etc.)\n"
              "\tpreset minimum credit per study term: #6\n"
              "\n"
              "Study plan parameters:\n"
              "\tmaximum program duration (study terms) (optional preset or user-determined with -d): none "
              "specified\n"
              "\tprogram total credit (fixed preset): #64\n"
              "\tmaximum credit per semester (fixed preset): #8\n"
              "\tminimum credit per semester (default preset but user-determinable with -m): #6\n"
              "\tcredit unit granularity (fixed preset): #2\n"
              "\tannual (calendar) study term sequence (fixed preset): [\"s1\",\"s2\"]\n"
              "\n"
              "Default study plan printfile name (preset, but user-variable on first print): trevanic.txt\n"
              "\n"
              "Visible (Public) sets: "
              "[\"Accredited\",\"Additional\",\"Affiliated\",\"Analytics\",\"Applications\",\"Automation\","
              "\"Options\",\"core\"]\n"
              "\n");
}

TEST(Settings, AdvancedFlagsWithEveryModeAndUserValues) {
    // Windows is left out on purpose: the report then shows "-c ... console mode" where the first
    // test has the default -w line.
    SettingsRun r{on({Options::Enabled, Options::PowerUser, Options::InfoOnly, Options::Verbose, Options::Debug,
              Options::Longests, Options::Unspec})};
    r.hp.semstart = "s2";
    r.hp.duration = 8;
    r.hp.minCPS = 4;
    r.userTerm = "s2";
    r.userYear = 2021;
    r.userDuration = 8;
    r.userMinCredit = 4;
    r.startYear = 2021;
    r.script = "plans.dds";
    // The extension is replaced, not kept: plan.exe gives plan.txt, while the plain name
    // "trevanic" in the first test simply gains .txt.
    r.programName = "plan.exe";
    // Power-user mode lists sets that the first test does not show, such as "Agile" and "Breadth".
    // The order is by character code, so "core" stays last, after the capitals.
    EXPECT_EQ(r.report(),
              "\n"
              "Options settings:\n"
              "\t-p ... power-user mode\n"
              "\t-i ... information-only mode\n"
              "\t-v ... verbose mode\n"
              "\t-g ... debug mode\n"
              "\t-c ... console mode\n"
              "\t-l ... longests mode\n"
              "\t-u ... unspecified mode\n"
              "\tuser-determined - \"s2\" - as study plan start term\n"
              "\tuser-determined - 2021 - as study plan start year\n"
              "\tuser-determined maximum program duration: 8 semesters/terms\n"
              "\tuser-determined minimum credit per study term: #4\n"
              "\n"
              "Study plan parameters:\n"
              "\tmaximum program duration (study terms) (optional preset or user-determined with -d): 8\n"
              "\tprogram total credit (fixed preset): #64\n"
              "\tmaximum credit per semester (fixed preset): #8\n"
              "\tminimum credit per semester (default preset but user-determinable with -m): #4\n"
              "\tcredit unit granularity (fixed preset): #2\n"
              "\tannual (calendar) study term sequence (fixed preset): [\"s1\",\"s2\"]\n"
              "\n"
              "Default study plan printfile name (preset, but user-variable on first print): plan.txt\n"
              "User-defined study plan schemata sourced from: plans.dds\n"
              "\n"
              "Visible (Public) sets (e.g. for use in Schemata): "
              "[\"Accredited\",\"Additional\",\"Affiliated\","
              "\"Agile\",\"Ai\",\"Algebra\",\"Algorithms\",\"Alignment\",\"All\",\"Analytics\",\"Applications\","
              "\"Automation\",\"Breadth\",\"Exchange\",\"Options\",\"core\"]\n"
              "\n");
}

// Finds the line of the report that begins with `prefix` (after the tab).
std::string lineOf(const std::string& report, const std::string& prefix) {
    // rfind with position 0 matches only at the start of a line. The tab belongs to the line, so
    // callers put it in the prefix, as in "\tpreset maximum". The first matching line wins.
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return line;
    // A visible marker, so that a failed comparison shows that the line was absent and not merely
    // empty.
    return "<none>";
}

TEST(Settings, LinesFollowWhatTheUserSupplied) {
    // Longests and unspecified act only with power-user mode.
    SettingsRun lu{on({Options::Enabled, Options::Longests, Options::Unspec, Options::Windows})};
    const std::string plain = lu.report();
    EXPECT_EQ(plain.find("longests"), std::string::npos);
    // The phrase "none specified" in the duration line does not disturb this search, because of
    // the space inside it.
    EXPECT_EQ(plain.find("unspecified"), std::string::npos);
    EXPECT_EQ(lineOf(plain, "User-defined"), "User-defined study plan schemata sourced from: trevanic.dds");

    // The definition's own start term given by the user is still the user's.
    SettingsRun t{on({Options::Disabled, Options::Windows})};
    t.userTerm = "s1";
    EXPECT_EQ(lineOf(t.report(), "\tuser-determined - \"s1\""), "\tuser-determined - \"s1\" - as study plan start term");

    // A preset duration shows no value on the option line, the value below.
    SettingsRun d{on({Options::Enabled, Options::Windows})};
    d.hp.duration = 12;
    EXPECT_EQ(lineOf(d.report(), "\tpreset maximum"), "\tpreset maximum program duration");
    // This finds the parameter line and not the option line: there, "preset" or "user-determined"
    // stands between the tab and "maximum".
    EXPECT_EQ(lineOf(d.report(), "\tmaximum program duration"),
              "\tmaximum program duration (study terms) (optional preset or user-determined with -d): 12");
    // A duration of 0 and a negative one are values like any other.
    d.userDuration = 0;
    // The object d is used again, so the preset 12 has to be overwritten along with the user's
    // value; otherwise the two would disagree.
    d.hp.duration = 0;
    EXPECT_EQ(lineOf(d.report(), "\tuser-determined maximum"), "\tuser-determined maximum program duration: 0 semesters/terms");
    d.userDuration = -2;
    d.hp.duration = -2;
    EXPECT_EQ(lineOf(d.report(), "\tmaximum program duration"),
              "\tmaximum program duration (study terms) (optional preset or user-determined with -d): -2");

    // Empty credit texts: bare numbers.
    SettingsRun c{on({Options::Disabled, Options::Windows})};
    c.hp.ctxpre = "";
    // A supplied 0 still counts as supplied and gives the user-determined wording, where an empty
    // optional gives the preset one.
    c.userMinCredit = 0;
    c.hp.minCPS = 0;
    EXPECT_EQ(lineOf(c.report(), "\tuser-determined minimum"), "\tuser-determined minimum credit per study term: 0");
    EXPECT_EQ(lineOf(c.report(), "\tprogram total"), "\tprogram total credit (fixed preset): 64");
}

TEST(Settings, NoVisibleSetsGiveTheEmptyList) {
    std::ostringstream out;
    // Called directly because SettingsRun takes its set names from the delivered definition, which
    // has visible sets. The four empty optionals are term, year, duration and minimum credit, in
    // that order.
    printSettings(on({Options::Disabled, Options::Windows}), out, programHP(), std::nullopt, std::nullopt,
                  std::nullopt, std::nullopt, 2019, "x.dds", "x", {});
    const std::string text = out.str();
    EXPECT_NE(text.find("\nVisible (Public) sets: []\n\n"), std::string::npos);
    // The list must be the last thing printed, followed by one empty line. A text shorter than
    // four characters would make substr throw, which also fails the test.
    EXPECT_EQ(text.substr(text.size() - 4), "[]\n\n");
}

}  // namespace
}  // namespace zor
