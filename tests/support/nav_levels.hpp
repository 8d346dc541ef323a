// Levels for navigator tests: a start anywhere in the first level, the
// names of a level's nodes (as a list or as one line), the expected display
// of a suspended node, and stand-ins for the suspended view. The lists that
// count their production are in nav_trees.hpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "generate/plant.hpp"
#include "model/course.hpp"
#include "navigate/nav.hpp"
#include "navigate/nodes.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "support/nav_harness.hpp"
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

// A plan node by its first course ("-" for an empty term), a dead end as
// "!reason", an end node as "end", a suspended node as "~" and its inner name.
inline std::string nodeName(const Plant& p) {
    switch (navnode::kind(p)) {
        case navnode::Kind::Interior: {
            const Selection& sel = navnode::selection(p);
            return sel.empty() ? "-" : nameof(*sel[0]);
        }
        case navnode::Kind::End: return "end";
        case navnode::Kind::Bad: return "!" + navnode::reason(p);
        case navnode::Kind::Suspended: return "~" + nodeName(navnode::wrapped(p));
    }
    return "?";
}

// The names of a level's nodes, left to right, separated by blanks.
inline std::string levelOf(const Level& l) {
    std::string t;
    for (const Plant& p : l.list()) t += (t.empty() ? "" : " ") + nodeName(p);
    return t;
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

// The suspended view replaced by a marker that ends the level.
struct MarkedSuspendedView {
    NavViewsGuard guard;
    MarkedSuspendedView() {
        guard.views().suspShow = [](const NavState& s, const SuspendedNode& n) {
            platform::out() << "<suspended " << nodeName(n.inner) << ">";
            return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, DPX::Dquit, s.printFile, s.searchDefault});
        };
        guard.views().help = [] { platform::out() << "<help>"; };
    }
};

// The suspended view replaced by one that marks the node and retries it at
// once (its 'r'), so that a run goes on to the node's display.
struct RetryingSuspendedView {
    NavViewsGuard guard;
    RetryingSuspendedView() {
        guard.views().suspShow = [](const NavState& s, const SuspendedNode& n) {
            platform::out() << "<suspended " << courseListShow(n.planSoFar.back()) << ">";
            return NavStep::enter(s.at(n.inner, s.lefts, s.rights));
        };
    }
};

}  // namespace zor::navtest
