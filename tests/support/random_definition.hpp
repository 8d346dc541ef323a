// Small random degree definitions for the generator's tests: one generator,
// and a record of what the tests vary (the courses, their requisites and
// terms, the priority, the credit figures, limited sets, exclusion, credit
// demands, prior study, commitments and prescribed rows).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generate/gen_support.hpp"
#include "rules/demands.hpp"

namespace zor::gentest {

// A yes-or-no draw: yes where a draw below `outOf` falls in first..last.
// Below two, nothing is drawn: 0 is never (the default), 1 always.
struct Chance {
    int outOf = 0;
    int first = 0, last = 0;
};
inline constexpr Chance always() { return Chance{1, 0, 0}; }
inline constexpr Chance oneIn(int n) { return Chance{n, 0, 0}; }
inline constexpr Chance allButOneIn(int n) { return Chance{n, 1, n - 1}; }
inline constexpr Chance percent(int p) { return Chance{100, 0, p - 1}; }

// An amount drawn from lo, lo + step, ... up to hi; nothing is drawn when
// lo is hi.
struct Range {
    Credit lo = 0, hi = 0, step = 1;
};
inline constexpr Range exactly(Credit v) { return Range{v, v, 1}; }

// A set's maximum credit: none, an amount of its own, or its minimum and more.
struct Maximum {
    enum class Kind { Unlimited, Absolute, AboveMinimum };
    Kind kind = Kind::Unlimited;
    Range amount;
};
inline constexpr Maximum unlimited() { return Maximum{}; }
inline constexpr Maximum absolute(Range r) { return Maximum{Maximum::Kind::Absolute, r}; }
inline constexpr Maximum aboveMinimum(Range r) { return Maximum{Maximum::Kind::AboveMinimum, r}; }

// A set's credit limits: the minimum, and one of the maxima with equal odds
// (drawn only where there are several).
struct LimitDraw {
    Range minimum;
    std::vector<Maximum> maxima{unlimited()};
};

// The terms a course runs in, other than every term.
enum class Offering { FirstTerm, SecondTerm, FirstTermOfEvenYears };

// What the random definitions of one test are made of. The defaults make
// four to seven courses of 2 credit units and nothing more: no requisites,
// the first course the priority, the credit figures of Def.
struct DefinitionDraw {
    // ---- the courses, named A, B, ... ----
    Range courses{4, 7, 1};
    // One table drawn per definition where there are several; each course's
    // credit drawn from it.
    std::vector<std::vector<Credit>> creditTables{{2}};
    Chance incompatible;  // lists an earlier course as incompatible
    // Needs an earlier course, now and then with a co-requisite, now and
    // then with another way in (an earlier course or some credit); or,
    // needing none, has a co-requisite alone.
    Chance requisite, coRequisite, secondWay, coRequisiteAlone;
    // Before all of these: needs only a total of credit done, of a known
    // least amount (PCitem::CreditAtLeast) drawn from creditLeast.
    Chance creditAlone;
    Range creditLeast{2, 2, 1};
    // A draw below offeringOutOf picks the offering of that index, when there
    // is one; every other course runs in every term. Without offeringOutOf,
    // a course offeredInOne says yes to runs in one of the offerings, drawn
    // with equal odds.
    int offeringOutOf = 0;
    std::vector<Offering> offerings;
    Chance offeredInOne;
    Chance followOn;  // commits the next term to an earlier course

    // ---- the priority ----
    // Off: the first course is the priority and the first pass's pool, the
    // others the second pass's. On: a set "P" of courses is, with its
    // limits; P's courses but the left-out ones are the first pass's pool,
    // the others and a course Z of their own the second pass's. With
    // poolOfEveryCourse, the first pass's pool is drawn from every course,
    // P's or not, and Z alone is the second pass's.
    bool prioritySet = false;
    Chance outsideThePrioritySet, leftOutOfThePool;
    bool poolOfEveryCourse = false;
    LimitDraw priorityLimit;
    Range extraCourse{4, 4, 1};  // Z's credit

    // ---- the credit figures ----
    Range degreeCredit{8, 8, 1}, maximumPerTerm{4, 4, 1}, creditDelta{2, 2, 1};
    // The minimum per term; with minimumBelowMaximum, how far below the
    // maximum it is (drawn after it).
    Range minimumPerTerm{2, 2, 1};
    bool minimumBelowMaximum = false;

    // ---- other limited sets, drawn alike: now and then one named Q, then L0, L1, ... ----
    Chance limitedSetQ;
    Range limitedSets;
    Chance inLimitedSet;
    LimitDraw otherLimit;
    Chance partition;  // the first of them is a partition

    // ---- one mutual-exclusion group, of P's courses or of any ----
    Chance exclusion, inExclusion;

