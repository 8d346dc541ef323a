// The pace of the terms, tested by the reach bound: how fast a short
// priority set can gain its need (see reachpace.hpp, reach.hpp).
#include "generate/reachpace.hpp"

#include <algorithm>

#include "generate/reachbrought.hpp"
#include "generate/steps.hpp"

namespace zor {

namespace reach_detail {

namespace {

// Beyond this much credit left, or this much work, the pace is not followed.
constexpr Credit kPaceCredit = 2048;
constexpr std::int64_t kPaceWork = std::int64_t{1} << 20;
constexpr Credit kFarCredit = Credit{1} << 40;

// Is the credit small enough that the sums of the pace stay exact?
bool within(Credit c) { return c <= kStepMagnitude && c >= -kStepMagnitude; }
// Is the course's credit small and not negative (what a term may add)?
bool smallUnsigned(CourseRef c) { return credit(*c) >= 0 && within(credit(*c)); }

// The credit a course brings at most, either way.
Wide worth(CourseRef c) { return credit(*c) < 0 ? -Wide{credit(*c)} : Wide{credit(*c)}; }

// The placeholder credit of the rows of the `held` terms from t's, per term
// into `placeholders`. False where a course a term can add is of negative
// credit or not small, or a placeholder of any row not small: the sums of
// the pace would not be exact.
bool smallTerms(const TermState& t, const std::vector<Cand>& cands, const Courses& twins, std::int64_t held,
                std::vector<Wide>& placeholders) {
    if (!everyBrought(t, cands, twins, smallUnsigned)) return false;
    placeholders.clear();
    Rows rows = t.rows;
    for (std::int64_t j = 0; j < held; ++j, rows = rows.rest()) {
        Wide placeholder = 0;
        for (const Item& it : rows.first()) {
            if (!it.isCourse()) continue;
            if (!isNullC(*it.course)) {
                if (!smallUnsigned(it.course)) return false;
            } else {
                if (!within(credit(*it.course))) return false;
                placeholder += credit(*it.course);
            }
        }
        placeholders.push_back(placeholder);
    }
    for (; !rows.exhausted(); rows = rows.rest())
        for (const Item& it : rows.first())
            if (it.isCourse() && !within(credit(*it.course))) return false;
    return true;
}

// What each term from t's can add, into `terms` (one per placeholder
// figure): its committed courses, the least and the most. The committed
// courses bring the most credit their row's can, and the follow-on courses
// of the previous term's (t's own term) or of courses within reach (a later
// term's); `groupMost`: room for followsMost. False where a term's
// committed courses could bring more than kPaceCredit, or following the
// pace over `creditLeft` would take more than kPaceWork.
bool paceTerms(const HP& hp, const TermState& t, const std::vector<Cand>& cands, std::int64_t creditLeft,
               const std::vector<Wide>& placeholders, std::vector<Wide>& groupMost, std::vector<PaceTerm>& terms) {
    const Wide follows = followsMost(hp, cands, worth, groupMost);
    Wide followsNow = 0;
    for (CourseRef p : t.prev)
        for (CourseRef f : nexts(*p)) followsNow += worth(f);
    terms.assign(placeholders.size(), PaceTerm{});
    std::int64_t work = 0;
    Rows rows = t.rows;
    for (std::size_t j = 0; j < terms.size(); ++j, rows = rows.rest()) {
        Wide row = j == 0 ? followsNow : follows;
        for (const Item& it : rows.first())
            if (it.isCourse()) row += worth(it.course);
        if (row > kPaceCredit) return false;
        PaceTerm& term = terms[j];
        term.commits = static_cast<std::int64_t>(row);
        term.least = static_cast<std::int64_t>(std::max<Wide>(0, Wide{hp.minCPS} - placeholders[j]));
        term.most =
            term.commits + static_cast<std::int64_t>(std::max<Wide>(0, Wide{hp.creditPerSem} - placeholders[j]));
        work += creditLeft * (std::max<std::int64_t>(0, std::min(term.most, creditLeft) - term.least) + 1);
    }
    return work <= kPaceWork;
}

// The credit of priority set k (limit `lim`, at `total` and short by
// `need` at t) that can come in each term of `terms` at the earliest
// (`gains`), and of that what the term can hold as the last (`lasts`): a
// course whose follow-on priority course would take the set past its
// maximum once the need is met is refused there (the level after it checks
// the follow-on courses before it ends the plan). The step of the credits
// that can come.
Credit setGains(ReachMemo& memo, const SetLimit& lim, Credit total, Credit need, std::size_t k,
                const std::vector<Cand>& cands, const Courses& twins, const Timing& timing,
                std::vector<PaceTerm>& terms) {
    for (PaceTerm& term : terms) term.gains = term.lasts = 0;
    const bool capped = lim.maxC != kUnlimited && total > -kFarCredit && total < kFarCredit &&
                        lim.maxC > -kFarCredit && lim.maxC < kFarCredit;
    const Credit spare = capped ? lim.maxC - total - need : 0;
    const auto held = static_cast<std::int64_t>(terms.size());
    Credit step = 0;
    auto add = [&](CourseRef c, std::int64_t earliest) {
        if (earliest >= held) return;
        PaceTerm& term = terms[static_cast<std::size_t>(std::max<std::int64_t>(earliest, 0))];
        term.gains += credit(*c);
        step = creditStep(step, credit(*c));
        if (capped && c->kind == CourseKind::Course)
            for (CourseRef f : nexts(*c))
                if (memo.of(*f).prio && lim.pred(*f) && credit(*f) > spare) return;
        term.lasts += credit(*c);
    };
    for (const Cand& x : cands)
        if (x.alive && (x.info->sets >> k & 1U) != 0)
            add(x.c, x.c->kind == CourseKind::Course ? timing.earliest(x.info->number) : 0);
    // A twin shares the earliest term of its name.
    for (CourseRef c : twins)
        if (lim.pred(*c)) add(c, c->kind == CourseKind::Course ? timing.earliest(memo.of(*c).number) : 0);
    return step;
}

}  // namespace

bool paceShut(ReachMemo& memo, const HP& hp, const TermState& t, const std::vector<std::size_t>& lims,
              const std::vector<Credit>& need, const std::vector<Cand>& cands, const Courses& twins,
              const Timing& timing, std::int64_t held) {
    const Wide wideLeft = Wide{hp.totalC} - Wide{t.credit};
    if (held <= 0 || held > kHorizon || wideLeft <= 0 || wideLeft > kPaceCredit || !within(hp.minCPS) ||
        !within(hp.creditPerSem))
        return false;
    ReachMemo::Scratch& s = memo.scratch();
    if (!smallTerms(t, cands, twins, held, s.placeholders)) return false;
    const auto creditLeft = static_cast<std::int64_t>(wideLeft);
    if (!paceTerms(hp, t, cands, creditLeft, s.placeholders, s.groupMost, s.terms)) return false;
    for (std::size_t k = 0; k < lims.size(); ++k) {
        if (need[k] <= 0) continue;
        const Credit step =
            setGains(memo, hp.setlims[lims[k]], t.totals[lims[k]], need[k], k, cands, twins, timing, s.terms);
        if (!paceMeets(s.terms, creditLeft, need[k], step, s.pace)) return true;
    }
    return false;
}

}  // namespace reach_detail

bool paceMeets(const std::vector<PaceTerm>& terms, std::int64_t creditLeft, std::int64_t need, std::int64_t step,
               std::vector<std::int64_t>& space) {
    auto stepped = [step](std::int64_t amount) { return step == 0 ? 0 : amount - amount % step; };
    // Two paths through the table below first: every term adding the most
    // it can short of the degree, or the least it must, each term tried as
    // the last. The table keeps at every credit the most that any path
    // gains, so where one of these paths meets the need, the table does
    // too; and for a set well within reach one mostly does.
    auto pathMeets = [&](bool fast) {
        std::int64_t added = 0, gained = 0, reach = 0, reachLast = 0, barred = 0;
        for (std::size_t j = 0; j < terms.size(); ++j) {
            const PaceTerm& term = terms[j];
            if (j > 0) barred += terms[j - 1].gains - terms[j - 1].lasts;
            reach += term.gains;
            reachLast += term.lasts;
            const std::int64_t ends = std::min(reach, barred + reachLast);
            const std::int64_t room = std::max<std::int64_t>(0, term.most - term.commits);
            const std::int64_t adds = std::min(std::max(creditLeft - added, term.commits), term.commits + room);
            if (adds >= creditLeft - added && std::min(ends, gained + std::min(reachLast, stepped(adds))) >= need)
                return true;
            const std::int64_t termAdds = fast ? std::min(term.most, creditLeft - 1 - added) : term.least;
            if (termAdds < term.least || termAdds > term.most || added + termAdds >= creditLeft) return false;
            gained = std::min(reach, gained + stepped(termAdds));
            added += termAdds;
        }
        return false;
    };
    if (pathMeets(true) || pathMeets(false)) return true;
    // best[added]: the most the set can have gained once the terms so far
    // have added that much credit (-1: they cannot add it).
    space.assign(static_cast<std::size_t>(2 * creditLeft), -1);
    std::int64_t* best = space.data();
    std::int64_t* next = best + creditLeft;
    best[0] = 0;
    // Through term j: all the set credit within reach, what the last term
    // can hold of it, and, through the term before, what only a term before
    // the last can hold.
    std::int64_t reach = 0, reachLast = 0, barred = 0;
    bool open = false;
    for (std::size_t j = 0; j < terms.size() && !open; ++j) {
        const PaceTerm& term = terms[j];
        if (j > 0) barred += terms[j - 1].gains - terms[j - 1].lasts;
        reach += term.gains;
        reachLast += term.lasts;
        const std::int64_t ends = std::min(reach, barred + reachLast);
        // Term j the last.
        const std::int64_t commits = term.commits;
        const std::int64_t room = std::max<std::int64_t>(0, term.most - commits);
        bool any = false;
        for (std::int64_t added = 0; added < creditLeft && !open; ++added) {
            if (best[added] < 0) continue;
            any = true;
            const std::int64_t adds = std::min(std::max(creditLeft - added, commits), commits + room);
            if (adds < creditLeft - added) continue;
            const std::int64_t last = std::min(reachLast, stepped(adds));
            open = std::min(ends, best[added] + last) >= need;
        }
        if (!any) break;
        // Term j not the last.
        std::fill(next, next + creditLeft, -1);
        for (std::int64_t added = 0; added < creditLeft; ++added) {
            const std::int64_t gained = best[added];
            if (gained < 0) continue;
            for (std::int64_t termAdds = term.least; termAdds <= term.most && added + termAdds < creditLeft; ++termAdds)
                next[added + termAdds] = std::max(next[added + termAdds], std::min(reach, gained + stepped(termAdds)));
        }
        std::swap(best, next);
    }
    return open;
}

}  // namespace zor
