// Stand-in for the navigator's outcome until the navigator core lands.
#pragma once

namespace zor {

enum class DPX { Dok, Dquit, Dkill };

}  // namespace zor
