/*
 * Settles the values one run starts with, checks them against the definition, and hands them to
 * the information-only report or the session loop. Control goes from execute through exec1,
 * settleStartValues and startChecks to reportOrSession, each step passing its results on as
 * arguments. A start value left absent means the default, which is filled in only after the
 * prompts and options are done. Failures travel as exceptions up to execute, which words them,
 * waits for a line and turns them into exit status 1.
 */
#include "driver/startup.hpp"

#include <iostream>

#include "config/Zor_SchemaParser.hpp"
#include "driver/session.hpp"
#include "model/intread.hpp"
#include "model/notation.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "platform/system.hpp"
#include "reports/help.hpp"
#include "reports/infoonly.hpp"
#include "reports/settings.hpp"
#include "rules/rules.hpp"

namespace zor {

const char* const warrantyDisclaimer =
    "\nTHE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT "
    "LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO "
    "EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN "
    "AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE "
    "OR OTHER DEALINGS IN THE SOFTWARE.";

// ---- start values ----

std::string defaultScriptName(const std::string& stem) { return stem + ".dds"; }

// An empty name stands for the default throughout settling and is replaced only here. The default
// file itself is not tested for existence in this step.
std::string scriptFileName(const StartValues& sv, const std::string& defaultScript) {
    return sv.script.empty() ? defaultScript : sv.script;
}

std::vector<std::string> undefinedPublicWith(const HP& hp, const std::vector<Schema>& builtins) {
    std::vector<std::string> out;
    // With no exclusives list there is nothing to check, and the empty result lets checkPublicWith
    // pass.
    if (!hp.exclusives) return out;
    for (const std::string& name : *hp.exclusives) {
        bool known = false;
        for (const Schema& s : builtins) known = known || schname(s) == name;
        if (!known) out.push_back(name);
    }
    return out;
}

std::string startTerm(const StartValues& sv, const HP& hp) { return sv.term.value_or(hp.semstart); }

std::int64_t startYear(const StartValues& sv, std::int64_t currentYear) { return sv.year.value_or(currentYear); }

// Works on a copy, so the received definition stays as it was. Duration is overwritten only when
// settled, because assigning an absent value would wipe the definition's own: a definition with 8
// and no user value keeps 8, with a user value of 6 it becomes 6.
HP effectiveHP(const HP& hp, const StartValues& sv, const std::string& startTerm) {
    HP e = hp;
    if (sv.duration) e.duration = sv.duration;
    if (sv.minCredit) e.minCPS = *sv.minCredit;
    e.semstart = startTerm;
    return e;
}

// ---- prompts ----

namespace {

std::ostream& out() { return platform::out(); }

// The number prompts' one exchange: text and default, a line, an empty line
// for the default, a number, or the message and the same prompt again.
std::optional<std::int64_t> askNumber(const std::string& prompt, const std::string& message) {
    for (;;) {
        out() << prompt;
        const std::string answer = platform::readLine();
        // The empty line is tested before parsing; otherwise accepting the default with a plain
        // newline would count as a syntax error.
        if (answer.empty()) return std::nullopt;
        if (auto n = readAnswerInt(answer)) return n;
        out() << message << '\n';
    }
}

}  // namespace

// Disabled and a plain newline both give an empty result, so callers cannot tell them apart;
// scriptFileName maps either to the default.
std::string askScript(const IsSet& isSet, const std::string& defaultScript) {
    if (isSet(Options::Disabled)) return {};
    for (;;) {
        out() << "default config. script: " << defaultScript << " - newline to accept, or new config. filename: ";
        std::string answer = platform::readLine();
        // Only a typed name must exist as a file. A newline is accepted without looking for the
        // default script.
        if (answer.empty() || platform::isExistingFile(answer)) return answer;
        out() << "user's config. script file not found\n";
    }
}

std::optional<std::string> askTerm(const HP& hp) {
    for (;;) {
        out() << "default start term: " << hp.semstart << " - newline to accept, or new start term from "
              << showTextList(hp.semseq) << ": ";
        std::string answer = platform::readLine();
        if (answer.empty()) return std::nullopt;
        // The answer must equal an entry of semseq exactly; anything else brings the message and
        // the same prompt again.
        for (const std::string& t : hp.semseq)
            if (t == answer) return answer;
        out() << "user's start term not recognised\n";
    }
}

std::optional<std::int64_t> askYear(std::int64_t currentYear) {
    return askNumber("default start year: " + showInt(currentYear) + " - newline to accept, or new start year: ",
                     "syntax error in user's start year");
}

// settleStartValues also comes here after an unreadable -d. Under Disabled that run shows the
// error message but no question, and goes on with the definition's duration.
std::optional<std::int64_t> askDuration(const HP& hp, const IsSet& isSet) {
    if (isSet(Options::Disabled)) return std::nullopt;
    return askNumber("default max duration (terms): " + showOptInt(hp.duration) +
                         " - newline to accept, or new duration: ",
                     "syntax error in user's max duration");
}

std::optional<std::int64_t> askMinCredit(const HP& hp, const IsSet& isSet) {
    if (isSet(Options::Disabled)) return std::nullopt;
    return askNumber("default minimum credit per term/semester: " + showInt(hp.minCPS) +
                         " - newline to accept, else enter new min. credit: ",
                     "syntax error in user's minimum credit");
}

StartValues settleStartValues(const HP& hp, const std::vector<std::string>& args, const CmdOptions& progOpts,
                              const std::string& defaultScript, std::int64_t currentYear) {
    const IsSet& isSet = progOpts.isSet;
    StartValues sv;
    // The test is for arguments of any kind, not for each missing option. A run given only a year
    // is therefore not asked for its term, script, duration or minimum credit; those stay absent
    // and take their defaults.
    if (args.empty()) {
        sv.script = askScript(isSet, defaultScript);
        sv.term = askTerm(hp);
        sv.year = askYear(currentYear);
        sv.duration = askDuration(hp, isSet);
        sv.minCredit = askMinCredit(hp, isSet);
        return sv;
    }
    const std::string& script = progOpts.scriptArg();
    // An empty script argument means the default and passes without a file test; a named file that
    // does not exist leads to the prompt instead of ending the run.
    if (script.empty() || platform::isExistingFile(script)) {
        sv.script = script;
    } else {
        out() << "config. script file arg not found\n";
        sv.script = askScript(isSet, defaultScript);
    }
    if (const auto& term = progOpts.termArg()) {
        bool known = false;
        for (const std::string& t : hp.semseq) known = known || t == *term;
        // An empty term is handled before the unknown one, so that it is reported as a syntax
        // error and not as an unrecognised term. Without the option, sv.term stays absent and
        // startTerm later supplies semstart.
        if (term->empty()) {
            out() << "syntax error in -t argument\n";
            sv.term = askTerm(hp);
        } else if (!known) {
            out() << "user's -t<start term> not recognised\n";
            sv.term = askTerm(hp);
        } else {
            sv.term = *term;
        }
    }
    // The argument has two levels of absence. Outer absent: the option was not given, and the
    // default applies silently. Outer present but inner absent: it was given but unreadable, so
    // the message is written and the prompt runs. Both present: the number is taken, for example
    // 2025 for the year. The prompt is passed as a callable so that it asks only in the second
    // case.
    auto number = [](const NumberArg& arg, const char* message, auto ask) -> std::optional<std::int64_t> {
        if (!arg) return std::nullopt;
        if (*arg) return **arg;
        out() << message << '\n';
        return ask();
    };
    sv.year = number(progOpts.yearArg(), "syntax error in -y argument", [&] { return askYear(currentYear); });
    sv.duration =
        number(progOpts.durationArg(), "syntax error in -d argument", [&] { return askDuration(hp, isSet); });
    sv.minCredit =
        number(progOpts.minCreditArg(), "syntax error in -m argument", [&] { return askMinCredit(hp, isSet); });
    return sv;
}

// ---- checks and dispatch ----

void checkPublicWith(const std::vector<std::string>& undefinedNames) {
    if (!undefinedNames.empty())
        throw ZorError("undefined configuration(s) in #publicwith: " + showTextList(undefinedNames));
}

void validityWarnings(const HP& hp, const std::string& startTerm, std::int64_t startYear) {
    const When startW{startTerm, startYear};
    // A missing bound gives no warning, since the test for its presence comes before the
    // comparison that would read it.
    const bool early = hp.syfrom && !cstimeLE(hp.semseq, hp.syfrom, startTerm, startYear);
    const bool late = hp.syuntil && !cstimeLE(hp.semseq, startW, hp.syuntil->wsm, hp.syuntil->wyr);
    // A start can be both too early and too late only if the two dates are in reverse order. With
    // "from" 2024, "until" 2020 and a start in 2022, all in the same term, both flags are set, so
    // the message names the definition's dates and not the start. This case must be tested before
    // the single ones.
    if (early && late)
        out() << "\n*** Warning - program's predefined \"valid until\" date of " << showWhen(*hp.syuntil)
              << " precedes program's predefined \"valid from\" date of " << showWhen(*hp.syfrom) << '\n';
    else if (early)
        out() << "\n*** Warning - starting (term,year) precedes program's predefined \"valid from\" date of "
              << showWhen(*hp.syfrom) << '\n';
    else if (late)
        out() << "\n*** Warning - program's predefined \"valid until\" date of " << showWhen(*hp.syuntil)
              << " precedes starting (term,year)\n";
}

void startChecks(const StartValues& sv, const StartContext& ctx) {
    const std::string script = scriptFileName(sv, ctx.defaultScript);
    // Runs before the warnings and before the report file is opened, so an undefined name ends the
    // run without creating a report.
    checkPublicWith(undefinedPublicWith(ctx.hp, ctx.builtins));
    const std::string term = startTerm(sv, ctx.hp);
    const std::int64_t year = startYear(sv, ctx.currentYear);
    validityWarnings(ctx.hp, term, year);
    const HP effective = effectiveHP(ctx.hp, sv, term);
    // Null unless information-only: then nothing is asked or created.
    ReportHandle report = openReportFile(ctx.progOpts.isSet, ctx.stem);
    reportOrSession(std::move(report), ctx, sv, effective, term, year, script);
}

void reportOrSession(ReportHandle report, const StartContext& ctx, const StartValues& sv,
                     const HP& effective, const std::string& startTerm, std::int64_t startYear,
                     const std::string& scriptFileName) {
    const IsSet& isSet = ctx.progOpts.isSet;
    const bool infoOnly = isSet(Options::InfoOnly);
    // The visible sets are computed once, when first needed.
    std::optional<std::vector<SetRef>> visible;
    // Returns a reference into the local above, so the result must not outlive this call. Without
    // Verbose and InfoOnly the sets are never computed.
    auto visibleSets = [&]() -> const std::vector<SetRef>& {
        if (!visible) visible = outsetnams(isSet, ctx.symtab);
        return *visible;
    };
    // Takes the settled optionals as well as the effective definition, since the latter no longer
    // shows whether a value came from the user or from a default.
    auto settings = [&](std::ostream& handle) {
        printSettings(isSet, handle, effective, sv.term, sv.year, sv.duration, sv.minCredit, startYear,
                      scriptFileName, ctx.programName, visibleSets());
    };

    if (isSet(Options::Help)) printHelp(isSet, out());
    // The handle may be dereferenced only under infoOnly, as it is null otherwise. With Help and
    // InfoOnly together the help goes to both the console and the report.
    if (infoOnly) printHelp(isSet, *report.handle);
    if (isSet(Options::Verbose)) settings(out());
    if (infoOnly) settings(*report.handle);

    if (infoOnly) {
        // The body closes the report; the run then has nothing left to do.
        reportBody(std::move(report), effective, ctx.symtab, isSet, visibleSets());
        // The report has been moved from by now, and returning here also keeps the session loop
        // from starting.
        return;
    }
    PrintFileState finalState = sessionLoop(ctx.symtab, isSet, effective, When{startTerm, startYear},
                                            PrintUnopened{ctx.stem}, ctx.builtins, scriptFileName);
    // The session starts with an unopened print file and hands back whatever state it ended in;
    // that final state, not the initial one, is what has to be closed.
    closePrintFile(finalState);
}

// ---- the top-level run ----

void exec1(const Symtree& symtab, const std::vector<Schema>& builtins, const HP& hp,
           const std::vector<std::string>& args, bool advancedEnabled, bool advancedDisabled) {
    // Options are read before the disclaimer appears, so a failure raised here is reported without
    // it.
    const CmdOptions progOpts = getopts(args, advancedEnabled, advancedDisabled);
    std::cout << std::unitbuf;  // every text reaches the console at once
    out() << warrantyDisclaimer << '\n';
    out() << "Signify acceptance in order to proceed ('y' for yes, anything else for no): ";
    // Only the exact text "y" goes on; "Y" or "yes" declines. Declining is a normal return, so
    // execute gives status 0.
    if (platform::readLine() != acceptYes) return;

    const IsSet& isSet = progOpts.isSet;
    if (isSet(Options::PowerUser)) {
        out() << "\nPOWER USER MODE - enter newline if authorised to continue, else abort with CTRL-C";
        // The content of the line is ignored: whatever is typed continues, and leaving takes an
        // interrupt.
        platform::readLine();
    }
    if (isSet(Options::Disabled)) out() << "\nBasic Mode - NB advanced functions disabled\n";
    out() << '\n';
    if (isSet(Options::Debug)) out() << "Command line args: " << showTextList(args) << '\n';

    const std::string programName = platform::programName();
    const std::string stem = platform::stripExe(programName);
    const std::string defaultScript = defaultScriptName(stem);
    // Read once and handed on, so the default shown in the year prompt and the year used later
    // agree even if the year changes while the user is answering.
    const std::int64_t currentYear = platform::currentUtcYear();

    const StartValues sv = settleStartValues(hp, args, progOpts, defaultScript, currentYear);
    // The context keeps references to symtab, builtins, hp and progOpts, so these must outlive the
    // whole call. They do: progOpts is local to this function and the others belong to the caller.
    startChecks(sv, StartContext{symtab, builtins, hp, progOpts, programName, stem, defaultScript, currentYear});
}

// Rethrows the failure only to sort it by type. The handlers are tried from the top, so the
// particular types must stay above std::exception. A parse error with text "x" gives the parts
// "user error (", "x" and ")".
FailureParts failureParts(const std::exception_ptr& failure) noexcept {
    try {
        std::rethrow_exception(failure);
    } catch (const platform::EndOfInput&) {
        return {"", "<stdin>: hGetLine: end of file", ""};
    } catch (const platform::UserInterrupt&) {
        return {"", "user interrupt", ""};
    } catch (const SchemaParseError& e) {
        // A script that does not parse is the user's fault, told as such.
        return {"user error (", e.what(), ")"};
    } catch (const std::exception& e) {
        return {"", e.what(), ""};
    } catch (...) {
        return {"", "unknown failure", ""};
    }
}

// Joining the parts allocates, so execute streams them one by one through the operator below
// instead of calling this.
std::string failureText(const std::exception_ptr& failure) {
    const FailureParts p = failureParts(failure);
    return std::string(p.before) + p.what + p.after;
}

namespace {
std::ostream& operator<<(std::ostream& os, const FailureParts& p) { return os << p.before << p.what << p.after; }
}  // namespace

int execute(const ProgramParts& program, const std::vector<std::string>& args, bool advancedEnabled,
            bool advancedDisabled) {
    platform::installInterruptHandler();
    try {
        // Built here, so that a fault in the definition reaches the report below.
        const Symtree& symtab = program.symtab();
        const std::vector<Schema>& builtins = program.builtins();
        const HP& hp = program.hp();
        // The three references above must stay valid until this returns, because the rest of the
        // run works on them without copying.
        exec1(symtab, builtins, hp, args, advancedEnabled, advancedDisabled);
        return 0;
    } catch (...) {
        // The report is written from texts that already exist: after a
        // failed allocation, memory may still be short, and a failure here
        // would leave the handler and end the program by a signal.
        const std::exception_ptr failure = std::current_exception();
        // The wait can fail for the same reason as the run. If input has ended, the first failure
        // is reported, readLine then throws again, and the handler below takes over.
        try {
            out() << "\n\nError: " << failureParts(failure) << '\n' << "enter newline to quit" << '\n';
            platform::readLine();
        } catch (...) {
            // The final wait failed too: nothing is left to ask; the reason
            // goes where the platform reports failures.
            try {
                // Flushed first so that the report already written comes out ahead of the line on
                // standard error. The exception described there is the second one, from the failed
                // report or wait, not the one that ended the run.
                out().flush();
                std::cerr << platform::programName() << ": " << failureParts(std::current_exception()) << '\n';
            } catch (...) {
                // Not even that could be told; the exit status still says it.
            }
        }
        // A reported failure is no success for whoever started the program.
        return 1;
    }
}

}  // namespace zor
