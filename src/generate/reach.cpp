// The level test of the reach bound: hopelessLevel and its steps (see
// reach.hpp).
#include "generate/reach.hpp"

#include <algorithm>
#include <bit>
#include <optional>

#include "generate/reachcredit.hpp"
#include "generate/reachpace.hpp"
#include "generate/reachroom.hpp"
#include "generate/reachsteps.hpp"
#include "generate/reachterms.hpp"

namespace zor {

using reach_detail::Capacity;
using reach_detail::Cand;
using reach_detail::InReach;
using reach_detail::kHorizon;
using reach_detail::kNever;
using reach_detail::magnitude;
using reach_detail::paceShut;
using reach_detail::positive;
using reach_detail::stepsShut;
using reach_detail::termsCapacity;
using reach_detail::termsHeld;
using reach_detail::Timing;
using reach_detail::Wide;

namespace {

// The position of the lowest bit set in m (not 0).
std::size_t lowest(std::uint64_t m) { return static_cast<std::size_t>(std::countr_zero(m)); }

bool sameCourse(const Course& a, const Course& b) { return courseEq(a, b); }

// Could the requisite item hold once more courses are done: a credit rule
// always might; a named course must be done or still within reach (`alive`:
// by number, how many entries within reach are still alive).
bool couldHold(ReachMemo& memo, const PCitem& item, const DoneBits& done, const std::vector<int>& alive) {
    if (item.kind != PCitem::Kind::Named) return true;
    const int number = memo.of(*item.course).number;
    if (number < 0) return false;  // equal to nothing done or that could be taken
    if (hasBit(done.standing, number)) return true;
    return static_cast<std::size_t>(number) < alive.size() && alive[static_cast<std::size_t>(number)] > 0;
}

bool couldMeet(ReachMemo& memo, const Course& c, const DoneBits& done, const std::vector<int>& alive) {
    const std::vector<PC>& alts = pcs(c);
    if (alts.empty()) return true;
    return std::any_of(alts.begin(), alts.end(), [&](const PC& a) {
        auto holds = [&](const PCitem& i) { return couldHold(memo, i, done, alive); };
        return std::all_of(a.pre.begin(), a.pre.end(), holds) && std::all_of(a.comp.begin(), a.comp.end(), holds);
    });
}

// Would the whole-term test refuse c after the courses done (either way)?
bool clashesDone(const ReachMemo::Info& c, const DoneBits& done) {
    return meets(c.listed, done.standing) || (c.number >= 0 && hasBit(done.listed, c.number));
}

// Would the whole-term test refuse c next to one of the courses (either way)?
bool clashes(const Course& c, const Courses& with) {
    if (elemsInc(with, c)) return true;
    return std::any_of(with.begin(), with.end(),
                       [&](CourseRef d) { return !incs(*d).empty() && !sameCourse(*d, c) && elemInc(c, *d); });
}

// The greatest weight of a set of vertices no two of which are adjacent,
// group by group; a group too large to search counts whole (an upper bound).
Credit independentBest(const std::vector<Credit>& weights, const std::vector<std::uint64_t>& adj, std::uint64_t left) {
    if (left == 0) return 0;
    const int vertex = std::countr_zero(left);
    const std::uint64_t bit = std::uint64_t{1} << vertex;
    const Credit skip = independentBest(weights, adj, left & ~bit);
    if (weights[static_cast<std::size_t>(vertex)] == 0) return skip;
    const Credit take = addCredit(weights[static_cast<std::size_t>(vertex)],
                                  independentBest(weights, adj, left & ~bit & ~adj[static_cast<std::size_t>(vertex)]));
    return std::max(skip, take);
}

// The most credit that a choice of the vertices can weigh: by independentBest
// within each group of linked vertices where `exact`, all of it otherwise.
Credit mostCredit(const std::vector<Credit>& weights, const std::vector<std::uint64_t>& adj, bool exact) {
    Credit most = 0;
    if (!exact) {
        for (Credit weight : weights) most = addCredit(most, weight);
        return most;
    }
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if ((seen >> i & 1U) != 0) continue;
        // The group of i: everything linked to it.
        std::uint64_t group = std::uint64_t{1} << i, edge = group;
        while (edge != 0) {
            const int vertex = std::countr_zero(edge);
            edge &= edge - 1;
            const std::uint64_t fresh = adj[static_cast<std::size_t>(vertex)] & ~group;
            group |= fresh;
            edge |= fresh;
        }
        seen |= group;
        if (std::popcount(group) <= 20) {
            most = addCredit(most, independentBest(weights, adj, group));
        } else {
            for (std::uint64_t g = group; g != 0; g &= g - 1) most = addCredit(most, weights[lowest(g)]);
        }
    }
    return most;
}

// ---- the steps of the level test ----

// Every figure of the counting of terms is worked out exactly: the
// generator's sums do not saturate while all the values that make them up
// stay this small.
constexpr Wide kModest = Wide{1} << 60;

// What each priority set still lacks at t, into `need` (by the memo's
// limits): whether any set is short, or nothing where t's totals do not
// cover every set limit (the bound then says nothing).
std::optional<bool> fillNeed(const HP& hp, const TermState& t, const std::vector<std::size_t>& lims,
                             std::vector<Credit>& need) {
    need.assign(lims.size(), 0);
    bool anyShort = false;
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (lims[k] >= t.totals.size()) return std::nullopt;
        need[k] = tdiff(hp.setlims[lims[k]].minC, t.totals[lims[k]]);
        anyShort = anyShort || need[k] > 0;
    }
    return anyShort;
}

