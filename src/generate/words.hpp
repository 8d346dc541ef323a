// The words that plan-tree records pack their links into, with their named
// bits. A search makes a record per node, millions of them, so what would be
// a cell record or a lazy value of its own is a word naming the record, with
// a few low bits (records are 16-byte aligned, so those bits are free) that
// say how to read it. Nothing outside this header spells one of these bits.
#pragma once

#include <cstdint>

#include "lazy/lazy.hpp"

namespace zor {
struct PlantNode;
namespace levels {
struct LevelGen;
}
}  // namespace zor

namespace zor::plant_detail {

// ---- a list cell that a record keeps, as the list's word ----
//
// A record keeps two cells of the lists it is in: the first of its children
// and the one after it in its level. A list over one of them is a word
// naming the record and the cell instead of a cell record of its own: no
// cell record (16 bytes) and no count of its own per node. The list reads a
// word with kHosted set as such a cell (an even word is a cell record).
inline constexpr std::uintptr_t kHosted = kHostedCellBit;  // a cell that a record keeps
inline constexpr std::uintptr_t kCellOne = 2;  // which cell: clear the children, set the rest of the level
// The record's own handle to its children, which counts nothing (a record
// counting itself would never go); a copy of it counts.
inline constexpr std::uintptr_t kOwnCell = 4;
inline constexpr std::uintptr_t kCellBits = kHosted | kCellOne | kOwnCell;

// The word of cell `which` (0 or 1) of p.
inline std::uintptr_t cellWord(const PlantNode* p, unsigned which, bool own = false) noexcept {
    return reinterpret_cast<std::uintptr_t>(p) | kHosted | (which != 0 ? kCellOne : 0) | (own ? kOwnCell : 0);
}
// Is w such a word (rather than a cell record's address)?
inline bool isCellWord(std::uintptr_t w) noexcept { return (w & kHosted) != 0; }
// The record that keeps the cell of w.
inline const PlantNode* hostOf(std::uintptr_t w) noexcept { return reinterpret_cast<const PlantNode*>(w & ~kCellBits); }
// Which of its cells.
inline unsigned cellOfWord(std::uintptr_t w) noexcept { return (w & kCellOne) != 0 ? 1U : 0U; }
// The record's own handle, counting nothing?
inline bool isOwnCellWord(std::uintptr_t w) noexcept { return (w & kOwnCell) != 0; }
// The same cell as a handle that counts (and as the cell's identity).
inline std::uintptr_t countedCellWord(std::uintptr_t w) noexcept { return w & ~kOwnCell; }

// ---- the state of the cells a record keeps (PlantRec::cells) ----
//
// Two bits per cell, cell 0 in bits 0-1 and cell 1 in bits 2-3, in one byte
// of the record's header. The two produced states share their high bit, so
// a reader asks "produced?" with one test.
enum class CellState : std::uint8_t {
    Pending = 0,  // holds what its production needs (see the work word below)
    Running = 1,  // being produced
    Cons = 2,     // holds the head; the tail is the head's cell 1
    Nil = 3,      // the end of the list
};
inline constexpr unsigned kProducedBit = 2;

inline CellState cellStateIn(std::uint8_t cells, unsigned which) noexcept {
    return static_cast<CellState>((cells >> (2 * which)) & 3U);
}
inline std::uint8_t withCellState(std::uint8_t cells, unsigned which, CellState s) noexcept {
    return static_cast<std::uint8_t>((cells & ~(3U << (2 * which))) | (static_cast<unsigned>(s) << (2 * which)));
}
inline bool isProduced(CellState s) noexcept { return (static_cast<unsigned>(s) & kProducedBit) != 0; }

// ---- what a cell not yet produced holds (RecordCell::work) ----
//
// A pending cell holds, in the word where its head will be, the level its
// production starts from: a counted level, or nothing. kGoesOn set: the
// level it produces the next node of (the cell after the last node made
// holds its own level). Clear: a children cell's hold on the level its
// record was made in, which the level below derives from. Null: the level
// is made again from the chain of records above when it is asked for.
inline constexpr std::uintptr_t kGoesOn = 1;

// The word of a cell that goes on producing level l.
inline std::uintptr_t goesOnWork(levels::LevelGen* l) noexcept { return reinterpret_cast<std::uintptr_t>(l) | kGoesOn; }
// The word of a children cell whose record was made in level l (null: none).
inline std::uintptr_t madeInWork(levels::LevelGen* l) noexcept { return reinterpret_cast<std::uintptr_t>(l); }
// The level a cell goes on producing, or null.
inline levels::LevelGen* goesOnLevel(std::uintptr_t w) noexcept {
    return (w & kGoesOn) != 0 ? reinterpret_cast<levels::LevelGen*>(w & ~kGoesOn) : nullptr;
}
// The level a children cell's record was made in, or null.
inline levels::LevelGen* madeInLevel(std::uintptr_t w) noexcept {
    return (w & kGoesOn) == 0 ? reinterpret_cast<levels::LevelGen*>(w) : nullptr;
}

// ---- a field that a record computes, as a PlantField's word ----
//
// A generator's node computes its flag and its label itself: the field is a
// word naming the record, with no lazy value of its own (16 bytes and a
// count per field saved). An even word is a Lazy's cell.
inline constexpr std::uintptr_t kRecordField = 1;  // the record computes it
inline constexpr std::uintptr_t kOwnField = 2;     // the record's own handle, counting nothing
inline constexpr std::uintptr_t kFieldBits = kRecordField | kOwnField;

inline std::uintptr_t fieldWord(const PlantNode* p, bool own) noexcept {
    return reinterpret_cast<std::uintptr_t>(p) | kRecordField | (own ? kOwnField : 0);
}
inline bool isRecordFieldWord(std::uintptr_t w) noexcept { return (w & kRecordField) != 0; }
inline bool isOwnFieldWord(std::uintptr_t w) noexcept { return (w & kOwnField) != 0; }
inline const PlantNode* fieldRecordOf(std::uintptr_t w) noexcept {
    return reinterpret_cast<const PlantNode*>(w & ~kFieldBits);
}

// ---- the state of a bool field that a record computes (PlantRec::field) ----
//
// Two bits of the record's header, so that a computed flag is read in place.
enum FieldState : std::uint8_t { kFieldOpen = 0, kFieldRunning = 1, kFieldNo = 2, kFieldYes = 3 };

}  // namespace zor::plant_detail
