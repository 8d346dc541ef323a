// The leaf view (a lone end node) and the dead-end view (debug only).
// Until it is written, every entry raises the navigator's internal error.
#include "navigate/views.hpp"

namespace zor {

NavStep dpxLeafHeading(const NavState&, const LeafNode&) { viewMissing(); }

NavStep dpxBadLoop(const NavState&, PrintRef, SearchDefault) { viewMissing(); }

}  // namespace zor
