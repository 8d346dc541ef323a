// The standard shown forms of text values and of per-set credit lists, as
// the program displays names inside lists and pairs. Like a course's shown
// form they are values of the model: generation labels, plan display and the
// reports all use them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/credit.hpp"

namespace zor {

// (set name, credit) pairs in set order: the credit of a plan in each
// limited (or visible) set.
using SetCredits = std::vector<std::pair<std::string, Credit>>;

// Between double quotes; '"' and '\' escaped with a backslash, control
// characters as \a \b \f \n \r \t \v or their ASCII mnemonic (\NUL ... \US,
// \DEL), characters above 127 as a backslash and their decimal code point;
// "\&" separates an escape from a following character that would otherwise
// read as part of it. UTF-8 sequences count as one character each; a byte
// that starts no valid sequence counts as the character of its value.
std::string showText(const std::string& s);

// [("A",16),("B",0)]
std::string showSetCredits(const SetCredits& sc);

// A list of credit values in list notation: [4,0,12].
std::string showCredits(const std::vector<Credit>& xs);

}  // namespace zor
