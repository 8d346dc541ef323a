// Lists made aside: a level made again off the tree from the chain of
// records above it, and the first-pass lists such levels read, made anew.
#include "generate/aside.hpp"

#include <list>
#include <unordered_map>

#include "generate/cells.hpp"
#include "lazy/scratch.hpp"

namespace zor {

namespace levels {

using namespace plant_detail;

namespace {

// The first-pass lists made anew for levels made aside, the most recently
// read first. Each keeps the node whose list it is (or a link of the tree
// record made from it, whose chain keeps the node), so that no other node
// takes its address while the list is kept.
struct AsideLists {
    struct Entry {
        const PPlantI* of = nullptr;
        PPlant node;
        const PlantNode* holder = nullptr;  // a link of it (when `node` is null)
        PPlants list;
    };
    std::list<Entry> recent;
    std::unordered_map<const PPlantI*, std::list<Entry>::iterator> at;

    void dropLast() noexcept {
        Entry& e = recent.back();
        at.erase(e.of);
        const PlantNode* h = e.holder;
        recent.pop_back();
        if (h != nullptr) dropLink(h);
    }
    ~AsideLists() {
        while (!recent.empty()) dropLast();
    }
};
thread_local AsideLists tAsideLists;

// The fillings of a node each read the same first-pass levels below it
// again: this many lists hold those below the last several terms of a walk,
// where nearly all the reading again is (with a quarter of it, a long count
// makes ten times the first-pass nodes), and keep a walk within a few MB.
constexpr std::size_t kAsideLists = 256;

}  // namespace

PPlants asideChildren(const PPlantI& from, const PPlant* keep, const PlantNode* holder) {
    if (!from.again) return from.children();
    AsideLists& a = tAsideLists;
    if (const auto it = a.at.find(&from); it != a.at.end()) {
        a.recent.splice(a.recent.begin(), a.recent, it->second);
        return it->second->list;
    }
    PPlants made = from.again->aside(from);
    if (a.recent.size() >= kAsideLists) a.dropLast();
    a.at.reserve(kAsideLists);
    AsideLists::Entry e{&from, keep != nullptr ? *keep : PPlant(), keep != nullptr ? nullptr : holder, made};
    a.recent.push_front(std::move(e));
    a.at.emplace(&from, a.recent.begin());
    if (a.recent.front().holder != nullptr) ++holder->links;
    return made;
}

void letGoOfAsideChildren() noexcept {
    AsideLists& a = tAsideLists;
    while (!a.recent.empty()) a.dropLast();
}

std::optional<Plants> asideList(const Plants& list) {
    const std::uintptr_t w = list.hostedWord();
    if (w == 0) return std::nullopt;
    const PlantNode* p = hostOf(w);
    const unsigned which = cellOfWord(w);
    if (cellState(p, which) != CellState::Pending) return std::nullopt;
    const RecordCell* c = cellAt(p, which);
    // The level that the cell's production would walk, made again from the
    // chain above it (a pure function of it), and moved past the nodes it has
    // made so far. Where the cell holds no level of its own, it is a
    // children cell (or a root's), which starts the level below its record.
    LevelGenRef fresh;
    std::uint64_t made = 0;
    if (LevelGen* own = goesOnLevel(c->work)) {
        fresh = startBelow(own->link, nullptr, true);
        made = own->given;
    } else if (which == 0) {
        fresh = startBelow(p, nullptr, true);
    } else {
        return std::nullopt;
    }
    if (fresh.get() == nullptr) return Plants();
    const bool valid = validated(p);
    Courses& sel = scratch<Courses, struct AsideListSel>();
    while (made > 0) {
        const Found f = nextNode(*fresh.get(), sel);
        if (f.kind == Found::Over) return Plants();
        platform::poll();
        if (valid && f.kind == Found::Bad) continue;
        --made;
    }
    // A record of the root's kind holds it as its list: the cell takes the
    // level over as a root's cell does.
    Root* r = nullptr;
    Plants aside = newRoot(valid ? ValidRoot : SecondRoot, r);
    r->cell.work = goesOnWork(fresh.take());
    return aside;
}

}  // namespace levels

std::optional<Plants> madeAside(const Plants& list) { return levels::asideList(list); }
void letGoOfMadeAside() noexcept { levels::letGoOfAsideChildren(); }

}  // namespace zor
