// Small hand-made definitions and a test-only tree printer for the
// generator tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "generate/generate.hpp"
#include "model/Zor_Lib.hpp"
#include "platform/interrupt.hpp"
#include "rules/rules.hpp"
#include "support/courses.hpp"
#include "support/errors.hpp"
#include "support/names.hpp"

namespace zor::gentest {

using support::expectZorError;
using support::memberByCourseEq;
// Listings show reserved credit (a Dummy) as "~" and its credit.
inline std::string names(CourseSpan cs) { return support::names(cs, support::DummyShown::ByCredit); }

// A definition under construction: courses live as long as the object.
struct Def {
    support::CourseStore store;
    HP hp;

    Def() {
        hp.totalC = 8;
        hp.creditPerSem = 4;
        hp.minCPS = 2;
        hp.creditDelta = 2;
        hp.semseq = {"s1", "s2"};
        hp.semstart = "s1";
        hp.valid = [](const Courses&) { return true; };
    }

    CourseRef course(const std::string& name, Credit cr, Courses incs = {}, std::vector<PC> pcs = {},
                     Courses nexts = {}, TermPred offered = {}) {
        return store.course(name, cr, std::move(incs), std::move(pcs), std::move(nexts), {}, std::move(offered));
    }
    CourseRef nullc(const std::string& name, Credit cr) { return store.nullc(name, cr); }
    std::shared_ptr<const HP> share() const { return std::make_shared<const HP>(hp); }
};

inline IsSet options(std::set<Options> on) {
    return [on](Options o) { return on.count(o) > 0; };
}

inline std::string oneLine(std::string s) {
    std::string out;
    for (char ch : s) out += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    return out;
}

inline std::string showSets(const SetCredits& sc) {
    std::string out;
    for (const auto& [n, v] : sc) out += " " + n + "=" + std::to_string(v);
    return out;
}

// The whole first-pass tree, one node per line, two blanks per level.
inline void printPP(std::string& out, const PPlants& level, int depth) {
    for (const PPlant& p : level) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (const auto* n = std::get_if<PPlantI>(&p->v)) {
            out += "PP " + names(n->prioSelection) + " r" + std::to_string(n->reserve);
            if (!n->label.empty()) out += " <" + oneLine(n->label) + ">";
            out += "\n";
            printPP(out, n->children(), depth + 1);
        } else if (const auto* e = std::get_if<EndPPlant>(&p->v)) {
            out += "End " + std::to_string(e->totalCredit) + showSets(e->setTotals) + "\n";
        } else {
            out += "Bad " + std::get<BadPPlant>(p->v).reason + "\n";
        }
    }
}
inline std::string showPP(const PPlants& level) {
    std::string out;
    printPP(out, level, 0);
    return out;
}

// The whole plan tree; with `validated` the flags and completion are shown.
inline void printP(std::string& out, const Plants& level, int depth, bool validated) {
    for (const Plant& p : level) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (const auto* n = std::get_if<PlantI>(&p->v)) {
            out += "P ";
            if (validated) out += n->validBelow.get() ? "+ " : "- ";
            out += names(n->selection);
            const std::string& l = n->label.get();
            if (!l.empty()) out += " <" + oneLine(l) + ">";
            out += "\n";
            printP(out, n->children, depth + 1, validated);
        } else if (const auto* e = std::get_if<EndPlant>(&p->v)) {
            out += "End ";
            if (validated) out += e->complete.get() ? "complete " : "incomplete ";
            out += std::to_string(e->totalCredit) + showSets(e->setCredits.get()) + "\n";
        } else if (const auto* b = std::get_if<BadPlant>(&p->v)) {
            out += "Bad " + b->reason + "\n";
        } else {
            out += "Suspended\n";
        }
    }
}
inline std::string showP(const Plants& level, bool validated = false) {
    std::string out;
    printP(out, level, 0, validated);
    return out;
}

// Root calls of the three generators, as the plan-search driver makes them.
struct Roots {
    Env env;
    Courses prioverse, secoverse, priors, ruleCommitments, genCommitments, gen1Commitments;
    Rows rows;
    When start{"s1", 2019};
    std::int64_t duration = 2;
    Symtree symtab;

    TermState root(bool firstPass) const {
        RootInputs in;
        in.pool = firstPass ? prioverse : secoverse;
        if (firstPass) in.allowance = credits(secoverse);
        in.rows = rows;
        in.priors = priors;
        in.commitments = ruleCommitments.empty() ? priors : ruleCommitments;
        in.start = start;
        if (firstPass) in.termsLeft = duration;
        in.outstanding = firstPass ? gen1Commitments : genCommitments;
        return rootState(*env->hp, std::move(in));
    }
    G1Args first() const { return G1Args{env, root(true)}; }
    PPlants firstPass() const { return g1plantsH(first()); }
    Plants secondPass(PPlants level) const { return g12plants(G12Args{env, root(false), std::move(level)}); }
    Plants secondPass() const { return secondPass(firstPass()); }
    Plants valid() const {
        auto venv = std::make_shared<const ValidEnv>(ValidEnv{env, symtab});
        return vplantsH(venv, 0, priors, secondPass());
    }
};

