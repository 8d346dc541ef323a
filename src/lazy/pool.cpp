// The slow paths of the record pool: new chunks, chunks with room again,
// chunks that are empty, and a thread's chunks when the thread ends.
#include "lazy/pool.hpp"

#include <atomic>
#include <new>

namespace zor::pool {
namespace {

std::atomic<std::size_t> gChunks{0};

// Record storage starts after the header, on a 64-byte boundary.
constexpr std::size_t kHeaderBytes = (sizeof(Chunk) + 63) / 64 * 64;
static_assert(kHeaderBytes + kMaxPooled <= kChunkBytes);

Chunk*& headOf(Pools& ps, Place where, std::uint32_t cls) {
    return where == Place::Room ? ps.room[cls] : ps.full[cls];
}

void link(Chunk* c, Place where) {
    Chunk*& head = headOf(*c->owner, where, c->cls);
    c->prev = nullptr;
    c->next = head;
    if (head) head->prev = c;
    head = c;
    c->place = where;
}

void unlink(Chunk* c) {
    if (c->prev)
        c->prev->next = c->next;
    else
        headOf(*c->owner, c->place, c->cls) = c->next;
    if (c->next) c->next->prev = c->prev;
    c->prev = c->next = nullptr;
}

void linkSpare(Chunk* c) {
    Pools& ps = *c->owner;
    c->prev = nullptr;
    c->next = ps.spare;
    if (ps.spare) ps.spare->prev = c;
    ps.spare = c;
    c->place = Place::Spare;
}

void unlinkSpare(Chunk* c) {
    if (c->prev)
        c->prev->next = c->next;
    else
        c->owner->spare = c->next;
    if (c->next) c->next->prev = c->prev;
    c->prev = c->next = nullptr;
}

Chunk* chunkAt(Chunk* slab, std::size_t i) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(slab) + i * kChunkBytes);
}

// A slab none of whose chunks is in use, back to malloc (its spare chunks
// off their list first).
void dropSlabRef(Chunk* slab) {
    if (--slab->slabLive != 0) return;
    for (std::size_t i = 0; i < slab->slabChunks; ++i) {
        Chunk* c = chunkAt(slab, i);
        if (c->place == Place::Spare) unlinkSpare(c);
    }
    ZOR_POOL_UNPOISON(slab, slab->slabChunks * kChunkBytes);
    ::operator delete(static_cast<void*>(slab), std::align_val_t{kChunkBytes});
}

// A chunk whose records are all given back goes out of use: spare for its
// thread, or dead where it has none.
void retireChunk(Chunk* c) {
    gChunks.fetch_sub(1, std::memory_order_relaxed);
    if (c->owner != nullptr) {
        linkSpare(c);
    } else {
        c->place = Place::Dead;
        c->prev = c->next = nullptr;
    }
    dropSlabRef(c->slab);
}

// The thread cuts no more chunks from its slab: those not cut yet are kept
// out of use (`as`) until the slab goes.
void leaveSlab(Pools& ps, Place as) {
    Chunk* slab = ps.slab;
    if (slab == nullptr) return;
    for (std::size_t i = ps.slabCut; i < slab->slabChunks; ++i) {
        Chunk* c = chunkAt(slab, i);
        c->place = as;
        c->owner = nullptr;
        c->prev = c->next = nullptr;
        c->slab = slab;
    }
    ps.slab = nullptr;
    ps.slabCut = 0;
    dropSlabRef(slab);
}

// The spare chunks of the thread, kept out of use (`as`) until their slabs go.
void leaveSpares(Pools& ps, Place as) {
    while (Chunk* c = ps.spare) {
        unlinkSpare(c);
        c->place = as;
        c->owner = nullptr;
    }
}

constexpr std::size_t kSlabChunks = 16;

thread_local bool tEnded = false;

