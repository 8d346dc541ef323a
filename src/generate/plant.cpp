// The node records of the plan-tree types: nodes made from parts, the cells
// that records keep, and how records go, without recursion.
#include <cstdlib>

#include "generate/noderec.hpp"
#include "platform/interrupt.hpp"

namespace zor {

namespace plant_detail {

namespace {

// Records whose last handle went and whose node parts wait to go. Dropping a
// node drops what it holds; anything that goes in turn waits here, so that a
// tree of any depth goes in one loop. The stack is plain memory (it must work
// while the thread's other objects are being destroyed).
struct Graveyard {
    const PlantNode** items = nullptr;
    std::size_t n = 0, cap = 0;
    bool draining = false;
    bool gone = false;  // the thread is ending: no more waiting
    constexpr Graveyard() = default;
    Graveyard(const Graveyard&) = delete;
    Graveyard& operator=(const Graveyard&) = delete;
    ~Graveyard() {
        std::free(static_cast<void*>(items));
        items = nullptr;
        cap = 0;
        gone = true;
    }
    bool push(const PlantNode* p) noexcept {
        if (n == cap) {
            const std::size_t more = cap == 0 ? 64 : 2 * cap;
            void* grown = std::realloc(static_cast<void*>(items), more * sizeof(const PlantNode*));
            if (grown == nullptr) return false;
            items = static_cast<const PlantNode**>(grown);
            cap = more;
        }
        items[n++] = p;
        return true;
    }
};
constinit thread_local Graveyard tGraveyard;

// While a record waits in the graveyard its count says so, so that the links
// it loses meanwhile leave it alone.
constexpr std::uint32_t kWaiting = 0xffffffffU;

// The record of a node part that went: it goes when no links are left.
void finish(const PlantNode* p) noexcept {
    auto* n = const_cast<PlantNode*>(p);
    const KindOps& k = opsOf(n);
    k.dropPart(n);
    n->refs = 0;
    if (n->links == 0) dropLink(k.freeRecord(n));
}

}  // namespace

const KindOps* const kindTable[kKinds] = {&madeOps,     &secondIOps,    &secondEndOps, &validIOps,
                                          &validEndOps, &secondRootOps, &validRootOps};

void dropLink(const PlantNode* p) noexcept {
    // Iteratively: the last link of a record may free the whole chain above it.
    while (p != nullptr && --p->links == 0 && p->refs == 0) {
        auto* n = const_cast<PlantNode*>(p);
        p = opsOf(n).freeRecord(n);
    }
}

void dropNode(const PlantNode* p) noexcept {
    Graveyard& g = tGraveyard;
    p->refs = kWaiting;
    if (g.draining && !g.gone) {
        if (g.push(p)) return;
        // No room to wait: it goes right here (deeper, but it goes).
        finish(p);
        return;
    }
    if (g.gone) {
        finish(p);
        return;
    }
    g.draining = true;
    finish(p);
    while (g.n > 0) finish(g.items[--g.n]);
    g.draining = false;
}

const bool& recordFlag(const PlantNode* p) { return opsOf(p).flag(p); }
bool recordFlagForced(const PlantNode* p) noexcept { return opsOf(p).flagForced(p); }
const std::string& recordLabel(const PlantNode* p) { return opsOf(p).label(p); }
bool recordLabelForced(const PlantNode* p) noexcept { return opsOf(p).labelForced(p); }
const SetCredits& recordSets(const PlantNode* p) { return opsOf(p).sets(p); }
bool recordSetsForced(const PlantNode* p) noexcept { return opsOf(p).setsForced(p); }

// ---- nodes made from parts: a PlantNode and nothing else ----

namespace {
void madeDrop(PlantNode* p) noexcept { p->v.~variant(); }
const PlantNode* madeFree(PlantNode* p) noexcept {
    pool::deallocate(p, sizeof(PlantNode));
    return nullptr;
}
}  // namespace

const KindOps madeOps{.dropPart = madeDrop, .freeRecord = madeFree};

}  // namespace plant_detail

// ---- the cells that records keep (the rest is inline, plant.hpp) ----

using namespace plant_detail;

bool HostedCells<Plant>::produce(std::uintptr_t w) {
    const PlantNode* p = hostOf(w);
    const unsigned which = cellOfWord(w);
    if (cellState(p, which) == CellState::Running) throw ZorError("lazy list cell forced while it is being produced");
    platform::poll();
    // The record stays while its cell is produced.
    const Plant keep = Plant::share(p);
    setCellState(p, which, CellState::Running);
    try {
        opsOf(p).produce(p, which);
    } catch (...) {
        if (cellState(p, which) == CellState::Running) setCellState(p, which, CellState::Pending);
        throw;
    }
    return cellState(p, which) == CellState::Cons;
}

// ---- constructors of nodes made from parts ----

namespace {
Plant made(std::variant<PlantI, EndPlant, BadPlant, SPlant> v) {
    void* mem = pool::allocate(sizeof(PlantNode));
    // Moving the alternatives in cannot fail.
    auto* p = new (mem) PlantNode{PlantRec{}, std::move(v)};
    p->kind = Made;
    return Plant::adopt(p);
}
}  // namespace

Plant mkPlant(PlantField<bool> validBelow, PlantField<std::string> label, Courses selection, Plants children) {
    return mkPlant(std::move(validBelow), std::move(label), Selection(std::move(selection)), std::move(children));
}

Plant mkPlant(PlantField<bool> validBelow, PlantField<std::string> label, Selection selection, Plants children) {
    return made(PlantI{std::move(validBelow), std::move(label), std::move(selection), std::move(children)});
}

Plant mkEndPlant(PlantField<bool> complete, Credit totalCredit, PlantField<SetCredits> setCredits) {
    return made(EndPlant{std::move(complete), totalCredit, std::move(setCredits)});
}

Plant mkBadPlant(std::string reason) { return made(BadPlant{std::move(reason)}); }

Plant mkSPlant(Plant inner) { return made(SPlant{std::move(inner)}); }

namespace {
template <class N>
std::shared_ptr<const N> make(N n) {
    return std::allocate_shared<const N>(pool::Allocator<N>(), std::move(n));
}
}  // namespace

PPlant mkPPlant(std::string label, Courses prioSelection, Credit reserve, PPlants children,
               std::shared_ptr<const PPlantsAgain> again, KeepRing* ring) {
    return make(PPlantNode{PPlantI{std::move(label), std::move(prioSelection), reserve, std::move(again),
                                   KeptChildren(std::move(children), ring)}});
}

PPlant mkEndPPlant(Credit totalCredit, SetCredits setTotals) {
    return make(PPlantNode{EndPPlant{totalCredit, std::move(setTotals)}});
}

PPlant mkBadPPlant(std::string reason) { return make(PPlantNode{BadPPlant{std::move(reason)}}); }

// A Lazy that was never given a value: reading it is an internal error, and
// it costs no allocation.
Lazy<bool> unsetComplete() { return Lazy<bool>(); }

}  // namespace zor
