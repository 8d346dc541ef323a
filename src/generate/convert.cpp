// First-pass trees as plan trees, and the pruning of dominated first-pass
// alternatives (longests mode).
#include "generate/statekey.hpp"
#include "generate/stepping.hpp"

namespace zor {

Plant pp2p(const IsSet& isSet, const When& start, const PPlant& p) {
    if (const auto* n = std::get_if<PPlantI>(&p->v)) {
        const Credit reserve = n->reserve;
        Courses sel = n->prioSelection;
        if (reserve != 0) sel.push_back(dummyOf(reserve));
        std::string first = n->label;
        Lazy<std::string> label([first, reserve]() { return first + "(" + std::to_string(reserve) + ")"; });
        return mkPlant(falseFlag(), std::move(label), std::move(sel), pp2ps(isSet, start, n->children()));
    }
    if (const auto* e = std::get_if<EndPPlant>(&p->v))
        return mkEndPlant(unsetComplete(), e->totalCredit, Lazy<SetCredits>::ready(e->setTotals));
    return mkBadPlant(std::get<BadPPlant>(p->v).reason);
}

Plants pp2ps(const IsSet& isSet, const When& start, const PPlants& ps) {
    return lmap(ps, [isSet, start](const PPlant& p) { return pp2p(isSet, start, p); });
}

namespace {
bool dominates(const PPlantI& q, const PPlantI& p) {
    return q.reserve >= p.reserve && subseq(p.prioSelection, q.prioSelection);
}

// The kept alternatives of a level, most recent first, shared between steps.
struct Kept {
    PPlant p;
    mutable std::shared_ptr<const Kept> next;  // mutable only for the release below
    // A long chain is released iteratively, never by recursion.
    ~Kept() {
        std::shared_ptr<const Kept> t = std::move(next);
        while (t && t.use_count() == 1) {
            std::shared_ptr<const Kept> n = std::move(t->next);
            t = std::move(n);
        }
    }
};
using KeptP = std::shared_ptr<const Kept>;

bool keeps(const KeptP& kept, const PPlant& p) {
    const auto* pi = std::get_if<PPlantI>(&p->v);
    if (pi == nullptr) return true;
    for (const Kept* k = kept.get(); k != nullptr; k = k->next.get()) {
        const auto* qi = std::get_if<PPlantI>(&k->p->v);
        // Dominance is defined between term nodes only; anything else kept
        // before (never produced by the first pass) is passed over.
        if (qi != nullptr && dominates(*qi, *pi)) return false;
    }
    return true;
}

PPlants lppFrom(PPlants rest, KeptP kept) {
    return PPlants::lazy([rest = std::move(rest), kept = std::move(kept)]() -> Step<PPlant> {
        for (PPlants l = rest; !l.empty(); l = l.tail()) {
            const PPlant& p = l.head();
            if (keeps(kept, p)) {
                auto k = std::make_shared<const Kept>(Kept{p, kept});
                return Step<PPlant>::of(p, lppFrom(l.tail(), std::move(k)));
            }
            platform::poll();
        }
        return Step<PPlant>::nil();
    });
}
}  // namespace

PPlants lPP(PPlants level) { return lppFrom(std::move(level), nullptr); }

namespace {
PPlants trimmed(const IsSet& isSet, const When& start, const PPlants& level) {
    return lPP(lmap(level, [isSet, start](const PPlant& c) { return pptrim(isSet, start, c); }));
}

// A trimmed node's children made anew: the untrimmed node's made anew (from
// the same courses and reserve), trimmed.
struct TrimmedAgain final : PPlantsAgain {
    TrimmedAgain(IsSet s, When w, std::shared_ptr<const PPlantsAgain> a)
        : isSet(std::move(s)), start(std::move(w)), untrimmed(std::move(a)) {}
    PPlants of(const PPlantI& node) const override { return trimmed(isSet, start, untrimmed->of(node)); }
    PPlants aside(const PPlantI& node) const override { return trimmed(isSet, start, untrimmed->aside(node)); }
    // The untrimmed node's, marked: trimmed children are other children.
    bool writeBelow(const PPlantI& node, StateKey& k, bool coursesAhead) const override {
        if (!untrimmed->writeBelow(node, k, coursesAhead)) return false;
        k.word(kTrimmed);
        return true;
    }
    const void* keyTree() const override { return untrimmed->keyTree(); }
    bool doneAsSet() const override { return untrimmed->doneAsSet(); }
    static constexpr std::uint64_t kTrimmed = 0x7472696d;
    IsSet isSet;
    When start;
    std::shared_ptr<const PPlantsAgain> untrimmed;
};
}  // namespace

PPlant pptrim(const IsSet& isSet, const When& start, const PPlant& p) {
    const auto* n = std::get_if<PPlantI>(&p->v);
    if (n == nullptr) return p;
    ++genStats().pplants;
    std::shared_ptr<const PPlantsAgain> again;
    if (n->again) again = std::make_shared<const TrimmedAgain>(isSet, start, n->again);
    // Let go of where the untrimmed node is, and made anew as its own are.
    return mkPPlant(n->label, n->prioSelection, n->reserve, trimmed(isSet, start, n->children()), std::move(again),
                    n->again ? n->kept.ring : nullptr);
}

}  // namespace zor
