// The sixteen named sets of the degree and its completion rules.
//
// Every set test has one shape: block credit granted under the set's own
// name first, then the set's parts in their fixed order, each a catalogue
// course (course equality) or an included set (its own test). A block
// therefore counts in its set and in every set above it, never in one below.
#include <array>
#include <memory>
#include <string_view>
#include <variant>

#include "definition/definition.hpp"
#include "definition/internal.hpp"
#include "rules/credit.hpp"
#include "rules/demands.hpp"
#include "rules/rules.hpp"

namespace zor {

namespace {

// Parts are written as blank-separated words: a course code, "@n" for the
// set numbered n, or "=n" for the catalogue entry numbered n (the slot
// courses, whose names are made from their set's name).
struct SetRow {
    int number;
    const char* name;
    bool pub;
    const char* parts;
};

constexpr SetRow kSets[] = {
    {2, "All", false, "@7 @3"},
    {3, "Options", true, "@4 @5 @6"},
    {4, "Accredited", true, "DECO1400 DECO2101 @14 @15 @143"},
    {5, "Additional", true, "@13"},
    {6, "Affiliated", true, "@149"},
    {7, "core", true,
     "@8 @9 @10 COMP1100 COMP1110 COMP2300 COMP2400 COMP1600 COMP2100 COMP3120 @11 CYBR2001 DATA1001 DECO1100 "
     "ELEC1601 INFO1111 INFO2222 ISYS2120 MATH1061 @12 NETW2001 NETW3001 SENG3011 STAT2011"},
    {8, "Algebra", false, "MATH1002 MATH2002"},
    {9, "Ai", false, "COMP3308 COMP3608"},
    {10, "Algorithms", false, "COMP2123 COMP2823"},
    {11, "Alignment", false, "INFS3400 ISYS3400"},
    {12, "Agile", false, "COMP3900A COMP3900B INFO3900A INFO3900B"},
    {13, "Analytics", true, "DATA2002 DATA3404 INFO1001"},
    {14, "Applications", true, "DECO2300 DECO2500 DECO2800 DECO3500 DECO3801"},
    {15, "Automation", true,
     "COMP3420 COMP3710 ELEC2104 ELEC2602 ELEC3305 ELEC3607 ENGG2062 ENGG3800 MTRX2700 MTRX3700 MTRX3760"},
    {143, "Breadth", false, "=144 =145 =146 =147 =148"},
    {149, "Exchange", false, "=150 =151 =152"},
};

const SetRow& row(int number) {
    for (const SetRow& r : kSets)
        if (r.number == number) return r;
    throw ZorError("no named set numbered " + std::to_string(number));
}

std::size_t slotOf(int number) {
    for (std::size_t i = 0; i < std::size(kSets); ++i)
        if (kSets[i].number == number) return i;
    throw ZorError("no named set numbered " + std::to_string(number));
}

int parseNumber(std::string_view digits) {
    int n = 0;
    if (digits.empty() || digits.size() > 4) throw ZorError("bad number in a set row: " + std::string(digits));
    for (char ch : digits) {
        if (ch < '0' || ch > '9') throw ZorError("bad number in a set row: " + std::string(digits));
        n = n * 10 + (ch - '0');
    }
    return n;
}

// One alternative of a set test: a member course, or the number of an
// included set (whose test is asked only when the alternative is tried, so
// the sets can be built in any order).
using Part = std::variant<CourseRef, int>;

std::vector<Part> parts(const SetRow& r) {
    std::vector<Part> out;
    std::string_view rest = r.parts;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        const std::string_view w = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        if (w.empty()) continue;
        if (w.front() == '@') {
            const int n = parseNumber(w.substr(1));
            row(n);  // an unknown set is a fault of the rows, found when the sets are built
            out.emplace_back(n);
        } else if (w.front() == '=') {
            out.emplace_back(&zorCourse(parseNumber(w.substr(1))));
        } else {
            out.emplace_back(&catalogueEntry(std::string(w)));
        }
    }
    return out;
}

CoursePred makeTest(const SetRow& r) {
    return CoursePred([name = std::string(r.name), ps = parts(r)](const Course& c) {
        if (isBlockPart(c, name)) return true;
        for (const Part& p : ps) {
            if (const auto* m = std::get_if<CourseRef>(&p)) {
                if (courseEq(c, **m)) return true;
            } else if (zorSet(std::get<int>(p))(c)) {
                return true;
            }
        }
        return false;
    });
}

const std::array<std::string, std::size(kSets)>& names() {
    static const std::array<std::string, std::size(kSets)> table = [] {
        std::array<std::string, std::size(kSets)> t;
        for (std::size_t i = 0; i < std::size(kSets); ++i) t[i] = kSets[i].name;
        return t;
    }();
    return table;
}

const std::array<CoursePred, std::size(kSets)>& tests() {
    static const std::array<CoursePred, std::size(kSets)> table = [] {
        std::array<CoursePred, std::size(kSets)> t;
        for (std::size_t i = 0; i < std::size(kSets); ++i) t[i] = makeTest(kSets[i]);
        return t;
    }();
    return table;
}

// The completion rule as one table: all degree credit, then rule 0 (exact
// credit in the first partition set and each of its groups), then rule 1
// (the second partition set and its three groups). The rule functions and
// the definition's demand list are both read from it.
struct Demand {
    int set;
    Relation rel;
    Credit amount;
};
constexpr Demand kDemands[] = {
    {2, Relation::Equal, 64},                                                     // all
    {7, Relation::Equal, 52},  {8, Relation::Equal, 4},  {9, Relation::Equal, 2},  // rule 0
    {10, Relation::Equal, 2},  {11, Relation::Equal, 2}, {12, Relation::Equal, 4},
    {3, Relation::Equal, 12},  {4, Relation::AtLeast, 6}, {5, Relation::AtMost, 4},  // rule 1
    {6, Relation::AtMost, 4},
};
constexpr std::size_t kRule0From = 1, kRule1From = 7, kDemandCount = std::size(kDemands);

bool meetsRows(std::size_t from, std::size_t to, const Courses& courses) {
    for (std::size_t i = from; i < to; ++i)
        if (!meetsDemand(programDemands()[i], demandTotal(programDemands()[i], courses))) return false;
    return true;
}

}  // namespace

