// Single-key navigation input.
#pragma once

#include "model/options.hpp"

namespace zor {

// The keys every navigator view understands; in debug mode also 'p'.
inline constexpr char kNavKeys[] = "2456789cfhkqrsxy/\\";
inline constexpr char kDebugNavKeys[] = "2456789cfhkqprsxy/\\";

bool isNavKey(char c, bool debug);

// One key, without echo, from the input buffer that line reads share.
// Throws platform::EndOfInput at the end of input.
char getHiddenChar();

// Waits for a navigation key ('p' counts only in debug mode). Every other key
// draws "eh? " and is read again. Throws platform::EndOfInput at the end of
// input, so a run whose input has ended cannot spin on refusals.
char getCmdChar(const IsSet& isSet);

}  // namespace zor
