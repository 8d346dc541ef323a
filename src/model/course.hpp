// Courses: the one value type for everything that stands in a course list,
// the lists that refer to courses, membership tests over a course, the
// requisites of a course, the stores that keep courses made at run time, and
// field access, equality, ordering and display. A course is immutable once
// built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/credit.hpp"
#include "model/when.hpp"

namespace zor {

struct Course;
// Course lists hold references: catalogue entries live for the whole run and
// refer to one another in cycles, so nothing is ever copied.
using CourseRef = const Course*;
using Courses = std::vector<CourseRef>;
// A read-only view of courses held elsewhere (a list, a shared selection, or
// a braced list for the length of one call), for readers that only read.
struct CourseSpan : std::span<const CourseRef> {
    using std::span<const CourseRef>::span;
    CourseSpan() = default;
    CourseSpan(const Courses& cs) : span(cs.data(), cs.size()) {}
    CourseSpan(std::initializer_list<CourseRef> cs) : span(cs.begin(), cs.size()) {}
};

// A membership test over one course. The tests of this program are pure, so
// the answer for a catalogue course (one with an id) is remembered: set tests
// sit in the innermost loops of plan generation.
class CoursePred {
public:
    using Fn = std::function<bool(const Course&)>;
    // No test: false as a truth value; asking it raises ZorError.
    CoursePred() = default;
    CoursePred(Fn fn);  // NOLINT: a lambda converts implicitly, like std::function
    template <class F,
              class = std::enable_if_t<std::is_invocable_r_v<bool, F&, const Course&> &&
                                       !std::is_same_v<std::decay_t<F>, CoursePred> &&
                                       !std::is_same_v<std::decay_t<F>, Fn>>>
    CoursePred(F f) : CoursePred(Fn(std::move(f))) {}  // NOLINT
    // The function's answer for c, remembered for a catalogue course; copies
    // share what is remembered.
    bool operator()(const Course& c) const;
    bool operator()(CourseRef c) const { return (*this)(*c); }
    // Is there a test?
    explicit operator bool() const { return impl_ != nullptr; }

private:
    // Slow path: asks the function and remembers the answer of a catalogue course.
    bool remember(const Course& c) const;
    struct Impl {
        Fn fn;
        mutable std::vector<signed char> memo;  // by catalogue id: 0 unknown, 1 yes, -1 no
    };
    std::shared_ptr<const Impl> impl_;
};

// A test over a whole course list (a completion rule, a credit-ruled requisite).
using CoursesPred = std::function<bool(const Courses&)>;
// A test over a study term, by term name and year (the terms a course is offered in).
using TermPred = std::function<bool(const std::string&, std::int64_t)>;

// One requisite item: a named catalogue course, or a test over a course list.
struct PCitem {
    enum class Kind { Named, CreditRuled };
    Kind kind = Kind::Named;
    CourseRef course = nullptr;  // Named
    CoursesPred rule;            // CreditRuled
    // CreditRuled: the test reads only the total credit of the list, so
    // neither the order of the courses nor which courses bring the credit
    // plays a part (a search may then take two plans that reach the same
    // courses in other orders for one).
    bool creditOnly = false;
    // CreditRuled, where known: the test holds exactly where the list's
    // total credit is at least this (a search may then tell how soon it can
    // hold).
    std::optional<Credit> atLeast;