// Counting terms: the credit the terms left can hold without follow-on
// courses, and whether that is short of the degree's (the follow-on
// courses then decide, once the courses within reach are known).
struct TermRoom {
    bool counting = false;
    Capacity room;
    bool tight = false;
};
TermRoom termRoom(const ReachMemo& memo, const HP& hp, const TermState& t) {
    TermRoom r;
    r.counting = memo.countsTerms() && t.termsLeft > 0;
    if (r.counting) r.room = termsCapacity(hp, t);
    r.tight = r.counting && r.room.sizes < kModest && Wide{t.credit} + r.room.most < Wide{hp.totalC};
    return r;
}

// Is an outstanding entry one that no course equals (so never taken off)?
bool outstandingUnequalled(const TermState& t) {
    return std::any_of(t.outstanding.begin(), t.outstanding.end(),
                       [](CourseRef o) { return o->kind != CourseKind::Course; });
}

// The entries within reach into `cands` (all alive, no info yet), and
// `twins`; `work`: room for the work. Within reach: every pool entry (each
// can be chosen once), and the priority entries of the rows and of the
// follow-on courses, which a term takes as committed, each course once
// (taken again, it is done) and not beside a pool entry of its name: taking
// it as committed takes that entry off the pool, and once taken it cannot be
// committed again. False where a priority follow-on course is one that no
// course equals: it could come back every term (the bound then says
// nothing).
bool gatherWithinReach(ReachMemo& memo, const TermState& t, std::vector<Cand>& cands, Courses& twins,
                       Courses& work) {
    cands.clear();
    for (CourseRef c : t.pool) cands.push_back(Cand{c});
    auto seenExtra = [&](const Course& c) {
        for (std::size_t i = 0; i < cands.size(); ++i)
            if (sameCourse(*cands[i].c, c)) return true;
        return false;
    };
    // Entries left out beside one of their name may still be taken as
    // themselves, with credit of their own.
    twins.clear();
    for (Rows r = t.rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse() && memo.of(*it.course).prio) {
                if (it.course->kind != CourseKind::Course || !seenExtra(*it.course)) cands.push_back(Cand{it.course});
                else twins.push_back(it.course);
            }
    // Follow-on courses of the previous term and of every course within
    // reach, closed.
    work.assign(t.prev.begin(), t.prev.end());
    for (const Cand& x : cands) work.push_back(x.c);
    for (std::size_t w = 0; w < work.size(); ++w)
        for (CourseRef f : nexts(*work[w])) {
            if (!memo.of(*f).prio) continue;
            if (f->kind != CourseKind::Course) return false;
            if (seenExtra(*f)) {
                twins.push_back(f);
                continue;
            }
            cands.push_back(Cand{f});
            work.push_back(f);
        }
    return true;
}

// The courses done at t into `db`; each entry's info noted, and the entries
// that the whole-term test would refuse beside what is done or still
// outstanding marked gone. Whether any entry is a block.
bool markClashing(ReachMemo& memo, const TermState& t, std::vector<Cand>& cands, DoneBits& db) {
    db.standing.clear();
    db.listed.clear();
    addDone(memo.index(), db, t.done);
    bool blocks = false;
    for (Cand& x : cands) {
        x.info = &memo.of(*x.c);
        blocks = blocks || x.c->kind == CourseKind::BlockC;
        const bool gone = x.c->kind == CourseKind::Course ? clashesDone(*x.info, db) : clashes(*x.c, t.done);
        if (gone || clashes(*x.c, t.outstanding)) x.alive = false;
    }
    return blocks;
}

