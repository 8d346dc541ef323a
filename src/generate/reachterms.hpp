// The terms left below a first-pass level, counted for the reach bound:
// what they can hold, how many a plan can still take, and the earliest term
// in which each course within reach can be taken.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "generate/reachroom.hpp"

namespace zor::reach_detail {

// The earliest term of a course never taken.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// Beyond this many terms left the terms are not looked at one by one.
constexpr std::int64_t kHorizon = 512;

// A credit's part above 0, and its size either way.
inline Wide positive(Credit c) { return c > 0 ? Wide{c} : Wide{0}; }
inline Wide magnitude(Credit c) { return c < 0 ? -Wide{c} : Wide{c}; }

// What the terms left can add to the credit at most, follow-on courses
// aside, and the magnitudes of everything that goes into that figure. A
// term adds its committed courses' credit (the priority courses among them,
// or all but the placeholders where that is more) and its target, which is
// at most the maximum per term less the term's placeholder credit and never
// below 0; the committed courses are the row's and the follow-on courses.
struct Capacity {
    Wide most = 0;
    Wide sizes = 0;
};
Capacity termsCapacity(const HP& hp, const TermState& t);

// How many terms a plan from t can take at most: the terms left, or fewer
// where even the least credit each term adds completes the degree before.
// A term adds its committed courses and a target of at least the minimum
// per term less the whole committed credit, unless less completes the
// degree; with committed courses of no negative credit that is at least the
// minimum per term less the term's placeholder credit, or the degree is
// complete. (Every sum exact: see hopelessLevel.)
std::int64_t termsHeld(const HP& hp, const TermState& t, Wide sizes, const std::vector<Cand>& cands);

// The earliest term, counted from t's as 0, in which each priority course
// within reach can be taken on the way to an end node, found as the least
// solution of the constraints below, which the true earliest terms meet:
// starting from 0 and raising each course to what the others' lower bounds
// demand keeps every value a lower bound. A course taken in term k
//  - came from the pool, and is offered in k, or was prescribed by the row of
//    term k, or follows a priority course taken in k - 1 (or in the previous
//    term, for k = 0);
//  - has every prerequisite of some requisite alternative done before k (the
//    term's first test), and every prerequisite and co-requisite of some
//    alternative done or taken in k (the whole-term test); a rule over the
//    credit done may hold at any time, a named course only once taken.
// Courses not within reach, and those whose earliest term lies beyond the
// terms left, are never taken: the candidates of such courses are marked
// gone.
class Timing {
public:
    // With `prioOnly` the prescribed and follow-on courses followed are the
    // priority courses (the first pass's view), otherwise every catalogue
    // course. `horizon`: the terms a plan can still take at most.
    Timing(ReachMemo& memo, const TermState& t, const DoneBits& db, std::int64_t key0, std::int64_t horizon,
           bool prioOnly);

    // Entries of kinds other than catalogue courses are left out. The pool
    // entries come first in `within` (so they do in each node).
    void run(const std::vector<InReach>& within);

    // The earliest term of a course by its number (-1: done; kNever: never).
    std::int64_t earliest(int number) const {
        if (number < 0) return kNever;
        if (hasBit(db_.standing, number)) return -1;
        const auto at = static_cast<std::size_t>(number);
        if (at >= s_.slots.size() || s_.slots[at] == 0) return kNever;
        const NumberNode& n = s_.nodes[s_.slots[at] - 1];
        return n.alive ? n.earliest : kNever;
    }

private:
    using NumberNode = ReachMemo::Scratch::NumberNode;
    using Obj = ReachMemo::Scratch::Obj;

    // The node of a number, made on first sight.
    std::uint32_t node(int number);

    // An entry at the end of node n's.
    void add(std::uint32_t n, const Course& c, ReachMemo::Later& later, signed char* offer, bool pooled);

    // A link ahead of those of the chain `head` (their order changes no value).
    void link(std::int32_t& head, std::int64_t at);

    // A priority course committed to a term: its requisites are those of
    // this entry as well.
    template <class F>
    void note(const Course& c, F then);

    // The earliest term in which an entry of node n can be taken, by the
    // others' earliest terms as they stand (kNever: none it can hold).
    std::int64_t bound(const NumberNode& n);

    // The earliest term of a requisite as the memo's list has it (kAnyTime:
    // any, as if done).
    std::int64_t item(int number);

    // The earliest term in which the entry's requisites can hold, as the
    // term's first test and the whole-term test see them.
    std::int64_t requisites(const Obj& o);

    ReachMemo& memo_;
    ReachMemo::Scratch& s_;
    const TermState& t_;
    const DoneBits& db_;
    std::int64_t key0_;
    std::int64_t horizon_;
    bool prioOnly_;
};

}  // namespace zor::reach_detail
