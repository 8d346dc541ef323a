// The node constructors of the two plan-tree types. A node and its shared
// count are one record from the record pool.
#include "generate/plant.hpp"

namespace zor {

namespace {
template <class N>
std::shared_ptr<const N> make(N n) {
    return std::allocate_shared<const N>(pool::Allocator<N>(), std::move(n));
}
}  // namespace

Plant mkPlant(Lazy<bool> validBelow, Lazy<std::string> label, Courses selection, Plants children) {
    return mkPlant(std::move(validBelow), std::move(label), Selection(std::move(selection)), std::move(children));
}

Plant mkPlant(Lazy<bool> validBelow, Lazy<std::string> label, Selection selection, Plants children) {
    return make(PlantNode{PlantI{std::move(validBelow), std::move(label), std::move(selection), std::move(children)}});
}

Plant mkEndPlant(Lazy<bool> complete, Credit totalCredit, Lazy<SetCredits> setCredits) {
    return make(PlantNode{EndPlant{std::move(complete), totalCredit, std::move(setCredits)}});
}

Plant mkBadPlant(std::string reason) { return make(PlantNode{BadPlant{std::move(reason)}}); }

Plant mkSPlant(Plant inner) { return make(PlantNode{SPlant{std::move(inner)}}); }

PPlant mkPPlant(std::string label, Courses prioSelection, Credit reserve, PPlants children) {
    return make(PPlantNode{PPlantI{std::move(label), std::move(prioSelection), reserve, std::move(children)}});
}

PPlant mkEndPPlant(Credit totalCredit, SetCredits setTotals) {
    return make(PPlantNode{EndPPlant{totalCredit, std::move(setTotals)}});
}

PPlant mkBadPPlant(std::string reason) { return make(PPlantNode{BadPPlant{std::move(reason)}}); }

// A Lazy that was never given a value: reading it is an internal error, and
// it costs no allocation.
Lazy<bool> unsetComplete() { return Lazy<bool>(); }

}  // namespace zor
