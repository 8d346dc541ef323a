// Courses: construction, field access, equality, ordering and display;
// requisite-item display; membership tests with remembered answers; the
// arena that keeps run-time course values alive.
#include "model/course.hpp"

#include <deque>
#include <map>

#include "model/error.hpp"

namespace zor {

// ---- membership tests ----

CoursePred::CoursePred(Fn fn) : impl_(std::make_shared<const Impl>(Impl{std::move(fn), {}})) {}

// Reached from operator() when there is no test, the course has no id, or its slot is missing or
// still 0. If the function throws, nothing is stored and the next question asks it again.
bool CoursePred::remember(const Course& c) const {
    if (!impl_) throw ZorError("empty membership test applied to a course");
    const bool answer = impl_->fn(c);
    // An id of -1 would turn into a huge index, so courses without an id leave the memo alone.
    if (c.id >= 0) {
        // Resize only after the call: the test may itself ask other tests
        // (included sets), or even this one, for other courses.
        const auto i = static_cast<std::size_t>(c.id);
        auto& memo = impl_->memo;
        // Slots grow on demand: with two slots and id 5, the memo becomes six long and ids 2 to 4
        // read 0, still unknown.
        if (memo.size() <= i) memo.resize(i + 1, 0);
        // A no is stored as -1 because 0 already means not asked; the fast path tests for nonzero
        // first and then for the sign.
        memo[i] = answer ? 1 : -1;
    }
    return answer;
}

// ---- construction ----

namespace {
// The fields every kind of entry has.
Course entry(CourseKind kind, std::string dispname, std::string nameof, Credit credit, Courses incs) {
    // Fields not set here keep their defaults, including id -1, so membership tests remember
    // nothing about the course while it has no id.
    Course c;
    c.kind = kind;
    c.dispname_ = std::move(dispname);
    c.nameof_ = std::move(nameof);
    c.credit_ = credit;
    c.incs_ = std::move(incs);
    return c;
}
}  // namespace

// Neighbouring parameters share types (dispname and nameof, csy and cfy, nexts and nevers), so
// swapped arguments still compile.
Course makeCourse(std::string dispname, std::string nameof, Credit credit, Courses incs,
                  std::vector<PC> pcs, TermPred cterms, std::optional<When> csy,
                  std::optional<When> cfy, Courses nexts, Courses nevers) {
    Course c = entry(CourseKind::Course, std::move(dispname), std::move(nameof), credit, std::move(incs));
    c.pcs_ = std::move(pcs);
    c.cterms_ = std::move(cterms);
    c.csy_ = std::move(csy);
    c.cfy_ = std::move(cfy);
    c.nexts_ = std::move(nexts);
    c.nevers_ = std::move(nevers);
    return c;
}

Course makeDummy(std::string dispname, std::string nameof, Credit credit, Courses incs) {
    return entry(CourseKind::Dummy, std::move(dispname), std::move(nameof), credit, std::move(incs));
}

Course makeNullC(std::string dispname, std::string nameof, Credit credit, Courses incs,
                 std::vector<PC> pcs, TermPred cterms, Courses nexts, Courses nevers) {
    Course c = entry(CourseKind::NullC, std::move(dispname), std::move(nameof), credit, std::move(incs));
    c.pcs_ = std::move(pcs);
    c.cterms_ = std::move(cterms);
    c.nexts_ = std::move(nexts);
    c.nevers_ = std::move(nevers);
    return c;
}

// Here exempts comes before incs, and both are Courses: the compiler does not notice them
// exchanged.
Course makeBlockC(std::string dispname, std::string nameof, CoursePred setof, Credit credit,
                  Courses exempts, Courses incs) {
    Course c = entry(CourseKind::BlockC, std::move(dispname), std::move(nameof), credit, std::move(incs));
    c.setof_ = std::move(setof);
    c.exempts_ = std::move(exempts);
    return c;
}

// ---- run-time values ----

namespace {
// A deque never moves its elements when it grows, so the pointers handed out
// stay valid for the whole run.
std::deque<Course>& arena() {
    // Built at the first call, so it exists even when another file's static initializer asks for
    // it first.
    static std::deque<Course> a;
    return a;
}
}  // namespace

CourseRef keepCourse(Course c) {
    arena().push_back(std::move(c));
    return &arena().back();
}

std::size_t keptCourseCount() { return arena().size(); }

// One object per credit: the first call for credit 3 stores it, and later calls return the same
// pointer.
CourseRef dummyOf(Credit credit) {
    static std::map<Credit, CourseRef> made;
    auto it = made.find(credit);
    if (it != made.end()) return it->second;
    // The entry first: a dummy kept but never entered (the entry's
    // allocation failing) would be made again, another object for the same credit.
    it = made.emplace(credit, nullptr).first;
    try {
        it->second = keepCourse(makeDummy("", "", credit, {}));
    } catch (...) {
        // Without this the null entry would stay in the map, and the next call for this credit
        // would find it and return null.
        made.erase(it);
        throw;
    }
    return it->second;
}

CourseRef CourseArena::keep(Course c) {
    // The deque keeps earlier elements in place, so references from previous calls survive this
    // one.
    courses_.push_back(std::move(c));
    return &courses_.back();
}

// ---- field access ----

void noCourseField(const char* field) { throw ZorError(std::string("no field ") + field + " in this kind of course"); }
namespace {
[[noreturn]] void noField(const char* field) { noCourseField(field); }
}  // namespace

const std::string& dispname(const Course& c) { return c.dispname_; }
const std::string& nameof(const Course& c) { return c.nameof_; }

const TermPred& cterms(const Course& c) {
    // A NullC carries offered terms too, whereas csy and cfy belong to a catalogue course alone.
    if (!hasTermFields(c)) noField("cterms");
    return c.cterms_;
}
const std::optional<When>& csy(const Course& c) {
    if (c.kind != CourseKind::Course) noField("csy");
    return c.csy_;
}
const std::optional<When>& cfy(const Course& c) {
    if (c.kind != CourseKind::Course) noField("cfy");
    return c.cfy_;
}
const CoursePred& setof(const Course& c) {
    if (c.kind != CourseKind::BlockC) noField("setof");
    return c.setof_;
}

// ---- equality and ordering ----

bool compareCourse(const Course& a, const Course& b) {
    if (a.kind != CourseKind::Course || b.kind != CourseKind::Course)
        throw ZorError("attempt to order an Unspecified/Null/Block course");
    // std::string compares its characters as unsigned values: plain byte order.
    return a.nameof_.compare(b.nameof_) <= 0;
}

Ordering compareCourse3(const Course& a, const Course& b) {
    // With equality settled first, the less-or-equal below can only mean less. For a pair with a
    // non-catalogue course courseEq is false, and compareCourse then throws.
    if (courseEq(a, b)) return Ordering::Equal;
    return compareCourse(a, b) ? Ordering::Less : Ordering::Greater;
}

bool courseLess(const Course& a, const Course& b) { return compareCourse3(a, b) == Ordering::Less; }
bool courseGreater(const Course& a, const Course& b) { return compareCourse3(a, b) == Ordering::Greater; }
bool courseGreaterEq(const Course& a, const Course& b) { return compareCourse3(a, b) != Ordering::Less; }
// Returns one of its arguments by reference, so the result must not outlive a temporary passed in.
// On equal names max gives b and min gives a, so together they still yield both objects.
const Course& courseMax(const Course& a, const Course& b) { return compareCourse(a, b) ? b : a; }
const Course& courseMin(const Course& a, const Course& b) { return compareCourse(a, b) ? a : b; }

// ---- display ----

std::string courseShow(const Course& c) {
    switch (c.kind) {
    case CourseKind::Course:
        return "[" + c.dispname_ + "]";
    case CourseKind::Dummy:
        // Name and credit run together without a space; a Dummy from dummyOf has an empty name and
        // shows its credit alone.
        return "[Unspecified: " + c.nameof_ + std::to_string(c.credit_) + "]";
    case CourseKind::NullC:
        return "[NULL" + std::to_string(c.credit_) + "]";
    case CourseKind::BlockC: {
        std::string s = "[Block " + c.nameof_ + " (credit= " + std::to_string(c.credit_) + "): ";
        for (std::size_t i = 0; i < c.exempts_.size(); ++i) {
            // The separator goes before every name but the first: exempts A and B end as "A; B]",
            // and an empty list leaves nothing between the colon's space and the bracket.
            if (i) s += "; ";
            s += c.exempts_[i]->nameof_;
        }
        return s + "]";
    }
    }
    // Each enumerator returns above; this only serves a kind holding some other value.
    return {};
}

std::string courseListShow(CourseSpan cs) {
    std::string s = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) s += ",";
        // Entries are dereferenced unchecked, so the list must hold no null; an empty list shows
        // as "[]".
        s += courseShow(*cs[i]);
    }
    return s + "]";
}

std::string pcItemShow(const PCitem& i) {
    // A Named item must have its course set, since it is dereferenced here; a rule has no name to
    // show.
    return i.kind == PCitem::Kind::Named ? nameof(*i.course) : std::string("set or rule");
}

std::string pcItemListShow(const std::vector<PCitem>& is) {
    std::string s = "[";
    for (std::size_t i = 0; i < is.size(); ++i) {
        if (i) s += ",";
        s += pcItemShow(is[i]);
    }
    return s + "]";
}

}  // namespace zor