// By number, how many entries within reach are alive, into `aliveBy`: kept
// as they go (see drop), the requisites ask it of every course named.
void countAlive(ReachMemo& memo, const std::vector<Cand>& cands, std::vector<int>& aliveBy) {
    aliveBy.assign(memo.index().size(), 0);
    for (const Cand& x : cands)
        if (x.alive && x.info->number >= 0) ++aliveBy[static_cast<std::size_t>(x.info->number)];
}

// Marks the entry gone, and counts it out of `aliveBy`.
void drop(Cand& x, std::vector<int>& aliveBy) {
    x.alive = false;
    if (x.info->number >= 0) --aliveBy[static_cast<std::size_t>(x.info->number)];
}

// Marks gone, until nothing changes, the entries whose requisites only gone
// courses could meet.
void dropUnmeetable(ReachMemo& memo, std::vector<Cand>& cands, const DoneBits& db, std::vector<int>& aliveBy) {
    for (bool changed = true; changed;) {
        changed = false;
        for (Cand& x : cands)
            if (x.alive && !couldMeet(memo, *x.c, db, aliveBy)) {
                drop(x, aliveBy);
                changed = true;
            }
    }
}

// The terms left, where the memo counts them and the level is within the
// horizon: the earliest terms of the entries within reach worked out into
// `timing`, and the catalogue courses that cannot be taken in time marked
// gone. The terms a plan can still take at most (0 where not counted).
std::int64_t dropLate(ReachMemo& memo, const HP& hp, const TermState& t, const TermRoom& terms,
                      std::vector<Cand>& cands, const DoneBits& db, std::vector<int>& aliveBy,
                      std::vector<InReach>& within, std::optional<Timing>& timing) {
    const std::optional<std::int64_t> key0 = terms.counting ? memo.termKey(t.term) : std::nullopt;
    if (!key0 || t.termsLeft > kHorizon) return 0;
    const std::int64_t held = termsHeld(hp, t, terms.room.sizes, cands);
    timing.emplace(memo, t, db, *key0, held, true);
    within.clear();
    for (std::size_t i = 0; i < cands.size(); ++i)
        if (cands[i].alive) within.push_back(InReach{cands[i].c, cands[i].info, i < t.pool.size()});
    timing->run(within);
    for (Cand& x : cands)
        if (x.alive && x.c->kind == CourseKind::Course && timing->earliest(x.info->number) == kNever) drop(x, aliveBy);
    return held;
}

// Where the terms are tight (see termRoom): does the credit the terms left
// can hold, follow-on courses included, fall short of the degree's? Each
// course within reach is taken once at most, and brings its follow-on
// courses into the term after it.
bool creditFallsShort(const HP& hp, const TermState& t, const Capacity& room, const std::vector<Cand>& cands,
                      const std::optional<Timing>& timing) {
    Wide most = Wide{t.credit} + room.most, sizes = room.sizes;
    bool known = true;
    for (CourseRef p : t.prev)
        for (CourseRef f : nexts(*p)) {
            most += positive(credit(*f));
            sizes += magnitude(credit(*f));
        }
    for (const Cand& x : cands) {
        sizes += magnitude(credit(*x.c));
        if (!x.alive) continue;
        // One that no course equals may come back term after term.
        if (x.c->kind != CourseKind::Course) {
            if (x.c->kind == CourseKind::NullC && !nexts(*x.c).empty()) known = false;
            continue;
        }
        // Its follow-on courses come a term after it, within the terms left.
        if (timing && timing->earliest(x.info->number) > t.termsLeft - 2) continue;
        for (CourseRef f : nexts(*x.c)) {
            most += positive(credit(*f));
            sizes += magnitude(credit(*f));
        }
    }
    return known && sizes < kModest && most < Wide{hp.totalC};
}

// Is an outstanding commitment left that no entry within reach still alive
// equals?
bool outstandingOutOfReach(const TermState& t, const std::vector<Cand>& cands) {
    for (CourseRef o : t.outstanding)
        if (std::none_of(cands.begin(), cands.end(), [&](const Cand& x) { return x.alive && sameCourse(*o, *x.c); }))
            return true;
    return false;
}

// The alive entries within reach, in order, into `s.live`; the links of
// each to the others it excludes or is excluded by are left to the steps
// below (`s.adj` cleared, none marked never taken).
void gatherLive(ReachMemo::Scratch& s) {
    s.live.clear();
    for (const Cand& x : s.cands)
        if (x.alive) s.live.push_back(&x);
    s.adj.assign(s.live.size(), 0);
    s.neverTaken.assign(s.live.size(), false);
}

