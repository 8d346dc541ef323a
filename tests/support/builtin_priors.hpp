// The prior study of every built-in configuration of the delivered
// definition, gathered along its chain of parents. Free of GoogleTest, so the
// benchmarks share it with the tests.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "definition/definition.hpp"

namespace zor::support {

// Each built-in configuration's name with the prior-study names of its chain
// of parents, oldest first, without repeats; in the definition's order.
inline std::vector<std::pair<std::string, std::vector<std::string>>> builtinPriors() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    const std::vector<Schema>& all = builtinSchemas();
    const HP& hp = programHP();
    std::map<std::string, const Schema*> byName;
    for (const Schema& s : all) byName[s.schname] = &s;
    for (const Schema& s : all) {
        std::vector<const Schema*> chain;
        for (const Schema* at = &s; at != nullptr;) {
            chain.push_back(at);
            const Schema* parent = nullptr;
            if (at->sschname.kind == SchemaParent::Kind::Named) parent = byName.at(at->sschname.name);
            else if (at->sschname.kind == SchemaParent::Kind::Default && hp.defschname && *hp.defschname != at->schname)
                parent = byName.at(*hp.defschname);
            at = parent;
        }
        std::vector<std::string> priors;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const std::string& n : (*it)->schpriors)
                if (std::find(priors.begin(), priors.end(), n) == priors.end()) priors.push_back(n);
        out.emplace_back(s.schname, std::move(priors));
    }
    return out;
}

}  // namespace zor::support
