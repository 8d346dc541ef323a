// Expecting an internal error with an exact text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/error.hpp"

namespace zor::support {

// Runs f, which must stop with a ZorError of exactly `text`.
template <class F>
void expectZorError(F&& f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "no error, expected ZorError \"" << text << "\"";
    } catch (const ZorError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

}  // namespace zor::support
