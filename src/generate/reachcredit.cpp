// Priority courses prescribed before their requisites' credit can be done
// (see reachcredit.hpp).
#include "generate/reachcredit.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "generate/reachterms.hpp"
#include "rules/rules.hpp"

namespace zor::reach_detail {

namespace {

// Chains of requisites are followed this deep at most (a lower bound stops
// anywhere), and the courses the first pass can take are gathered only up to
// this many (beyond, the test says nothing).
constexpr int kDeepest = 16;
constexpr std::size_t kMostLeads = 4096;

// Sums at or above this might not be exact in the credit arithmetic the
// rules use (which saturates): the test then says nothing.
constexpr Wide kLargest = Wide{1} << 60;

// Does every way into c need a total of at least `least` done?
bool needsCredit(const Course& c, Credit least) {
    const std::vector<PC>& alts = pcs(c);
    if (alts.empty()) return false;
    return std::all_of(alts.begin(), alts.end(), [&](const PC& a) {
        return std::any_of(a.pre.begin(), a.pre.end(), [&](const PCitem& i) {
            return i.kind == PCitem::Kind::CreditRuled && i.atLeast && *i.atLeast >= least;
        });
    });
}

// Does some way into c, or into a course it needs, test a total of credit
// done of a known least amount? (Only where one does can the test below
// decide anything; the many prescriptions of no such course cost no more.)
bool readsCredit(const Course& c, int depth) {
    if (depth >= kDeepest) return false;
    for (const PC& a : pcs(c))
        for (const PCitem& i : a.pre) {
            if (i.kind == PCitem::Kind::CreditRuled ? i.atLeast.has_value() : readsCredit(*i.course, depth + 1))
                return true;
        }
    return false;
}

class Test {
public:
    Test(const HP& hp, const TermState& t) : hp_(hp), t_(t) {}

    // Gathers what the bounds read; false where they would not be exact.
    bool setUp(std::int64_t last) {
        sizes_ = magnitude(hp_.creditPerSem) * (Wide{last} + 2) + magnitude(hp_.totalC);
        for (CourseRef c : t_.done) sizes_ += magnitude(credit(*c));
        // The credit at the start of each term up to `last`, follow-on
        // courses aside: the row's courses and the target's room per term.
        before_.assign(1, Wide{t_.credit});
        Rows r = t_.rows;
        for (std::int64_t k = 0; k < last; ++k, r = r.rest()) {
            Wide committed = 0, placeholder = 0;
            for (const Item& it : r.first()) {
                if (!it.isCourse()) continue;
                const Credit cr = credit(*it.course);
                sizes_ += magnitude(cr);
                committed += positive(cr);
                if (isNullC(*it.course)) placeholder += cr;
            }
            const Wide room = Wide{hp_.creditPerSem} - placeholder;
            before_.push_back(before_.back() + committed + (room > 0 ? room : 0));
        }
        // Every course a term below t can take: the pool, the rows' courses
        // and their follow-on courses, and those of the previous term's.
        auto lead = [&](CourseRef c) {
            if (c->kind == CourseKind::Dummy) return true;
            if (std::find(leads_.begin(), leads_.end(), c) != leads_.end()) return true;
            if (leads_.size() >= kMostLeads) return false;
            leads_.push_back(c);
            return true;
        };
        for (CourseRef c : t_.pool)
            if (!lead(c)) return false;
        for (Rows x = t_.rows; !x.exhausted(); x = x.rest())
            for (const Item& it : x.first())
                if (it.isCourse() && !lead(it.course)) return false;
        for (CourseRef p : t_.prev)
            for (CourseRef f : nexts(*p)) {
                prevFollowing_ += positive(credit(*f));
                sizes_ += magnitude(credit(*f));
                if (!lead(f)) return false;
            }
        for (std::size_t i = 0; i < leads_.size(); ++i)
            for (CourseRef f : nexts(*leads_[i])) {
                sizes_ += magnitude(credit(*f));
                if (!lead(f)) return false;
            }
        return sizes_ < kLargest;
    }

