// Start-up: the top-level run with its one failure handler, the disclaimer,
// the mode notices, the five start values (from options or prompts), the
// start-up checks and the dispatch to the reports or the main loop.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/cmdline.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"
#include "model/symtab.hpp"
#include "reports/infoonly.hpp"

namespace zor {

// ---- the top-level run ----

// Runs the whole program under one handler (the definition's parts are built
// under it too) that takes every failure: it
// writes "\n\nError: " with the failure's text, then "enter newline to
// quit", waits for a line and returns. Returns the exit status: 0 after a
// normal end or a declined disclaimer, 1 after a reported failure (also when
// the final wait itself fails; then the reason goes to standard error).
// The three parts of the compiled-in definition, built when first asked for.
struct ProgramParts {
    std::function<const Symtree&()> symtab;
    std::function<const std::vector<Schema>&()> builtins;
    std::function<const HP&()> hp;
};
int execute(const ProgramParts& program, const std::vector<std::string>& args, bool advancedEnabled,
            bool advancedDisabled);

// The start-up sequence and the rest of the run; returns when the main loop
// or the information-only report has finished, or at once when the
// disclaimer is declined. Every failure passes to the caller.
void exec1(const Symtree& symtab, const std::vector<Schema>& builtins, const HP& hp,
           const std::vector<std::string>& args, bool advancedEnabled, bool advancedDisabled);

// The text the top-level handler shows for a failure, in three parts that
// already exist (no allocation): a fixed text before, the failure's own
// text (alive as long as the failure) and a fixed text after.
struct FailureParts {
    const char* before;
    const char* what;
    const char* after;
};
FailureParts failureParts(const std::exception_ptr& failure) noexcept;
// The same parts as one text.
std::string failureText(const std::exception_ptr& failure);

// A line end, then the MIT warranty paragraph on one line.
extern const char* const warrantyDisclaimer;
inline const std::string acceptYes = "y";

// ---- start values ----

struct StartValues {
    std::string script;                        // empty: the default script
    std::optional<std::string> term;           // absent: the definition's semstart
    std::optional<std::int64_t> year;          // absent: the current UTC year
    std::optional<std::int64_t> duration;      // absent: the definition's duration
    std::optional<std::int64_t> minCredit;     // absent: the definition's minCPS
};

std::string defaultScriptName(const std::string& stem);
std::string scriptFileName(const StartValues& sv, const std::string& defaultScript);
// The "#publicwith" entries that no built-in configuration bears, in order,
// repetitions kept.
std::vector<std::string> undefinedPublicWith(const HP& hp, const std::vector<Schema>& builtins);
std::string startTerm(const StartValues& sv, const HP& hp);
std::int64_t startYear(const StartValues& sv, std::int64_t currentYear);
// The definition with the settled duration, minimum credit and start term.
HP effectiveHP(const HP& hp, const StartValues& sv, const std::string& startTerm);

// ---- start-up prompts (standard output and standard input) ----

// Empty: the default. Under Disabled: empty at once, nothing written or read.
std::string askScript(const IsSet& isSet, const std::string& defaultScript);
std::optional<std::string> askTerm(const HP& hp);
std::optional<std::int64_t> askYear(std::int64_t currentYear);
// Under Disabled: absent at once.
std::optional<std::int64_t> askDuration(const HP& hp, const IsSet& isSet);
std::optional<std::int64_t> askMinCredit(const HP& hp, const IsSet& isSet);

// No argument at all: the five prompts. Otherwise each value from its option,
// a message line and its prompt only where the option's value is unusable.
StartValues settleStartValues(const HP& hp, const std::vector<std::string>& args, const CmdOptions& progOpts,
                              const std::string& defaultScript, std::int64_t currentYear);

// ---- start-up checks and dispatch ----

// Raises "undefined configuration(s) in #publicwith: [...]" unless empty.
void checkPublicWith(const std::vector<std::string>& undefinedNames);
// At most one warning line when the start lies outside the definition's
// validity.
void validityWarnings(const HP& hp, const std::string& startTerm, std::int64_t startYear);

// The run's fixed values that start-up hands from step to step.
struct StartContext {
    const Symtree& symtab;
    const std::vector<Schema>& builtins;
    const HP& hp;  // the definition as received
    const CmdOptions& progOpts;
    std::string programName;
    std::string stem;
    std::string defaultScript;
    std::int64_t currentYear = 0;
};

// The checks, the report file in information-only mode, then the dispatch.
void startChecks(const StartValues& sv, const StartContext& ctx);

// Help and settings where the options ask, then the information-only report
// or the main loop (closing the print file it returns). The report's handle
// is null outside information-only mode.
void reportOrSession(ReportHandle report, const StartContext& ctx, const StartValues& sv,
                     const HP& effective, const std::string& startTerm, std::int64_t startYear,
                     const std::string& scriptFileName);

}  // namespace zor
