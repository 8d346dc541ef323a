// What a search remembers of the states it has decided, so that a later
// node in a state already decided is decided at once: a key (statekey.hpp)
// and a small verdict, within a fixed budget of bytes. Where the budget is
// spent the older half goes, the states decided longest ago; what goes is
// decided again if it is met again, the same way. Internal to plan
// generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generate/statekey.hpp"

namespace zor {

class StateMemo {
public:
    static constexpr std::uint8_t kNone = 0;  // no verdict remembered

    // Holds at most about `budget` bytes (two halves of it, the younger and
    // the older).
    explicit StateMemo(std::size_t budget) : budget_(budget) {}

    // The verdict remembered for the key (kNone: none).
    std::uint8_t find(const StateKey& k) const;
    // Remembers the verdict (not kNone) of the key, filed under `tag` (a
    // small number, such as the depth of the state); a key already there
    // keeps its verdict. May let the older half go.
    void add(const StateKey& k, std::uint8_t verdict, std::uint32_t tag);
    // Can a key filed under `tag` be there? False says that find would find
    // none of them, so the caller need not write the key.
    bool anyTagged(std::uint32_t tag) const { return young_.tagged(tag) || old_.tagged(tag); }

    std::size_t size() const { return young_.entries + old_.entries; }
    std::size_t bytes() const { return young_.bytes() + old_.bytes(); }

private:
    struct Half {
        // Per entry: its hash, a word of its length, verdict and tag, its words.
        std::vector<std::uint64_t> arena;
        // Open addressing over the arena: an entry's offset + 1 (0: free).
        std::vector<std::uint32_t> index;
        std::size_t entries = 0;
        std::vector<std::uint32_t> byTag;  // entries per tag (the last counts every tag beyond)

        std::size_t bytes() const {
            return arena.capacity() * sizeof(std::uint64_t) + (index.capacity() + byTag.capacity()) * sizeof(std::uint32_t);
        }
        bool tagged(std::uint32_t tag) const;
        // The entry of the key (its meta word), or null.
        const std::uint64_t* find(std::uint64_t hash, std::span<const std::uint64_t> words) const;
        void insert(std::uint64_t hash, std::span<const std::uint64_t> words, std::uint8_t verdict, std::uint32_t tag);
        void grow(std::size_t slots);
    };
    // Room for `more` words and an index slot without going past half the
    // budget: otherwise the younger half becomes the older and starts anew.
    void makeRoom(std::size_t more);

    std::size_t budget_;
    Half young_, old_;
};

}  // namespace zor
