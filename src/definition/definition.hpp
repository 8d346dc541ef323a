// The compiled-in degree program: the Kelmora Bachelor of Computing.
//
// Its items share one numbering: the completion rules 0 and 1, the named sets
// 2 to 15, 143 and 149, and the catalogue entries 16 to 152 (less 143 and 149).
// The catalogue, the sets, the symbol table and the definition record are
// built on first use and never change afterwards; a fault in them (an unknown
// name in a row, a name clash) surfaces as a ZorError at that first use, so
// it reaches whatever handler the caller runs it under.
#pragma once

#include <string>
#include <vector>

#include "model/Zor_Lib.hpp"

namespace zor {

// ---- catalogue ----

// All 135 catalogue entries in ascending number (16..142, 144..148, 150..152).
const Courses& programCatalogue();
// The entry with the given number; any other number is an internal error.
const Course& zorCourse(int number);

// ---- named sets ----

// Membership test of the set with the given number (2..15, 143, 149).
const CoursePred& zorSet(int number);
// The set's name: the text of its block test and of its symbol-table entry.
const std::string& zorSetName(int number);
// Is the set listed in the visible sets (public) or only in power-user mode?
bool zorSetPublic(int number);
// One alternative of a set's test after its block test: a member course, or
// an included set (its number).
struct SetPart {
    CourseRef course = nullptr;
    int set = 0;
};
// The set's alternatives in the order its test tries them.
std::vector<SetPart> zorSetParts(int number);
// The numbers of all sixteen sets, ascending.
std::vector<int> zorSetNumbers();

// The credit of the entries of the list that the test accepts, every
// occurrence counted (saturating, like every credit sum).
Credit setCredit(const CoursePred& set, const Courses& courses);

// ---- completion rules ----

// The six exact credit demands on the first partition set and its groups.
bool zorRule_0(const Courses& courses);
// The demands on the second partition set and its three groups.
bool zorRule_1(const Courses& courses);
// The degree's completion rule: all degree credit 64, then rule 0, then rule 1.
bool zorRule_mainrule(const Courses& courses);
// The demands of the completion rule, in the order above (all, rule 0, rule
// 1): the one table the three rule functions are evaluated from.
const std::vector<CreditDemand>& programDemands();

// ---- built-in configurations, symbol table, definition record ----

const std::vector<Schema>& builtinSchemas();
// Every catalogue entry and every named set, inserted in the definition's order.
const Symtree& programSymtab();
// The definition record; its universe and priorities are computed when it is
// first asked for.
const HP& programHP();
// The courses plans are built from, and the priorities (looked up by name in
// the symbol table); both computed on first use.
const Courses& programUniverse();
const std::vector<SymbolRef>& programPriorities();

// The banner line "Trevanic for Kelmora <award> (<title> ZOVRAK7051)".
std::string bannerLine();
// What the program writes first: a line end, then the banner line (the
// caller adds the line end that follows it).
std::string bannerText();

}  // namespace zor
