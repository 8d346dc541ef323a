// The lines of the commitment check's report, each a kind of conflict, as
// the driver writes them (the tests of the check and of the driver's entry
// expect the same texts).
#pragma once

#include <string>

namespace zor::conflict {

inline const std::string kAmongPriors = "mutual incompabilities among some of prior study (#prior or # block)\n";
inline const std::string kAmongRows = "mutual incompabilities among some of schema #course selection\n";
inline const std::string kAmongSomewheres = "mutual incompabilities among some of #somewheres\n";
inline const std::string kAcross =
    "mutual incompabilities between some of prior study (#prior or # block) vs schema #course selection vs "
    "#somewheres\n";
inline const std::string kRowsInNowheres = "some of schema #course selection in #nowheres\n";
inline const std::string kSomewheresInNowheres = "some of #somewheres in #nowheres\n";

}  // namespace zor::conflict
