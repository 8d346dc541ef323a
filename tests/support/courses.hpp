// The one course store of the tests: courses made by a test live as long as
// the store, at stable addresses, like catalogue entries do in the program.
// Also the two membership tests over a fixed list of courses.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/course.hpp"
#include "model/credit.hpp"

namespace zor::support {

// The offered-in test of a course that runs in every term.
inline TermPred everyTerm() {
    return [](const std::string&, std::int64_t) { return true; };
}

class CourseStore {
public:
    // Keeps c as it is (a run-time value: no catalogue id unless c has one).
    CourseRef keep(Course c) {
        store_.push_back(std::move(c));
        return &store_.back();
    }
    // Keeps c as a catalogue entry: it gets the next catalogue id, so that
    // membership tests remember their answers for it as for the real ones.
    CourseRef keepCatalogue(Course c) {
        c.id = nextId_++;
        return keep(std::move(c));
    }
    // A catalogue course, offered in every term unless `offered` says otherwise.
    CourseRef course(const std::string& name, Credit credit = 2, Courses incs = {}, std::vector<PC> pcs = {},
                     Courses nexts = {}, Courses nevers = {}, TermPred offered = {}) {
        if (!offered) offered = everyTerm();
        return keepCatalogue(makeCourse(name, name, credit, std::move(incs), std::move(pcs), std::move(offered),
                                        std::nullopt, std::nullopt, std::move(nexts), std::move(nevers)));
    }
    CourseRef dummy(Credit credit) { return keep(makeDummy("", "", credit, {})); }
    // A placeholder offered in every term.
    CourseRef nullc(const std::string& name, Credit credit, Courses nevers = {}) {
        return keep(makeNullC(name, name, credit, {}, {}, everyTerm(), {}, std::move(nevers)));
    }
    // Block credit of a set whose own test accepts nothing.
    CourseRef block(const std::string& name, Courses exempts, Credit credit = 4, Courses incs = {}) {
        return keep(makeBlockC(name, name, CoursePred([](const Course&) { return false; }), credit,
                               std::move(exempts), std::move(incs)));
    }
    // The i-th course kept, in the order kept.
    const Course& operator[](std::size_t i) const { return store_[i]; }
    // The course kept last, to be changed in place: how a test ties a knot
    // (a course that lists itself).
    Course& back() { return store_.back(); }

private:
    std::deque<Course> store_;
    int nextId_ = 0;
};

// A membership test over a fixed list of entries by identity (the same
// object), so that placeholders and other run-time values can be members.
inline CoursePred memberByIdentity(Courses members) {
    return CoursePred([members](const Course& c) {
        for (CourseRef m : members)
            if (m == &c) return true;
        return false;
    });
}

// A membership test over a fixed list by course equality (courseEq), as the
// definition's own sets test: a Dummy, NullC or BlockC is never a member.
inline CoursePred memberByCourseEq(Courses members) {
    return CoursePred([members](const Course& c) {
        for (CourseRef m : members)
            if (courseEq(*m, c)) return true;
        return false;
    });
}

}  // namespace zor::support
