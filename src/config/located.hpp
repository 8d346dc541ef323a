// Internal errors that guard a precondition carry the site that raised them:
// the message, then a call-stack line and the site line, in the form the
// top-level handler prints as it stands.
#pragma once

#include <string>

namespace zor {

// "<message>\nCallStack (from HasCallStack):\n  error, called at ../..\Zor_Lib:<line>:<column> in main:Zor_Lib"
// (no line end after the site).
std::string locatedText(const std::string& message, int line, int column);

// Raises a ZorError whose text is locatedText(message, line, column).
[[noreturn]] void raiseLocated(const std::string& message, int line, int column);

}  // namespace zor
