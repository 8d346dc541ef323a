// The program's entry point: the banner, then the whole run under execute.
#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "driver/startup.hpp"
#include "platform/console.hpp"
#include "platform/system.hpp"

#ifndef TREVANIC_ADVANCED_ENABLED
#define TREVANIC_ADVANCED_ENABLED false
#endif
#ifndef TREVANIC_ADVANCED_DISABLED
#define TREVANIC_ADVANCED_DISABLED true
#endif

int main(int argc, char** argv) {
    zor::platform::setProgramName(argc > 0 && argv[0] ? argv[0] : "");
    zor::platform::out() << zor::bannerText() << '\n';
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const zor::ProgramParts program{[]() -> const zor::Symtree& { return zor::programSymtab(); },
                                    []() -> const std::vector<zor::Schema>& { return zor::builtinSchemas(); },
                                    []() -> const zor::HP& { return zor::programHP(); }};
    // The delivered program runs in basic mode; the test build enables the
    // advanced functions.
    return zor::execute(program, args, TREVANIC_ADVANCED_ENABLED, TREVANIC_ADVANCED_DISABLED);
}