    // ---- the completion rule ----
    // Loose: demands S0, S1, ... each over courses drawn on their own.
    // Nested: a set Top of a few disjoint groups G0, G1, ... and courses of
    // its own, each group with an equal or at-most demand, listed in either
    // order.
    enum class Demands { None, Loose, Nested };
    Demands demands = Demands::None;
    Chance withDemands = always();
    Range looseDemands{1, 1, 1};
    Chance inLooseDemand;
    Range looseAmount;
    Range groups{1, 3, 1}, topAmount{2, 8, 2}, groupAmount{0, 4, 2};
    // Without demands: complete from this credit on (0: every plan).
    Credit completeFrom = 0;

    // ---- the roots ----
    // Prior study: one of the courses, or a course Y of its own, which may
    // join P.
    Chance prior;
    bool priorOfItsOwn = false;
    Range ownPriorCredit{1, 3, 1};
    Chance priorInThePrioritySet;
    // A commitment: one of the courses, for the first pass; or, with
    // secondPassCommitment, one of the second pass's pool for the second
    // pass, with the prior study also committed.
    Chance commitment;
    bool secondPassCommitment = false;
    Range duration{2, 2, 1};
    // The duration drawn last, after the prescribed rows, rather than before
    // the start term.
    bool durationAfterTheRows = false;
    Chance startInTheSecondTerm;  // of 2019; otherwise its first
    // Prescribed rows: one of the courses in the last (with courseInAnyRow,
    // in any), now and then a test over some courses and a placeholder N in
    // any.
    Chance rows;
    Range rowCount{1, 1, 1};
    bool courseInAnyRow = false;
    Chance testInARow, inRowTest, placeholder;
    Range placeholderCredit{2, 2, 1};
};

// One random definition: its courses (in the order made), the definition
// and the roots of a search over it. Its courses live as long as it does.
struct RandomDefinition {
    Def d;
    Courses all;
    Roots r;

