// Runs any piece of the program in a child on a pseudo-terminal, drives it
// with the navigator harness's steps (keys, CTRL-C, waits for text) and
// returns what the terminal showed, with a deadline on every wait. The body
// returns a one-line summary that comes back as `report`.
//
//   PtyRun r = runPtySession([] { ...; return std::string("result Dok"); },
//                            {PtyStep::waitFor("Next? "), PtyStep::ctrlC()});
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/nav_harness.hpp"

namespace zor::ptysession {

using navtest::PtyRun;
using navtest::PtyStep;

// The body runs in the child with the interrupt handler installed; keys go
// in as soon as they come, and the "^C" echo is left out of the screen.
inline PtyRun runPtySession(const std::function<std::string()>& body, const std::vector<PtyStep>& steps) {
    return navtest::runPtyChild(body, steps, navtest::PtyMode{false, true});
}

}  // namespace zor::ptysession