// By number, the live entries of it as bits (`s.byNumber`), and the one
// live entry of it (`s.onlyAt`; -1: none, -2: more than one); `count`: the
// numbers there are.
void numberLive(ReachMemo::Scratch& s, std::size_t count) {
    const std::vector<const Cand*>& live = s.live;
    std::vector<std::uint64_t>& byNumber = s.byNumber;
    std::vector<int>& onlyAt = s.onlyAt;
    byNumber.assign(count, 0);
    onlyAt.assign(count, -1);
    for (std::size_t j = 0; j < live.size(); ++j) {
        const int n = live[j]->info->number;
        if (n < 0) continue;
        byNumber[static_cast<std::size_t>(n)] |= std::uint64_t{1} << j;
        int& at = onlyAt[static_cast<std::size_t>(n)];
        at = at == -1 ? static_cast<int>(j) : -2;
    }
}

// The live entries each live entry excludes, as bits (`s.clash`): two
// exclude each other where either lists the other's number.
void clashesAmongLive(ReachMemo::Scratch& s) {
    const std::vector<const Cand*>& live = s.live;
    const std::vector<std::uint64_t>& byNumber = s.byNumber;
    std::vector<std::uint64_t>& clash = s.clash;
    clash.assign(live.size(), 0);
    for (std::size_t i = 0; i < live.size(); ++i) {
        const CourseBits& listed = live[i]->info->listed;
        const std::uint64_t self = std::uint64_t{1} << i;
        for (std::size_t w = 0; w < listed.size(); ++w)
            for (std::uint64_t m = listed[w]; m != 0; m &= m - 1) {
                const std::size_t n = w * 64 + lowest(m);
                if (n >= byNumber.size()) break;
                const std::uint64_t them = byNumber[n] & ~self;
                clash[i] |= them;
                for (std::uint64_t b = them; b != 0; b &= b - 1) clash[lowest(b)] |= self;
            }
    }
}

// What each live entry cannot be taken without, as bits (`s.needs`): the
// named requisites, not done, that every alternative still possible names
// (each the only entry of its name within reach), and theirs in turn.
void needsOfLive(ReachMemo& memo, ReachMemo::Scratch& s, const DoneBits& db, const std::vector<int>& aliveBy) {
    const std::vector<const Cand*>& live = s.live;
    const std::vector<int>& onlyAt = s.onlyAt;
    auto only = [&](const Course& c) -> int {
        const int number = memo.of(c).number;
        if (number < 0 || static_cast<std::size_t>(number) >= onlyAt.size()) return -1;
        return std::max(-1, onlyAt[static_cast<std::size_t>(number)]);
    };
    std::vector<std::uint64_t>& needs = s.needs;
    needs.assign(live.size(), 0);
    for (std::size_t i = 0; i < live.size(); ++i) {
        const std::vector<PC>& alts = pcs(*live[i]->c);
        bool first = true;
        std::uint64_t common = 0;
        for (const PC& a : alts) {
            bool possible = true;
            std::uint64_t named = 0;
            auto note = [&](const PCitem& it) {
                if (!couldHold(memo, it, db, aliveBy)) possible = false;
                if (it.kind != PCitem::Kind::Named) return;
                const int n = memo.of(*it.course).number;
                if (n < 0 || hasBit(db.standing, n)) return;
                const int j = only(*it.course);
                if (j >= 0) named |= std::uint64_t{1} << j;
            };
            for (const PCitem& it : a.pre) note(it);
            for (const PCitem& it : a.comp) note(it);
            if (!possible) continue;
            common = first ? named : (common & named);
            first = false;
        }
        needs[i] = common & ~(std::uint64_t{1} << i);
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < live.size(); ++i) {
            std::uint64_t more = needs[i];
            for (std::uint64_t m = needs[i]; m != 0; m &= m - 1) more |= needs[lowest(m)];
            more &= ~(std::uint64_t{1} << i);
            if (more != needs[i]) {
                needs[i] = more;
                changed = true;
            }
        }
    }
}

// What taking each live entry takes (`s.with`: itself and what it needs)
// and excludes (`s.excl`: whatever those exclude), and the entries never
// taken (`s.neverTaken`): those whose takings exclude one another.
void takingsOfLive(ReachMemo::Scratch& s) {
    const std::size_t count = s.live.size();
    const std::vector<std::uint64_t>& needs = s.needs;
    const std::vector<std::uint64_t>& clash = s.clash;
    std::vector<std::uint64_t>& with = s.with;
    std::vector<std::uint64_t>& excl = s.excl;
    with.assign(count, 0);
    excl.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        with[i] = needs[i] | (std::uint64_t{1} << i);
        for (std::uint64_t m = with[i]; m != 0; m &= m - 1) excl[i] |= clash[lowest(m)];
        s.neverTaken[i] = (excl[i] & with[i]) != 0;
    }
}

