// Helpers shared by the definition tests: entries by name and by kind,
// block-credit and placeholder values, and a term-by-term check of a
// hand-made plan.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "model/course.hpp"
#include "model/credit.hpp"
#include "model/hp.hpp"
#include "model/when.hpp"
#include "rules/lists.hpp"
#include "rules/rules.hpp"
#include "support/courses.hpp"

namespace zor::testing {

// The kinds of catalogue entry, told apart by their names alone.
enum class Kind { Ordinary, FirstHalf, SecondHalf, Subject, Slot };

// A course code: four capital letters, then four digits.
inline bool isCode(const std::string& s) {
    if (s.size() != 8) return false;
    for (std::size_t i = 0; i < 8; ++i)
        if (i < 4 ? !std::isupper(static_cast<unsigned char>(s[i])) : !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// Letters only, at least one.
inline bool isWord(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
}

// The kind of an entry: a slot shows another name than its own; a
// two-term course's halves end in A and B; a subject is a word.
inline Kind kindOf(const Course& c) {
    const std::string& n = nameof(c);
    if (dispname(c) != n) return Kind::Slot;
    if (isCode(n)) return Kind::Ordinary;
    if (n.size() == 9 && isCode(n.substr(0, 8)) && n[8] == 'A') return Kind::FirstHalf;
    if (n.size() == 9 && isCode(n.substr(0, 8)) && n[8] == 'B') return Kind::SecondHalf;
    EXPECT_TRUE(isWord(n)) << n;
    return Kind::Subject;
}

inline CourseRef byName(const std::string& name) {
    for (CourseRef c : programCatalogue())
        if (nameof(*c) == name) return c;
    ADD_FAILURE() << "no catalogue entry " << name;
    return &zorCourse(16);
}

inline Courses byNames(const std::vector<std::string>& names) {
    Courses out;
    for (const auto& n : names) out.push_back(byName(n));
    return out;
}

inline CourseRef block(const std::string& setName, Credit cr, Courses basis = {}) {
    return keepCourse(makeBlockC(setName, setName, CoursePred([](const Course&) { return false; }), cr,
                                 std::move(basis), {}));
}

inline CourseRef nullc(Credit cr) {
    const std::string text = "NULL" + std::to_string(cr);
    return keepCourse(makeNullC(text, text, cr, {}, {}, support::everyTerm(), {}, {}));
}

struct PlanTerm {
    When when;
    std::vector<std::string> courses;
};

// Checks every term of the plan as plan generation would judge it: each
// course offered in the term, its prerequisites done before the term, one of
// its alternatives holding over the done courses followed by the term's, no
// incompatibility with anything done or chosen, at most one course of each
// mutual-exclusion set, no set maximum exceeded, at most the maximum credit
// per term. Returns the prior study followed by all the plan's courses.
inline Courses checkPlan(const std::vector<PlanTerm>& plan, const Courses& prior = {}) {
    const HP& hp = programHP();
    Courses done = prior;
    for (const PlanTerm& term : plan) {
        SCOPED_TRACE(term.when.wsm + " " + std::to_string(term.when.wyr));
        const Courses sel = byNames(term.courses);
        Courses doneAndSel = done;
        doneAndSel.insert(doneAndSel.end(), sel.begin(), sel.end());
        MutexCounters mutex = mutex0(hp);
        Credit termCredit = 0;
        for (CourseRef c : sel) {
            SCOPED_TRACE(nameof(*c));
            EXPECT_TRUE(offered(hp, *c, term.when));
            EXPECT_TRUE(eachP(done, pcs(*c)));
            EXPECT_TRUE(eachPC(doneAndSel, pcs(*c)));
            EXPECT_FALSE(courseElem(*c, done)) << "taken twice";
            for (CourseRef other : doneAndSel) {
                if (other == c) continue;
                EXPECT_FALSE(elemInc(*other, *c) || elemInc(*c, *other)) << "clashes with " << nameof(*other);
            }
            mutex = mutexP(mutex, *c);
            termCredit += credit(*c);
        }
        EXPECT_TRUE(mutexok(mutex));
        EXPECT_LE(termCredit, hp.creditPerSem);
        EXPECT_TRUE(xcouldok(hp.setlims, getsofars(hp.setlims, doneAndSel)));
        done = doneAndSel;
    }
    return done;
}

// A complete plan from s1 of 2019 in the least number of terms (eight full
// terms of 8 credit units), with no prior study.
inline std::vector<PlanTerm> completePlan() {
    return {
        {{"s1", 2019}, {"COMP1100", "ELEC1601", "DATA1001", "INFO1111"}},
        {{"s2", 2019}, {"COMP1110", "COMP1600", "MATH1061", "ISYS2120"}},
        {{"s1", 2020}, {"COMP2100", "COMP2123", "COMP2300", "MATH1002"}},
        {{"s2", 2020}, {"COMP2400", "CYBR2001", "MATH2002", "INFO1001"}},
        {{"s1", 2021}, {"INFO2222", "NETW2001", "COMP3308", "DECO1100"}},
        {{"s2", 2021}, {"COMP3120", "NETW3001", "STAT2011", "INFS3400"}},
        {{"s1", 2022}, {"COMP3900A", "SENG3011", "DECO2101", "DATA2002"}},
        {{"s2", 2022}, {"COMP3900B", "DECO2800", "ELEC2104", "Breadth(#2)(1)"}},
    };
}

}  // namespace zor::testing
