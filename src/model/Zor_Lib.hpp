// Value types of the degree model: courses of four kinds, requisites, study
// terms, named sets, the symbol table, the program-definition record, set
// limits, options and configurations. Everything here is immutable once built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zor {

using Credit = std::int64_t;
// The largest credit value stands for "no maximum"; it is compared, never added to.
inline constexpr Credit kUnlimited = INT64_MAX;

// An internal inconsistency or a user-facing fatal condition. Only the top
// level catches it; its text is what the user sees after "Error: ".
struct ZorError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
    CoursePred() = default;
    CoursePred(Fn fn);  // NOLINT: a lambda converts implicitly, like std::function
    template <class F,
              class = std::enable_if_t<std::is_invocable_r_v<bool, F&, const Course&> &&
                                       !std::is_same_v<std::decay_t<F>, CoursePred> &&
                                       !std::is_same_v<std::decay_t<F>, Fn>>>
    CoursePred(F f) : CoursePred(Fn(std::move(f))) {}  // NOLINT
    bool operator()(const Course& c) const;
    bool operator()(CourseRef c) const { return (*this)(*c); }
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

using CoursesPred = std::function<bool(const Courses&)>;
using TermPred = std::function<bool(const std::string&, std::int64_t)>;

// A study term: term name and calendar year.
struct When {
    std::string wsm;
    std::int64_t wyr = 0;
    friend bool operator==(const When&, const When&) = default;
};

// One requisite item: a named catalogue course, or a test over a course list.
struct PCitem {
    enum class Kind { Named, CreditRuled };
    Kind kind = Kind::Named;
    CourseRef course = nullptr;  // Named
    CoursesPred rule;            // CreditRuled

    static PCitem Named(CourseRef c) { return PCitem{Kind::Named, c, {}}; }
    static PCitem CreditRuled(CoursesPred p) { return PCitem{Kind::CreditRuled, nullptr, std::move(p)}; }
};

// One requisite alternative: prerequisite items and co-requisite items.
struct PC {
    std::vector<PCitem> pre;
    std::vector<PCitem> comp;
};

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

// Ordering by name; refuses anything but catalogue courses.
enum class Ordering { Less, Equal, Greater };
bool compareCourse(const Course& a, const Course& b);  // less-or-equal
Ordering compareCourse3(const Course& a, const Course& b);
bool courseLess(const Course& a, const Course& b);     // strict: safe for std::sort
bool courseGreater(const Course& a, const Course& b);
bool courseGreaterEq(const Course& a, const Course& b);
const Course& courseMax(const Course& a, const Course& b);
const Course& courseMin(const Course& a, const Course& b);

std::string courseShow(const Course& c);
std::string courseListShow(CourseSpan cs);

// Requisite item display.
std::string pcItemShow(const PCitem& i);
std::string pcItemListShow(const std::vector<PCitem>& is);

// Does a come no later than b in the list (first occurrences)?
bool monot(const std::vector<std::string>& list, const std::string& a, const std::string& b);

// ---- named sets and the symbol table ----

// A set as it travels without its public flag.
struct SetRef {
    std::string ssname;
    CoursePred sspred;
};

struct SS {
    bool sspub = false;
    SetRef set;
    const std::string& ssname() const { return set.ssname; }
    const CoursePred& sspred() const { return set.sspred; }
};

// A table entry: a course or a named set.
using Symentry = std::variant<CourseRef, SS>;

struct STNode;
// The symbol table: an unbalanced, persistent binary search tree. A null
// pointer is the empty table (Nsym).
using Symtree = std::shared_ptr<const STNode>;
struct STNode {
    Symentry entry;
    Symtree left;
    Symtree right;
};

inline const Symtree Nsym{};

const std::string& snam(const Symtree& t);
Symtree incst(CourseRef c, const Symtree& t);
Symtree inpst(SS s, const Symtree& t);
std::string showSymtree(const Symtree& t);
// The same text written to the stream as the tree is walked.
void writeSymtree(std::ostream& os, const Symtree& t);

// ---- options ----

