// The settings report: which modes are in force, the run's start values
// (each marked as the user's or preset) and the study-plan parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/set.hpp"

namespace zor {

// Writes the whole report to handle and flushes it once, at the end; leaves
// it open. isSet is the run's option predicate (bound once per run); hp is
// the definition in force (the start values put in); the four user values
// are present only when the user supplied them, by option or prompt.
void printSettings(const IsSet& isSet, std::ostream& handle, const HP& hp,
                   const std::optional<std::string>& userTerm, std::optional<std::int64_t> userYear,
                   std::optional<std::int64_t> userDuration, std::optional<std::int64_t> userMinCredit,
                   std::int64_t startYear, const std::string& scriptFileName, const std::string& programName,
                   const std::vector<SetRef>& visibleSets);

}  // namespace zor
