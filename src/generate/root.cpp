// How a tree's root is made and goes, what the tree works out once from what
// it is made from, and what it remembers of its courses and terms as it is
// asked.
#include "generate/root.hpp"

#include <algorithm>

#include "generate/levels.hpp"

namespace zor::levels {

using namespace plant_detail;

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
void dropRoot(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    dropCell(r, 0, r->cell);
}
const PlantNode* freeRoot(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    r->~Root();
    pool::deallocate(r, sizeof(Root));
    return nullptr;
}

void Root::setUp() {
    const HP& hp = *env->hp;
    masks = hp.setlims.size() <= 64 && env->mutex0.size() <= 64;
    memo.terms.push_back(start.term);
    partitionsFound = !hp.setlims.empty();
    for (const std::string& name : hp.partitions) {
        std::size_t i = 0;
        while (i < hp.setlims.size() && hp.setlims[i].name != name) ++i;
        if (i == hp.setlims.size()) partitionsFound = false;
        partitionAt.push_back(i);
    }
    nTotals = static_cast<std::uint32_t>(start.totals.size());
    CourseIndex& ix = *env->index;
    poolBits = start.pool.size() <= 64 * kPoolWords;
    for (CourseRef c : start.pool) {
        const int n = ix.of(*c);
        if (n < 0 || std::find(poolNumber.begin(), poolNumber.end(), n) != poolNumber.end()) poolBits = false;
        poolNumber.push_back(n);
    }
    if (!poolBits) poolNumber.clear();
    levelBytes = sizeof(LevelGen) + nTotals * sizeof(Credit) + 2 * LevelGen::kBitWords * sizeof(std::uint64_t) +
                 (venv && venv->tally ? venv->tally->bytes : 0);
}

bool Root::keysAsSet() const {
    if (!setKeys) setKeys = venv && venv->env->hp->demands.has_value() && doneReadAsSet(start.pool, start.rows);
    return *setKeys;
}

Memberships Root::membershipsMade(const Course& c) const {
    Memberships m;
    const HP& hp = *env->hp;
    for (std::size_t l = 0; l < hp.setlims.size() && l < 64; ++l)
        if (hp.setlims[l].pred(c)) m.limits |= std::uint64_t{1} << l;
    for (std::size_t g = 0; g < env->mutex0.size() && g < 64; ++g)
        if (env->mutex0[g].test(c)) m.groups |= std::uint64_t{1} << g;
    return m;
}

const When& Root::termAtSlow(std::uint32_t depth) const {
    while (memo.terms.size() <= depth) memo.terms.push_back(nsy(env->hp->semseq, memo.terms.back()));
    while (memo.termRefs.size() < memo.terms.size()) memo.termRefs.push_back(&memo.terms[memo.termRefs.size()]);
    return memo.terms[depth];
}

const PoolSet& Root::removesOf(const Course& c) const {
    // The pool's course equal to it, those equal to what it lists as
    // incompatible, and those that list it.
    return memo.removes.of(c, [this](const Course& x) {
        PoolSet out{};
        const CourseRef one[] = {&x};
        for (std::size_t pos = 0; pos < start.pool.size(); ++pos) {
            const Course& y = *start.pool[pos];
            if (courseEq(y, x) || courseElem(y, incs(x)) || elemsInc(CourseSpan(one), y))
                out[pos / 64] |= std::uint64_t{1} << (pos % 64);
        }
        return out;
    });
}

bool Root::offeredAtSlow(std::size_t pos, std::uint32_t depth) const {
    // Both grown where either falls short (a failure between the two leaves one shorter).
    if (memo.offeredKnown.size() <= depth || memo.offeredYes.size() <= depth) {
        memo.offeredKnown.resize(std::max<std::size_t>(memo.offeredKnown.size(), depth + 1), PoolSet{});
        memo.offeredYes.resize(std::max<std::size_t>(memo.offeredYes.size(), depth + 1), PoolSet{});
    }
    const std::uint64_t bit = std::uint64_t{1} << (pos % 64);
    PoolSet& known = memo.offeredKnown[depth];
    if ((known[pos / 64] & bit) == 0) {
        if (offered(*env->hp, *start.pool[pos], termAt(depth))) memo.offeredYes[depth][pos / 64] |= bit;
        known[pos / 64] |= bit;
    }
    return (memo.offeredYes[depth][pos / 64] & bit) != 0;
}

}  // namespace zor::levels
