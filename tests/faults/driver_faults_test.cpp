// Every allocation of a whole run of the program made to fail in turn,
// through its top-level handler: the delivered program (the disclaimer, the
// by-hand dialog, the search, navigation with a print, a new search and a
// print in it, the end by 'k'), the build with advanced functions over a
// configuration script, and its information-only report. Each failure must
// end the run with the handler's report ("Error: std::bad_alloc") and status
// 1, the print file as it was after its last whole write; also when memory
// stays short from that allocation on, so that the report itself allocates
// nothing that could fail.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "driver/startup.hpp"
#include "fault_support.hpp"
#include "print_file_states.hpp"
#include "support/scripted_console.hpp"
#include "support/tempdir.hpp"

namespace zor::faulttest {
namespace {

// The answers: the disclaimer, four pre-university subjects, no prior
// study, the windows-mode newline; keys (a print with its name question,
// q); the same answers again; a print; kill.
const std::string kPass = "\n\n\n\n" "\n" "\n";
const std::string kInput = "y\n" + kPass + "62f\nq" + kPass + "fk";
const std::string kReport = "\n\nError: std::bad_alloc\nenter newline to quit\n";

// One way of running the program: its arguments, whether the advanced
// functions are on, what it reads, and the script in its folder (none when
// empty).
struct Way {
    std::vector<std::string> args;
    bool advanced = false;
    std::string input;
    std::string script;
    // The information-only report goes to its file section by section, as
    // a full disk may stop it: a failed run leaves any leading part of it.
    bool sections = false;
};

// The delivered program in basic mode, as above.
const Way kBasicRun{{"-ts1", "-y2019"}, false, kInput, ""};
// The build with advanced functions: a script of two configurations, one
// extending the other with prior study and block credit; the settings
// report; a print in each of two passes.
const Way kScriptRun{{"-v", "-ts1", "-y2019"},
                     true,
                     "y\nC1\n\n" "2f\nq" "C0\n\n" "6fk",
                     "#newschema C0 #priors COMP1100 #block Options 4 COMP3420\n#schema C1 #extends C0 #priors DATA1001\n"};
// The information-only report of the delivered definition.
const Way kInfoOnlyRun{{"-i", "-y2019"}, true, "y\n\n", "", true};

struct WholeRun {
    const ProgramParts program{[]() -> const Symtree& { return programSymtab(); },
                               []() -> const std::vector<Schema>& { return builtinSchemas(); },
                               []() -> const HP& { return programHP(); }};
    const Way& way;
    struct State {
        support::TempDir dir{"run_faults"};
        support::InDir in{dir.dir()};
        std::optional<support::ScriptedConsole> console;
        State() = default;
    };
    static constexpr bool resumes = false;

    // The status and everything written; a run that the handler ended with
    // the report of a failed allocation is that failure, as the caller sees it.
    std::string run(State& s) {
        {
            const Uncounted bookkeeping;
            if (!way.script.empty()) support::writeFile("trevanic.dds", way.script);
            s.console.emplace(way.input);
            s.console->output.reserve(1 << 20);
            s.console->errors.reserve(1 << 16);
        }
        const int status = execute(program, way.args, way.advanced, !way.advanced);
        const Uncounted bookkeeping;
        if (status == 1 && s.console->output.find(kReport) != std::string::npos) throw std::bad_alloc();
        return "status " + std::to_string(status) + "\n" + s.console->output + kFileMark + printFileWithoutDate();
    }
    // The report ends what was written (but for the line that tells why the
    // final wait failed, if it did), and the print file is as it was after
    // one of its writes.
    std::string afterFailure(const State& s, const std::string& reference) const {
        const Uncounted bookkeeping;
        const std::string& out = s.console->output;
        const std::size_t report = out.find(kReport);
        if (report == std::string::npos) return "no report\n";
        // After the report only the reason the final wait failed, if it did.
        const std::string after = out.substr(report + kReport.size());
        std::string problems;
        if (!after.empty() && (after.rfind("trevanic: ", 0) != 0 || after.find('\n') + 1 != after.size()))
            problems += "after the report:\n" + after + "\n";
        const std::string whole = reference.substr(reference.find(kFileMark) + std::strlen(kFileMark));
        const std::string file = printFileWithoutDate();
        if (way.sections)
            return problems + (whole.compare(0, file.size(), file) == 0 ? "" : "the report file holds\n" + file + "\n");
        return problems + printFileProblem(file, std::filesystem::exists("trevanic.txt"), whole,
                                           support::occurrences(out, "...... done"));
    }
    static constexpr const char* kFileMark = "\n#print file:\n";
};

TEST(DriverFaults, EveryAllocationOfAWholeRunEndsInTheReport) {
    WholeRun scenario{.way = kBasicRun};
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 3000u);
}

TEST(DriverFaults, MemoryShortFromAnyAllocationOnEndsInTheReport) {
    WholeRun scenario{.way = kBasicRun};
    const Sweep s = sweep(scenario, Points{1000, 500, true});
    EXPECT_GT(s.allocations, 3000u);
}

TEST(DriverFaults, EveryAllocationOfARunWithAScriptEndsInTheReport) {
    WholeRun scenario{.way = kScriptRun};
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 3000u);
}

TEST(DriverFaults, EveryAllocationOfAnInformationOnlyRunEndsInTheReport) {
    WholeRun scenario{.way = kInfoOnlyRun};
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 500u);
}

}  // namespace
}  // namespace zor::faulttest
