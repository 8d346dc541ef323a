// The run's options and the predicate every part asks about them.
#pragma once

#include <functional>

namespace zor {

// Disabled and Enabled: the definition's two feature flags for the advanced
// functions; the rest: the modes the command line sets (-g, -h, -i, -l, -p,
// -u, -v, and -w against -c).
enum class Options { Disabled, Enabled, Debug, Help, InfoOnly, Longests, PowerUser, Unspec, Verbose, Windows };
// The option predicate: is that option set in this run?
using IsSet = std::function<bool(Options)>;

}  // namespace zor
