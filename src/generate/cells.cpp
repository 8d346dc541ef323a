// The cells node records keep, produced: the first node of the level below
// a record (its level started, or made again from the chain), the next node
// of a level, and the lone end below a last term made on the stack.
#include "generate/aside.hpp"
#include "generate/cells.hpp"
#include "lazy/scratch.hpp"

namespace zor::levels {

using namespace plant_detail;

namespace {

// The first-pass level below node record n (`aside`: as a level made aside reads it).
PPlants firstBelow(const NodeRec* n, bool aside) {
    if (!aside) return n->from->children();
    return asideChildren(*n->from, n->aside ? keptFrom(n) : nullptr, n);
}

}  // namespace

LevelGenRef startBelow(const PlantNode* p, LevelGen* from, bool aside) {
    if (isRoot(p)) {
        const auto& root = *static_cast<const Root*>(p);
        if (root.forest.empty()) return LevelGenRef();
        LevelGenRef l = rootLevel(root);
        l->aside = aside;
        examine(*l.get(), root.forest);
        return l;
    }
    const auto* n = static_cast<const NodeRec*>(p);
    LevelGenRef made;
    LevelGen* above = from;
    if (above == nullptr) {
        made = levelOf(n);
        above = made.get();
    }
    (void)above->root->termAt(above->depth + 1);  // its error comes first
    aside = aside || n->aside != 0;
    const PPlants below = firstBelow(n, aside);
    if (below.empty()) return LevelGenRef();
    LevelGenRef l = childLevel(*above, n);
    l->aside = aside;
    examine(*l.get(), below);
    return l;
}

namespace {

// Is the first-pass level below a lone end, produced to its end (so that
// asking it produces nothing)?
bool loneEnd(const PPlants& below) {
    if (!below.produced() || below.empty() || !std::holds_alternative<EndPPlant>(below.head()->v)) return false;
    const PPlants rest = below.tail();
    return rest.produced() && rest.empty();
}

// The bytes a level made on the stack may take.
constexpr std::size_t kStackLevel = 1024;

// The children cell of node record p, whose first-pass level is a lone end:
// its one node (or none), made with its level on the stack (the level is
// over once its node is made, and nothing on the way polls). False where
// that does not hold: the level is then made as any other.
bool endBelow(const PlantNode* p, unsigned which, RecordCell* c) {
    const auto* n = static_cast<const NodeRec*>(p);
    const PPlants below = n->aside ? asideChildren(*n->from, keptFrom(n), nullptr) : n->from->children();
    if (!loneEnd(below)) return false;
    LevelGen* from = madeInLevel(c->work);
    LevelGenRef made;
    LevelGen* above = from;
    if (above == nullptr) {
        made = levelOf(n);
        above = made.get();
    }
    const Root& root = *above->root;
    if (root.levelBytes > kStackLevel) return false;
    (void)root.termAt(above->depth + 1);  // its error comes first
    alignas(LevelGen) unsigned char mem[kStackLevel];
    struct Gone {
        LevelGen* l;
        ~Gone() {
            LevelGen* up = l->up;
            l->~LevelGen();
            releaseLevel(up);
        }
    } gone{childLevelIn(mem, *above, n)};
    LevelGen& l = *gone.l;
    l.aside = n->aside != 0;
    examine(l, below);
    Courses& none = scratch<Courses, struct EndBelowSel>();
    const bool valid = validated(p);
    for (;;) {
        const Found f = nextNode(l, none);
        if (f.kind == Found::Over) {
            c->work = 0;
            setCellState(p, which, CellState::Nil);
            break;
        }
        // A validated level leaves its dead ends out; the level is over after them.
        if (valid && f.kind == Found::Bad) continue;
        Plant node = valid ? validEnd(l) : secondLeaf(l, f);
        setCellState(node.get(), 1, CellState::Nil);
        new (&c->head) Plant(std::move(node));
        setCellState(p, which, CellState::Cons);
        break;
    }
    releaseLevel(from);
    return true;
}

}  // namespace

void produceCell(const PlantNode* p, unsigned which) {
    RecordCell* c = cellAt(p, which);
    LevelGen* l = goesOnLevel(c->work);
    if (l == nullptr && !isRoot(p) && endBelow(p, which, c)) return;
    if (l == nullptr) {
        // Only a children cell (or the root's) starts a level.
        LevelGenRef below = startBelow(p, madeInLevel(c->work), false);
        releaseLevel(madeInLevel(c->work));
        c->work = 0;
        if (below.get() == nullptr) {
            setCellState(p, which, CellState::Nil);
            return;
        }
        l = below.take();
        c->work = goesOnWork(l);
    }
    Courses& sel = scratch<Courses, struct ProduceCellSel>();
    const bool valid = validated(p);
    for (;;) {
        const Found f = nextNode(*l, sel);
        if (f.kind == Found::Over) {
            c->work = 0;
            setCellState(p, which, CellState::Nil);
            releaseLevel(l);
            return;
        }
        // A validated level leaves its dead ends out.
        if (valid && f.kind == Found::Bad) {
            platform::poll();
            continue;
        }
        Plant node = f.kind == Found::Filling ? (valid ? validNode(*l, sel, f.from) : secondNode(*l, sel, f.from))
                                              : (valid ? validEnd(*l) : secondLeaf(*l, f));
        ++l->given;
        // The cell after the node takes the level over, unless it is known to be over.
        const PlantNode* n = node.get();
        RecordCell* after = cellAt(n, 1);
        c->work = 0;
        if (knownOver(*l)) {
            setCellState(n, 1, CellState::Nil);
            releaseLevel(l);
        } else {
            after->work = goesOnWork(l);
        }
        new (&c->head) Plant(std::move(node));
        setCellState(p, which, CellState::Cons);
        return;
    }
}

}  // namespace zor::levels
