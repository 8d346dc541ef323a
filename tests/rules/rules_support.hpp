// A small world of courses for the rule tests, on the shared course store.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/rules.hpp"
#include "support/courses.hpp"
#include "support/errors.hpp"
#include "support/names.hpp"

namespace zor::testing {

using support::expectZorError;
using support::memberByIdentity;
using support::names;

struct World {
    support::CourseStore store;

    CourseRef keep(Course c) { return store.keep(std::move(c)); }

    // A catalogue course offered in every term.
    CourseRef cat(const std::string& name, Credit credit = 2, Courses incs = {}, Courses nevers = {},
                  std::vector<PC> pcs = {}) {
        return store.course(name, credit, std::move(incs), std::move(pcs), {}, std::move(nevers));
    }
    CourseRef dummy(Credit credit) { return store.dummy(credit); }
    CourseRef nullc(const std::string& name, Credit credit, Courses nevers = {}) {
        return store.nullc(name, credit, std::move(nevers));
    }
    CourseRef block(const std::string& name, Courses exempts, Credit credit = 4, Courses incs = {}) {
        return store.block(name, std::move(exempts), credit, std::move(incs));
    }
};

}  // namespace zor::testing