    static PCitem Named(CourseRef c) { return PCitem{Kind::Named, c, {}, false, std::nullopt}; }
    static PCitem CreditRuled(CoursesPred p) {
        return PCitem{Kind::CreditRuled, nullptr, std::move(p), false, std::nullopt};
    }
    // A credit-ruled test that reads only the list's total credit.
    static PCitem CreditSum(CoursesPred p) {
        return PCitem{Kind::CreditRuled, nullptr, std::move(p), true, std::nullopt};
    }
    // A credit-ruled test that holds exactly where the list's total credit
    // is at least `least` (p tests just that).
    static PCitem CreditAtLeast(Credit least, CoursesPred p) {
        return PCitem{Kind::CreditRuled, nullptr, std::move(p), true, least};
    }
};

// One requisite alternative: prerequisite items and co-requisite items.
struct PC {
    std::vector<PCitem> pre;
    std::vector<PCitem> comp;
};

// The four alternatives: a catalogue course; a Dummy, the unspecified credit
// of a term; a NullC, a configuration's placeholder of some credit; a BlockC,
// block credit granted under a set's name.
enum class CourseKind { Course, Dummy, NullC, BlockC };

// The one value type for everything that stands in a course list. The kind
// says which fields are meaningful; the accessors below refuse the others.
struct Course {
    CourseKind kind = CourseKind::Course;
    std::string dispname_;
    std::string nameof_;
    Credit credit_ = 0;
    Courses incs_;
    std::vector<PC> pcs_;
    TermPred cterms_;
    std::optional<When> csy_;
    std::optional<When> cfy_;
    Courses nexts_;
    Courses nevers_;
    CoursePred setof_;
    Courses exempts_;
    // Position in the catalogue for catalogue entries, -1 otherwise; the key of
    // remembered membership answers.
    int id = -1;
};

// Constructors, one per alternative, fields in their order.
Course makeCourse(std::string dispname, std::string nameof, Credit credit, Courses incs,
                  std::vector<PC> pcs, TermPred cterms, std::optional<When> csy,
                  std::optional<When> cfy, Courses nexts, Courses nevers);
Course makeDummy(std::string dispname, std::string nameof, Credit credit, Courses incs);
Course makeNullC(std::string dispname, std::string nameof, Credit credit, Courses incs,
                 std::vector<PC> pcs, TermPred cterms, Courses nexts, Courses nevers);
Course makeBlockC(std::string dispname, std::string nameof, CoursePred setof, Credit credit,
                  Courses exempts, Courses incs);

// ---- values made while the program runs ----
//
// Course lists hold plain references, so a run-time value must live as long
// as the lists and plans that refer to it. Values that are the same for every
// search live in one run-long store, each made once (a Dummy per credit);
// values made for one search (its placeholders and blocks) live in that
// search's CourseArena and go with it, so many searches leave the run-long
// store as it was.

// Keeps c in the run-long store for the rest of the run; the reference stays
// valid like that of a catalogue entry. Never raises.
CourseRef keepCourse(Course c);
// The number of values in the run-long store (tests: it must stay flat).
std::size_t keptCourseCount();
// The Dummy of a given credit (unspecified credit of a term), made once per
// credit in the run-long store. Never raises.
CourseRef dummyOf(Credit credit);

// Run-time values that belong to one owner (the placeholders and blocks of
// one search): references stay valid while the arena lives and go with it.
class CourseArena {
public:
    CourseArena() = default;
    CourseArena(const CourseArena&) = delete;
    CourseArena& operator=(const CourseArena&) = delete;
    // Keeps c for the arena's lifetime. Never raises.
    CourseRef keep(Course c);
    // The number of values kept.
    std::size_t size() const { return courses_.size(); }

private:
    std::deque<Course> courses_;
};

// Field accessors; a field the alternative lacks is an internal error naming it.
// Inline where the generator asks them in its inner loops.
[[noreturn]] void noCourseField(const char* field);
inline bool hasTermFields(const Course& c) { return c.kind == CourseKind::Course || c.kind == CourseKind::NullC; }
const std::string& dispname(const Course& c);
const std::string& nameof(const Course& c);
inline Credit credit(const Course& c) { return c.credit_; }
inline const Courses& incs(const Course& c) { return c.incs_; }
inline const std::vector<PC>& pcs(const Course& c) {
    if (!hasTermFields(c)) noCourseField("pcs");
    return c.pcs_;
}
const TermPred& cterms(const Course& c);
const std::optional<When>& csy(const Course& c);
const std::optional<When>& cfy(const Course& c);
inline const Courses& nexts(const Course& c) {
    if (!hasTermFields(c)) noCourseField("nexts");
    return c.nexts_;
}
inline const Courses& nevers(const Course& c) {
    if (!hasTermFields(c)) noCourseField("nevers");
    return c.nevers_;
}
const CoursePred& setof(const Course& c);
inline const Courses& exempts(const Course& c) {
    if (c.kind != CourseKind::BlockC) noCourseField("exempts");
    return c.exempts_;
}

// Is it a catalogue course? A placeholder? Never raise.
inline bool isCourseC(const Course& c) { return c.kind == CourseKind::Course; }
inline bool isNullC(const Course& c) { return c.kind == CourseKind::NullC; }

// Equality: only two catalogue courses with the same name are equal; a Dummy,
// NullC or BlockC equals nothing, not even itself. Deliberately not
// operator==, so no container or algorithm picks it up by accident.
// Inline: the generator asks this in its innermost loops. The same entry is
// answered without reading names, and catalogue codes that differ mostly
// differ in their last character, so that is looked at first.
inline bool courseEq(const Course& a, const Course& b) {
    if (a.kind != CourseKind::Course || b.kind != CourseKind::Course) return false;
    if (&a == &b) return true;
    const std::string& x = a.nameof_;
    const std::string& y = b.nameof_;
    if (x.size() != y.size()) return false;
    if (x.empty()) return true;
    if (x.back() != y.back()) return false;
    return std::memcmp(x.data(), y.data(), x.size()) == 0;
}
inline bool courseEq(CourseRef a, CourseRef b) { return courseEq(*a, *b); }

// Ordering by name (plain byte order); refuses anything but catalogue
// courses with ZorError.
enum class Ordering { Less, Equal, Greater };
bool compareCourse(const Course& a, const Course& b);  // less-or-equal
Ordering compareCourse3(const Course& a, const Course& b);
bool courseLess(const Course& a, const Course& b);     // strict: safe for std::sort
bool courseGreater(const Course& a, const Course& b);
bool courseGreaterEq(const Course& a, const Course& b);
const Course& courseMax(const Course& a, const Course& b);  // b when the names are equal
const Course& courseMin(const Course& a, const Course& b);  // a when the names are equal

// The shown form: "[display name]", "[Unspecified: <name><credit>]",
// "[NULL<credit>]", or "[Block <name> (credit= <credit>): <exempt>; ...]".
std::string courseShow(const Course& c);
// The shown forms in brackets, separated by commas.
std::string courseListShow(CourseSpan cs);

// Requisite item display: a named course's name, else "set or rule"; a list
// in brackets, separated by commas.
std::string pcItemShow(const PCitem& i);
std::string pcItemListShow(const std::vector<PCitem>& is);

// The fast path of a membership test: a remembered answer of a catalogue
// course costs one index and one compare. Courses made at run time (no id)
// are always asked afresh.
inline bool CoursePred::operator()(const Course& c) const {
    if (impl_ && c.id >= 0) {
        const auto i = static_cast<std::size_t>(c.id);
        if (i < impl_->memo.size() && impl_->memo[i] != 0) return impl_->memo[i] > 0;
    }
    return remember(c);
}

}  // namespace zor