const std::string& setNameOf(int number) { return names()[slotOf(number)]; }

const CoursePred& zorSet(int number) { return tests()[slotOf(number)]; }

const std::string& zorSetName(int number) { return setNameOf(number); }

bool zorSetPublic(int number) { return row(number).pub; }

std::vector<SetPart> zorSetParts(int number) {
    std::vector<SetPart> out;
    for (const Part& p : parts(row(number))) {
        if (const auto* c = std::get_if<CourseRef>(&p)) out.push_back(SetPart{*c, 0});
        else out.push_back(SetPart{nullptr, std::get<int>(p)});
    }
    return out;
}

std::vector<int> zorSetNumbers() {
    std::vector<int> out;
    for (const SetRow& r : kSets) out.push_back(r.number);
    return out;
}

Credit setCredit(const CoursePred& set, const Courses& courses) {
    Credit sum = 0;
    for (CourseRef c : courses)
        if (set(*c)) sum = addCredit(sum, credit(*c));
    return sum;
}

const std::vector<CreditDemand>& programDemands() {
    static const std::vector<CreditDemand> table = [] {
        std::vector<CreditDemand> t;
        for (const Demand& d : kDemands) t.push_back(CreditDemand{zorSetName(d.set), zorSet(d.set), d.rel, d.amount});
        return t;
    }();
    return table;
}

bool zorRule_0(const Courses& courses) { return meetsRows(kRule0From, kRule1From, courses); }

bool zorRule_1(const Courses& courses) { return meetsRows(kRule1From, kDemandCount, courses); }

bool zorRule_mainrule(const Courses& courses) { return meetsRows(0, kDemandCount, courses); }

}  // namespace zor
