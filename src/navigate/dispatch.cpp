// The navigator's entry: what it forces before any view exists, the four
// internal errors of a malformed tree, and the dispatch by node kind.
#include <algorithm>

#include "navigate/interior.hpp"
#include "navigate/nav.hpp"
#include "navigate/nodes.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"

namespace zor {

using navnode::Kind;

NavViews& navViews() {
    static NavViews v;
    return v;
}

std::vector<Courses> planSoFar(const NavState& s, CourseSpan sel) {
    std::vector<Courses> rows;
    for (List<Selection> p = s.path; !p.empty(); p = p.tail()) rows.push_back(p.head().list());
    std::reverse(rows.begin(), rows.end());
    rows.emplace_back(sel.begin(), sel.end());
    return rows;
}

namespace {

enum class ViewOf { Interior, LastPeriod };

// Which view a Plant goes to; forces its children as far as the first one
// and, when that one ends the plan, whether another follows.
ViewOf plantView(const Plant& node) {
    const Plants& kids = navnode::children(node);
    if (kids.empty()) return ViewOf::Interior;
    if (navnode::kind(kids.head()) != Kind::End) return ViewOf::Interior;
    if (kids.tail().empty()) return ViewOf::LastPeriod;
    throw ZorError("terminating EndPlant found with siblings in dpx (EndPlant) below semester: " +
                   courseListShow(navnode::selection(node)));
}

NavStep lastPeriod(const NavState& s) {
    const Plant& end = navnode::children(s.node).head();
    const EndPlant& e = navnode::end(end);
    LastPeriodNode n{s.node, planSoFar(s, navnode::selection(s.node)), e.totalCredit, e.setCredits};
    std::ostream& out = platform::out();
    if (!s.reqValid) {
        out << '\n';
        return navViews().lastShow(s, n);
    }
    // The flag is forced before the view installs any handler of its own.
    if (navnode::validBelow(s.node)) {
        out << '\n';
        return navViews().lastShowValid(s, n);
    }
    return navViews().lastSkip(s, n);
}

}  // namespace

NavStep dpxEntry(const NavState& s) {
    std::ostream& out = platform::out();
    const Plant& node = s.node;
    switch (navnode::kind(node)) {
        case Kind::Interior:
            if (plantView(node) == ViewOf::LastPeriod) return lastPeriod(s);
            if (!s.reqValid) {
                out << '\n';
                return dpxInteriorShow(s);
            }
            out.flush();
            return dpxInteriorSearch(s);
        case Kind::End:
        case Kind::Bad:
            if (s.terms().empty()) throw ZorError("illformed Plant in dpx");
            if (navnode::kind(node) == Kind::End) {
                if (!s.path.empty() || !s.lefts.empty() || !s.rights.empty()) throw ZorError("illformed Plant in dpx");
                const EndPlant& e = navnode::end(node);
                out << '\n';
                return navViews().leafHeading(s, LeafNode{node, e.complete, e.totalCredit, e.setCredits});
            }
            if (!s.isSet()(Options::Debug)) {
                // Only an unspecified run whose first term already fails gets
                // here: say why once and end the pass as an empty level does.
                out << plantShow(node) << '\n';
                return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
            }
            out << plantShow(node) << '\n';
            return navViews().badLoop(s, s.printFile, s.searchDefault);
        case Kind::Suspended: {
            const Plant& inner = navnode::wrapped(node);
            if (navnode::kind(inner) != Kind::Interior) throw ZorError("misapplied Splant");
            out << '\n';
            return navViews().suspShow(s, SuspendedNode{inner, planSoFar(s, navnode::selection(inner))});
        }
    }
    throw ZorError("illformed Plant in dpx");
}

}  // namespace zor
