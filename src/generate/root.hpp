// The root record of a second-pass tree: what the tree is made from, what
// is worked out from that once when the tree is set up, and what the tree
// remembers of its courses and terms as it is asked. Internal to plan
// generation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "generate/coursememo.hpp"
#include "generate/generate.hpp"
#include "generate/noderec.hpp"
#include "generate/statememo.hpp"

namespace zor::levels {

// The first term's pool by position, where it holds at most 64 * kPoolWords
// catalogue courses with numbers of their own (Root::poolBits): a level's
// pool is then a set of positions, in the pool's order, and what remincs
// takes away for a course is a set of positions too.
inline constexpr std::size_t kPoolWords = 4;
using PoolSet = std::array<std::uint64_t, kPoolWords>;

// The set limits whose tests accept a course and the mutual-exclusion groups
// that count it, a bit each (with Root::masks: at most 64 of either).
struct Memberships {
    std::uint64_t limits = 0;
    std::uint64_t groups = 0;
};

// What a tree asks of its courses and terms over and over, worked out on
// first asking and kept. Each answer is a pure function of the tree's
// inputs, so it is the answer of asking.
struct TreeMemo {
    CourseMemo<Memberships> memberships;
    CourseMemo<PoolSet> removes;  // what remincs takes away for a course, as positions
    // The terms by depth as far as they were needed (the first term's first),
    // and their entries, found without the deque's arithmetic (a deque's
    // entries stay where they are as it grows).
    std::deque<When> terms;
    std::vector<const When*> termRefs;
    // Per depth, for the pool's positions: which were asked whether they are
    // offered in that term, and which are.
    std::vector<PoolSet> offeredKnown, offeredYes;
};

// The root of a tree (kinds SecondRoot, ValidRoot): cell 0 is the root list.
struct Root : PlantNode {
    plant_detail::RecordCell cell;

    // What the tree is made from, given by the generators' entries.
    Env env;          // the second pass's
    TermState start;  // the first term's state
    PPlants forest;   // the first-pass nodes of the first term
    // Validated trees: the validation's environment, the run of empty terms
    // above the roots, the courses done before them and the number of term
    // names of the validation's term sequence.
    std::shared_ptr<const ValidEnv> venv;
    std::int32_t run = 0;
    Courses vdone;
    std::int64_t termNames = 0;

    // Worked out from those once, by setUp.
    bool masks = false;  // memberships as bits (else the tests are asked each time)
    // Where the partitions' limits are (the first of each name), when every
    // name has one; else the shortfall is asked of tdiffsets, with its errors.
    std::vector<std::size_t> partitionAt;
    bool partitionsFound = false;
    // The bytes of one of its levels (LevelGen), and the totals each level keeps.
    std::size_t levelBytes = 0;
    std::uint32_t nTotals = 0;
    // The pool as positions (see PoolSet), and by position the course's
    // number in the search's index.
    bool poolBits = false;
    std::vector<int> poolNumber;

    // What it remembers as it is asked.
    mutable TreeMemo memo;
    // (validated trees, where the environment remembers) The states below
    // the terms whose flag walked to no valid plan, with the numbers their
    // keys give courses (validrecords.cpp); made on the first such term.
    mutable std::unique_ptr<StateMemo> refuted;
    mutable KeyNumbers keyNumbers;
    // The first-pass tree whose keys its keys hold (PPlantsAgain::keyTree):
    // the first it meets; a node of another has no key here.
    mutable const void* keyTree = nullptr;
    // May the keys write the courses done as a set? Where the rule is given
    // as demands and the second pass's courses test the courses done only by
    // their total credit (doneReadAsSet; the first pass's say so of theirs);
    // asked when the first key is written.
    bool keysAsSet() const;

    // Works out the values above from the inputs given.
    void setUp();

    // The memberships of c (a catalogue course or any other).
    const Memberships& membershipsOf(const Course& c) const {
        return memo.memberships.of(c, [this](const Course& x) { return membershipsMade(x); });
    }
    // The term `depth` terms after the first; nsy's error where there is none.
    const When& termAt(std::uint32_t depth) const {
        return depth < memo.termRefs.size() ? *memo.termRefs[depth] : termAtSlow(depth);
    }
    // The positions remincs takes away for c, with poolBits.
    const PoolSet& removesOf(const Course& c) const;
    // Is the course at a position offered in the term `depth` terms after the first?
    bool offeredAt(std::size_t pos, std::uint32_t depth) const {
        const std::uint64_t bit = std::uint64_t{1} << (pos % 64);
        if (depth < memo.offeredKnown.size() && (memo.offeredKnown[depth][pos / 64] & bit) != 0)
            return (memo.offeredYes[depth][pos / 64] & bit) != 0;
        return offeredAtSlow(pos, depth);
    }

private:
    mutable std::optional<bool> setKeys;
    Memberships membershipsMade(const Course& c) const;
    const When& termAtSlow(std::uint32_t depth) const;
    bool offeredAtSlow(std::size_t pos, std::uint32_t depth) const;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Root, cell) == sizeof(PlantNode));  // where plant_detail::cellAt finds it
#pragma GCC diagnostic pop

inline bool isRoot(const PlantNode* p) {
    return p->kind == plant_detail::SecondRoot || p->kind == plant_detail::ValidRoot;
}

// A new root record of the kind (SecondRoot, ValidRoot) and the list that
// is its cell, which owns it from here on: filled in and set up after this,
// a root whose making fails goes with that list.
Plants newRoot(plant_detail::Kind kind, Root*& made);

// How a root goes (both kinds): its cell, then its storage.
void dropRoot(PlantNode* p) noexcept;
const PlantNode* freeRoot(PlantNode* p) noexcept;

}  // namespace zor::levels
