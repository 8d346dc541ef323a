// Temporary: see pending.hpp.
#include "driver/pending.hpp"

namespace zor {

namespace {
// Supplies linkable bodies for a set of declared functions, each of which hands its own name to
// one helper that throws ZorError. No body reads its arguments, which is why the parameters are
// unnamed, and none returns to its caller. The helper is [[noreturn]], so bodies with a result
// type need no return statement.
[[noreturn]] void notBuilt(const char* name) { throw ZorError(std::string("not built yet: ") + name); }
}  // namespace

std::vector<Schema> inschema(bool, const std::string&) { notBuilt("inschema"); }
std::vector<Schema> inPschema(const std::string&) { notBuilt("inPschema"); }
std::vector<Schema> scomb(const SuperKnown&, const std::vector<Schema>&, const std::vector<Schema>&,
                          const std::optional<std::vector<std::string>>&, bool, const std::vector<std::string>&) {
    notBuilt("scomb");
}
std::string checkschema(const Symtree&, const IsSet&, const Schema&) { notBuilt("checkschema"); }
// Both members return references, but control leaves by the exception, so no string has to exist
// for them to refer to.
const std::string& ConfDescription::writeTo(std::ostream&) const { notBuilt("ConfDescription::writeTo"); }
const std::string& ConfDescription::text() const { notBuilt("ConfDescription::text"); }
SchemaChoice getschema(const HP&, const IsSet&, const Symtree&, const std::optional<std::string>&,
                       const std::vector<Schema>&) {
    notBuilt("getschema");
}
std::pair<DPX, PrintFileState> smplansH(const HP&, const IsSet&, const Symtree&,
                                        const std::vector<std::vector<SchemaItem>>&, const Courses&, const Courses&,
                                        const std::string&, const PrintFileState&, const When&,
                                        const std::vector<std::string>&, const std::vector<SchemaItem>&) {
    notBuilt("smplansH");
}

}  // namespace zor
