// Credit surge: the nearest alternative with more or less credit in the term.
// Until it is written, every entry raises the navigator's internal error.
#include "navigate/views.hpp"

namespace zor {

NavStep surgel0(const NavState&, PrintRef, SearchDefault) { viewMissing(); }

NavStep surger0(const NavState&, PrintRef, SearchDefault) { viewMissing(); }

}  // namespace zor
