// The reach bound of the first pass (see reach.hpp).
#include "generate/reach.hpp"

#include <algorithm>

namespace zor {

ReachMemo::ReachMemo(const GenEnv& env) : hp_(env.hp.get()), index_(env.index.get()) {
    const HP& hp = *hp_;
    // The bound stays out of definitions whose search would stop on an
    // internal error somewhere: skipping a subtree must never hide one.
    if (!env.reachBound || index_ == nullptr || hp.creditDelta <= 0 || env.prionames.size() > 32) return;
    for (const std::string& name : env.prionames) {
        std::size_t i = 0;
        while (i < hp.setlims.size() && hp.setlims[i].name != name) ++i;
        if (i == hp.setlims.size()) return;
        limits_.push_back(i);
    }
    usable_ = true;
}

const ReachMemo::Info& ReachMemo::of(const Course& c) {
    auto it = info_.find(&c);
    if (it != info_.end()) return it->second;
    Info in;
    in.prio = priopred(*hp_, c);
    for (std::size_t k = 0; k < limits_.size(); ++k)
        if (hp_->setlims[limits_[k]].pred(c)) in.sets |= std::uint32_t{1} << k;
    in.number = index_->of(c);
    in.listed = index_->listed(c);
    return info_.emplace(&c, in).first->second;
}

namespace {

struct Cand {
    CourseRef c;
    const ReachMemo::Info* info = nullptr;
    bool alive = true;
};

bool sameCourse(const Course& a, const Course& b) { return courseEq(a, b); }

// Could the requisite item hold once more courses are done: a credit rule
// always might; a named course must be done or still within reach.
bool couldHold(ReachMemo& memo, const PCitem& item, const DoneBits& done, const std::vector<Cand>& cands) {
    if (item.kind != PCitem::Kind::Named) return true;
    const int number = memo.of(*item.course).number;
    if (number < 0) return false;  // equal to nothing done or that could be taken
    if (hasBit(done.standing, number)) return true;
    return std::any_of(cands.begin(), cands.end(), [&](const Cand& x) { return x.alive && x.info->number == number; });
}

bool couldMeet(ReachMemo& memo, const Course& c, const DoneBits& done, const std::vector<Cand>& cands) {
    const std::vector<PC>& alts = pcs(c);
    if (alts.empty()) return true;
    return std::any_of(alts.begin(), alts.end(), [&](const PC& a) {
        auto holds = [&](const PCitem& i) { return couldHold(memo, i, done, cands); };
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
Credit independentBest(const std::vector<Credit>& w, const std::vector<std::uint64_t>& adj, std::uint64_t left) {
    if (left == 0) return 0;
    const int v = __builtin_ctzll(left);
    const std::uint64_t bit = std::uint64_t{1} << v;
    const Credit skip = independentBest(w, adj, left & ~bit);
    if (w[static_cast<std::size_t>(v)] == 0) return skip;
    const Credit take = addCredit(w[static_cast<std::size_t>(v)], independentBest(w, adj, left & ~bit & ~adj[static_cast<std::size_t>(v)]));
    return std::max(skip, take);
}

Credit mostCredit(const std::vector<Credit>& w, const std::vector<std::uint64_t>& adj, bool exact) {
    Credit most = 0;
    if (!exact) {
        for (Credit x : w) most = addCredit(most, x);
        return most;
    }
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if ((seen >> i & 1U) != 0) continue;
        // The group of i: everything linked to it.
        std::uint64_t group = std::uint64_t{1} << i, edge = group;
        while (edge != 0) {
            const int v = __builtin_ctzll(edge);
            edge &= edge - 1;
            const std::uint64_t fresh = adj[static_cast<std::size_t>(v)] & ~group;
            group |= fresh;
            edge |= fresh;
        }
        seen |= group;
        if (__builtin_popcountll(group) <= 20) {
            most = addCredit(most, independentBest(w, adj, group));
        } else {
            for (std::uint64_t g = group; g != 0; g &= g - 1)
                most = addCredit(most, w[static_cast<std::size_t>(__builtin_ctzll(g))]);
        }
    }
    return most;
}

}  // namespace

bool hopelessLevel(ReachMemo& memo, const HP& hp, const TermState& t) {
    if (!memo.usable()) return false;
    if (ssq(hp.semseq, t.term.wsm).kind == SsqResult::Kind::NotFound) return false;
    const std::vector<std::size_t>& lims = memo.limits();
    std::vector<Credit> need(lims.size(), 0);
    bool short_ = false;
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (lims[k] >= t.totals.size()) return false;
        need[k] = tdiff(hp.setlims[lims[k]].minC, t.totals[lims[k]]);
        short_ = short_ || need[k] > 0;
    }
    if (!short_ && t.outstanding.empty()) return false;
    // An outstanding entry that no course equals is never taken off.
    for (CourseRef o : t.outstanding)
        if (o->kind != CourseKind::Course) return true;

    // Within reach: every pool entry (each can be chosen once), and the
    // priority entries of the rows and of the follow-on courses, which a
    // term takes as committed, each course once (taken again, it is done)
    // and not beside a pool entry of its name: taking it as committed takes
    // that entry off the pool, and once taken it cannot be committed again.
    std::vector<Cand> cands;
    for (CourseRef c : t.pool) cands.push_back(Cand{c});
    auto seenExtra = [&](const Course& c) {
        for (std::size_t i = 0; i < cands.size(); ++i)
            if (sameCourse(*cands[i].c, c)) return true;
        return false;
    };
    for (Rows r = t.rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse() && memo.of(*it.course).prio &&
                (it.course->kind != CourseKind::Course || !seenExtra(*it.course)))
                cands.push_back(Cand{it.course});
    // Follow-on courses of the previous term and of every course within
    // reach, closed; one that no course equals could come back every term.
    std::vector<CourseRef> work(t.prev.begin(), t.prev.end());
    for (const Cand& x : cands) work.push_back(x.c);
    for (std::size_t w = 0; w < work.size(); ++w)
        for (CourseRef f : nexts(*work[w])) {
            if (!memo.of(*f).prio) continue;
            if (f->kind != CourseKind::Course) return false;
            if (seenExtra(*f)) continue;
            cands.push_back(Cand{f});
            work.push_back(f);
        }

    const DoneBits db = doneBits(memo.index(), t.done);
    bool blocks = false;
    for (Cand& x : cands) {
        x.info = &memo.of(*x.c);
        blocks = blocks || x.c->kind == CourseKind::BlockC;
        const bool gone = x.c->kind == CourseKind::Course ? clashesDone(*x.info, db) : clashes(*x.c, t.done);
        if (gone || clashes(*x.c, t.outstanding)) x.alive = false;
    }
    // Requisites that only gone courses could meet, until nothing changes
    // (a block taken would stand for courses of its own: not followed).
    if (!blocks)
        for (bool changed = true; changed;) {
            changed = false;
            for (Cand& x : cands)
                if (x.alive && !couldMeet(memo, *x.c, db, cands)) {
                    x.alive = false;
                    changed = true;
                }
        }

    for (CourseRef o : t.outstanding)
        if (std::none_of(cands.begin(), cands.end(), [&](const Cand& x) { return x.alive && sameCourse(*o, *x.c); }))
            return true;
    // The most credit each short set can still gain: no two courses that
    // exclude each other are both taken, so within each group of courses
    // linked by exclusions only an independent choice counts.
    std::vector<const Cand*> live;
    for (const Cand& x : cands)
        if (x.alive) live.push_back(&x);
    std::vector<std::uint64_t> adj(live.size(), 0);
    std::vector<bool> void_(live.size(), false);
    const bool exact = live.size() <= 64 && !blocks;
    if (exact) {
        std::vector<std::uint64_t> clash(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i) {
            const ReachMemo::Info& a = *live[i]->info;
            for (std::size_t j = i + 1; j < live.size(); ++j) {
                const ReachMemo::Info& b = *live[j]->info;
                if ((b.number >= 0 && hasBit(a.listed, b.number)) || (a.number >= 0 && hasBit(b.listed, a.number))) {
                    clash[i] |= std::uint64_t{1} << j;
                    clash[j] |= std::uint64_t{1} << i;
                }
            }
        }
        // What a course cannot be taken without: the named requisites, not
        // done, that every alternative still possible names (each the only
        // entry of its name within reach), and theirs in turn.
        auto only = [&](const Course& c) -> int {
            int at = -1;
            const int number = memo.of(c).number;
            if (number < 0) return -1;
            for (std::size_t j = 0; j < live.size(); ++j)
                if (live[j]->info->number == number) {
                    if (at >= 0) return -1;
                    at = static_cast<int>(j);
                }
            return at;
        };
        std::vector<std::uint64_t> needs(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i) {
            const std::vector<PC>& alts = pcs(*live[i]->c);
            bool first = true;
            std::uint64_t common = 0;
            for (const PC& a : alts) {
                bool possible = true;
                std::uint64_t named = 0;
                auto note = [&](const PCitem& it) {
                    if (!couldHold(memo, it, db, cands)) possible = false;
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
                for (std::uint64_t m = needs[i]; m != 0; m &= m - 1) more |= needs[static_cast<std::size_t>(__builtin_ctzll(m))];
                more &= ~(std::uint64_t{1} << i);
                if (more != needs[i]) {
                    needs[i] = more;
                    changed = true;
                }
            }
        }
        // Taking i takes what it needs: it excludes whatever those exclude,
        // and it cannot be taken at all if they exclude one another.
        std::vector<std::uint64_t> with(live.size()), excl(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i) {
            with[i] = needs[i] | (std::uint64_t{1} << i);
            for (std::uint64_t m = with[i]; m != 0; m &= m - 1) excl[i] |= clash[static_cast<std::size_t>(__builtin_ctzll(m))];
            void_[i] = (excl[i] & with[i]) != 0;
        }
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = 0; j < live.size(); ++j)
                if (i != j && ((excl[i] & with[j]) != 0 || (excl[j] & with[i]) != 0)) adj[i] |= std::uint64_t{1} << j;
    }
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (need[k] <= 0) continue;
        std::vector<Credit> w(live.size(), 0);
        for (std::size_t i = 0; i < live.size(); ++i)
            if (!void_[i] && (live[i]->info->sets >> k & 1U) != 0) w[i] = std::max<Credit>(0, credit(*live[i]->c));
        if (mostCredit(w, adj, exact) < need[k]) return true;
    }
    return false;
}

}  // namespace zor