enum class Options { Disabled, Enabled, Debug, Help, InfoOnly, Longests, PowerUser, Unspec, Verbose, Windows };
using IsSet = std::function<bool(Options)>;

std::vector<SetRef> outsetnams(const IsSet& isSet, const Symtree& t);

// ---- symbol references, set limits ----

// A course, or a set reference (name and membership test).
using SymbolRef = std::variant<CourseRef, SetRef>;

struct SetLimit {
    std::string name;
    CoursePred pred;
    Credit minC = 0;
    Credit maxC = kUnlimited;
};
inline const std::string& t1of4(const SetLimit& l) { return l.name; }
inline const CoursePred& t2of4(const SetLimit& l) { return l.pred; }
inline Credit t4of4(const SetLimit& l) { return l.maxC; }

// One demand of a completion rule made of credit demands: the credit of the
// courses in the set (every occurrence counted) is equal to, at least or at
// most the amount.
enum class Relation { Equal, AtLeast, AtMost };
struct CreditDemand {
    std::string name;  // the set's name (for listings)
    CoursePred set;
    Relation rel = Relation::Equal;
    Credit amount = 0;
};

// ---- configurations ----

struct SchemaItem {
    enum class Kind { Name, Pattern };
    Kind kind = Kind::Name;
    std::string text;
    static SchemaItem Name(std::string t) { return {Kind::Name, std::move(t)}; }
    static SchemaItem Pattern(std::string t) { return {Kind::Pattern, std::move(t)}; }
    friend bool operator==(const SchemaItem&, const SchemaItem&) = default;
};

struct SchemaParent {
    enum class Kind { Absent, Default, Named };
    Kind kind = Kind::Absent;
    std::string name;  // Named only
    static SchemaParent Absent() { return {Kind::Absent, {}}; }
    static SchemaParent Default() { return {Kind::Default, {}}; }
    static SchemaParent Named(std::string n) { return {Kind::Named, std::move(n)}; }
    friend bool operator==(const SchemaParent&, const SchemaParent&) = default;
};

// One #block clause: block credit granted under a set's name.
struct SchemaBlock {
    std::string setName;             // the set the credit counts in (the block's name)
    Credit credit = 0;               // the credit granted
    std::vector<std::string> basis;  // names of the courses the credit is based on (its exempts)
    friend bool operator==(const SchemaBlock&, const SchemaBlock&) = default;
};

// One #totalfrom clause (power-user dialect): credit limits of a set.
struct SchemaLimit {
    std::string setName;
    Credit lower = 0;             // #atleast; 0 when missing
    std::optional<Credit> upper;  // #atmost; absent: no maximum
    friend bool operator==(const SchemaLimit&, const SchemaLimit&) = default;
};

// A configuration as written (built in or scripted), before it is combined
// with its parent.
struct Schema {
    std::string schname;                            // its name
    SchemaParent sschname;                          // the configuration it extends, if any
    std::vector<std::string> schpriors;             // names of the prior-study courses
    std::vector<SchemaBlock> schblocks;             // block credit granted
    std::vector<std::vector<SchemaItem>> schterms;  // prescribed entries, one list per term from the start
    std::vector<SchemaLimit> schlimits;             // set credit limits (power-user dialect only)
    std::vector<std::string> schsomewhere;          // names of courses every plan must hold somewhere
    std::vector<SchemaItem> schnowhere;             // names and patterns no plan may hold
    friend bool operator==(const Schema&, const Schema&) = default;
};

inline const std::string& schname(const Schema& s) { return s.schname; }

// ---- the program-definition record ----