    // The credit a term can start with at most, for terms 0 to `k`: at most
    // the credit before it, the previous term's follow-on courses and those of
    // every course that can be taken below t but, where `least` is given,
    // those that need a total of `least` done (until the first term that
    // starts with that much).
    Wide most(std::int64_t k, std::optional<Credit> least) {
        Wide following = prevFollowing_;
        for (CourseRef c : leads_) {
            if (least && needsCredit(*c, *least)) continue;
            for (CourseRef f : nexts(*c)) following += positive(credit(*f));
        }
        return before_[static_cast<std::size_t>(k)] + following;
    }

    // The first term that can start with a total of `least` done, as far as
    // `last` (last + 1: none).
    std::int64_t firstWith(Credit least) {
        for (const auto& [l, k] : firstWith_)
            if (l == least) return k;
        const auto last = static_cast<std::int64_t>(before_.size()) - 1;
        const Wide following = most(0, least) - before_[0];
        std::int64_t k = 0;
        while (k <= last && before_[static_cast<std::size_t>(k)] + following < Wide{least}) ++k;
        firstWith_.emplace_back(least, k);
        return k;
    }

    // The earliest term below t in which c can pass its first test (a lower
    // bound; -1 where c is done; kNever where it never can).
    std::int64_t earliest(const Course& c, int depth) {
        if (courseElem(c, t_.done)) return -1;
        const std::vector<PC>& alts = pcs(c);
        if (alts.empty() || depth >= kDeepest) return 0;
        std::int64_t best = kNever;
        for (const PC& a : alts) {
            std::int64_t at = 0;
            for (const PCitem& i : a.pre) {
                if (i.kind == PCitem::Kind::CreditRuled) {
                    if (i.atLeast) at = std::max(at, firstWith(*i.atLeast));
                } else {
                    at = std::max(at, doneBy(*i.course, depth));
                }
                if (at == kNever) break;
            }
            best = std::min(best, at);
        }
        return best;
    }

private:
    // The earliest term that can start with a course equal to x done: the
    // term after the earliest in which one of them can be taken.
    std::int64_t doneBy(const Course& x, int depth) {
        if (courseElem(x, t_.done)) return 0;
        std::int64_t best = kNever;
        for (CourseRef c : leads_)
            if (courseEq(*c, x)) {
                const std::int64_t e = earliest(*c, depth + 1);
                if (e != kNever) best = std::min(best, e + 1);
            }
        return best;
    }

    const HP& hp_;
    const TermState& t_;
    Wide sizes_ = 0;
    std::vector<Wide> before_;
    std::vector<CourseRef> leads_;
    Wide prevFollowing_ = 0;
    std::vector<std::pair<Credit, std::int64_t>> firstWith_;
};

}  // namespace

bool creditTooLate(ReachMemo& memo, const HP& hp, const TermState& t) {
    // The priority courses the rows prescribe, with the term of each.
    std::vector<std::pair<CourseRef, std::int64_t>> prescribed;
    const std::int64_t horizon = std::min(t.termsLeft, kHorizon);
    std::int64_t j = 0;
    for (Rows r = t.rows; !r.exhausted() && j < horizon; r = r.rest(), ++j)
        for (const Item& it : r.first())
            if (it.isCourse() && it.course->kind == CourseKind::Course && readsCredit(*it.course, 0) &&
                memo.of(*it.course).prio)
                prescribed.emplace_back(it.course, j);
    if (prescribed.empty()) return false;
    Test test(hp, t);
    if (!test.setUp(prescribed.back().second)) return false;
    for (const auto& [c, at] : prescribed) {
        // An end node could come before the course's term.
        if (at > 0 && test.most(at - 1, std::nullopt) >= Wide{hp.totalC}) continue;
        if (test.earliest(*c, 0) > at) return true;
    }
    return false;
}

}  // namespace zor::reach_detail
