// A small world of courses for the rule tests: entries live in a deque so
// that references stay valid, catalogue courses get catalogue ids.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/rules.hpp"

namespace zor::testing {

struct World {
    std::deque<Course> store;
    int nextId = 0;

    CourseRef keep(Course c) {
        store.push_back(std::move(c));
        return &store.back();
    }
    // A catalogue course offered in every term.
    CourseRef cat(const std::string& name, Credit credit = 2, Courses incs = {}, Courses nevers = {},
                  std::vector<PC> pcs = {}) {
        Course c = makeCourse(name, name, credit, std::move(incs), std::move(pcs),
                              [](const std::string&, std::int64_t) { return true; }, std::nullopt, std::nullopt, {},
                              std::move(nevers));
        c.id = nextId++;
        return keep(std::move(c));
    }
    CourseRef dummy(Credit credit) { return keep(makeDummy("", "", credit, {})); }
    CourseRef nullc(const std::string& name, Credit credit, Courses nevers = {}) {
        return keep(makeNullC(name, name, credit, {}, {}, [](const std::string&, std::int64_t) { return true; }, {},
                              std::move(nevers)));
    }
    CourseRef block(const std::string& name, Courses exempts, Credit credit = 4, Courses incs = {}) {
        return keep(makeBlockC(name, name, CoursePred([](const Course&) { return false; }), credit,
                               std::move(exempts), std::move(incs)));
    }
};

// A membership test over a fixed list of entries (by identity, so that
// placeholders can be members too).
inline CoursePred memberOf(Courses members) {
    return CoursePred([members](const Course& c) {
        for (CourseRef m : members)
            if (m == &c) return true;
        return false;
    });
}

inline std::string names(const Courses& cs) {
    std::string s = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) s += (i == 0 ? "" : ",") + nameof(*cs[i]);
    return s + "]";
}

template <class F>
void expectZorError(F f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "expected ZorError \"" << text << "\"";
    } catch (const ZorError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

}  // namespace zor::testing
