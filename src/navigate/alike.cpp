#include "navigate/alike.hpp"

#include "navigate/nodes.hpp"

namespace zor {

namespace {

// A field that reads alike in both without computing anything.
template <class T>
bool alikeFields(const PlantField<T>& a, const PlantField<T>& b) {
    return a && b && a.forced() && b.forced() && a.get() == b.get();
}

// Print-file states are values behind shared handles: equal ones are alike,
// in whichever record they are (a print makes a new record each time).
bool alikePrints(const PrintRef& a, const PrintRef& b) {
    if (a == b) return true;
    if (!a || !b || a->index() != b->index()) return false;
    if (const auto* x = std::get_if<PrintUnopened>(a.get())) return x->stem == std::get<PrintUnopened>(*b).stem;
    const PrintOpened& x = std::get<PrintOpened>(*a);
    const PrintOpened& y = std::get<PrintOpened>(*b);
    return x.fileName == y.fileName && x.handle == y.handle && x.configWritten == y.configWritten;
}

// The same for search strings (each search makes a new record for its string).
bool alikeDefaults(const SearchDefault& a, const SearchDefault& b) { return a == b || (a && b && *a == *b); }

}  // namespace

bool alikeNodes(const Plant& a, const Plant& b, int depth) {
    if (a == b) return true;
    if (depth <= 0 || !a || !b) return false;
    using navnode::Kind;
    const Kind k = navnode::kind(a);
    if (k != navnode::kind(b)) return false;
    if (k == Kind::Suspended) return alikeNodes(navnode::wrapped(a), navnode::wrapped(b), depth - 1);
    if (k != Kind::Interior) return false;
    const PlantI& x = navnode::interior(a);
    const PlantI& y = navnode::interior(b);
    return x.selection.sameAs(y.selection) && alikeFields(x.validBelow, y.validBelow) &&
           alikeFields(x.label, y.label) && alikeLists(x.children, y.children, depth - 1);
}

bool alikeLists(const Plants& a, const Plants& b, int depth) {
    if (a.sameAs(b)) return true;
    if (depth <= 0 || !a.produced() || !b.produced()) return false;
    // Both produced: asking whether they are empty forces nothing.
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return alikeNodes(a.head(), b.head(), depth - 1) && alikeLists(a.tail(), b.tail(), depth - 1);
}

bool alikeStates(const NavState& a, const NavState& b) {
    return a.reqValid == b.reqValid && a.fixed == b.fixed && a.termsHere.sameAs(b.termsHere) &&
           a.path.sameAs(b.path) && alikePrints(a.printFile, b.printFile) &&
           alikeDefaults(a.searchDefault, b.searchDefault) &&
           alikeNodes(a.node, b.node) && alikeLists(a.lefts, b.lefts) && alikeLists(a.rights, b.rights);
}

}  // namespace zor