// Is there an end node at or below the (unfiltered) first-pass level of state t?
inline bool endBelow(const Env& env, const TermState& t) {
    for (const PPlant& p : g1plantsH(G1Args{env, t})) {
        if (std::holds_alternative<EndPPlant>(p->v)) return true;
        if (const auto* n = std::get_if<PPlantI>(&p->v))
            if (endBelow(env, nextTerm(*env->hp, t, n->prioSelection, n->reserve))) return true;
    }
    return false;
}

// The same environment, keeping everything a search walks (GenEnv::letGo
// off): what a walk counts is then what it makes once.
inline Env keepingAll(const Env& env) {
    auto e = std::make_shared<GenEnv>(*env);
    e->letGo = false;
    return e;
}

inline GenStats statsNow() { return genStats(); }
inline bool sameStats(const GenStats& a, const GenStats& b) {
    return a.pplants == b.pplants && a.plants == b.plants && a.vplants == b.vplants && a.levels1 == b.levels1 &&
           a.levels2 == b.levels2 && a.flags == b.flags && a.early == b.early;
}
inline GenStats diffStats(const GenStats& after, const GenStats& before) {
    return GenStats{after.pplants - before.pplants, after.plants - before.plants, after.vplants - before.vplants,
                    after.levels1 - before.levels1, after.levels2 - before.levels2, after.flags - before.flags,
                    after.early - before.early};
}

// Walks the whole tree that `make` builds, once without interruption and
// then, for every poll k of that walk, with CTRL-C at poll k followed by a
// retry of the same tree. The resumed walk must show the same tree and
// must have produced exactly as much.
template <class Make, class Show>
inline void everyPoll(Make make, Show show) {
    platform::clearInterrupts();
    const GenStats s0 = statsNow();
    const std::uint64_t p0 = platform::pollsSoFar();
    const std::string reference = show(make());
    const std::uint64_t polls = platform::pollsSoFar() - p0;
    const GenStats made = diffStats(statsNow(), s0);
    ASSERT_GT(polls, 10u);
    ASSERT_GT(made.plants + made.pplants, 5u);
    std::uint64_t interrupted = 0;
    for (std::uint64_t k = 1; k <= polls + 1; ++k) {
        auto tree = make();
        const GenStats before = statsNow();
        platform::throwAtPoll(k);
        std::string out;
        for (int attempt = 0;; ++attempt) {
            ASSERT_LT(attempt, 3);
            try {
                out = show(tree);
                break;
            } catch (const platform::UserInterrupt&) {
                ++interrupted;
            }
        }
        platform::throwAtPoll(0);
        EXPECT_EQ(out, reference) << "interrupt at poll " << k;
        EXPECT_TRUE(sameStats(diffStats(statsNow(), before), made)) << "interrupt at poll " << k;
    }
    EXPECT_EQ(interrupted, polls);  // every poll of the walk was hit once
}

// everyPoll over the first-pass trees of `on` for the first seed (1 to
// `last`) of a random fixture that `wanted` accepts and whose trees with a
// bound (`on`) take at least `fewest` nodes and at least 3 fewer than those
// without it (`plainOf`); false where no seed's bound saves that much.
template <class Fixture, class PlainOf, class Wanted>
inline bool everyPollWhereTheBoundSaves(unsigned last, PlainOf plainOf, std::uint64_t fewest, Wanted wanted) {
    for (unsigned seed = 1; seed <= last; ++seed) {
        Fixture f(seed, true);
        const GenStats s0 = statsNow();
        showPP(plainOf(f).firstPass());
        const GenStats s1 = statsNow();
        showPP(f.on.firstPass());
        const GenStats s2 = statsNow();
        if (!wanted(f)) continue;
        if (diffStats(s2, s1).pplants + 3 > diffStats(s1, s0).pplants) continue;
        if (diffStats(s2, s1).pplants < fewest) continue;
        everyPoll([&] { return f.on.firstPass(); }, [](const PPlants& l) { return showPP(l); });
        return true;
    }
    return false;
}
// The same for any seed whose trees with the bound take at least 6 nodes.
template <class Fixture, class PlainOf>
inline bool everyPollWhereTheBoundSaves(unsigned last, PlainOf plainOf) {
    return everyPollWhereTheBoundSaves<Fixture>(last, plainOf, 6, [](const Fixture&) { return true; });
}

}  // namespace zor::gentest