// When the thread ends, its empty chunks go back to malloc; the others stay
// until their last record is given back (on whatever thread).
struct Reaper {
    bool armed = false;
    ~Reaper() {
        Pools& ps = tPools;
        for (std::size_t k = 0; k < kClasses; ++k) {
            Chunk* lists[3] = {ps.current[k], ps.room[k], ps.full[k]};
            ps.current[k] = ps.room[k] = ps.full[k] = nullptr;
            for (Chunk* c : lists)
                while (c) {
                    Chunk* next = c->place == Place::Current ? nullptr : c->next;
                    c->owner = nullptr;
                    c->place = Place::Orphan;
                    c->prev = c->next = nullptr;
                    if (c->live == 0) retireChunk(c);
                    c = next;
                }
        }
        leaveSpares(ps, Place::Dead);
        leaveSlab(ps, Place::Dead);
        tEnded = true;
    }
};
thread_local Reaper tReaper;

// A slab of `chunks` chunks from malloc; its first chunk holds the count.
Chunk* newSlab(std::size_t chunks) {
#if defined(TREVANIC_FAULTS)
    if (faults::failNow()) throw std::bad_alloc();
#endif
    // Through operator new, so that heap accounting that hooks it sees the pool.
    void* raw = ::operator new(chunks * kChunkBytes, std::align_val_t{kChunkBytes});
    Chunk* slab = static_cast<Chunk*>(raw);
    slab->slabLive = 0;
    slab->slabChunks = static_cast<std::uint16_t>(chunks);
    return slab;
}

// Room for a chunk: a spare one of the thread's, the next of its slab, or
// (a thread that is ending) a slab of one.
Chunk* chunkFor(Pools* owner) {
    if (owner == nullptr) {
        Chunk* slab = newSlab(1);
        slab->slab = slab;
        ++slab->slabLive;
        return slab;
    }
    Pools& ps = *owner;
    if (Chunk* c = ps.spare) {
        unlinkSpare(c);
        ++c->slab->slabLive;
        return c;
    }
    if (ps.slab == nullptr) {
        ps.slab = newSlab(kSlabChunks);
        ps.slabCut = 0;
        ++ps.slab->slabLive;  // while the thread cuts chunks from it
    }
    Chunk* slab = ps.slab;
    Chunk* c = chunkAt(slab, ps.slabCut++);
    c->slab = slab;
    ++slab->slabLive;
    if (ps.slabCut == slab->slabChunks) {
        ps.slab = nullptr;
        ps.slabCut = 0;
        dropSlabRef(slab);
    }
    return c;
}

Chunk* newChunk(std::size_t cls, Pools* owner, Place where) {
    Chunk* c = chunkFor(owner);
    gChunks.fetch_add(1, std::memory_order_relaxed);
    char* base = reinterpret_cast<char*>(c);
    c->free = nullptr;
    c->bump = base + kHeaderBytes;
    c->end = base + kChunkBytes;
    c->owner = owner;
    c->prev = c->next = nullptr;
    c->live = 0;
    c->cls = static_cast<std::uint8_t>(cls);
    c->place = where;
    ZOR_POOL_POISON(c->bump, static_cast<std::size_t>(c->end - c->bump));
    return c;
}

void* takeFrom(Chunk* c, std::size_t size) {
    void* p;
    if (c->free) {
        p = c->free;
        ZOR_POOL_UNPOISON(p, size);
        c->free = *static_cast<void**>(p);
    } else {
        p = c->bump;
        c->bump += size;
        ZOR_POOL_UNPOISON(p, size);
    }
    ++c->live;
    return p;
}

}  // namespace

void* allocateSlow(std::size_t cls) {
    const std::size_t size = (cls + 1) * kGrain;
    // A thread that is ending: a chunk owned by nobody, released when empty.
    if (tEnded) return takeFrom(newChunk(cls, nullptr, Place::Orphan), size);
    tReaper.armed = true;  // the first use registers the end-of-thread cleanup
    Pools& ps = tPools;
    // The next chunk first: making one may fail, and then the class must
    // still hand out from its current chunk, on no list (set aside first,
    // the chunk would be both current and full, and go on two lists).
    Chunk* c = ps.room[cls];
    if (c)
        unlink(c);
    else
        c = newChunk(cls, &ps, Place::Current);
    if (Chunk* old = ps.current[cls]) link(old, Place::Full);
    c->place = Place::Current;
    ps.current[cls] = c;
    return takeFrom(c, size);
}