    // The definition `o` draws from `seed`, searched with Debug or without.
    RandomDefinition(unsigned seed, bool debug, const DefinitionDraw& o);
    RandomDefinition(const RandomDefinition&) = delete;
    RandomDefinition& operator=(const RandomDefinition&) = delete;
};

namespace drawing {

// The draws of one definition, in the order they are made: a seed gives the
// same definition as long as that order stays.
struct Draws {
    std::mt19937 rng;
    // 0 to n - 1.
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // Drawn only where c may say either.
    bool yes(const Chance& c) {
        if (c.outOf < 2) return c.outOf == 1;
        const int v = below(c.outOf);
        return v >= c.first && v <= c.last;
    }
    Credit amount(const Range& r) {
        if (r.lo == r.hi) return r.lo;
        return r.lo + r.step * below(static_cast<int>((r.hi - r.lo) / r.step + 1));
    }
    // One entry of a non-empty list, with equal odds.
    template <class T>
    const T& oneOf(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }
    // The courses of `from` that `in` says yes to, one draw each.
    Courses some(const Courses& from, const Chance& in) {
        Courses out;
        for (CourseRef c : from)
            if (yes(in)) out.push_back(c);
        return out;
    }
    // The limits of the set `name` of `members`: the minimum, then the maximum.
    SetLimit limit(std::string name, CoursePred members, const LimitDraw& l) {
        const Credit lower = amount(l.minimum);
        const Maximum& m = l.maxima.size() == 1 ? l.maxima.front() : oneOf(l.maxima);
        Credit upper = kUnlimited;
        if (m.kind == Maximum::Kind::Absolute) upper = amount(m.amount);
        if (m.kind == Maximum::Kind::AboveMinimum) upper = lower + amount(m.amount);
        return SetLimit{std::move(name), std::move(members), lower, upper};
    }
};

// The name `letter` followed by n ("S0"), built in place: GCC 12 takes
// `"S" + std::to_string(n)` for a copy that may overlap (-Wrestrict).
inline std::string numbered(char letter, Credit n) {
    std::string name(1, letter);
    name += std::to_string(n);
    return name;
}

// The offered-in test of o.
inline TermPred offeredIn(Offering o) {
    switch (o) {
        case Offering::FirstTerm: return [](const std::string& t, std::int64_t) { return t == "s1"; };
        case Offering::SecondTerm: return [](const std::string& t, std::int64_t) { return t == "s2"; };
        case Offering::FirstTermOfEvenYears:
            return [](const std::string& t, std::int64_t y) { return t == "s1" && y % 2 == 0; };
    }
    return {};
}

// The requisites of a course after the first, over the courses before it.
inline std::vector<PC> requisites(Draws& draw, const DefinitionDraw& o, const Courses& earlier) {
    std::vector<PC> pcs;
    if (draw.yes(o.creditAlone)) {
        const Credit least = draw.amount(o.creditLeast);
        pcs.push_back(PC{{PCitem::CreditAtLeast(least, [least](const Courses& cs) { return zor::credits(cs) >= least; })},
                         {}});
        return pcs;
    }
    if (draw.yes(o.requisite)) {
        PC a;
        a.pre.push_back(PCitem::Named(draw.oneOf(earlier)));
        if (draw.yes(o.coRequisite)) a.comp.push_back(PCitem::Named(draw.oneOf(earlier)));
        pcs.push_back(a);
        if (draw.yes(o.secondWay)) {
            PC b;
            if (draw.below(2) == 0) {
                b.pre.push_back(PCitem::Named(draw.oneOf(earlier)));
            } else {
                const Credit least = 2 * draw.below(3);
                b.pre.push_back(PCitem::CreditRuled([least](const Courses& cs) { return zor::credits(cs) >= least; }));
            }
            pcs.push_back(b);
        }
    } else if (draw.yes(o.coRequisiteAlone)) {
        pcs.push_back(PC{{}, {PCitem::Named(draw.oneOf(earlier))}});
    }
    return pcs;
}

// The courses A, B, ... of d, each drawn after the ones before it.
inline Courses makeCourses(Draws& draw, const DefinitionDraw& o, Def& d) {
    const int n = static_cast<int>(draw.amount(o.courses));
    const std::vector<Credit>& creditOf =
        o.creditTables.size() == 1 ? o.creditTables.front() : draw.oneOf(o.creditTables);
    Courses all;
    for (int i = 0; i < n; ++i) {
        Courses incs, nexts;
        std::vector<PC> pcs;
        if (i > 0 && draw.yes(o.incompatible)) incs.push_back(draw.oneOf(all));
        if (i > 0) pcs = requisites(draw, o, all);
        TermPred offered;
        if (o.offeringOutOf > 0) {
            const int k = draw.below(o.offeringOutOf);
            if (k < static_cast<int>(o.offerings.size())) offered = offeredIn(o.offerings[static_cast<std::size_t>(k)]);
        } else if (draw.yes(o.offeredInOne)) {
            offered = offeredIn(draw.oneOf(o.offerings));
        }
        if (i > 0 && draw.yes(o.followOn)) nexts.push_back(draw.oneOf(all));
        const Credit credit = draw.oneOf(creditOf);
        all.push_back(d.course(std::string(1, static_cast<char>('A' + i)), credit, incs, pcs, nexts, offered));
    }
    return all;
}

// Demands S0, S1, ... over courses of `all` drawn for each.
inline std::vector<CreditDemand> looseDemands(Draws& draw, const DefinitionDraw& o, const Courses& all) {
    std::vector<CreditDemand> ds;
    const Relation rels[] = {Relation::Equal, Relation::AtLeast, Relation::AtMost};
    for (Credit s = 0, ns = draw.amount(o.looseDemands); s < ns; ++s) {
        CoursePred set = memberByCourseEq(draw.some(all, o.inLooseDemand));
        const Relation rel = rels[draw.below(3)];
        ds.push_back(CreditDemand{numbered('S', s), std::move(set), rel, draw.amount(o.looseAmount)});
    }
    return ds;
}

// Top over the disjoint groups G0, G1, ... and courses of its own.
inline std::vector<CreditDemand> nestedDemands(Draws& draw, const DefinitionDraw& o, const Courses& all) {
    const int groups = static_cast<int>(draw.amount(o.groups));
    // Per course: its group, or `groups` (the set's own), or beyond (outside).
    std::vector<Courses> inGroup(static_cast<std::size_t>(groups));
    Courses top;
    for (CourseRef c : all) {
        const int g = draw.below(groups + 2);
        if (g <= groups) top.push_back(c);
        if (g < groups) inGroup[static_cast<std::size_t>(g)].push_back(c);
    }
    std::vector<CreditDemand> ds;
    const Relation topRel = draw.below(2) == 0 ? Relation::Equal : Relation::AtLeast;
    ds.push_back(CreditDemand{"Top", memberByCourseEq(top), topRel, draw.amount(o.topAmount)});
    for (int g = 0; g < groups; ++g) {
        const Relation rel = draw.below(2) == 0 ? Relation::Equal : Relation::AtMost;
        ds.push_back(CreditDemand{numbered('G', g), memberByCourseEq(inGroup[static_cast<std::size_t>(g)]),
                                  rel, draw.amount(o.groupAmount)});
    }
    // The set above its groups or below them in the list: the nesting is
    // found from the sets, not from the order.
    if (draw.below(2) == 0) std::reverse(ds.begin(), ds.end());
    return ds;
}

}  // namespace drawing

inline RandomDefinition::RandomDefinition(unsigned seed, bool debug, const DefinitionDraw& o) {
    drawing::Draws draw{std::mt19937(seed)};
    HP& hp = d.hp;
    all = drawing::makeCourses(draw, o, d);
    hp.universe = all;

    Courses members, others;
    if (o.prioritySet) {
        for (CourseRef c : all) (draw.yes(o.outsideThePrioritySet) ? others : members).push_back(c);
    } else {
        hp.priorities = {SymbolRef(all[0])};
    }

    hp.totalC = draw.amount(o.degreeCredit);
    if (!o.minimumBelowMaximum) hp.minCPS = draw.amount(o.minimumPerTerm);
    hp.creditPerSem = draw.amount(o.maximumPerTerm);
    if (o.minimumBelowMaximum) hp.minCPS = hp.creditPerSem - draw.amount(o.minimumPerTerm);
    hp.creditDelta = draw.amount(o.creditDelta);

    if (o.prioritySet) {
        CoursePred inP = memberByCourseEq(members);
        hp.priorities = {SymbolRef(SetRef{"P", inP})};
        hp.setlims = {draw.limit("P", inP, o.priorityLimit)};
    }
    if (draw.yes(o.limitedSetQ))
        hp.setlims.push_back(draw.limit("Q", memberByCourseEq(draw.some(all, o.inLimitedSet)), o.otherLimit));
    for (Credit l = 0, nl = draw.amount(o.limitedSets); l < nl; ++l)
        hp.setlims.push_back(draw.limit(drawing::numbered('L', l), memberByCourseEq(draw.some(all, o.inLimitedSet)),
                                        o.otherLimit));
    if (hp.setlims.size() > (o.prioritySet ? 1U : 0U) && draw.yes(o.partition))
        hp.partitions = {hp.setlims[o.prioritySet ? 1 : 0].name};
    if (draw.yes(o.exclusion))
        hp.mutexsets = {memberByCourseEq(draw.some(o.prioritySet ? members : all, o.inExclusion))};

    if (o.demands != DefinitionDraw::Demands::None && draw.yes(o.withDemands)) {
        const std::vector<CreditDemand> ds = o.demands == DefinitionDraw::Demands::Loose
                                                 ? drawing::looseDemands(draw, o, all)
                                                 : drawing::nestedDemands(draw, o, all);
        hp.demands = ds;
        hp.valid = [ds](const Courses& cs) { return meetsDemands(ds, cs); };
    } else if (o.completeFrom != 0) {
        hp.valid = [least = o.completeFrom](const Courses& cs) { return credits(cs) >= least; };
    }

    if (o.prioritySet) {
        for (CourseRef c : o.poolOfEveryCourse ? all : members)
            if (!draw.yes(o.leftOutOfThePool)) r.prioverse.push_back(c);
        if (!o.poolOfEveryCourse) r.secoverse = others;
        r.secoverse.push_back(d.course("Z", draw.amount(o.extraCourse)));
    } else {
        r.prioverse = {all[0]};
        r.secoverse = Courses(all.begin() + 1, all.end());
    }
    if (draw.yes(o.prior)) {
        r.priors = {o.priorOfItsOwn ? d.course("Y", draw.amount(o.ownPriorCredit)) : draw.oneOf(all)};
        if (o.prioritySet && draw.yes(o.priorInThePrioritySet)) {
            members.push_back(r.priors.front());
            CoursePred inP = memberByCourseEq(members);
            hp.priorities = {SymbolRef(SetRef{"P", inP})};
            hp.setlims.front().pred = inP;
        }
    }
    if (draw.yes(o.commitment)) {
        if (o.secondPassCommitment) {
            r.genCommitments = {draw.oneOf(r.secoverse)};
            r.ruleCommitments = concatCourses(r.priors, r.genCommitments);
        } else {
            r.gen1Commitments = {draw.oneOf(all)};
        }
    }
    if (!o.durationAfterTheRows) r.duration = draw.amount(o.duration);
    if (draw.yes(o.startInTheSecondTerm)) r.start = When{"s2", 2019};
    if (draw.yes(o.rows)) {
        std::vector<Row> rows(static_cast<std::size_t>(draw.amount(o.rowCount)));
        const auto anyRow = [&]() -> Row& {
            return rows[static_cast<std::size_t>(draw.below(static_cast<int>(rows.size())))];
        };
        (o.courseInAnyRow ? anyRow() : rows.back()).push_back(Item::ofCourse(draw.oneOf(all)));
        if (draw.yes(o.testInARow)) anyRow().push_back(Item::ofTest(memberByCourseEq(draw.some(all, o.inRowTest))));
        if (draw.yes(o.placeholder)) anyRow().push_back(Item::ofCourse(d.nullc("N", draw.amount(o.placeholderCredit))));
        r.rows = Rows(std::move(rows));
    }
    if (o.durationAfterTheRows) r.duration = draw.amount(o.duration);
    r.env = makeEnv(d.share(), debug ? options({Options::Debug}) : options({}));
}

}  // namespace zor::gentest
