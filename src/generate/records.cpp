// What the records of both generators share: their bytes, and the cells of
// node, leaf and root records and what they hold.
#include "generate/records.hpp"

#include "generate/levels.hpp"

namespace zor::levels {

using namespace plant_detail;

void dropCell(const PlantNode* p, unsigned which, RecordCell& c) noexcept {
    switch (cellState(p, which)) {
        case CellState::Cons: c.head.~Plant(); break;
        case CellState::Pending:
        case CellState::Running: {
            if (LevelGen* own = goesOnLevel(c.work)) releaseLevel(own);
            else releaseLevel(madeInLevel(c.work));
            break;
        }
        case CellState::Nil: break;
    }
    c.work = 0;
}

std::size_t nodeRecordBytes(std::size_t n, bool withLabel, bool aside) {
    static_assert(sizeof(NodeRec) % alignof(PPlant) == 0 && Selection::inRecordBytes(0) % alignof(PPlant) == 0 &&
                  sizeof(CourseRef) % alignof(PPlant) == 0 && alignof(Lazy<std::string>) <= alignof(PPlant));
    return sizeof(NodeRec) + Selection::inRecordBytes(n) + (aside ? sizeof(PPlant) : 0) +
           (withLabel ? sizeof(Lazy<std::string>) : 0);
}
void dropCells(NodeRec* n) noexcept {
    dropCell(n, 0, n->kids);
    dropCell(n, 1, n->next);
    // What it was made from goes with its cells: only the level below needs it.
    if (n->aside) keptFrom(n)->~PPlant();
}
void dropCells(LeafRec* n) noexcept { dropCell(n, 1, n->next); }

}  // namespace zor::levels
