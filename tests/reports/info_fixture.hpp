// A small definition for the information-only report: a few courses whose
// priorities are not closed under their requisites, a public and a hidden
// set, and a symbol table of a known shape.
#pragma once

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/course.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/set.hpp"
#include "model/symtab.hpp"

namespace zor::testing_reports {

// The options given switched on, all others off.
inline IsSet opts(std::initializer_list<Options> on) {
    // Copied into a vector because the array behind an initializer_list is gone once the caller's
    // expression ends, while the predicate lives on.
    std::vector<Options> set(on);
    return [set](Options o) { return std::find(set.begin(), set.end(), o) != set.end(); };
}

inline TermPred always() {
    return [](const std::string&, std::int64_t) { return true; };
}

// Matches on nameof_, not on the display text; an empty list matches no course.
inline CoursePred named(std::vector<std::string> names) {
    return [names](const Course& c) {
        for (const std::string& n : names)
            if (c.nameof_ == n) return true;
        return false;
    };
}

inline PCitem rule() {
    return PCitem::CreditRuled([](const Courses&) { return true; });
}

struct InfoFixture {
    std::deque<Course> store;  // stable addresses for the references
    HP hp;
    Symtree symtab;
    CourseRef A, B, C, D, E, P, Q, Z;

    CourseRef add(Course c) {
        // Growing a deque at its end leaves its elements in place, where a vector could move them
        // and break the references handed out earlier.
        store.push_back(std::move(c));
        return &store.back();
    }
    // Takes the requisites before the included courses, whereas makeCourse wants them the other
    // way round.
    CourseRef plain(const std::string& n, std::vector<PC> pcs = {}, Courses incs = {}, Courses nexts = {},
                    Courses nevers = {}) {
        return add(makeCourse(n + " display", n, 6, std::move(incs), std::move(pcs), always(), std::nullopt,
                              std::nullopt, std::move(nexts), std::move(nevers)));
    }

    InfoFixture() {
        // A course must be made before another refers to it, hence E before Z, Z before B, and P
        // last.
        A = plain("A");
        C = plain("C");
        E = plain("E");  // in the table and in set core, not in the universe
        D = plain("D", {PC{{rule()}, {}}});
        Z = plain("Z", {PC{{PCitem::Named(E)}, {}}});
        B = plain("B", {}, {A, C}, {C}, {Z});
        // C is named twice on purpose: the report keeps the repeat and prints [C,C].
        Q = plain("Q", {PC{{}, {PCitem::Named(C), PCitem::Named(C)}}});
        P = plain("P", {PC{{PCitem::Named(A), PCitem::Named(B), rule()}, {PCitem::Named(C)}},
                        PC{{PCitem::Named(D)}, {}}});
        // core names E, but E is outside the universe, so the set is expected to yield only A and
        // Q.
        SS core{true, SetRef{"core", named({"A", "Q", "E"})}};
        SS zeta{false, SetRef{"zeta", named({"Z"})}};
        hp.universe = {Z, P, B, A, Q, D, C};
        // zeta stands here twice and shows twice among the named priority sets, yet Z gets a
        // single closure warning.
        hp.priorities = {SymbolRef{zeta.set}, SymbolRef{P}, SymbolRef{core.set}, SymbolRef{D}, SymbolRef{zeta.set}};
        // The order of insertion fixes the shape of the tree. P comes first and is the root; core
        // sorts after it, as lower case follows upper case, and goes right. A then goes left, and
        // Z lands between P and core.
        for (CourseRef c : {P}) symtab = incst(c, symtab);
        symtab = inpst(core, symtab);
        for (CourseRef c : {A, Z, B, C, D, Q, E}) symtab = incst(c, symtab);
        symtab = inpst(zeta, symtab);
    }
};

// The fixture's report body; `debug` adds the symbol table, `power` the
// hidden set.
inline std::string fixtureBody(bool debug, bool power) {
    // Courses come in name order from the symbol table, not in universe order, so E is listed too.
    // Each PC gives one Pre/Comp line, and a course with none has no such line.
    std::string s =
        "Course/Unit Relationship Summary\n"
        "--------------------------------\n"
        "Course Name: A\nIncs: []\nNexts: []\nNevers: []\n----------------\n"
        "Course Name: B\nIncs: [\"A\",\"C\"]\nNexts: [\"C\"]\nNevers: [\"Z\"]\n----------------\n"
        "Course Name: C\nIncs: []\nNexts: []\nNevers: []\n----------------\n"
        "Course Name: D\nIncs: []\nPre: [\"<credit ruled>\"] Comp: []\nNexts: []\nNevers: []\n----------------\n"
        "Course Name: E\nIncs: []\nNexts: []\nNevers: []\n----------------\n"
        "Course Name: P\nIncs: []\nPre: [\"A\",\"B\",\"<credit ruled>\"] Comp: [\"C\"]\nPre: [\"D\"] Comp: []\n"
        "Nexts: []\nNevers: []\n----------------\n"
        "Course Name: Q\nIncs: []\nPre: [] Comp: [\"C\",\"C\"]\nNexts: []\nNevers: []\n----------------\n"
        "Course Name: Z\nIncs: []\nPre: [\"E\"] Comp: []\nNexts: []\nNevers: []\n----------------\n"
        "\n"
        "Named priority sets: [\"zeta\",\"core\",\"zeta\"]\n"
        "\n"
        "\n"
        "PUBLIC SET VALUES:\n"
        "\n"
        "Visible set named: \"core\" contains courses named: \n"
        "\tA\n"
        "\tQ\n"
        "\n";
    if (power) s += "Visible set named: \"zeta\" contains courses named: \n\tZ\n\n";
    s += "\n";
    // A node is followed by its left and then its right subtree, two spaces deeper, with Null for
    // an empty one. Changing the insertions in the constructor changes this text.
    if (debug)
        s += "\nSymbol Table:\n"
             "Course: P\n"
             "  Course: A\n"
             "    Null\n"
             "    Course: B\n"
             "      Null\n"
             "      Course: C\n"
             "        Null\n"
             "        Course: D\n"
             "          Null\n"
             "          Course: E\n"
             "            Null\n"
             "            Null\n"
             "  Public Set: core\n"
             "    Course: Z\n"
             "      Course: Q\n"
             "        Null\n"
             "        Null\n"
             "      Null\n"
             "    Hidden Set: zeta\n"
             "      Null\n"
             "      Null\n"
             "\n";
    // Priorities expand to Z, P, A, Q and D, in that order. P needs A, B and D beforehand and C
    // alongside; A and D are prioritised, which leaves B and C to be reported. Z is reported for
    // E, since core does not bring E in.
    s += "Report on Closure of Priorities under Pre/Comp\n"
         "Warning ... unprioritised Pre/Comp for priority course/unit: Z ... Prereqs: [E]\n"
         "Warning ... unprioritised Pre/Comp for priority course/unit: P ... Prereqs: [B] Coreqs: [C]\n"
         "Warning ... unprioritised Pre/Comp for priority course/unit: Q ... Coreqs: [C,C]\n";
    return s;
}

}  // namespace zor::testing_reports
