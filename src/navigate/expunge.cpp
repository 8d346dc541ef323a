/*
 * Leaves a dropped node by entering a state built from its siblings alone. Both entry points
 * install an interrupt handler first, prefer the right neighbour to the left, and return an empty
 * level when there is neither. The handlers go left from the state they captured.
 */
#include "navigate/expunge.hpp"

#include "platform/console.hpp"

namespace zor {

namespace {

constexpr char kAutoWarning[] = "WARNING - should not be empty subtree after auto-expunge";

// The handler of a confirmed expunge: leftwards with the right siblings as
// they stood.
NavStep expungedLeft(const NavState& off, const char*) {
    platform::out() << " expunged! (leftwards - aborted search for next to the right)";
    platform::out().flush();
    if (off.lefts.empty()) return NavStep::result(emptyLevel(off.printFile, off.searchDefault));
    // The right siblings are passed on whole, so the one whose search was interrupted can still be
    // reached.
    return NavStep::enter(off.at(off.lefts.head(), off.lefts.tail(), off.rights));
}

// The handler of an automatic expunge: leftwards from the node's place.
NavStep autoExpungedLeft(const NavState& s, const char*) {
    if (s.lefts.empty()) {
        platform::warn(kAutoWarning);
        return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
    }
    return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), s.rights));
}

}  // namespace

NavStep expungeNode(const NavState& off) {
    // Must precede the test of the right siblings, because that test may itself run the search
    // being interrupted.
    installHandler(StateHandler{expungedLeft, nullptr, off});
    if (!off.rights.empty()) {
        platform::out() << " expunged! ... after ...";
        // With lefts [b, a], node c and rights [d, e], this enters d with lefts [b, a] and rights
        // [e].
        return NavStep::enter(off.at(off.rights.head(), off.lefts, off.rights.tail()));
    }
    platform::out() << " expunged! (leftwards - none to the right)";
    if (off.lefts.empty()) return NavStep::result(emptyLevel(off.printFile, off.searchDefault));
    return NavStep::enter(off.at(off.lefts.head(), off.lefts.tail(), Plants()));
}

NavStep autoExpunge(const NavState& s) {
    installHandler(StateHandler{autoExpungedLeft, nullptr, s});
    if (!s.rights.empty()) return NavStep::enter(s.at(s.rights.head(), s.lefts, s.rights.tail()));
    if (!s.lefts.empty()) return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), Plants()));
    platform::warn(kAutoWarning);
    return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
}

}  // namespace zor
