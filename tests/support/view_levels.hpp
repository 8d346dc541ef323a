// Views of a navigation level for tests: a short name per node, a list
// that counts how many of its cells have been produced, and a stand-in for
// the suspended view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "generate/plant.hpp"
#include "model/Zor_Lib.hpp"
#include "navigate/nav.hpp"
#include "navigate/nodes.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "support/nav_harness.hpp"

namespace zor::navtest {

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

// A list of the given nodes that counts each cell as it is produced.
inline Plants countedList(std::vector<Plant> nodes, std::shared_ptr<int> produced, std::size_t from = 0) {
    auto shared = std::make_shared<const std::vector<Plant>>(std::move(nodes));
    struct Gen {
        static Plants at(std::shared_ptr<const std::vector<Plant>> v, std::size_t i, std::shared_ptr<int> n) {
            return Plants::lazy([v, i, n]() -> Step<Plant> {
                ++*n;
                if (i >= v->size()) return Step<Plant>::nil();
                return Step<Plant>::of((*v)[i], at(v, i + 1, n));
            });
        }
    };
    return Gen::at(shared, from, std::move(produced));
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

}  // namespace zor::navtest
