// Small builders shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/Zor_Lib.hpp"

namespace zor::testing {

inline Course cat(const std::string& name, const std::string& disp = "", Credit cr = 6) {
    return makeCourse(disp.empty() ? name : disp, name, cr, {}, {},
                      [](const std::string&, std::int64_t) { return true; }, std::nullopt, std::nullopt, {},
                      {});
}

inline Course nullc(const std::string& text, Credit cr) {
    return makeNullC(text, text, cr, {}, {}, [](const std::string&, std::int64_t) { return true; }, {}, {});
}

// Runs f, which must stop with exactly `text`.
inline void expectZorError(const std::function<void()>& f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << text;
    } catch (const ZorError& e) {
        EXPECT_EQ(e.what(), text);
    }
}

}  // namespace zor::testing
