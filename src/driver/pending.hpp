// Stand-ins for what another part of the program provides and has not
// delivered yet: the information-only report. Declared as that part names
// it; the definitions in pending.cpp raise "not built yet: <name>". Removed
// once the real ones land.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/Zor_Lib.hpp"

namespace zor {

using ReportHandle = std::shared_ptr<std::ostream>;  // null outside information-only mode
ReportHandle openReportFile(const IsSet& isSet, const std::string& stem);
// Everything after the help and the settings (its heading included); closes the report.
void reportBody(ReportHandle report, const HP& hp, const Symtree& symtab, const IsSet& isSet,
                const std::vector<SetRef>& visibleSets);

}  // namespace zor
