// Plans and plan trees as text: the indented tree text, the node count, the
// per-term listing and the debug dump. Trees are walked as far as the text
// needs them, with explicit stacks, so neither a long list of alternatives
// nor a deep tree grows the call stack.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "generate/plant.hpp"
#include "lazy/lazy.hpp"
#include "model/Zor_Lib.hpp"
#include "platform/interrupt.hpp"

namespace zor {

// Runs the action on each element, first to last; a lazy list is produced
// element by element as the actions go.
template <class T, class F>
void mapio(F&& action, const List<T>& xs) {
    for (List<T> l = xs; !l.empty(); l = l.tail()) action(l.head());
}
template <class T, class F>
void mapio(F&& action, const std::vector<T>& xs) {
    for (const T& x : xs) action(x);
}

// ---- tree text ----

std::string tabs(std::size_t n);

// The node and everything below it, depth first, one node per line; written
// while the tree is walked. Starts at the given depth with the given path
// (the courses of the Plant levels above, oldest first). Walks the lists
// below the node as numplantsHeldInto does: the tree keeps what it held (the
// flags and labels it prints are read as any reader reads them: reading a
// validated node's label may produce the first cell of its children).
void dplant(std::ostream& os, std::size_t depth, const Courses& path, const Plant& node);
// The whole text at once.
std::string plantShow(const Plant& node);

// ---- node count ----

// Interior and suspended nodes; with validOnly, only interior nodes on valid
// branches and the suspended nodes directly below them (or at the top).
std::uint64_t numplant(bool validOnly, std::uint64_t start, const Plant& tree);
std::uint64_t numplants(bool validOnly, std::uint64_t start, const Plants& trees);

// ---- walking trees ----

namespace render_detail {

// Where a walk over trees that others hold (the navigator's) takes the list
// at `at` from: what is produced is read where it is; at a cell not yet
// produced, an equal list is made aside where the cell's maker can make one
// (a generator's level, made again; or a list put together of lists already
// made), and the walk goes on along that (`alone`: from there on, and below
// its nodes, the walk holds the list alone, so it produces cells as it goes
// and lets go of them). A cell that no maker can make aside is produced in
// place, as any reader would. True when `at` was replaced: look at it again.
inline bool takeAside(Plants& at, bool& alone) {
    if (alone || at.produced()) return false;
    if (std::optional<Plants> made = madeAside(at)) {
        at = std::move(*made);
        alone = true;
        return true;
    }
    if (std::optional<Plants> same = at.aside()) {
        at = std::move(*same);
        return true;
    }
    return false;
}

// Held by a walk that takes lists aside: what they keep for the next ones
// goes when the walk ends, however it ends.
struct AsideWalk {
    AsideWalk() = default;
    AsideWalk(const AsideWalk&) = delete;
    AsideWalk& operator=(const AsideWalk&) = delete;
    ~AsideWalk() { letGoOfMadeAside(); }
};

// A list a walk is in: a node taken ahead (see below), the rest, and whether
// the walk holds them alone.
struct WalkAt {
    Plant ahead;
    Plants rest;
    bool alone = false;
};

// The next node of the list (false at its end); the list moves past it.
// The node held in p before goes first, so that the walk holds nothing of it
// while the next cell is produced. Polls once per node read in place.
inline bool nextOf(WalkAt& at, Plant& p) {
    p = Plant();
    if (at.ahead) {
        p = std::move(at.ahead);
        return true;
    }
    while (takeAside(at.rest, at.alone)) {
    }
    if (at.rest.empty()) return false;
    p = at.rest.head();
    at.rest = at.rest.tail();
    if (!at.alone) platform::poll();
    return true;
}

// Before the walk goes below p, just taken from a list it holds alone: where
// the rest of the list is a cell of p's own record, which also holds p's
// children and so everything produced below p, the next node is taken ahead,
// so that the list holds nothing of p while the walk is below it.
inline void letGoOf(WalkAt& at, const Plant& p) {
    if (!at.alone || at.ahead) return;
    const std::uintptr_t w = at.rest.hostedWord();
    if (w == 0 || plant_detail::hostOf(w) != p.get()) return;
    if (at.rest.empty()) return;
    at.ahead = at.rest.head();
    at.rest = at.rest.tail();
}

// The count of numplantsInto from a list; `held`: others hold the trees.
template <class N>
void countInto(bool validOnly, N& n, Plants trees, bool held) {
    const AsideWalk walk;
    std::vector<WalkAt> stack;
    stack.push_back(WalkAt{Plant(), std::move(trees), !held});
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
            stack.push_back(WalkAt{Plant(), i->children, alone});
        } else if (std::holds_alternative<SPlant>(p->v)) {
            ++n;  // what it wraps is not looked at
        }
    }
}

}  // namespace render_detail

// The same count in the caller's number type (anything with prefix ++), so
// that a count over a whole plan space can use a type that never overflows.
// The total is carried along the walk; no list of nodes is built. Given the
// only handle on the trees, the walk lets go of every node it has counted:
// it holds only the lists it is in.
template <class N>
void numplantsInto(bool validOnly, N& n, Plants trees) {
    render_detail::countInto(validOnly, n, std::move(trees), false);
}

// The same count over trees that others hold, such as the trees the
// navigator stands in: the trees keep what they held, no more and no less,
// and the walk holds only the lists it is in, so the memory it takes does
// not grow with the count. The validity flags it reads are read as any
// reader reads them: a flag not yet computed is computed and remembered in
// its node.
template <class N>
void numplantsHeldInto(bool validOnly, N& n, const Plants& trees) {
    render_detail::countInto(validOnly, n, trees, true);
}
std::uint64_t numplantsHeld(bool validOnly, std::uint64_t start, const Plants& trees);

// ---- per-term listing ----

enum class PlanForm { Normal, Suspended };

// A plan, oldest term first; a suspended one ends with the line "SUSPENDED".
struct PlanRows {
    PlanForm form = PlanForm::Normal;
    std::vector<Courses> rows;
};

// One line per row, "<year>/<term>: " then each course's shown form and a
// blank; the terms are taken only as far as there are rows.
void osemsx(std::ostream& os, const List<When>& terms, const std::vector<Courses>& rows, bool suspended);
// An empty line and the listing on the console, then a flush.
void osems(const List<When>& terms, const PlanRows& plan);
// An empty line and the listing on the handle, then a flush of the handle.
void osemsh(std::ostream& handle, const List<When>& terms, const PlanRows& plan);

// ---- debug dump ----

// One entry per end of plan, dead end and suspended node: the rows of the
// path, then the per-set credit, the reason or the suspended marker, and an
// empty line. With validOnly, Plant nodes without a valid plan below are
// left out with everything under them. Under Windows the screen is cleared
// before every entry. Writes to the console.
void dplanc(bool validOnly, const std::vector<Courses>& path, const IsSet& isSet, const Plant& node);

// "Enter newline when ready to proceed: ", one line read, then every tree
// dumped with an empty path. Throws platform::EndOfInput when input ends at
// the question.
void dumpPlans(bool validOnly, const IsSet& isSet, const Plants& trees);

}  // namespace zor
