// Look-ups in the symbol table by name, the name-fragment test of patterns,
// and the resolution of one configuration element to a course or a set.
#pragma once

#include <optional>
#include <string>

#include "model/course.hpp"
#include "model/schema.hpp"
#include "model/set.hpp"
#include "model/symtab.hpp"

namespace zor {

// By exact name (character for character) along one path of the table. A set
// comes back as a SetRef (name and test, without its public flag) or, from
// the "all" lookups, as the SS entry with its flag.

// The course or set of that name; else ZorError "can't find <name> in lkust".
SymbolRef lkust(const std::string& name, const Symtree& t);
// The course or set of that name, or nothing. Never raises.
std::optional<SymbolRef> lkustx(const std::string& name, const Symtree& t);
// The course of that name; an unknown name raises as lkust, a set raises
// ZorError "found Set when looking for Course in lkustc: <name>".
CourseRef lkustc(const std::string& name, const Symtree& t);
// The membership test of the set of that name; an unknown name raises as
// lkust, a course raises ZorError "found Course when looking for Set in lkustp: <name>".
CoursePred lkustp(const std::string& name, const Symtree& t);
// The table entry of that name, or nothing. Never raises.
std::optional<Symentry> lkustallM(const std::string& name, const Symtree& t);
// The table entry of that name; else ZorError "can't find <name> in lkustall".
Symentry lkustall(const std::string& name, const Symtree& t);
// The set entry (with its public flag) of that name; an unknown name raises
// as lkustall, a course raises ZorError "found Course when looking for Set in lkustss: <name>".
SS lkustss(const std::string& name, const Symtree& t);

// The name-fragment test of a pattern: true when the pattern is empty, or
// when text, from the first occurrence of the pattern's first character on,
// begins with the pattern (that one occurrence only). Never raises.
bool substring(const std::string& pattern, const std::string& text);
// One configuration element resolved: a pattern becomes a set named by the
// pattern whose test is substring over a course's name; "NULL" followed by a
// number becomes a new placeholder of that credit (NullC, never in the
// table), else ZorError "no credit value in NULL schema element"; any other
// name is lkust (and raises as it does). The first form keeps placeholders in
// the run-long store, the second in the given arena (one search's).
SymbolRef prelkust(const SchemaItem& element, const Symtree& t);
SymbolRef prelkust(const SchemaItem& element, const Symtree& t, CourseArena& placeholders);

}  // namespace zor
