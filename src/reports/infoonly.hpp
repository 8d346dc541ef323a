// The information-only report (-i): the report file with its name prompt and
// header, and every section of it after the help text and the settings
// report, which start-up writes into it first. Each section is written to the
// file as it is made; nothing holds the report as a whole.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "display/printfile.hpp"
#include "model/course.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/set.hpp"
#include "model/symtab.hpp"

namespace zor {

// The open report file: the name it was created under (the errors name it)
// and its handle, which is null outside information-only mode.
using ReportHandle = CreatedFile;

// ---- the report file ----

// Unless InfoOnly is set: a null handle at once (no prompt, no file looked at).
// Otherwise offers `stem`.txt made unique at the prompt, reads one line (an
// empty one keeps the offer, anything else is taken as typed and made
// unique), creates the file exclusively and writes the four header lines;
// only the prompt goes to the console. Throws ZorError naming the file and
// the cause when no file can be created under the name; EndOfInput and
// UserInterrupt at the prompt pass on.
ReportHandle openReportFile(const IsSet& isSet, const std::string& stem);

// "[", the quoted forms of the texts separated by ",", "]".
std::string showTexts(const std::vector<std::string>& texts);

// ---- course relationship summary ----

// The lines of one course, each with its line end: a catalogue course's name,
// incompatibilities, one line per requisite alternative, follow-ons and
// never-combined courses; "block " and the name for a block; the name alone
// for the other alternatives. Never fails.
std::string fmtCourseSummary(const Course& c);

// "Course/Unit Relationship Summary" and a line end.
void summaryHeading(std::ostream& os);

// For each course entry of the table in ascending name order: the text of
// `fmt`, then the separator line of 16 '-'. Set entries give nothing.
void dumpcourses(std::ostream& os, const std::function<std::string(const Course&)>& fmt, const Symtree& t);

// ---- visible set listing ----

// The visible sets in ascending name order: the public ones, every one in
// power-user mode. Made once per run, for the settings report and the body.
std::vector<SetRef> visibleSets(const IsSet& isSet, const Symtree& symtab);

// The listing of one set: its header line, one tab-led line per course of
// `courses` (in that order) that the set accepts, and an empty line.
void outset(std::ostream& os, const Courses& courses, const SetRef& set);

// The "PUBLIC SET VALUES:" section: every visible set with its members within
// the universe, in name order. The universe is sorted only when some set is
// listed.
void visibleSetListing(std::ostream& os, const HP& hp, const std::vector<SetRef>& sets);

// ---- closure of priorities ----

// A priority course with the named requisites of one of its alternatives that
// are not priority courses (at least one of the two lists is not empty).
struct PrioIssue {
    CourseRef course = nullptr;
    std::vector<PCitem> pre;
    std::vector<PCitem> comp;
};

// Is the item a named course that is none of the priority courses?
bool unprioritised(const Courses& prioCourses, const PCitem& item);

// Every issue, by priority course in universe order, then by alternative.
std::vector<PrioIssue> prioClosureIssues(const HP& hp);

// The title line, then one warning line per issue or "No issues identified".
void prioClosureReport(std::ostream& os, const HP& hp);

// ---- the report body ----

// Everything after the help text and the settings report: the relationship
// summary, the named priority sets, the visible set listing, the symbol table
// in debug mode and the closure of priorities; then the file is closed and
// this reference to its handle let go. Throws platform::IoError naming the
// file when anything written to it, from its header on, did not reach it.
void reportBody(ReportHandle report, const HP& hp, const Symtree& symtab, const IsSet& isSet,
                const std::vector<SetRef>& visibleSets);

}  // namespace zor
