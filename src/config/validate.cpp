/*
 * Looks up the names a configuration uses in the symbol table and turns those that offend into
 * text. Each check gathers its offending values in list order; findingLine drops repeats and
 * formats the rest, or gives the empty text, so checkschema can simply join the results. lkustx
 * tells whether a name is a course, a set or nothing, while lkustallM gives the full entry where a
 * set's flag or predicate is needed. Names beginning with NULL count as placeholder courses only
 * in prelkustallM and crsundef; the other checks look them up as they stand.
 */
#include "config/validate.hpp"

#include <algorithm>
#include <functional>

#include "model/credit.hpp"
#include "model/intread.hpp"
#include "model/lookup.hpp"
#include "model/set.hpp"
#include "model/showtext.hpp"

namespace zor {

namespace {

// An unknown name is neither a course nor a set, so negating either of these tests takes in
// unknown names as well as the other kind.
bool isCourseRef(const std::optional<SymbolRef>& r) { return r && std::holds_alternative<CourseRef>(*r); }
bool isSetRef(const std::optional<SymbolRef>& r) { return r && std::holds_alternative<SetRef>(*r); }

// A set may be named when it is public, or whatever its flag in power-user mode.
bool visibleSet(const Symentry& e, const IsSet& isSet) {
    // get_if gives null for a course, so a course is no visible set; a caller that accepts courses
    // has to test for one first.
    const SS* s = std::get_if<SS>(&e);
    return s && (s->sspub || isSet(Options::PowerUser));
}

// Compares each value with those kept so far, which needs nothing of T but equality and copying;
// the cost grows with the square of the length.
template <class T>
std::vector<T> withoutRepeats(const std::vector<T>& xs) {
    std::vector<T> out;
    for (const T& x : xs)
        if (std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
    return out;
}

// The fixed word holds because patterns do not get this far: crsundef passes them, and the
// #nowhere check takes up names only.
std::string showItem(const SchemaItem& i) {
    std::string out = "Left ";
    return out += showText(i.text);
}

std::string showNames(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k) out += ',';
        out += showText(names[k]);
    }
    return out + "]";
}

// A block of set S with credit 6 and basis A, B reads as (S,6,[A,B]), each name in the form
// showText gives it.
std::string showBlock(const SchemaBlock& b) {
    std::string out = "(";
    out += showText(b.setName);
    out += ',';
    out += std::to_string(b.credit);
    out += ',';
    out += showNames(b.basis);
    return out += ')';
}

// One finding line, or nothing when no value offends; repeats are dropped,
// first occurrences stay in place.
template <class T>
std::string findingLine(const std::string& prefix, const std::string& schema, const std::string& middle,
                        const std::vector<T>& offending, const std::function<std::string(const T&)>& show) {
    // Without this, a check that found nothing would still yield a line with empty brackets, and a
    // non-empty text counts as a fault.
    if (offending.empty()) return "";
    std::string out = prefix + schema + middle + "[";
    const std::vector<T> once = withoutRepeats(offending);
    for (std::size_t k = 0; k < once.size(); ++k) {
        if (k) out += ',';
        out += show(once[k]);
    }
    return out + "]\n";
}

std::string nameLine(const std::string& prefix, const std::string& schema, const std::string& middle,
                     const std::vector<std::string>& offending) {
    // The type is spelled out because a lambda cannot be matched to std::function while T is being
    // deduced.
    return findingLine<std::string>(prefix, schema, middle, offending, [](const std::string& n) { return showText(n); });
}

// Names beginning with these four capital letters are placeholders, whatever follows.
bool placeholderName(const std::string& name) { return name.compare(0, 4, "NULL") == 0; }

// The placeholder's credit by the shared integer reader: a credit outside the
// 64-bit range is no number, so such a placeholder is a finding.
std::optional<Credit> placeholderCredit(const std::string& name) {
    // Cutting off four characters throws on a shorter name, so placeholderName must have held
    // first.
    return readNullCredit(std::string_view(name).substr(4));
}

// The names of the list for which the lookup's outcome offends.
std::vector<std::string> offendingNames(const std::vector<std::string>& names, const Symtree& t,
                                        const std::function<bool(const std::optional<SymbolRef>&)>& offends) {
    std::vector<std::string> out;
    for (const std::string& n : names)
        if (offends(lkustx(n, t))) out.push_back(n);
    return out;
}

}  // namespace

// ---- prescribed courses ----

namespace {

// Shared by both forms of prelkustallM; keep takes over the new course and returns the reference
// to it, and so decides how long the placeholder lives.
template <class Keep>
std::optional<Symentry> resolveName(const std::string& name, const Symtree& t, Keep keep) {
    if (!placeholderName(name)) return lkustallM(name, t);
    const auto credit = placeholderCredit(name);
    if (!credit) return std::nullopt;
    const CourseRef placeholder =
        keep(makeNullC(name, name, *credit, {}, {}, [](const std::string&, std::int64_t) { return true; }, {}, {}));
    // Built in place: moving a whole Symentry here trips a false
    // maybe-uninitialized warning in the sanitizer build.
    return std::optional<Symentry>(std::in_place, std::in_place_index<0>, placeholder);
}

}  // namespace

std::optional<Symentry> prelkustallM(const std::string& name, const Symtree& t) {
    return resolveName(name, t, [](Course c) { return keepCourse(std::move(c)); });
}

std::optional<Symentry> prelkustallM(const std::string& name, const Symtree& t, CourseArena& placeholders) {
    return resolveName(name, t, [&placeholders](Course c) { return placeholders.keep(std::move(c)); });
}

