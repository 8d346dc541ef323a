// The navigation help of key 'h'.
// Until it is written, every entry raises the navigator's internal error.
#include "navigate/views.hpp"

namespace zor {

void navViewHelp() { viewMissing(); }

}  // namespace zor
