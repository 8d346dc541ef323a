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

// The state of one cell a record keeps, two bits of the record's `cells`
// byte per cell (cell 0 in bits 0-1, cell 1 in bits 2-3; bits 4-7 are the
// kind's own). Pending: the cell holds what its production needs (a pointer
// the kind knows, or nothing); Cons: it holds the head, the tail being the
// head's cell 1; Nil: the end of the list.
enum class CellState : std::uint8_t { Pending = 0, Running = 1, Cons = 2, Nil = 3 };
// (HostedCells<Plant> reads the two produced states inline.)
static_assert(static_cast<unsigned>(CellState::Cons) == 2 && static_cast<unsigned>(CellState::Nil) == 3);

// One cell a record keeps: the head once produced, else what its production
// needs. Its lifetime is managed by the record.
union RecordCell {
    RecordCell() : work(nullptr) {}
    ~RecordCell() {}
    Plant head;
    void* work;
};

inline CellState cellState(const PlantNode* p, unsigned which) noexcept {
    return static_cast<CellState>((p->cells >> (2 * which)) & 3U);
}
inline void setCellState(const PlantNode* p, unsigned which, CellState s) noexcept {
    p->cells = static_cast<std::uint8_t>((p->cells & ~(3U << (2 * which))) | (static_cast<unsigned>(s) << (2 * which)));
}

struct KindOps {
    // The node's last handle went (refs is 0): release what the node part
    // holds. Anything released on the way that goes too waits its turn
    // (dropNode), so this never recurses down the tree.
    void (*dropPart)(PlantNode* p) noexcept;
    // The node part is gone and no links are left: give the record's storage
    // back, and return the record whose links it held (or null).
    const PlantNode* (*freeRecord)(PlantNode* p) noexcept;
    // Produces cell `which`, whose state is Running: sets it Cons (head in
    // place) or Nil. On an exception the cell is left as it was found, with
    // whatever progress its pending content keeps.
    void (*produce)(const PlantNode* p, unsigned which);
    // The fields the record computes (null where it has none).
    const bool& (*flag)(const PlantNode* p);
    bool (*flagForced)(const PlantNode* p) noexcept;
    const std::string& (*label)(const PlantNode* p);
    bool (*labelForced)(const PlantNode* p) noexcept;
    const SetCredits& (*sets)(const PlantNode* p);
    bool (*setsForced)(const PlantNode* p) noexcept;
};

// The kinds, by Kind (plant.cpp); each generator defines its own.
extern const KindOps madeOps, secondIOps, secondEndOps, validIOps, validEndOps, secondRootOps, validRootOps;
extern const KindOps* const kindTable[kKinds];

inline const KindOps& opsOf(const PlantNode* p) noexcept { return *kindTable[p->kind]; }

// Keeps a record alive for as long as it lives, whatever is done meanwhile
// to the handles that share the record (one count of its own).
struct KeepRecord {
    explicit KeepRecord(const PlantNode* n) noexcept : p(n) { ++p->refs; }
    KeepRecord(const KeepRecord&) = delete;
    KeepRecord& operator=(const KeepRecord&) = delete;
    ~KeepRecord() {
        if (--p->refs == 0) dropNode(p);
    }
    const PlantNode* p;
};

// Cell `which` of a record that keeps cells (see cellAddress).
inline RecordCell* cellAt(const PlantNode* p, unsigned which) noexcept {
    static_assert(sizeof(RecordCell) == sizeof(Plant) && alignof(RecordCell) == alignof(Plant));
    return reinterpret_cast<RecordCell*>(const_cast<unsigned char*>(cellAddress(p, which)));
}

// The word of a handle to cell `which` of `p` (counts nothing by itself).
inline std::uintptr_t cellWord(const PlantNode* p, unsigned which, bool own = false) noexcept {
    return reinterpret_cast<std::uintptr_t>(p) | 1U | (which << 1) | (own ? 4U : 0U);
}
// The node's own handle to cell `which` (it counts nothing; a copy counts).
inline Plants ownCellList(const PlantNode* p, unsigned which) noexcept {
    return Plants::ofHosted(cellWord(p, which, true));
}

// One link of the level below a node less: the record goes once it has no
// node part and no links left, and so, in turn, do the records above it.
void dropLink(const PlantNode* p) noexcept;

}  // namespace zor::plant_detail
