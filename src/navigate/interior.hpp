// The interior view: a Plant with the next term's alternatives below it.
#pragma once

#include "navigate/nav.hpp"

namespace zor {

// The arrival with validity testing off: dpx has printed an empty line.
// Shows the node and runs its command loop.
NavStep dpxInteriorShow(const NavState& s);

// The arrival with validity testing on: dpx has flushed standard output.
// Tests the node's validity flag under its suspension handler; shows the
// node and runs the loop, or drops it in favour of a sibling.
NavStep dpxInteriorSearch(const NavState& s);

}  // namespace zor
