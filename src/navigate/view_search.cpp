// Sibling search: the nearest alternative holding a matching course.
// Until it is written, every entry raises the navigator's internal error.
#include "navigate/views.hpp"

namespace zor {

NavStep searchl0(const NavState&, PrintRef, SearchDefault) { viewMissing(); }

NavStep searchr0(const NavState&, PrintRef, SearchDefault) { viewMissing(); }

}  // namespace zor
