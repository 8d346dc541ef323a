// The last-period view: the final term of a complete plan.
// Until it is written, every entry raises the navigator's internal error.
#include "navigate/views.hpp"

namespace zor {

NavStep dpxLastShow(const NavState&, const LastPeriodNode&) { viewMissing(); }

NavStep dpxLastShowValid(const NavState&, const LastPeriodNode&) { viewMissing(); }

NavStep dpxLastSkip(const NavState&, const LastPeriodNode&) { viewMissing(); }

}  // namespace zor
