// The heap at the start of main, and the line told where it gives nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/heapstart.hpp"
#include "platform/system.hpp"
#include "support/child_process.hpp"

namespace zor::platform {
namespace {

TEST(HeapStart, AProcessWithMemoryHasAHeap) { EXPECT_TRUE(heapStarts()); }

TEST(HeapStart, TheLineNamesTheProgramAsArgvZeroGivesItOnStandardErrorAlone) {
    // The built-in name where argv[0] gives none: whatever programName holds
    // in this process (the child is a copy of it).
    const std::string builtIn = programName();
    const std::pair<const char*, std::string> cases[] = {
        {"trevanic", "trevanic"},
        {"/usr/local/bin/plan.exe", "plan"},
        {"./build/trevanic_advanced", "trevanic_advanced"},
        {"PLAN.EXE", "PLAN.EXE"},
        {"", builtIn},
        {"some/folder/", builtIn},
        {".exe", builtIn},
    };
    for (const auto& [argv0, name] : cases) {
        const support::ProgramRun r = support::forkWithPipes(
            [argv0 = argv0] {
                tellNoHeap(argv0);
                ::_exit(0);
            },
            "", 10);
        EXPECT_EQ(r.exitCode, 0) << argv0;
        EXPECT_EQ(r.err, name + ": std::bad_alloc\n") << argv0;
        EXPECT_EQ(r.out, "") << argv0;
    }
}

}  // namespace
}  // namespace zor::platform
