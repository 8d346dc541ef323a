#include "display/keys.hpp"

#include <cstring>

#include "platform/console.hpp"

namespace zor {

bool isNavKey(char c, bool debug) {
    // A NUL byte would match the terminator of the key strings.
    if (c == '\0') return false;
    return std::strchr(debug ? kDebugNavKeys : kNavKeys, c) != nullptr;
}

char getHiddenChar() { return platform::readKey(); }

char getCmdChar(const IsSet& isSet) {
    for (;;) {
        char c = getHiddenChar();
        if (isNavKey(c, isSet(Options::Debug))) return c;
        platform::out() << "eh? ";
    }
}

}  // namespace zor
