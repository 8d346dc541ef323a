// What the records of both generators share: their bytes, the cells of node,
// leaf and root records and what they hold, and how a root is made and goes.
#include "generate/records.hpp"

#include "generate/levels.hpp"

namespace zor::levels {

using namespace plant_detail;

namespace {

// What a cell holds, given back.
void dropCell(const PlantNode* p, unsigned which, RecordCell& c) {
    switch (cellState(p, which)) {
        case CellState::Cons: c.head.~Plant(); break;
        case CellState::Pending:
        case CellState::Running: {
            if (LevelGen* own = goesOnLevel(c.work)) release(own);
            else release(madeInLevel(c.work));
            break;
        }
        case CellState::Nil: break;
    }
    c.work = 0;
}

void rootDrop(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    dropCell(r, 0, r->cell);
}
const PlantNode* rootFree(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    r->~Root();
    pool::deallocate(r, sizeof(Root));
    return nullptr;
}

}  // namespace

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

Plants newRoot(Kind kind, Root*& made) {
    void* mem = pool::allocate(sizeof(Root));
    try {
        made = new (mem) Root;
    } catch (...) {
        pool::deallocate(mem, sizeof(Root));
        throw;
    }
    made->kind = kind;
    // Its cell holds nothing yet: the list's last handle drops an empty root.
    return Plants::ofHosted(cellWord(made, 0));
}
void dropRoot(PlantNode* p) noexcept { rootDrop(p); }
const PlantNode* freeRoot(PlantNode* p) noexcept { return rootFree(p); }

}  // namespace zor::levels
