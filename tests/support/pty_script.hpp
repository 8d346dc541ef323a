// A session with a program on a terminal written as a table of (prompt,
// reply) rows, and the helper that plays it on a PtyProgram:
//
//   ASSERT_TRUE(play(p, {{"anything else for no): ", "y\n"}, {"new start year: ", "\n"}}));
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_program.hpp"

namespace zor::testing {

// Wait until the screen shows `prompt` once more than at the last wait for
// the same text (no wait when empty), then type `reply` (nothing when empty;
// "\x03" is CTRL-C, "\x04" CTRL-D).
struct Step {
    std::string prompt;
    std::string reply;
};
using Steps = std::vector<Step>;

// One script after the other.
inline Steps operator+(Steps a, const Steps& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The same rows n times over.
inline Steps repeated(int n, const Steps& rows) {
    Steps out;
    for (int i = 0; i < n; ++i) out = out + rows;
    return out;
}

// Plays the rows in order; fails at the first prompt that does not show
// before its deadline, naming it, with the screen so far.
inline ::testing::AssertionResult play(PtyProgram& p, const Steps& steps) {
    for (const Step& s : steps) {
        if (!s.prompt.empty() && !p.waitFor(s.prompt))
            return ::testing::AssertionFailure() << "never shown: " << s.prompt << "\n" << p.screen();
        if (!s.reply.empty()) p.type(s.reply);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace zor::testing
