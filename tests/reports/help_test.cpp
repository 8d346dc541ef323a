/*
 * Checks the help texts byte for byte against golden strings, and the moments at which they are
 * flushed. navhelp writes the navigation keys alone, while printHelp writes the option arguments
 * and then a summary of the keys, with an IsSet predicate deciding which option lines appear. The
 * predicates mostly come from flags, and FlushLog serves as the stream buffer where flushing
 * matters. The goldens are shared between tests, so a change of wording in a help text needs the
 * same change here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "support/console.hpp"
#include "reports/help.hpp"

namespace zor {
namespace {

// Spacing and spelling count, as the comparison is exact: the two spaces after "2 -" belong to the
// expected text. Unlike the summary below, this text ends with an empty line.
const std::string kNavHelpGolden =
    "\n"
    "Navigation commands:\n"
    "2 -  move down\n"
    "8 - move up\n"
    "6 - move right\n"
    "4 -  move left\n"
    "5 - redisplay the study plan to this point\n"
    "f - print the study plan to this point to the current named printfile\n"
    "k - exit completely from this invocation of the Trevanic\n"
    "q - refresh configuration (prior study, etc.)\n"
    "r - re-evalulate a suspended node\n"
    "x - expunge suspension\n"
    "/ - search right (for string in course/unit name)\n"
    "\\ - search left  (for string in course/unit name)\n"
    "9 - surge right (for next smallest credit plan for this semester/term)\n"
    "7 - surge left (for next largest credit plan for this semester/term)\n"
    "h - this message\n"
    "CTRL-C - to interrupt an apparently fruitless search\n"
    "\n";

// Kept apart from the navigation golden because the order of the keys differs, the search and
// surge lines are shorter, and 'c' is listed only here.
const std::string kSummaryGolden =
    "\n"
    "Navigation commands:\n"
    "2 -  move down\n"
    "4 -  move left\n"
    "5 - redisplay the study plan to this point\n"
    "6 - move right\n"
    "8 - move up\n"
    "c - count the number of study plans below\n"
    "f - print the study plan to this point to the current named printfile\n"
    "k - exit completely from this invocation of the Trevanic\n"
    "q - refresh configuration (prior study, etc.)\n"
    "r - re-evalulate a suspended node\n"
    "/ - search right\n"
    "\\ - search left\n"
    "9 - surge right\n"
    "7 - surge left\n"
    "x - expunge suspension\n"
    "h - this message\n"
    "CTRL-C - to interrupt an apparently fruitless search\n";

// Differs from the basic golden by the -g, -i and -p lines alone. Neighbouring literals join
// without a break, so an option split over two source lines is still one line of output.
const std::string kOptionsEnabledGolden =
    "\n"
    "Options arguments:\n"
    "\t-c console mode\n"
    "\t-dN override default for the maximum duration of study plans with N study terms\n"
    "\t-g debug mode (only because power mode enabled)\n"
    "\t-h display invocation options and navigation commands ie this information\n"
    "\t-i information-only mode ie includes -h and -v but elides study plan generation (only because power "
    "mode enabled)\n"
    "\t-l suppress shorter semesters in favour of the longest(s) mode\n"
    "\t-mN override default for the minimum credit required for each period of study with N credit units\n"
    "\t-p public visibility mode ie all named course sets publicly visible (only because power mode enabled)\n"
    "\t-tS override default academic year commencement as starting term for study plans with term named S\n"
    "\t-u only plan explicitly for core courses, leaving elective courses unspecified mode\n"
    "\t-v verbose mode ie display current option settings, study plan generation and reporting parameters "
    "and names of visible course/module sets\n"
    "\t-w pseudo-Windows mode ie clears screen before displaying each study plan navigation result "
    "(default)\n"
    "\t-yN specify starting year N for generated plan (else defaults to currrent year)\n";

const std::string kOptionsBasicGolden =
    "\n"
    "Options arguments:\n"
    "\t-c console mode\n"
    "\t-dN override default for the maximum duration of study plans with N study terms\n"
    "\t-h display invocation options and navigation commands ie this information\n"
    "\t-l suppress shorter semesters in favour of the longest(s) mode\n"
    "\t-mN override default for the minimum credit required for each period of study with N credit units\n"
    "\t-tS override default academic year commencement as starting term for study plans with term named S\n"
    "\t-u only plan explicitly for core courses, leaving elective courses unspecified mode\n"
    "\t-v verbose mode ie display current option settings, study plan generation and reporting parameters "
    "and names of visible course/module sets\n"
    "\t-w pseudo-Windows mode ie clears screen before displaying each study plan navigation result "
    "(default)\n"
    "\t-yN specify starting year N for generated plan (else defaults to currrent year)\n";

// A stream buffer that records what had been written at each flush.
class FlushLog : public std::stringbuf {
public:
    // Each entry is the whole text so far, not just what was added since the flush before.
    std::vector<std::string> snapshots;

protected:
    // Flushing the ostream ends up here. Returning 0 reports success; -1 would set badbit on the
    // stream and stop later output.
    int sync() override {
        snapshots.push_back(str());
        return 0;
    }
};

// The two values are captured by copy because the predicate outlives this call. Any option other
// than these two reads as off.
IsSet flags(bool enabled, bool disabled) {
    return [=](Options o) {
        if (o == Options::Enabled) return enabled;
        if (o == Options::Disabled) return disabled;
        return false;
    };
}

TEST(NavHelp, GoldenTextAndOneFlushAtTheEnd) {
    FlushLog log;
    std::ostream out(&log);
    navhelp(out);
    EXPECT_EQ(log.str(), kNavHelpGolden);
    ASSERT_EQ(log.snapshots.size(), 1u);
    EXPECT_EQ(log.snapshots[0], kNavHelpGolden);
    navhelp(out);  // a second 'h' writes it again, identically
    // The buffer is never emptied between the calls, so the text is expected twice over.
    EXPECT_EQ(log.str(), kNavHelpGolden + kNavHelpGolden);
}

TEST(NavHelp, ConsoleFormWritesToTheConsoleOnly) {
    support::Console console;
    navhelp();
    EXPECT_EQ(console.output(), kNavHelpGolden);
}

TEST(PrintHelp, GoldenTextForBothFlagSettings) {
    struct Case {
        bool enabled, disabled;
        // A reference is enough, since the goldens have static storage and outlive the table of
        // cases.
        const std::string& options;
    };
    const Case cases[] = {
        {false, true, kOptionsBasicGolden},   // the delivered flags
        {false, false, kOptionsBasicGolden},  // only Enabled counts
        {true, false, kOptionsEnabledGolden},
        {true, true, kOptionsEnabledGolden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + "/" + std::to_string(c.disabled));
        std::ostringstream out;
        printHelp(flags(c.enabled, c.disabled), out);
        // The options text ends with a newline and the summary begins with one, which leaves one
        // empty line between the two sections.
        EXPECT_EQ(out.str(), c.options + kSummaryGolden);
    }
}

TEST(PrintHelp, OtherOptionsChangeNothing) {
    std::ostringstream plain, all;
    printHelp(flags(true, false), plain);
    // Every option is on here, while the first call has Enabled alone, so equal texts show that no
    // other option adds or removes a line.
    printHelp([](Options) { return true; }, all);
    EXPECT_EQ(all.str(), plain.str());
}

// The summary's key lines reach the handle one by one ('2' to 'x'), then the
// 'h' and CTRL-C lines together with the final flush; nothing of the options
// section is flushed on its own.
TEST(PrintHelp, FlushesAfterEachSummaryKeyLineAndAtTheEnd) {
    FlushLog log;
    std::ostream out(&log);
    printHelp(flags(false, true), out);
    const std::string all = kOptionsBasicGolden + kSummaryGolden;
    // Fifteen key lines and the final flush make 16. This is an ASSERT because the indexing below
    // would run past the end of a shorter list.
    ASSERT_EQ(log.snapshots.size(), 16u);
    // Starts just past the summary's heading, so the first search finds the end of the "2 -  move
    // down" line. The first snapshot must therefore hold the options, the heading and that line.
    std::size_t at = kOptionsBasicGolden.size() + std::string("\nNavigation commands:\n").size();
    for (std::size_t i = 0; i < 15; ++i) {
        // One past the newline is both the length of the text up to that line and the start of the
        // next search.
        at = all.find('\n', at) + 1;
        EXPECT_EQ(log.snapshots[i], all.substr(0, at)) << "flush " << i;
    }
    EXPECT_EQ(log.snapshots[15], all);
}

}  // namespace
}  // namespace zor
