// The node records of the two generators (the second pass alone, and the
// second pass validated as it goes): their layout, and what the kinds of
// both share. Internal to plan generation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generate/noderec.hpp"

namespace zor::levels {

// A node record for a term (kinds SecondI, ValidI): cell 0 is its children,
// cell 1 the rest of its level. Its selection follows the record (then, for
// a record of a list made aside, the first-pass node it was made from, and
// for a validated node with a label of its level, that label's handle).
struct NodeRec : PlantNode {
    plant_detail::RecordCell kids;
    plant_detail::RecordCell next;
    const PlantNode* up = nullptr;  // a link of the record above (levels.hpp)
    const PPlantI* from = nullptr;  // the first-pass node of the filling (levels.hpp; or keptFrom)
};

// A node record for an end or a dead end (kinds SecondEnd, ValidEnd): cell 1
// is the rest of its level (cell 0 is not used).
struct LeafRec : PlantNode {
    const PlantNode* up = nullptr;       // a link of the record above (ValidEnd only); where cell 0 would be
    plant_detail::RecordCell next;
    mutable SetCredits* sets = nullptr;  // ValidEnd: the per-set totals once read
};

// The cells where plant_detail::cellAt finds them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(NodeRec, kids) == sizeof(PlantNode));
static_assert(offsetof(NodeRec, next) == sizeof(PlantNode) + sizeof(Plant));
static_assert(offsetof(LeafRec, next) == sizeof(PlantNode) + sizeof(Plant));
#pragma GCC diagnostic pop

// The record whose courses precede a node record's own.
inline const PlantNode* upOf(const PlantNode* p) { return static_cast<const NodeRec*>(p)->up; }

// The courses of a node record (its selection, kept after the record).
inline CourseSpan coursesOf(const PlantNode* p) {
    return Selection::inRecordView(static_cast<const NodeRec*>(p) + 1, static_cast<std::size_t>(p->extra));
}
// A node record of a level made aside keeps the first-pass node it was made
// from (in the tree, its parent's list keeps it): a handle right after its
// selection.
inline PPlant* keptFrom(const NodeRec* n) {
    auto* at = reinterpret_cast<unsigned char*>(const_cast<NodeRec*>(n) + 1) +
               Selection::inRecordBytes(static_cast<std::size_t>(n->extra));
    return reinterpret_cast<PPlant*>(at);
}

// The bytes of a node record with n courses (and what follows them: the
// kept first-pass node of a record made aside, a label handle).
std::size_t nodeRecordBytes(std::size_t n, bool withLabel, bool aside);
// What cell `which` of record p (of any kind that keeps cells, a root's
// too) holds, given back; the cell then holds nothing.
void dropCell(const PlantNode* p, unsigned which, plant_detail::RecordCell& c) noexcept;
// What the cells of a node or leaf record hold, given back.
void dropCells(NodeRec* n) noexcept;
void dropCells(LeafRec* n) noexcept;

// Is the record one of the validated tree's?
inline bool validated(const PlantNode* p) {
    return p->kind == plant_detail::ValidRoot || p->kind == plant_detail::ValidI || p->kind == plant_detail::ValidEnd;
}

}  // namespace zor::levels
