// Lists made aside: a level made again, off the tree, for a walk that must
// not keep what it reads (the counts and the dump), and the first-pass lists
// such levels read, made anew. Internal to plan generation.
#pragma once

#include <optional>

#include "generate/levels.hpp"

namespace zor::levels {

// The first-pass children of `from` as a level made aside reads them: a list
// made anew (PPlantsAgain), which the tree does not keep; the most recently
// read are kept for the next readers, a bounded number of them (the nodes
// of a first-pass level are the nodes of many second-pass levels, one per
// filling of the node above). The node's own list where it cannot be made
// anew. `keep` (if any) keeps `from`; else `holder`, the tree's record made
// from it, does (through its chain of records above, each a user of its
// first-pass node: generate/firstkeep.hpp), and is linked while the list is
// kept.
PPlants asideChildren(const PPlantI& from, const PPlant* keep, const PlantNode* holder);
// Lets go of the lists asideChildren keeps.
void letGoOfAsideChildren() noexcept;

// madeAside (plant.hpp) for a list whose first cell a generator's record
// keeps and has not yet produced.
std::optional<Plants> asideList(const Plants& list);

}  // namespace zor::levels
