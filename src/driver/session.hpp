// The main loop: each pass re-reads the configuration script, merges and
// checks the configurations, runs the configuration dialog and one plan
// search; only the print-file state carries from pass to pass.
#pragma once

#include <string>
#include <vector>

#include "config/inherit.hpp"
#include "display/printfile.hpp"
#include "model/Zor_Lib.hpp"

namespace zor {

// The names the dialog offers: the definition's "#publicwith" list (all
// built-in names when it has none), then the scripted names in script order.
std::vector<std::string> offeredNames(const HP& hp, const std::vector<Schema>& builtins,
                                      const std::vector<Schema>& scripted);

// ---- the search inputs of a chosen configuration ----

// The block credit of a set: named after the set, its test looked up, the
// credit as configured, the basis courses looked up, and their incompatible
// courses joined without repeats. Kept in the pass's arena, so that nothing
// of a pass outlives it.
CourseRef blockCourse(CourseArena& arena, const Symtree& symtab, const std::string& setName, Credit credit,
                      const std::vector<std::string>& basis);
// A configured set limit; no maximum becomes the unlimited value.
SetLimit limitEntry(const Symtree& symtab, const SchemaLimit& limit);
Courses priorCourses(const Symtree& symtab, const std::vector<std::string>& names);
// publicHP with the configuration's limits folded into its set limits (the
// first-listed limit of a set wins; new sets follow, last-listed first).
HP limitedHP(const HP& publicHP, const Symtree& symtab, const std::vector<SchemaLimit>& limits);
// The same from a completed configuration's limits, whose bounds are read here.
HP limitedHP(const HP& publicHP, const Symtree& symtab, const std::vector<ResolvedLimit>& limits);

// The loop. Returns after 'k' or when input ends at a question of the
// dialog or the search (the print-file state current then); every other
// failure passes on.
PrintFileState sessionLoop(const Symtree& symtab, const IsSet& isSet, const HP& hp, const When& start,
                           PrintFileState printFile, const std::vector<Schema>& builtins,
                           const std::string& scriptFileName);

}  // namespace zor
