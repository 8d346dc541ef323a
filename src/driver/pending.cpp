// Temporary: see pending.hpp.
#include "driver/pending.hpp"

namespace zor {

namespace {
[[noreturn]] void notBuilt(const char* name) { throw ZorError(std::string("not built yet: ") + name); }
}  // namespace

ReportHandle openReportFile(const IsSet& isSet, const std::string&) {
    if (!isSet(Options::InfoOnly)) return nullptr;
    notBuilt("openReportFile");
}
void reportBody(ReportHandle, const HP&, const Symtree&, const IsSet&, const std::vector<SetRef>&) {
    notBuilt("reportBody");
}

}  // namespace zor
