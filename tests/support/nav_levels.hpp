// Levels for navigator tests: a start anywhere in the first level, the names
// of a returned level, lists that count their production, and the expected
// display of a suspended node.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "navigate/nodes.hpp"
#include "support/nav_trees.hpp"

namespace zor::navtest {

// Starts the navigation at the i-th node of the first level (the ones before
// it become its left siblings, nearest first).
inline std::function<void(NavState&)> startAt(std::size_t i) {
    return [i](NavState& s) {
        for (std::size_t k = 0; k < i; ++k) {
            s.lefts = Plants::cons(s.node, s.lefts);
            s.node = s.rights.head();
            s.rights = s.rights.tail();
        }
    };
}

// The first course's symbol name of each node of a level ("S:" before a
// suspended node's, "-" for other nodes); forces the whole level.
inline std::vector<std::string> levelNames(const NavResult& r) {
    std::vector<std::string> out;
    for (const Plant& p : r.level.list()) {
        if (navnode::kind(p) == navnode::Kind::Suspended) {
            const Selection& sel = navnode::selection(navnode::wrapped(p));
            out.push_back("S:" + (sel.empty() ? std::string() : nameof(*sel[0])));
        } else if (navnode::kind(p) == navnode::Kind::Interior) {
            const Selection& sel = navnode::selection(p);
            out.push_back(sel.empty() ? std::string() : nameof(*sel[0]));
        } else {
            out.push_back("-");
        }
    }
    return out;
}

// A list of the given nodes that counts the cells produced.
inline Plants countedList(std::vector<Plant> nodes, std::shared_ptr<int> produced, std::size_t from = 0) {
    auto v = std::make_shared<const std::vector<Plant>>(std::move(nodes));
    struct Gen {
        static Plants at(std::shared_ptr<const std::vector<Plant>> v, std::size_t i, std::shared_ptr<int> n) {
            return Plants::lazy([v, i, n]() -> Step<Plant> {
                ++*n;
                if (i >= v->size()) return Step<Plant>::nil();
                return Step<Plant>::of((*v)[i], at(v, i + 1, n));
            });
        }
    };
    return Gen::at(v, from, std::move(produced));
}

// The suspended view's display after dpx's empty line (rows of names from
// 2019 s1), up to its prompt.
inline std::string suspShown(const std::vector<std::vector<std::string>>& rows, const std::string& label = "") {
    std::string s = "\n";
    if (!label.empty()) s += "message: " + label + "\n";
    s += "\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        s += std::to_string(2019 + i / 2) + "/" + (i % 2 == 0 ? "s1" : "s2") + ": ";
        for (const std::string& c : rows[i]) s += "[" + c + "] ";
        s += "\n";
    }
    return s + "SUSPENDED\n";
}

}  // namespace zor::navtest
