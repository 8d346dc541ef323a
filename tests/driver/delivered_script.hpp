// The programs' prompts as the end-to-end tests on a terminal wait for
// them, and the session script that answers the by-hand dialog of the
// delivered program up to its first plan.
#pragma once

#include <string>
#include <vector>

#include "support/pty_script.hpp"

namespace zor::testing {

// The ends of the prompts, which a terminal shows before the program waits.
const std::string kAccept = "anything else for no): ";  // the disclaimer
const std::string kYesNo = "(newline or 'y' for yes, anything else for no): ";
const std::string kTerminate = "(newline to terminate): ";  // a list of course names
const std::string kWindows = "windows mode - enter newline when ready to proceed";
const std::string kBasic = "Next? (type 'h' for help) ";  // the navigator in basic mode
const std::string kDebug = "Next? ";                      // and in debug mode
const std::string kName = "or newline to retain)? ";      // a file name

// The by-hand dialog of the delivered program to its first plan: the four
// pre-university subjects, the given courses as prior study, the
// windows-mode newline; it ends before the navigator's first prompt.
inline Steps deliveredPass(const std::vector<std::string>& priors = {}) {
    Steps s = repeated(4, {{kYesNo, "\n"}});
    for (const std::string& c : priors) s.push_back({kTerminate, c + "\n"});
    s.push_back({kTerminate, "\n"});
    s.push_back({kWindows, "\n"});
    return s;
}

// The same from the disclaimer, the start term and year given on the
// command line.
inline Steps delivered(const std::vector<std::string>& priors = {}) {
    return Steps{{kAccept, "y\n"}} + deliveredPass(priors);
}

}  // namespace zor::testing
