// Stand-ins for what other parts of the program provide and have not
// delivered yet: the configuration readers, the merge and checks, the
// dialog and the plan-search driver. Each is declared as
// those parts name it; the definitions in
// pending.cpp raise "not built yet: <name>". Removed once the real ones land.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "display/printfile.hpp"
#include "driver/options.hpp"
#include "lazy/lazy.hpp"
#include "model/Zor_Lib.hpp"

namespace zor {

// ---- configuration language ----
std::vector<Schema> inschema(bool disabled, const std::string& fileName);
std::vector<Schema> inPschema(const std::string& fileName);

// ---- configuration combination ----
using SuperKnown = std::function<bool(const SchemaParent&, const std::vector<std::string>&)>;
std::vector<Schema> scomb(const SuperKnown& superKnown, const std::vector<Schema>& builtins,
                          const std::vector<Schema>& scripted,
                          const std::optional<std::vector<std::string>>& exclusives, bool powerUser,
                          const std::vector<std::string>& namesSeen);
std::string checkschema(const Symtree& symtab, const IsSet& isSet, const Schema& schema);

struct ResolvedBlock {
    std::string setName;
    Lazy<Credit> credit;
    std::vector<std::string> basis;
};
struct ResolvedSchema {
    std::string schname;
    SchemaParent sschname;
    Lazy<std::vector<std::string>> schpriors;
    Lazy<std::vector<ResolvedBlock>> schblocks;
    Lazy<std::vector<std::vector<SchemaItem>>> schterms;
    Lazy<std::vector<SchemaLimit>> schlimits;
    Lazy<std::vector<std::string>> schsomewhere;
    Lazy<std::vector<SchemaItem>> schnowhere;
};

// ---- configuration dialog and description ----
class ConfDescription {
public:
    const std::string& writeTo(std::ostream& out) const;
    const std::string& text() const;
};
struct SchemaChoice {
    Lazy<ResolvedSchema> schema;
    ConfDescription description;
};
SchemaChoice getschema(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                       const std::optional<std::string>& defname, const std::vector<Schema>& schemas);

// ---- navigator outcome and plan-search driver ----
enum class DPX { Dok, Dquit, Dkill };
std::pair<DPX, PrintFileState> smplansH(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                                        const std::vector<std::vector<SchemaItem>>& rows, const Courses& priors,
                                        const Courses& blocks, const std::string& confText,
                                        const PrintFileState& printFile, const When& start,
                                        const std::vector<std::string>& somewheres,
                                        const std::vector<SchemaItem>& nowheres);

}  // namespace zor
