// Plans and plan trees as text: the indented tree text, the node count, the
// per-term listing and the debug dump. Trees are walked as far as the text
// needs them, with the steps of generate/walk.hpp and explicit stacks, so
// neither a long list of alternatives nor a deep tree grows the call stack.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "generate/plant.hpp"
#include "generate/walk.hpp"
#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/options.hpp"
#include "model/when.hpp"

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

// The same count in the caller's number type (anything with prefix ++), so
// that a count over a whole plan space can use a type that never overflows.
// The total is carried along the walk; no list of nodes is built. Given the
// only handle on the trees, the walk lets go of every node it has counted:
// it holds only the lists it is in.
template <class N>
void numplantsInto(bool validOnly, N& n, Plants trees) {
    walk::countInto(validOnly, n, std::move(trees), false);
}

// The same count over trees that others hold, such as the trees the
// navigator stands in: the trees keep what they held, no more and no less,
// and the walk holds only the lists it is in, so the memory it takes does
// not grow with the count. The validity flags it reads are read as any
// reader reads them: a flag not yet computed is computed and remembered in
// its node.
template <class N>
void numplantsHeldInto(bool validOnly, N& n, const Plants& trees) {
    walk::countInto(validOnly, n, trees, true);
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
