// The end of a confirmed expunge, the same in every view that offers one.
#pragma once

#include "navigate/nav.hpp"

namespace zor {

// Drops the state's node from its level: shows the nearest right sibling,
// else the nearest left one, else returns the empty level. The CTRL-C handler
// it installs first stays in force over the search for the right sibling and
// the navigation from the node reached, and goes left with the right siblings
// as they stood. `off` already holds the print-file state and search default
// to go on with.
NavStep expungeNode(const NavState& off);

// The automatic expunge of a node without a valid plan below it: the
// nearest right sibling, else the nearest left one, else the empty level,
// each with a warning where the level runs out. The handler it installs
// first stays in force over the search for the right sibling and the
// navigation from the node reached, and goes left from the node's place.
NavStep autoExpunge(const NavState& s);

}  // namespace zor