bool crsundef(const Symtree& t, const IsSet& isSet, const SchemaItem& item) {
    if (item.kind == SchemaItem::Kind::Pattern) return false;
    // A placeholder is judged by its credit alone: the check runs on every
    // pass, and making the placeholder course each time would keep it for
    // the rest of the run.
    if (placeholderName(item.text)) return !placeholderCredit(item.text);
    const std::optional<Symentry> e = lkustallM(item.text, t);
    if (!e) return true;
    // Courses pass before visibility is asked, since visibleSet would refuse them.
    if (std::holds_alternative<CourseRef>(*e)) return false;
    return !visibleSet(*e, isSet);
}

std::vector<SchemaItem> crsundefs(const Symtree& t, const IsSet& isSet,
                                  const std::vector<std::vector<SchemaItem>>& periods) {
    std::vector<SchemaItem> out;
    for (const auto& period : periods)
        for (const SchemaItem& i : period)
            if (crsundef(t, isSet, i)) out.push_back(i);
    return out;
}

// ---- blocks ----

std::vector<SchemaBlock> blknonsets(const Symtree& t, const IsSet& isSet, const std::vector<SchemaBlock>& blocks) {
    std::vector<SchemaBlock> out;
    for (const SchemaBlock& b : blocks) {
        const std::optional<Symentry> e = lkustallM(b.setName, t);
        if (!e || !visibleSet(*e, isSet)) out.push_back(b);
    }
    return out;
}

std::pair<std::vector<std::string>, std::vector<std::string>> blkbasis(const Symtree& t, const IsSet& isSet,
                                                                         const SchemaBlock& block) {
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    const std::optional<Symentry> e = lkustallM(block.setName, t);
    // The basis of an entry that names no visible set is not examined.
    if (!e || !visibleSet(*e, isSet)) return out;
    // visibleSet has held, so the entry is an SS and this get cannot throw.
    const CoursePred& member = std::get<SS>(*e).sspred();
    for (const std::string& n : block.basis) {
        // A name lands in one list at most: the membership predicate needs a course, so it is
        // asked only when the lookup gave one. A set or an unknown name goes to the first list.
        const std::optional<SymbolRef> r = lkustx(n, t);
        if (!isCourseRef(r))
            out.first.push_back(n);
        else if (!member(*std::get<CourseRef>(*r)))
            out.second.push_back(n);
    }
    return out;
}

std::pair<std::vector<std::string>, std::vector<std::string>> blkbases(const Symtree& t, const IsSet& isSet,
                                                                         const std::vector<SchemaBlock>& blocks) {
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    // Lists from different blocks are strung together with their repeats; findingLine removes
    // those when the line is made.
    for (const SchemaBlock& b : blocks) {
        auto [nonCourses, nonMembers] = blkbasis(t, isSet, b);
        out.first.insert(out.first.end(), nonCourses.begin(), nonCourses.end());
        out.second.insert(out.second.end(), nonMembers.begin(), nonMembers.end());
    }
    return out;
}

// ---- the whole check ----

std::string checkschema(const Symtree& t, const IsSet& isSet, const Schema& schema) {
    const std::string& n = schema.schname;
    std::string out;

    // This test and the next exclude each other: a set gives the first line, an unknown name the
    // second, a course neither.
    out += nameLine("set(s) of courses in #priors of configuration ", n, ": ",
                    offendingNames(schema.schpriors, t, isSetRef));
    out += nameLine("unknown course name(s) in #priors of configuration ", n, ": ",
                    offendingNames(schema.schpriors, t, [](const auto& r) { return !r; }));

    out += findingLine<SchemaBlock>("non-set(s) given as #block name(s) in configuration ", n, ": ",
                                    blknonsets(t, isSet, schema.schblocks), showBlock);
    // A block whose set name was reported just above adds nothing here, so one wrong set name does
    // not bring a string of follow-on findings.
    const auto [nonCourses, nonMembers] = blkbases(t, isSet, schema.schblocks);
    out += nameLine("non-course(s) listed as #block credit basis in configuration ", n, ": ", nonCourses);
    out += nameLine("non-member course of block listed as #block credit basis in configuration ", n, ": ",
                    nonMembers);

    out += findingLine<SchemaItem>("undefined course name(s) in configuration ", n, " #courses lists: ",
                                   crsundefs(t, isSet, schema.schterms), showItem);

    // offendingNames works on plain names, so the limits are reduced to their set names; the
    // bounds play no part.
    std::vector<std::string> limitSets;
    for (const SchemaLimit& l : schema.schlimits) limitSets.push_back(l.setName);
    out += nameLine("non-set(s) given as set names in configuration ", n, " #totalfrom limits: ",
                    offendingNames(limitSets, t, [](const auto& r) { return !isSetRef(r); }));
    out += nameLine("non-course(s) listed as #somewhere in configuration ", n, ": ",
                    offendingNames(schema.schsomewhere, t, [](const auto& r) { return !isCourseRef(r); }));

    // Courses and sets are both allowed here, so only a failed lookup offends. Patterns are
    // skipped, as in the #courses check.
    std::vector<SchemaItem> unknown;
    for (const SchemaItem& i : schema.schnowhere)
        if (i.kind == SchemaItem::Kind::Name && !lkustx(i.text, t)) unknown.push_back(i);
    out += findingLine<SchemaItem>("unknown names for course(s) or set(s) listed as #nowhere in configuration ", n,
                                   ": ", unknown, showItem);
    return out;
}

std::string checkschemas(const Symtree& t, const IsSet& isSet, const std::vector<Schema>& schemas) {
    std::string out;
    for (const Schema& s : schemas) out += checkschema(t, isSet, s);
    return out;
}

}  // namespace zor
