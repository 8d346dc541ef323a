// The textual form in which start-up, the main loop and the settings report
// write values: texts quoted, lists in brackets, tuples in parentheses,
// optional values as Nothing or Just.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/schema.hpp"
#include "model/when.hpp"

namespace zor {

// ["a","b"]: each text quoted (showText), separated by single commas.
std::string showTextList(const std::vector<std::string>& xs);
// A whole number in decimal.
std::string showInt(std::int64_t n);
// Nothing, or Just n; a negative n in parentheses: Just (-2).
std::string showOptInt(const std::optional<std::int64_t>& n);
// ("s2",2019)
std::string showWhen(const When& w);
// Left "name" or Right "fragment".
std::string showSchemaItem(const SchemaItem& item);
// A configuration as the tuple of its eight parts.
std::string showSchema(const Schema& s);
// [schema,schema,...]
std::string showSchemas(const std::vector<Schema>& ss);

}  // namespace zor
