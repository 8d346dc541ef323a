// What the courses within reach bring into the terms below a level, for the
// reach bound's steps and pace: the most that follow-on and committed
// courses add, and a test over everything a term can add.
#pragma once

#include <algorithm>
#include <vector>

#include "generate/reachroom.hpp"

namespace zor::reach_detail {

// The most credit (as `worth` counts it) that the follow-on courses of one
// term's courses can bring, the term after t's or later: they follow courses
// within reach taken in one term, at most one of each mutual-exclusion group
// (each course counted in the first group that holds it). `most`: room
// for the groups' figures.
template <class Worth>
Wide followsMost(const HP& hp, const std::vector<Cand>& cands, Worth worth, std::vector<Wide>& most) {
    Wide later = 0;
    most.assign(hp.mutexsets.size(), 0);
    for (const Cand& x : cands) {
        if (!x.alive) continue;
        Wide brings = 0;
        for (CourseRef f : nexts(*x.c)) brings += worth(f);
        if (brings == 0) continue;
        std::size_t g = 0;
        while (g < hp.mutexsets.size() && !hp.mutexsets[g](*x.c)) ++g;
        if (g == hp.mutexsets.size()) later += brings;
        else most[g] = std::max(most[g], brings);
    }
    for (Wide m : most) later += m;
    return later;
}

// The most credit (as `worth` counts it) that one term's committed courses
// can bring from t's term on: a row's, and the follow-on courses of the
// previous term's courses (t's own term) or as followsMost.
template <class Worth>
Wide committedMost(const HP& hp, const TermState& t, const std::vector<Cand>& cands, Worth worth,
                   std::vector<Wide>& groups) {
    Wide row = 0;
    for (Rows r = t.rows; !r.exhausted(); r = r.rest()) {
        Wide here = 0;
        for (const Item& it : r.first())
            if (it.isCourse()) here += worth(it.course);
        row = std::max(row, here);
    }
    Wide now = 0;
    for (CourseRef p : t.prev)
        for (CourseRef f : nexts(*p)) now += worth(f);
    return row + std::max(now, followsMost(hp, cands, worth, groups));
}

// Does `ok` hold for every course that the courses within reach bring into
// a term below t: those within reach (`cands`, alive or not, and `twins`),
// their follow-on courses and the previous term's?
template <class Ok>
bool everyBrought(const TermState& t, const std::vector<Cand>& cands, const Courses& twins, Ok ok) {
    for (const Cand& x : cands) {
        if (!ok(x.c)) return false;
        for (CourseRef f : nexts(*x.c))
            if (!ok(f)) return false;
    }
    for (CourseRef c : twins)
        if (!ok(c)) return false;
    for (CourseRef p : t.prev)
        for (CourseRef f : nexts(*p))
            if (!ok(f)) return false;
    return true;
}

}  // namespace zor::reach_detail
