// Checking every name that one configuration uses, as it is written (before
// any inheritance), against the symbol table. The result is text: the empty
// text when all is well, else one finding line per kind of fault, in a fixed
// order (prior study, blocks, prescribed courses, set limits, #somewhere,
// #nowhere). Nothing here raises or prints; the main loop treats a non-empty
// joined text as fatal.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/course.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"
#include "model/symtab.hpp"

namespace zor {

// ---- prescribed courses ----

// A configuration name resolved: a name beginning with "NULL" is a new
// placeholder course (kept for the whole run) when an integer follows, read by the
// shared integer reader, else nothing, the table not consulted; any other
// name is its entry.
std::optional<Symentry> prelkustallM(const std::string& name, const Symtree& t);
// The same, the placeholder kept in the given arena (per-pass callers).
std::optional<Symentry> prelkustallM(const std::string& name, const Symtree& t, CourseArena& placeholders);
// Does the prescribed item offend? Patterns never; names that resolve to
// nothing, or to a hidden set outside power-user mode.
bool crsundef(const Symtree& t, const IsSet& isSet, const SchemaItem& item);
// The offending items of all periods, period order then item order, repeats kept.
std::vector<SchemaItem> crsundefs(const Symtree& t, const IsSet& isSet,
                                  const std::vector<std::vector<SchemaItem>>& periods);

// ---- blocks ----

// Entries whose set name is no visible set (none, a course, or a hidden set
// outside power-user mode), in order.
std::vector<SchemaBlock> blknonsets(const Symtree& t, const IsSet& isSet, const std::vector<SchemaBlock>& blocks);
// (basis names that are not courses, basis courses outside the entry's set);
// both empty for an entry whose set is no visible set.
std::pair<std::vector<std::string>, std::vector<std::string>> blkbasis(const Symtree& t, const IsSet& isSet,
                                                                         const SchemaBlock& block);
// The two lists over all entries, in entry order.
std::pair<std::vector<std::string>, std::vector<std::string>> blkbases(const Symtree& t, const IsSet& isSet,
                                                                         const std::vector<SchemaBlock>& blocks);

// ---- the whole check ----

// The finding lines of one configuration (empty: it passes).
std::string checkschema(const Symtree& t, const IsSet& isSet, const Schema& schema);
// The findings of every configuration of the list, joined in list order.
std::string checkschemas(const Symtree& t, const IsSet& isSet, const std::vector<Schema>& schemas);

}  // namespace zor
