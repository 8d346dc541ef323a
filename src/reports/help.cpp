// The help texts, kept word for word as users know them (typos included).
#include "reports/help.hpp"

#include "platform/console.hpp"

namespace zor {

namespace {

// Entries are printed in array order and get their line end from navhelp. The heading's own
// leading newline makes the blank line above it, and the empty last entry makes the blank line
// below the text, so dropping that entry changes the output. The keys stand in a different order
// from kSummaryKeys, and the 'c' line is only there, so an edit to one table does not carry over
// to the other.
constexpr const char* kNavHelp[] = {
    "\nNavigation commands:",
    "2 -  move down",
    "8 - move up",
    "6 - move right",
    "4 -  move left",
    "5 - redisplay the study plan to this point",
    "f - print the study plan to this point to the current named printfile",
    "k - exit completely from this invocation of the Trevanic",
    "q - refresh configuration (prior study, etc.)",
    "r - re-evalulate a suspended node",
    "x - expunge suspension",
    "/ - search right (for string in course/unit name)",
    "\\ - search left  (for string in course/unit name)",
    "9 - surge right (for next smallest credit plan for this semester/term)",
    "7 - surge left (for next largest credit plan for this semester/term)",
    "h - this message",
    "CTRL-C - to interrupt an apparently fruitless search",
    "",
};

struct OptionLine {
    bool advancedOnly;  // shown only when advanced functions are enabled
    // Holds its own leading tab but no line end; printHelp adds that.
    const char* text;
};

// Printed from top to bottom, so the position here is the position on screen. Adjacent literals
// join into one string: an entry split over two source lines still prints as one line, and the
// space before the split must stay.
constexpr OptionLine kOptionLines[] = {
    {false, "\t-c console mode"},
    {false, "\t-dN override default for the maximum duration of study plans with N study terms"},
    {true, "\t-g debug mode (only because power mode enabled)"},
    {false, "\t-h display invocation options and navigation commands ie this information"},
    {true, "\t-i information-only mode ie includes -h and -v but elides study plan generation (only because "
           "power mode enabled)"},
    {false, "\t-l suppress shorter semesters in favour of the longest(s) mode"},
    {false, "\t-mN override default for the minimum credit required for each period of study with N credit "
            "units"},
    {true, "\t-p public visibility mode ie all named course sets publicly visible (only because power mode "
           "enabled)"},
    {false, "\t-tS override default academic year commencement as starting term for study plans with term "
            "named S"},
    {false, "\t-u only plan explicitly for core courses, leaving elective courses unspecified mode"},
    {false, "\t-v verbose mode ie display current option settings, study plan generation and reporting "
            "parameters and names of visible course/module sets"},
    {false, "\t-w pseudo-Windows mode ie clears screen before displaying each study plan navigation result "
            "(default)"},
    {false, "\t-yN specify starting year N for generated plan (else defaults to currrent year)"},
};

// The summary's key lines; each is flushed as soon as it is written, so a
// report file holds them even if the run stops half-way, except the 'h' line,
// which the CTRL-C line and the final flush follow at once.
constexpr const char* kSummaryKeys[] = {
    "2 -  move down",
    "4 -  move left",
    "5 - redisplay the study plan to this point",
    "6 - move right",
    "8 - move up",
    "c - count the number of study plans below",
    "f - print the study plan to this point to the current named printfile",
    "k - exit completely from this invocation of the Trevanic",
    "q - refresh configuration (prior study, etc.)",
    "r - re-evalulate a suspended node",
    "/ - search right",
    "\\ - search left",
    "9 - surge right",
    "7 - surge left",
    "x - expunge suspension",
};

}  // namespace

// The stream is flushed once, after the last entry, unlike the key lines of printHelp, which are
// flushed one by one.
void navhelp(std::ostream& out) {
    for (const char* line : kNavHelp) out << line << '\n';
    out.flush();
}

void navhelp() { navhelp(platform::out()); }

void printHelp(const IsSet& isSet, std::ostream& out) {
    out << "\nOptions arguments:" << '\n';
    // isSet is asked only for entries marked advancedOnly, since the test stops at the first true
    // operand. With Options::Enabled unset, ten of the thirteen lines come out and -g, -i and -p
    // are passed over.
    for (const OptionLine& l : kOptionLines)
        if (!l.advancedOnly || isSet(Options::Enabled)) out << l.text << '\n';
    out << "\nNavigation commands:" << '\n';
    for (const char* line : kSummaryKeys) {
        out << line << '\n';
        out.flush();
    }
    // These two lines stay outside kSummaryKeys because the loop flushes after each entry; moved
    // into the table, they would each bring a flush of their own. The one flush below covers both.
    out << "h - this message" << '\n';
    out << "CTRL-C - to interrupt an apparently fruitless search" << '\n';
    out.flush();
}

}  // namespace zor
