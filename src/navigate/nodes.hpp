// Everything the navigator reads of a plan-tree node, and the two nodes it
// builds, in one place: a change of the node representation stays here.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "generate/generate.hpp"
#include "generate/plant.hpp"

namespace zor::navnode {

enum class Kind { Interior, End, Bad, Suspended };

inline Kind kind(const Plant& p) {
    switch (p->v.index()) {
        case 0: return Kind::Interior;
        case 1: return Kind::End;
        case 2: return Kind::Bad;
        default: return Kind::Suspended;
    }
}

// An interior node's fields (the node must be interior).
inline const PlantI& interior(const Plant& p) { return std::get<PlantI>(p->v); }
inline const Plants& children(const Plant& p) { return interior(p).children; }
inline const Selection& selection(const Plant& p) { return interior(p).selection; }
// Reading the label may compute it (validation words it from the flag).
inline const std::string& label(const Plant& p) { return interior(p).label.get(); }
// Computes the validity flag on first read (the long search) and remembers it.
inline bool validBelow(const Plant& p) { return interior(p).validBelow.get(); }

inline const EndPlant& end(const Plant& p) { return std::get<EndPlant>(p->v); }
inline const std::string& reason(const Plant& p) { return std::get<BadPlant>(p->v).reason; }
inline const Plant& wrapped(const Plant& p) { return std::get<SPlant>(p->v).inner; }

// The node with the same flag, label and selection (shared, so whatever of
// them was computed stays computed, and what was not stays pending) and new
// children.
inline Plant withChildren(const Plant& p, Plants kids) {
    const PlantI& n = interior(p);
    return mkPlant(n.validBelow, n.label, n.selection, std::move(kids));
}

// The suspended form of a node.
inline Plant suspended(const Plant& p) { return mkSPlant(p); }

}  // namespace zor::navnode
