// What every view writes to and asks: the console's output stream and the
// options of the navigation.
#pragma once

#include <ostream>

#include "navigate/nav.hpp"
#include "platform/console.hpp"

namespace zor::viewio {

// The console's output stream.
inline std::ostream& out() { return platform::out(); }
// Flushes it: what is written so far shows before a long step or a read.
inline void flush() { platform::out().flush(); }
// Whether the option is set for this navigation.
inline bool option(const NavState& s, Options o) { return s.isSet()(o); }

}  // namespace zor::viewio
