// The navigation help of key 'h', the same text in every view.
#include "navigate/views.hpp"
#include "reports/help.hpp"

namespace zor {

void navViewHelp() { navhelp(); }

}  // namespace zor
