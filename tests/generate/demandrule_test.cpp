// What validation is given to apply its rule, over definitions made by hand:
// the follow-on closure, what the second pass can add, the set limits as
// credit demands, and validation's environment made of them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "gen_support.hpp"
#include "generate/demandrule.hpp"
#include "rules/demands.hpp"
#include "support/courses.hpp"
#include "support/names.hpp"

namespace zor {
namespace {

using support::names;

TEST(CloseNexts, FollowOnsAfterTheNamedCourses) {
    support::CourseStore store;
    // Kept without a catalogue id: the closure must not depend on one.
    auto course = [&store](const std::string& n, Courses nexts = {}) {
        return store.keep(makeCourse(n, n, 2, {}, {}, support::everyTerm(), std::nullopt, std::nullopt,
                                     std::move(nexts), {}));
    };
    CourseRef C = course("C");
    CourseRef B = course("B", {C});
    CourseRef A = course("A", {B});
    CourseRef X = course("X");
    auto nx = [](const Course& c) -> const Courses& { return nexts(c); };
    EXPECT_EQ(names(closeNexts(nx, {})), "[]");
    EXPECT_EQ(names(closeNexts(nx, {A})), "[A,B,C]");
    EXPECT_EQ(names(closeNexts(nx, {X, A})), "[X,A,B,C]");
    EXPECT_EQ(names(closeNexts(nx, {X, X, C})), "[X,C]");
}

// The pools first, then the rows' courses, each once, closed under
// follow-ons; a placeholder once for every row entry that names it, and a
// set or pattern entry not at all.
TEST(DemandRule, WhatTheSecondPassCanAdd) {
    support::CourseStore store;
    CourseRef F = store.course("F"), G = store.course("G");
    CourseRef P = store.course("P", 2, {}, {}, {G}), A = store.course("A"), R = store.course("R", 2, {}, {}, {F});
    CourseRef N = store.nullc("N", 2), M = store.nullc("M", 4);
    const Item pattern = Item::ofTest(CoursePred([](const Course&) { return true; }));
    struct Case {
        const char* what;
        Courses prioverse, secoverse;
        std::vector<Row> rows;
        const char* courses;
        const char* extras;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {}, "[]", "[]"},
        {"the pools and their follow-ons", {P}, {A}, {}, "[P,A,G]", "[]"},
        {"a row's course and its follow-on", {}, {A}, {{Item::ofCourse(R)}}, "[A,R,F]", "[]"},
        {"a course in a pool and a row", {P}, {A}, {{Item::ofCourse(A)}, {Item::ofCourse(P)}}, "[P,A,G]", "[]"},
        {"placeholders per entry",
         {},
         {A},
         {{Item::ofCourse(N), pattern}, {Item::ofCourse(M), Item::ofCourse(N)}},
         "[A]",
         "[N,M,N]"},
    };
    for (const Case& c : cases) {
        const Addable a = addableOf(c.prioverse, c.secoverse, c.rows);
        EXPECT_EQ(names(a.courses), c.courses) << c.what;
        EXPECT_EQ(names(a.extras), c.extras) << c.what;
    }
}

// The set limits as demands: those the rule already implies are left out,
// the others added, and the rule asks them too.
TEST(DemandRule, SetLimitsAsDemands) {
    support::CourseStore store;
    CourseRef a = store.course("A", 2), b = store.course("B", 4), c = store.course("C", 2);
    const CoursePred s = support::memberByCourseEq({a, b}), t = support::memberByCourseEq({b, c});
    HP hp;
    hp.demands = std::vector<CreditDemand>{CreditDemand{"S", s, Relation::AtLeast, 4},
                                           CreditDemand{"T", t, Relation::Equal, 4}};
    hp.valid = [ds = *hp.demands](const Courses& cs) { return meetsDemands(ds, cs); };
    const auto base = std::make_shared<const HP>(hp);
    struct Row {
        const char* what;
        std::vector<SetLimit> limits;
        std::vector<Relation> added;  // the relations of the demands added, in order
    };
    const std::vector<Row> rows = {
        {"no limits", {}, {}},
        {"implied by an at-least demand", {SetLimit{"S", s, 2, kUnlimited}}, {}},
        {"implied by an equal demand", {SetLimit{"T", t, 4, 4}, SetLimit{"T", t, 0, 6}}, {}},
        {"a larger minimum", {SetLimit{"S", s, 6, kUnlimited}}, {Relation::AtLeast}},
        {"a maximum beside an at-least demand", {SetLimit{"S", s, 0, 6}}, {Relation::AtMost}},
        {"both, on a set without demand", {SetLimit{"U", t, 2, 4}}, {Relation::AtLeast, Relation::AtMost}},
        {"a minimum of 0", {SetLimit{"U", t, 0, kUnlimited}}, {}},
    };
    const std::vector<Courses> lists = {{}, {a}, {b}, {a, b}, {b, c}, {a, b, c}, {a, b, c, c}};
    for (const Row& r : rows) {
        const std::shared_ptr<const HP> out = withLimitDemands(base, r.limits);
        if (r.added.empty()) {
            EXPECT_EQ(out, base) << r.what;
            continue;
        }
        ASSERT_EQ(out->demands->size(), 2 + r.added.size()) << r.what;
        std::vector<CreditDemand> more(out->demands->begin() + 2, out->demands->end());
        for (std::size_t i = 0; i < r.added.size(); ++i) EXPECT_EQ(more[i].rel, r.added[i]) << r.what;
        for (const Courses& cs : lists)
            EXPECT_EQ(out->valid(cs), hp.valid(cs) && meetsDemands(more, cs)) << r.what;
    }
    // A definition whose rule is no list of demands is given back as it is.
    HP plain = hp;
    plain.demands.reset();
    const auto p = std::make_shared<const HP>(plain);
    EXPECT_EQ(withLimitDemands(p, {SetLimit{"S", s, 6, kUnlimited}}), p);
}

// Validation's environment of a definition where B needs A done first: the
// environment itself wherever the definition stays; the limits as demands;
// the steps decided only with the terms bound; B out of what can be added
// where one term is left and the terms are counted.
TEST(DemandRule, ValidationEnvOfTheSearchValues) {
    gentest::Def d;
    CourseRef A = d.course("A", 2), B = d.course("B", 2, {}, {PC{{PCitem::Named(A)}, {}}});
    d.hp.universe = {A, B};
    const CoursePred s = support::memberByCourseEq({A, B});
    const Symtree symtab = incst(A, Nsym);
    struct Case {
        const char* what;
        std::optional<Credit> demand;  // an equal demand on {A,B} of this amount
        std::vector<SetLimit> limits;
        bool termsBound;
        std::int64_t termsLeft;
        bool sameEnv;         // the environment itself, not a copy with another definition
        bool committed;       // B is a commitment
        const char* demands;  // the names of the demands of the definition validation is given
        const char* courses;  // what can be added
    };
    const std::vector<Case> cases = {
        {"no demands", std::nullopt, {SetLimit{"S", s, 2, 4}}, true, 2, true, true, "", "[A,B]"},
        {"a limit the demand implies", 4, {SetLimit{"S", s, 2, kUnlimited}}, true, 2, true, false, "S", "[A,B]"},
        // With the terms bound and a commitment, the most credit a plan ends
        // with (the degree's 8, nothing committed on top) is a demand too.
        {"a limit the demand implies, a commitment", 4, {SetLimit{"S", s, 2, kUnlimited}}, true, 2, false, true,
         "S #all credit", "[A,B]"},
        {"a limit the demand implies, a commitment, terms not bound", 4, {SetLimit{"S", s, 2, kUnlimited}}, false, 2,
         true, true, "S", "[A,B]"},
        {"a limit added", 4, {SetLimit{"U", s, 2, 4}}, true, 2, false, false, "S U U", "[A,B]"},
        {"a limit added, a commitment", 4, {SetLimit{"U", s, 2, 4}}, true, 2, false, true, "S U U #all credit",
         "[A,B]"},
        {"out of step", 5, {}, true, 2, false, true, "#out of step", "[A,B]"},
        {"out of step, terms not bound", 5, {}, false, 2, true, true, "S", "[A,B]"},
        {"one term left", std::nullopt, {}, true, 1, true, true, "", "[A]"},
        {"one term left, terms not bound", std::nullopt, {}, false, 1, true, true, "", "[A,B]"},
    };
    for (const Case& c : cases) {
        HP hp = d.hp;
        if (c.demand) {
            hp.demands = std::vector<CreditDemand>{CreditDemand{"S", s, Relation::Equal, *c.demand}};
            hp.valid = [ds = *hp.demands](const Courses& cs) { return meetsDemands(ds, cs); };
        }
        auto genEnv = std::make_shared<GenEnv>(*makeEnv(std::make_shared<const HP>(hp), gentest::options({})));
        genEnv->termsBound = c.termsBound;
        const Env env = genEnv;
        ValidationInputs in;
        in.limits = c.limits;
        in.secoverse = {A, B};
        in.start = When{"s1", 2019};
        in.termsLeft = c.termsLeft;
        in.symtab = symtab;
        in.commitments = c.committed ? Courses{B} : Courses{};
        const std::shared_ptr<const ValidEnv> venv = validationEnv(env, in);
        EXPECT_EQ(venv->env == env, c.sameEnv) << c.what;
        if (!c.sameEnv) {
            EXPECT_EQ(venv->env->termsBound, c.termsBound) << c.what;
        }
        std::string demands;
        if (venv->env->hp->demands)
            for (const CreditDemand& x : *venv->env->hp->demands) demands += (demands.empty() ? "" : " ") + x.name;
        EXPECT_EQ(demands, c.demands) << c.what;
        if (venv->env->hp->demands && venv->env->hp->demands->back().name == "#all credit") {
            EXPECT_EQ(venv->env->hp->demands->back().amount, 8) << c.what;
            EXPECT_EQ(venv->env->hp->demands->back().rel, Relation::AtMost) << c.what;
        }
        ASSERT_TRUE(venv->addable.has_value()) << c.what;
        EXPECT_EQ(names(venv->addable->required), c.committed ? "[B]" : "[]") << c.what;
        EXPECT_EQ(names(venv->addable->courses), c.courses) << c.what;
        EXPECT_EQ(venv->symtab, symtab) << c.what;
        EXPECT_TRUE(venv->early) << c.what;
    }
}

// The most credit a plan ends with: the degree's, the most a row's courses
// bring (placeholders not: the second pass never takes them), and every
// follow-on course once; credit below zero counts as none.
TEST(DemandRule, TheMostCreditAPlanEndsWith) {
    gentest::Def d;  // the degree's credit: 8
    CourseRef B = d.course("B", 4), N = d.nullc("N", 6), M = d.course("M", -2);
    CourseRef A = d.course("A", 2, {}, {}, {B}), F = d.course("F", 2, {}, {}, {B, M});
    const struct {
        const char* what;
        Courses courses;
        std::vector<Row> rows;
        Credit most;
    } cases[] = {
        {"nothing committed", {A}, {}, 8 + 4},
        {"no follow-on", {B}, {}, 8},
        {"a follow-on reached twice counts once", {A, F, B}, {}, 8 + 4},
        {"a row's courses", {B}, {{Item::ofCourse(B)}, {Item::ofCourse(B), Item::ofCourse(A)}}, 8 + 6 + 4},
        {"a row's placeholder", {B}, {{Item::ofCourse(N)}}, 8},
        {"credit below zero", {M}, {{Item::ofCourse(M)}}, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(mostCreditOf(d.hp, c.courses, c.rows), c.most) << c.what;
}

}  // namespace
}  // namespace zor
