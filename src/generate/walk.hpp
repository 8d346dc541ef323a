// Walking plan trees in flat memory: the steps of a depth-first walk over
// lists that others may hold, and the node count built on them.
//
// A walk over trees the navigator stands in must leave them as it found
// them and must not keep what it reads: a list not yet produced is taken
// aside (made again, equal, and held by the walk alone) where its maker can
// make one, so that the walk produces cells as it goes and lets go of them.
// The walks of the display (the tree text and the debug dump) and the count
// use these steps with explicit stacks, so that neither a long list of
// alternatives nor a deep tree grows the call stack.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "generate/plant.hpp"
#include "model/error.hpp"

namespace zor::walk {

// Where a walk over trees that others hold (the navigator's) takes the list
// at `at` from: what is produced is read where it is; at a cell not yet
// produced, an equal list is made aside where the cell's maker can make one
// (a generator's level, made again; or a list put together of lists already
// made), and the walk goes on along that (`alone`: from there on, and below
// its nodes, the walk holds the list alone, so it produces cells as it goes
// and lets go of them). A cell that no maker can make aside is produced in
// place, as any reader would. True when `at` was replaced: look at it again.
bool takeAside(Plants& at, bool& alone);

// Held by a walk that takes lists aside: what they keep for the next ones
// goes when the walk ends, however it ends.
struct AsideWalk {
    AsideWalk() = default;
    AsideWalk(const AsideWalk&) = delete;
    AsideWalk& operator=(const AsideWalk&) = delete;
    ~AsideWalk() { letGoOfMadeAside(); }
};

// A list a walk is in: a node taken ahead (see letGoOf), the rest, and
// whether the walk holds them alone.
struct WalkList {
    Plant ahead;
    Plants rest;
    bool alone = false;
};

// The next node of the list into p (false at its end); the list moves past
// it. The node held in p before goes first, so that the walk holds nothing
// of it while the next cell is produced. Polls once per node read in place.
bool nextOf(WalkList& at, Plant& p);

// Before the walk goes below p, just taken from a list it holds alone: where
// the rest of the list is a cell of p's own record, which also holds p's
// children and so everything produced below p, the next node is taken ahead,
// so that the list holds nothing of p while the walk is below it.
void letGoOf(WalkList& at, const Plant& p);

// Adds to n (anything with prefix ++) one per interior and suspended node
// of the trees; with validOnly, only the interior nodes on valid branches
// and the suspended nodes directly below them (or at the top). The total is
// carried along the walk; no list of nodes is built, and what a suspended
// node wraps is not looked at. `held`: others hold the trees, which keep
// what they held (a validity flag read is computed and remembered in its
// node, as any reader does); else the walk, given the only handle, lets go
// of every node it has counted. Either way it holds only the lists it is in.
template <class N>
void countInto(bool validOnly, N& n, Plants trees, bool held) {
    const AsideWalk walk;
    std::vector<WalkList> stack;
    stack.push_back(WalkList{Plant(), std::move(trees), !held});
    Plant p;
    while (!stack.empty()) {
        if (!nextOf(stack.back(), p)) {
            stack.pop_back();
            continue;
        }
        if (!p) throw ZorError("missing Plant in numplants");
        if (const auto* i = std::get_if<PlantI>(&p->v)) {
            if (validOnly && !i->validBelow.get()) continue;  // the node and its subtree add nothing
            ++n;
            letGoOf(stack.back(), p);
            const bool alone = stack.back().alone;
            stack.push_back(WalkList{Plant(), i->children, alone});
        } else if (std::holds_alternative<SPlant>(p->v)) {
            ++n;
        }
    }
}

}  // namespace zor::walk
