/*
 * Joins a message and a source position into the text of an internal error, and throws that text
 * as a ZorError.
 */
#include "config/located.hpp"

#include "model/error.hpp"

namespace zor {

std::string locatedText(const std::string& message, int line, int column) {
    return message + "\nCallStack (from HasCallStack):\n  error, called at ../..\\Zor_Lib:" + std::to_string(line) +
           ":" + std::to_string(column) + " in main:Zor_Lib";
}

void raiseLocated(const std::string& message, int line, int column) {
    throw ZorError(locatedText(message, line, column));
}

}  // namespace zor