// The live entries linked to each (`s.adj`): i and j are linked where one
// excludes what the other takes; found by each entry, whose `with` holds it
// (`s.holders`) and whose `excl` does (`s.barrers`).
void linkLive(ReachMemo::Scratch& s) {
    const std::size_t count = s.live.size();
    const std::vector<std::uint64_t>& with = s.with;
    const std::vector<std::uint64_t>& excl = s.excl;
    std::vector<std::uint64_t>& holders = s.holders;
    std::vector<std::uint64_t>& barrers = s.barrers;
    holders.assign(count, 0);
    barrers.assign(count, 0);
    for (std::size_t j = 0; j < count; ++j) {
        const std::uint64_t self = std::uint64_t{1} << j;
        for (std::uint64_t m = with[j]; m != 0; m &= m - 1) holders[lowest(m)] |= self;
        for (std::uint64_t m = excl[j]; m != 0; m &= m - 1) barrers[lowest(m)] |= self;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t linked = 0;
        for (std::uint64_t m = excl[i]; m != 0; m &= m - 1) linked |= holders[lowest(m)];
        for (std::uint64_t m = with[i]; m != 0; m &= m - 1) linked |= barrers[lowest(m)];
        s.adj[i] = linked & ~(std::uint64_t{1} << i);
    }
}

// Can a short set not gain its need from the live entries (see gatherLive),
// their links worked out only where `exact`? No two courses that exclude
// each other are both taken, so within each group of courses linked by
// exclusions only an independent choice counts.
bool setFallsShort(ReachMemo::Scratch& s, const std::vector<std::size_t>& lims, bool exact) {
    const std::vector<const Cand*>& live = s.live;
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (s.need[k] <= 0) continue;
        std::vector<Credit>& weights = s.weights;
        weights.assign(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i)
            if (!s.neverTaken[i] && (live[i]->info->sets >> k & 1U) != 0)
                weights[i] = std::max<Credit>(0, credit(*live[i]->c));
        if (mostCredit(weights, s.adj, exact) < s.need[k]) return true;
    }
    return false;
}

}  // namespace

bool hopelessLevel(ReachMemo& memo, const HP& hp, const TermState& t) {
    if (!memo.usable()) return false;
    if (ssq(hp.semseq, t.term.wsm).kind == SsqResult::Kind::NotFound) return false;
    if (memo.countsTerms() && reach_detail::creditTooLate(memo, hp, t)) {
        memo.noteCreditShut();
        return true;
    }
    const std::vector<std::size_t>& lims = memo.limits();
    ReachMemo::Scratch& s = memo.scratch();
    const std::optional<bool> anyShort = fillNeed(hp, t, lims, s.need);
    if (!anyShort) return false;
    const TermRoom terms = termRoom(memo, hp, t);
    if (!*anyShort && t.outstanding.empty() && !terms.tight) return false;
    if (outstandingUnequalled(t)) return true;

    if (!gatherWithinReach(memo, t, s.cands, s.twins, s.work)) return false;
    const bool blocks = markClashing(memo, t, s.cands, s.done);
    countAlive(memo, s.cands, s.aliveBy);
    // A block taken would stand for courses of its own: not followed.
    if (!blocks) dropUnmeetable(memo, s.cands, s.done, s.aliveBy);
    std::optional<Timing> timing;
    const std::int64_t held = blocks ? 0 : dropLate(memo, hp, t, terms, s.cands, s.done, s.aliveBy, s.within, timing);
    if (terms.tight && creditFallsShort(hp, t, terms.room, s.cands, timing)) return true;
    if (!*anyShort && t.outstanding.empty()) return false;

    if (outstandingOutOfReach(t, s.cands)) return true;
    gatherLive(s);
    const bool exact = s.live.size() <= 64 && !blocks;
    if (exact) {
        numberLive(s, s.aliveBy.size());
        clashesAmongLive(s);
        needsOfLive(memo, s, s.done, s.aliveBy);
        takingsOfLive(s);
        linkLive(s);
    }
    if (setFallsShort(s, lims, exact)) return true;
    if (memo.countsSteps() && stepsShut(hp, t, lims, s.need, s.cands, s.twins, s.groupMost)) {
        memo.noteStepsShut();
        return true;
    }
    if (timing && paceShut(memo, hp, t, lims, s.need, s.cands, s.twins, *timing, held)) {
        memo.notePaceShut();
        return true;
    }
    return false;
}

}  // namespace zor
