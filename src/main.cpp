// The program's entry point: the banner, then the whole run under execute.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "driver/startup.hpp"
#include "platform/console.hpp"
#include "platform/heapstart.hpp"
#include "platform/standard_streams.hpp"
#include "platform/system.hpp"

#ifndef TREVANIC_ADVANCED_ENABLED
#define TREVANIC_ADVANCED_ENABLED false
#endif
#ifndef TREVANIC_ADVANCED_DISABLED
#define TREVANIC_ADVANCED_DISABLED true
#endif

int main(int argc, char** argv) {
    // First of all, before the interrupt pipe or any file can take the place
    // of a closed standard stream (the program's output would then go into
    // its own file, or its input come from its own pipe).
    const bool streamsHeld = zor::platform::openStandardStreams();
    const char* const argv0 = argc > 0 && argv[0] ? argv[0] : "";
    if (!zor::platform::heapStarts()) {
        // Nothing of the run can be done without memory, and no failure could
        // be thrown to the handlers below: told here, without allocating.
        zor::platform::tellNoHeap(argv0);
        return 1;
    }
    zor::platform::setProgramName(argv0);
    if (!streamsHeld) {
        // Only on a system without a usable /dev/null. Running on with a
        // standard descriptor free would let the next pipe or file land on
        // it, so the program refuses to run: a failure, told on standard
        // error where that is open.
        zor::platform::warn(zor::platform::programName() +
                            ": a standard stream is closed and /dev/null cannot be opened in its place");
        return 1;
    }
    try {
        zor::platform::out() << zor::bannerText() << '\n';
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        const zor::ProgramParts program{[]() -> const zor::Symtree& { return zor::programSymtab(); },
                                        []() -> const std::vector<zor::Schema>& { return zor::builtinSchemas(); },
                                        []() -> const zor::HP& { return zor::programHP(); }};
        // The delivered program runs in basic mode; the test build enables the
        // advanced functions.
        return zor::execute(program, args, TREVANIC_ADVANCED_ENABLED, TREVANIC_ADVANCED_DISABLED);
    } catch (...) {
        // Only what comes before the run's own handler can fail here (the
        // banner, the arguments): told on standard error, a failure all the
        // same.
        try {
            const zor::FailureParts p = zor::failureParts(std::current_exception());
            zor::platform::out().flush();
            std::cerr << zor::platform::programName() << ": " << p.before << p.what << p.after << '\n';
        } catch (...) {
        }
        return 1;
    }
}