// Credit amounts are whole credit units; a term is one of `semseq`'s names.
// Every name in `partitions` and of every set entry of `priorities` has an
// entry in `setlims`; `semstart` is one of `semseq`.
struct HP {
    // Completion rule over prior study (less block exempts, then the blocks)
    // followed by every course of a plan's terms.
    CoursesPred valid;
    // The same rule as data, where the rule is a conjunction of credit
    // demands: validation then keeps running totals and decides early. When
    // present it must say exactly what `valid` says (the definition builds
    // both from one table); whoever replaces `valid` resets it.
    std::optional<std::vector<CreditDemand>> demands;
    std::optional<std::int64_t> duration;  // maximum number of terms; absent: derived from the credit figures
    Credit totalC = 0;                     // total credit of the degree
    std::vector<SetLimit> setlims;         // credit limits per named set; totals are kept in this order
    Courses pswhrs;                        // courses every plan must contain
    Credit creditPerSem = 0;               // maximum credit per term
    Credit minCPS = 0;                     // minimum credit per term
    Credit creditDelta = 0;                // credit granularity: term targets move in steps of it
    std::vector<CoursePred> mutexsets;     // groups of which a term may hold at most one course each
    Courses preuniverse;                   // pre-university subjects a student may declare as prior study
    Courses universe;                      // the courses plans are built from
    std::vector<std::string> semseq;       // the term names of one year, in calendar order
    std::string semstart;                  // default start term
    std::optional<When> syfrom;            // first term the definition is valid for; absent: no bound
    std::optional<When> syuntil;           // last term the definition is valid for; absent: no bound
    std::vector<SymbolRef> priorities;     // priority courses and priority sets
    std::vector<std::string> partitions;   // set names whose missing minimum must fit into the credit left
    std::string printname;                 // identifier of the definition (carried, never read)
    std::string ctxpre;                    // written before a credit value shown to users (outCred)
    std::string ctxpost;                   // written after it
    std::optional<std::string> defschname;  // the default configuration; absent: none
    // Names of the built-in configurations offered; absent: all of them.
    std::optional<std::vector<std::string>> exclusives;
};

// The credit value between ctxpre and ctxpost ("#12"). Never raises.
std::string outCred(const HP& hp, Credit c);
// The names of the set entries of `priorities`, in order. Never raises.
std::vector<std::string> prionamed(const HP& hp);
// The value of an optional that must be present (the caller knows it is).
template <class T>
const T& ndn(const std::optional<T>& v) { return *v; }

// ---- lookups ----
//
// By exact name (character for character) along one path of the table. A set
// comes back as a SetRef (name and test, without its public flag) or, from
// the "all" lookups, as the SS entry with its flag.

// The course or set of that name; else ZorError "can't find <name> in lkust".
SymbolRef lkust(const std::string& name, const Symtree& t);
// The course or set of that name, or nothing. Never raises.
std::optional<SymbolRef> lkustx(const std::string& name, const Symtree& t);
// The course of that name; an unknown name raises as lkust, a set raises
// ZorError "found Set when looking for Course in lkustc: <name>".
CourseRef lkustc(const std::string& name, const Symtree& t);
// The membership test of the set of that name; an unknown name raises as
// lkust, a course raises ZorError "found Course when looking for Set in lkustp: <name>".
CoursePred lkustp(const std::string& name, const Symtree& t);
// The table entry of that name, or nothing. Never raises.
std::optional<Symentry> lkustallM(const std::string& name, const Symtree& t);
// The table entry of that name; else ZorError "can't find <name> in lkustall".
Symentry lkustall(const std::string& name, const Symtree& t);
// The set entry (with its public flag) of that name; an unknown name raises
// as lkustall, a course raises ZorError "found Course when looking for Set in lkustss: <name>".
SS lkustss(const std::string& name, const Symtree& t);

// The name-fragment test of a pattern: true when the pattern is empty, or
// when text, from the first occurrence of the pattern's first character on,
// begins with the pattern (that one occurrence only). Never raises.
bool substring(const std::string& pattern, const std::string& text);
// One configuration element resolved: a pattern becomes a set named by the
// pattern whose test is substring over a course's name; "NULL" followed by a
// number becomes a new placeholder of that credit (NullC, never in the
// table), else ZorError "no credit value in NULL schema element"; any other
// name is lkust (and raises as it does). The first form keeps placeholders in
// the run-long store, the second in the given arena (one search's).
SymbolRef prelkust(const SchemaItem& element, const Symtree& t);
SymbolRef prelkust(const SchemaItem& element, const Symtree& t, CourseArena& placeholders);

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
