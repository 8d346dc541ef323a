// The ring of first-pass lists let go of, and a node's list made anew.
#include "generate/firstkeep.hpp"

namespace zor {

namespace {

// The list goes now, unless it has found a user again meanwhile. Nothing is
// made here (this runs where records go, which must not fail): the list is
// made anew only when it is asked for.
void letGoNow(const PPlantI& n) noexcept {
    KeptChildren& k = n.kept;
    if (k.users != 0 || k.gone || !n.again) return;
    k.gone = true;
    // Moved out first: the node is settled before what only the list held goes.
    const PPlants gone = std::move(k.list);
}

}  // namespace

KeepRing::KeepRing() : at_(kKept, nullptr) {}

KeepRing::~KeepRing() {
    for (const PPlantI* n : at_)
        if (n != nullptr) n->kept.slot = -1;
}

void KeepRing::keep(const PPlantI& n) noexcept {
    if (n.kept.slot >= 0) at_[static_cast<std::size_t>(n.kept.slot)] = nullptr;
    if (const PPlantI* old = at_[next_]) {
        old->kept.slot = -1;
        at_[next_] = nullptr;
        // Letting go of it may take other nodes with it; they give their
        // places up. n is not among them: its users' chain keeps its parent.
        letGoNow(*old);
    }
    at_[next_] = &n;
    n.kept.slot = static_cast<std::int32_t>(next_);
    next_ = (next_ + 1) % at_.size();
}

void KeepRing::forget(std::int32_t slot) noexcept {
    if (slot >= 0 && static_cast<std::size_t>(slot) < at_.size()) at_[static_cast<std::size_t>(slot)] = nullptr;
}

void unuseChildren(const PPlantI& n) noexcept {
    if (--n.kept.users == 0) passChildren(n);
}

void passChildren(const PPlantI& n) noexcept {
    const KeptChildren& k = n.kept;
    if (k.users != 0 || k.gone || k.ring == nullptr || !n.again) return;
    k.ring->keep(n);
}

KeptChildren::~KeptChildren() {
    if (slot >= 0 && ring != nullptr) ring->forget(slot);
}

const PPlants& PPlantI::childrenAgain() const {
    KeptChildren& k = kept;
    k.list = again->of(*this);
    k.gone = false;
    return k.list;
}

}  // namespace zor