// Called when a chunk becomes empty, or when a full chunk gets room. A chunk
// of another thread is handled on that thread's lists: by contract that
// thread is not using the pool meanwhile.
void giveBackSlow(Chunk* c) noexcept {
    switch (c->place) {
        case Place::Orphan:
            if (c->live == 0) retireChunk(c);
            return;
        case Place::Current:
            // Empty: starts afresh (everything in it is free).
            c->free = nullptr;
            c->bump = reinterpret_cast<char*>(c) + kHeaderBytes;
            return;
        case Place::Room:
            unlink(c);
            retireChunk(c);
            return;
        case Place::Full:
            unlink(c);
            if (c->live == 0)
                retireChunk(c);
            else
                link(c, Place::Room);
            return;
        case Place::Spare:
        case Place::Parked:
        case Place::Dead:
            return;  // holds no records
    }
}

std::size_t chunksHeld() { return gChunks.load(std::memory_order_relaxed); }

std::size_t recordsLive() noexcept {
    if (tEnded) return 0;
    const Pools& ps = tPools;
    std::size_t n = 0;
    for (std::size_t k = 0; k < kClasses; ++k) {
        if (const Chunk* c = ps.current[k]) n += c->live;
        for (const Chunk* c = ps.room[k]; c; c = c->next) n += c->live;
        for (const Chunk* c = ps.full[k]; c; c = c->next) n += c->live;
    }
    return n;
}

std::size_t chunksWithRecords() noexcept {
    if (tEnded) return 0;
    const Pools& ps = tPools;
    std::size_t n = 0;
    for (std::size_t k = 0; k < kClasses; ++k) {
        if (const Chunk* c = ps.current[k]) n += c->live != 0;
        for (const Chunk* c = ps.room[k]; c; c = c->next) n += c->live != 0;
        for (const Chunk* c = ps.full[k]; c; c = c->next) n += c->live != 0;
    }
    return n;
}

namespace {

// Walks one list of the thread's chunks: every chunk is of the thread, of
// class `cls` (unless a spare), in place `where`, linked back to the one
// before it; at most `most` chunks (more: a cycle).
const char* badList(const Pools& ps, const Chunk* head, Place where, std::size_t cls, std::size_t most) {
    const Chunk* before = nullptr;
    for (const Chunk* c = head; c; before = c, c = c->next) {
        if (most-- == 0) return "a list of chunks runs in a cycle";
        if (c->owner != &ps) return "a chunk on a list of the thread belongs to another";
        if (c->place != where) return "a chunk is on a list its place does not name";
        if (c->prev != before) return "a chunk's back link is broken";
        if (where == Place::Spare) continue;
        if (c->cls != cls) return "a chunk is on a list of another size class";
        if (c->live == 0) return "an empty chunk is still on a list of chunks in use";
    }
    return nullptr;
}

}  // namespace

const char* brokenRule() noexcept {
    if (tEnded) return nullptr;
    const Pools& ps = tPools;
    const std::size_t held = gChunks.load(std::memory_order_relaxed);
    for (std::size_t k = 0; k < kClasses; ++k) {
        if (const Chunk* c = ps.current[k]) {
            if (c->owner != &ps || c->place != Place::Current || c->cls != k)
                return "a class hands out from a chunk that is not its current one";
            if (c->prev || c->next) return "a current chunk is also on a list";
        }
        if (const char* bad = badList(ps, ps.room[k], Place::Room, k, held)) return bad;
        if (const char* bad = badList(ps, ps.full[k], Place::Full, k, held)) return bad;
    }
    // A slab goes when its chunks are all unused: the spares are of slabs
    // with a chunk in use, or of the slab being cut.
    return badList(ps, ps.spare, Place::Spare, 0, kSlabChunks * (held + 1));
}

void startAfresh() noexcept {
    if (tEnded) return;
    Pools& ps = tPools;
    for (std::size_t k = 0; k < kClasses; ++k) {
        if (Chunk* c = ps.current[k]) {
            ps.current[k] = nullptr;
            if (c->live == 0) {
                retireChunk(c);
            } else {
                link(c, Place::Full);
            }
        }
        // A chunk with room counts as full until a record is given back into it.
        while (Chunk* c = ps.room[k]) {
            unlink(c);
            link(c, Place::Full);
        }
    }
    leaveSpares(ps, Place::Parked);
    leaveSlab(ps, Place::Parked);
}

}  // namespace zor::pool
