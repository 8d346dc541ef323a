// States from which the navigator goes on alike: two CTRL-C handlers that
// capture alike states (with the same recovery and words) recover alike,
// whichever of the two is kept. Alike means: equal in everything the
// navigator, the display and a print can read, judged without forcing any
// value or list cell not yet produced (such a part must be the very same
// object in both) and looking only a few cells and nodes deep.
#pragma once

#include "navigate/nav.hpp"

namespace zor {

// How many cells and nodes a comparison looks through before it gives up
// (answering "not alike", which only costs a record kept twice).
inline constexpr int kAlikeDepth = 6;

// The same node; or two suspended nodes around alike nodes; or two interior
// nodes with the same selection, the same flag and label (both computed
// already) and alike children: a node rebuilt around a level handed back.
bool alikeNodes(const Plant& a, const Plant& b, int depth = kAlikeDepth);

// The same list; or both produced to their first cell, both empty or with
// alike heads and alike rests: a list made again of the same parts.
bool alikeLists(const Plants& a, const Plants& b, int depth = kAlikeDepth);

// The same validity testing, fixed values, terms and path (the same
// records), equal print-file states and search defaults (the same file
// handle), and alike node, left and right siblings.
bool alikeStates(const NavState& a, const NavState& b);

}  // namespace zor
