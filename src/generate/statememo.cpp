// What a search remembers of the states it has decided (statememo.hpp).
#include "generate/statememo.hpp"

#include <algorithm>

namespace zor {

namespace {
constexpr std::size_t kHeadWords = 2;  // an entry's hash and meta word
constexpr std::size_t kTags = 64;      // tags counted one by one; beyond, together

std::uint64_t metaOf(std::size_t length, std::uint8_t verdict, std::uint32_t tag) {
    return static_cast<std::uint64_t>(length) | static_cast<std::uint64_t>(verdict) << 32 |
           static_cast<std::uint64_t>(std::min<std::uint32_t>(tag, kTags - 1)) << 40;
}
std::size_t lengthOf(std::uint64_t meta) { return static_cast<std::size_t>(meta & 0xffffffffULL); }
}  // namespace

bool StateMemo::Half::tagged(std::uint32_t tag) const {
    const std::size_t t = std::min<std::size_t>(tag, kTags - 1);
    return t < byTag.size() && byTag[t] != 0;
}

const std::uint64_t* StateMemo::Half::find(std::uint64_t hash, std::span<const std::uint64_t> words) const {
    if (index.empty()) return nullptr;
    const std::size_t mask = index.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t at = index[slot];
        if (at == 0) return nullptr;
        const std::uint64_t* e = arena.data() + (at - 1);
        if (e[0] == hash && lengthOf(e[1]) == words.size() && std::equal(words.begin(), words.end(), e + kHeadWords))
            return e + 1;
    }
}

void StateMemo::Half::grow(std::size_t slots) {
    std::vector<std::uint32_t> more(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t at = 0; at < arena.size(); at += kHeadWords + lengthOf(arena[at + 1])) {
        std::size_t slot = arena[at] & mask;
        while (more[slot] != 0) slot = (slot + 1) & mask;
        more[slot] = static_cast<std::uint32_t>(at + 1);
    }
    index = std::move(more);
}

void StateMemo::Half::insert(std::uint64_t hash, std::span<const std::uint64_t> words, std::uint8_t verdict,
                             std::uint32_t tag) {
    // The room is made first (makeRoom): nothing here grows.
    const std::size_t at = arena.size();
    arena.push_back(hash);
    arena.push_back(metaOf(words.size(), verdict, tag));
    arena.insert(arena.end(), words.begin(), words.end());
    const std::size_t mask = index.size() - 1;
    std::size_t slot = hash & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = static_cast<std::uint32_t>(at + 1);
    ++entries;
    ++byTag[std::min<std::size_t>(tag, kTags - 1)];
}

std::uint8_t StateMemo::find(const StateKey& k) const {
    const std::uint64_t h = k.hash();
    for (const Half* half : {&young_, &old_})
        if (const std::uint64_t* meta = half->find(h, k.words())) return static_cast<std::uint8_t>(*meta >> 32);
    return kNone;
}

void StateMemo::makeRoom(std::size_t more) {
    for (;;) {
        Half& y = young_;
        // The index holds at most half its slots, so that probes stay short.
        const std::size_t slots = 2 * (y.entries + 1) > y.index.size() ? std::max<std::size_t>(64, 2 * y.index.size())
                                                                       : y.index.size();
        const std::size_t fixed = (slots + kTags) * sizeof(std::uint32_t);
        const std::size_t need = y.arena.size() + more;
        const std::size_t most = fixed < budget_ / 2 ? (budget_ / 2 - fixed) / sizeof(std::uint64_t) : 0;
        if (need <= most || y.entries == 0) {
            // Grown before anything is changed: a failure leaves the memo as it was.
            if (need > y.arena.capacity()) y.arena.reserve(std::max(need, std::min(2 * y.arena.capacity(), most)));
            if (slots != y.index.size()) y.grow(slots);
            if (y.byTag.size() < kTags) y.byTag.resize(kTags, 0);
            return;
        }
        // The older half goes first, so that the two are never both held with a third.
        old_ = Half();
        old_ = std::move(young_);
        young_ = Half();
    }
}

void StateMemo::add(const StateKey& k, std::uint8_t verdict, std::uint32_t tag) {
    const std::uint64_t h = k.hash();
    if (young_.find(h, k.words()) != nullptr) return;
    makeRoom(kHeadWords + k.words().size());
    young_.insert(h, k.words(), verdict, tag);
}

}  // namespace zor
