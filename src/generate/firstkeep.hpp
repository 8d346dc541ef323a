// How long a first-pass node keeps the list of its children.
//
// The first pass remembers each node's children, as every lazy list does,
// so that the fillings of one first-pass node in the second pass all read
// one first-pass level below them. Remembered for good, a long search would
// keep all of the first pass it ever walked. So a node's list stays while
// second-pass nodes made from the node are there (its users: each may read
// the list to make its own children), and for a while after the last of
// them goes, since the next fillings of the level above read the same lists
// again soon: the tree's ring keeps the kKept lists let go of most recently.
// Beyond that the list goes, and where it is asked for again it is made anew
// (PPlantsAgain: an equal list, the first pass being pure).
//
// A node's users never outlive its parent's: a second-pass node made from a
// child stands below a second-pass node made from the parent and links up to
// its record. So no list is let go of while a node below it is in use, and a
// second-pass record may point to its first-pass node without a count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generate/plant.hpp"

namespace zor {

// The lists of one first-pass tree that have lost their last user, the most
// recently let go of last; each stays until kKept more have been let go of.
// The tree owns it (through its levels' PPlantsAgain); a node that goes
// while the ring holds a place for it gives the place up.
class KeepRing {
public:
    // Enough for the levels below the last few terms of a walk, where nearly
    // all the reading again is; a ring of 64 already makes almost no list
    // twice in the walk of the delivered plans.
    static constexpr std::size_t kKept = 256;

    KeepRing();
    KeepRing(const KeepRing&) = delete;
    KeepRing& operator=(const KeepRing&) = delete;
    ~KeepRing();

    // The node's list has no user now: kept for kKept more, then let go of
    // unless it has users again by then.
    void keep(const PPlantI& n) noexcept;
    // The node at `slot` goes: its place is free.
    void forget(std::int32_t slot) noexcept;

private:
    std::vector<const PPlantI*> at_;
    std::size_t next_ = 0;
};

// A second-pass node made from n (not one made aside) now reads its list.
inline void useChildren(const PPlantI& n) noexcept { ++n.kept.users; }
// One of them has gone.
void unuseChildren(const PPlantI& n) noexcept;
// A second-pass level has moved past n: where no second-pass node uses its
// list (the level made none from it), the list may go as after a last user.
void passChildren(const PPlantI& n) noexcept;

}  // namespace zor
