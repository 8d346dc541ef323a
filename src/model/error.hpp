// The program's one failure type.
#pragma once

#include <stdexcept>

namespace zor {

// An internal inconsistency or a user-facing fatal condition. Only the top
// level catches it; its text is what the user sees after "Error: ".
struct ZorError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace zor
