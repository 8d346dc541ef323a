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

void release(Chunk* c) {
    gChunks.fetch_sub(1, std::memory_order_relaxed);
    ZOR_POOL_UNPOISON(c, kChunkBytes);
    ::operator delete(static_cast<void*>(c), std::align_val_t{kChunkBytes});
}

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
                    if (c->live == 0) release(c);
                    c = next;
                }
        }
        tEnded = true;
    }
};
thread_local Reaper tReaper;

Chunk* newChunk(std::size_t cls, Pools* owner, Place where) {
    // Through operator new, so that heap accounting that hooks it sees the pool.
    void* raw = ::operator new(kChunkBytes, std::align_val_t{kChunkBytes});
    gChunks.fetch_add(1, std::memory_order_relaxed);
    Chunk* c = static_cast<Chunk*>(raw);
    char* base = static_cast<char*>(raw);
    *c = Chunk{nullptr, base + kHeaderBytes, base + kChunkBytes, 0, static_cast<std::uint32_t>(cls), owner,
               nullptr, nullptr, where};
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
    if (Chunk* old = ps.current[cls]) link(old, Place::Full);
    Chunk* c = ps.room[cls];
    if (c) {
        unlink(c);
        c->place = Place::Current;
    } else {
        c = newChunk(cls, &ps, Place::Current);
    }
    ps.current[cls] = c;
    return takeFrom(c, size);
}

// Called when a chunk becomes empty, or when a full chunk gets room. A chunk
// of another thread is handled on that thread's lists: by contract that
// thread is not using the pool meanwhile.
void giveBackSlow(Chunk* c) noexcept {
    switch (c->place) {
        case Place::Orphan:
            if (c->live == 0) release(c);
            return;
        case Place::Current:
            // Empty: starts afresh (everything in it is free).
            c->free = nullptr;
            c->bump = reinterpret_cast<char*>(c) + kHeaderBytes;
            return;
        case Place::Room:
            unlink(c);
            release(c);
            return;
        case Place::Full:
            unlink(c);
            if (c->live == 0)
                release(c);
            else
                link(c, Place::Room);
            return;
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

void startAfresh() noexcept {
    if (tEnded) return;
    Pools& ps = tPools;
    for (std::size_t k = 0; k < kClasses; ++k) {
        if (Chunk* c = ps.current[k]) {
            ps.current[k] = nullptr;
            if (c->live == 0) {
                release(c);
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
}

}  // namespace zor::pool
