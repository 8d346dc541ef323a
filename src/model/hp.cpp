// Small readers of the program-definition record.
#include "model/hp.hpp"

namespace zor {

std::string outCred(const HP& hp, Credit c) { return hp.ctxpre + std::to_string(c) + hp.ctxpost; }

std::vector<std::string> prionamed(const HP& hp) {
    std::vector<std::string> names;
    for (const SymbolRef& r : hp.priorities)
        if (const auto* s = std::get_if<SetRef>(&r)) names.push_back(s->ssname);
    return names;
}

}  // namespace zor
