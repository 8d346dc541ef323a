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

}  // namespace zor
