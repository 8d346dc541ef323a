// The room the reach bound works in, kept by its memo from one level to the
// next: the entries within reach, the nodes of the counting of terms, the
// lists of a level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generate/reachmemo.hpp"

namespace zor {

// One term of the pace (reachpace.hpp). The room keeps a list of them; only
// the files that include the pace make, fill or read it (the room is made
// in reachmemo.cpp).
struct PaceTerm;

// What the bound works in. The counting of terms: one node per course
// number met at a level, the first `used` of `nodes`, their entries and
// links chained through two flat lists, so that a level makes no list of
// its own.
struct ReachMemo::Scratch {
    // An entry of a node's number that a term may hold.
    struct Obj {
        CourseRef c;
        Later* later;  // the memo's, of c
        // Pool entries: offered in the terms from t's on (1), not (-1), not
        // yet asked (0).
        signed char* offer;
        bool pooled;
        std::int32_t next;  // the node's next entry (-1: none)
    };
    // A term whose row prescribes a node's course, or a node whose course
    // it follows.
    struct Link {
        std::int64_t at;
        std::int32_t next;  // the node's next link of the kind (-1: none)
    };
    struct NumberNode {
        int number = -1;
        bool alive = false;
        bool fromPrev = false;  // due now as a follow-on of the previous term's courses
        int depth = 0;          // of its first entry's chains of requisites, at most 15
        // Its entries in `objs` in the order met, pool entries first (the
        // first and the last; -1: none), and its links: the terms whose rows
        // prescribe it, the nodes of the courses it follows.
        std::int32_t objs = -1, lastObj = -1, rows = -1, from = -1;
        std::int64_t earliest = 0;
    };
    std::vector<NumberNode> nodes;
    std::size_t used = 0;
    std::vector<Obj> objs;
    std::vector<Link> links;
    std::vector<std::uint32_t> order;  // of the nodes' sweeps
    std::vector<std::vector<signed char>> spares;  // offering terms out of the memo's range
    std::vector<std::uint32_t> slots;  // by number: the node plus one, 0 for none

    // One course within reach, and whether it is a pool entry (chosen in a
    // term it is offered in) rather than only prescribed or following.
    struct InReach {
        CourseRef c;
        const Info* in;
        bool pooled;
    };
    // An entry within reach at a level, and whether it is still taken into account.
    struct Cand {
        CourseRef c;
        const Info* info = nullptr;
        bool alive = true;
    };

    // The rest of one level's lists: the bound is asked at every first-pass
    // level, so they keep their room from one level to the next rather than
    // being made anew each time.
    std::vector<Credit> need;
    std::vector<Cand> cands;
    Courses twins, work;
    DoneBits done;
    std::vector<InReach> within;
    std::vector<const Cand*> live;
    std::vector<int> aliveBy, onlyAt;  // by course number
    std::vector<std::uint64_t> byNumber;
    std::vector<std::uint64_t> adj, clash, needs, with, excl, holders, barrers;
    std::vector<bool> neverTaken;  // of the live entries: what taking one takes excludes itself
    std::vector<Credit> weights;
    // The follow-on courses' most per mutual-exclusion group; the pace of
    // the terms, per term from t's and per credit the terms add.
    std::vector<__int128> groupMost, placeholders;
    std::vector<PaceTerm> terms;
    std::vector<std::int64_t> pace;
};

namespace reach_detail {

using Wide = __int128;  // exact sums of credit
using Cand = ReachMemo::Scratch::Cand;
using InReach = ReachMemo::Scratch::InReach;

}  // namespace reach_detail

}  // namespace zor
