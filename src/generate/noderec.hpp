// How the node records of the generators plug into the plan-tree types:
// per kind of record, how its node part goes, how the cells it keeps are
// produced, and how the fields it computes are read; where the cells are.
// Internal to plan generation.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "generate/plant.hpp"

namespace zor::plant_detail {

// One cell a record keeps: the head once produced (CellState Cons), else
// what its production needs (Pending: a work word, generate/words.hpp). Its
// lifetime is managed by the record.
union RecordCell {
    RecordCell() : work(0) {}
    ~RecordCell() {}
    Plant head;
    std::uintptr_t work;
};

inline CellState cellState(const PlantNode* p, unsigned which) noexcept { return cellStateIn(p->cells, which); }
inline void setCellState(const PlantNode* p, unsigned which, CellState s) noexcept {
    p->cells = withCellState(p->cells, which, s);
}

// What one kind of record does, a slot each; a kind's table names the slots
// it fills (the others stay null).
struct KindOps {
    // The node's last handle went (refs is 0): release what the node part
    // holds. Anything released on the way that goes too waits its turn
    // (dropNode), so this never recurses down the tree.
    void (*dropPart)(PlantNode* p) noexcept = nullptr;
    // The node part is gone and no links are left: give the record's storage
    // back, and return the record whose links it held (or null).
    const PlantNode* (*freeRecord)(PlantNode* p) noexcept = nullptr;
    // Produces cell `which`, whose state is Running: sets it Cons (head in
    // place) or Nil. On an exception the cell is left as it was found, with
    // whatever progress its pending content keeps.
    void (*produce)(const PlantNode* p, unsigned which) = nullptr;
    // The fields the record computes (null where it has none).
    const bool& (*flag)(const PlantNode* p) = nullptr;
    bool (*flagForced)(const PlantNode* p) noexcept = nullptr;
    const std::string& (*label)(const PlantNode* p) = nullptr;
    bool (*labelForced)(const PlantNode* p) noexcept = nullptr;
    const SetCredits& (*sets)(const PlantNode* p) = nullptr;
    bool (*setsForced)(const PlantNode* p) noexcept = nullptr;
};

// The kinds, by Kind (plant.cpp); each generator defines its own.
extern const KindOps madeOps, secondIOps, secondEndOps, validIOps, validEndOps, secondRootOps, validRootOps;
extern const KindOps* const kindTable[kKinds];

inline const KindOps& opsOf(const PlantNode* p) noexcept { return *kindTable[p->kind]; }

// Cell `which` of a record that keeps cells (see cellAddress).
inline RecordCell* cellAt(const PlantNode* p, unsigned which) noexcept {
    static_assert(sizeof(RecordCell) == sizeof(Plant) && alignof(RecordCell) == alignof(Plant));
    return reinterpret_cast<RecordCell*>(const_cast<unsigned char*>(cellAddress(p, which)));
}

// The node's own handle to cell `which` (it counts nothing; a copy counts).
inline Plants ownCellList(const PlantNode* p, unsigned which) noexcept {
    return Plants::ofHosted(cellWord(p, which, true));
}

// One link of the level below a node less: the record goes once it has no
// node part and no links left, and so, in turn, do the records above it.
void dropLink(const PlantNode* p) noexcept;

}  // namespace zor::plant_detail
