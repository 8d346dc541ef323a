// The standard shown form of text values, as the program displays names
// inside lists and pairs.
#pragma once

#include <string>

#include "generate/plant.hpp"

namespace zor {

// Between double quotes; '"' and '\' escaped with a backslash, control
// characters as \a \b \f \n \r \t \v or their ASCII mnemonic (\NUL ... \US,
// \DEL), characters above 127 as a backslash and their decimal code point;
// "\&" separates an escape from a following character that would otherwise
// read as part of it. UTF-8 sequences count as one character each; a byte
// that starts no valid sequence counts as the character of its value.
std::string showText(const std::string& s);

// [("A",16),("B",0)]
std::string showSetCredits(const SetCredits& sc);

}  // namespace zor
