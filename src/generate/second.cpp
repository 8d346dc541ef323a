// The second pass alone: its entry (g12plants) and its records, a term with
// its flag false and its level's label, an end or a dead end.
#include "generate/cells.hpp"
#include "generate/firstkeep.hpp"

namespace zor {

namespace levels {

using namespace plant_detail;

// A term: flag false, the level's label, the filling, the level below.
Plant secondNode(LevelGen& l, CourseSpan sel, const PPlantI* from) {
    NodeRec* n = termRecord(l, SecondI, sel.size(), false);
    n->v.emplace<PlantI>(PlantI{falseFlag(), l.label, Selection::inRecord(n + 1, sel), ownCellList(n, 0)});
    hangUnder(n, l, from);
    n->kids.work = madeInWork(&l);
    retainLevel(&l);
    return Plant::adopt(n);
}

// An end (its completion flag unset, the running totals per set) or a dead end.
Plant secondLeaf(LevelGen& l, const Found& f) {
    // The node's value first: what may fail is done before the record exists.
    std::variant<PlantI, EndPlant, BadPlant, SPlant> v;
    if (f.kind == Found::Bad) {
        v.emplace<BadPlant>(BadPlant{std::string(f.reason)});
    } else {
        // The named totals only a view of the node reads: made when it asks.
        const HP* hp = &l.hp();
        v.emplace<EndPlant>(EndPlant{unsetComplete(), l.credit,
                                     Lazy<SetCredits>([hp, totals = Totals(l.totals().begin(), l.totals().end())]() {
                                         return namedTotals(hp->setlims, totals);
                                     })});
    }
    void* mem = pool::allocate(sizeof(LeafRec));
    auto* n = new (mem) LeafRec;
    n->kind = SecondEnd;
    n->v = std::move(v);
    return Plant::adopt(n);
}

namespace {

void nodeDrop(PlantNode* p) noexcept {
    auto* n = static_cast<NodeRec*>(p);
    dropCells(n);
    n->v.~variant();
}
const PlantNode* nodeFree(PlantNode* p) noexcept {
    const PlantNode* up = static_cast<NodeRec*>(p)->up;
    if (!p->aside) unuseChildren(*static_cast<NodeRec*>(p)->from);
    pool::deallocate(p, nodeRecordBytes(static_cast<std::size_t>(p->extra), false, p->aside != 0));
    return up;
}

void leafDrop(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    dropCells(n);
    n->v.~variant();
}
const PlantNode* leafFree(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    const PlantNode* up = n->up;
    delete n->sets;
    pool::deallocate(p, sizeof(LeafRec));
    return up;
}

}  // namespace

}  // namespace levels

namespace plant_detail {
using namespace levels;
const KindOps secondIOps{.dropPart = nodeDrop, .freeRecord = nodeFree, .produce = produceCell};
const KindOps secondEndOps{.dropPart = leafDrop, .freeRecord = leafFree, .produce = produceCell};
const KindOps secondRootOps{.dropPart = dropRoot, .freeRecord = freeRoot, .produce = produceCell};
}  // namespace plant_detail

Plants g12plants(G12Args a) {
    levels::Root* r = nullptr;
    Plants roots = levels::newRoot(plant_detail::SecondRoot, r);
    r->env = std::move(a.env);
    r->start = std::move(a.st);
    r->forest = std::move(a.level);
    r->setUp();
    return roots;
}

}  // namespace zor
