// The suspended-node view: a node whose search was interrupted, with retry.
// Until it is written, every entry raises the navigator's internal error.
#include "navigate/views.hpp"

namespace zor {

NavStep dpxSuspShow(const NavState&, const SuspendedNode&) { viewMissing(); }

}  // namespace zor
