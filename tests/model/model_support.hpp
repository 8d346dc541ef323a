// Small builders shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/course.hpp"
#include "model/credit.hpp"
#include "support/courses.hpp"
#include "support/errors.hpp"

namespace zor::testing {

// A course offered in every term, not yet kept anywhere (no catalogue id).
inline Course cat(const std::string& name, const std::string& disp = "", Credit cr = 6) {
    return makeCourse(disp.empty() ? name : disp, name, cr, {}, {}, support::everyTerm(), std::nullopt, std::nullopt,
                      {}, {});
}

inline Course nullc(const std::string& text, Credit cr) {
    return makeNullC(text, text, cr, {}, {}, support::everyTerm(), {}, {});
}

using support::expectZorError;

}  // namespace zor::testing
