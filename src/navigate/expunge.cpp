#include "navigate/expunge.hpp"

#include "platform/console.hpp"

namespace zor {

NavStep expungeNode(const NavState& off) {
    installHandler([off]() {
        platform::out() << " expunged! (leftwards - aborted search for next to the right)";
        platform::out().flush();
        if (off.lefts.empty()) return NavStep::result(emptyLevel(off.printFile, off.searchDefault));
        return NavStep::enter(off.at(off.lefts.head(), off.lefts.tail(), off.rights));
    });
    if (!off.rights.empty()) {
        platform::out() << " expunged! ... after ...";
        return NavStep::enter(off.at(off.rights.head(), off.lefts, off.rights.tail()));
    }
    platform::out() << " expunged! (leftwards - none to the right)";
    if (off.lefts.empty()) return NavStep::result(emptyLevel(off.printFile, off.searchDefault));
    return NavStep::enter(off.at(off.lefts.head(), off.lefts.tail(), Plants()));
}

NavStep autoExpunge(const NavState& s) {
    static const char warning[] = "WARNING - should not be empty subtree after auto-expunge";
    installHandler([s]() {
        if (s.lefts.empty()) {
            platform::warn(warning);
            return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
        }
        return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), s.rights));
    });
    if (!s.rights.empty()) return NavStep::enter(s.at(s.rights.head(), s.lefts, s.rights.tail()));
    if (!s.lefts.empty()) return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), Plants()));
    platform::warn(warning);
    return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
}

}  // namespace zor
