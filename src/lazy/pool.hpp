// Small-record pool for the cells and records plan trees are made of.
//
// A walk over plan trees makes and drops millions of records of a few sizes
// (list cells, lazy cells, pending generators, node records, the work of a
// level). Each size class of 16 bytes up to 512 has its own free lists
// inside 4 KiB chunks: a record costs its size rounded to 16 bytes and no
// header, and taking and giving back one is a few instructions. Chunks are
// cut from slabs of 16 taken from malloc at once (malloc would spend a page
// of its own on the alignment of each chunk taken alone); a chunk whose
// records are all given back is used again for the next chunk, and a slab
// whose chunks are all unused returns to malloc (so what the heap holds is
// what the trees hold, to a slab). The pool is per thread; a record may be
// given back on another thread only while its own thread is not using the
// pool (trees move between threads only across a join). Larger requests go
// to operator new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(TREVANIC_FAULTS)
#include "lazy/faults.hpp"
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZOR_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ZOR_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ZOR_POOL_POISON(p, n) ((void)(p), (void)(n))
#define ZOR_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zor::pool {

inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kMaxPooled = 512;
inline constexpr std::size_t kClasses = kMaxPooled / kGrain;
inline constexpr std::size_t kChunkBytes = 4096;

struct Pools;

// Where a chunk is: the one its class hands out from, on its thread's list
// of chunks with room, on its thread's list of full chunks, or left over from
// a thread that has ended; unused: on its thread's list of spare chunks, kept
// out of use until its slab goes (Parked), or with no thread to use it (Dead).
enum class Place : std::uint8_t { Current, Room, Full, Orphan, Spare, Parked, Dead };

// One chunk of one size class; the header sits at the chunk's (aligned)
// start, so a record finds its chunk by masking its address.
struct Chunk {
    void* free;          // records given back into this chunk
    char* bump;          // the first record never handed out
    char* end;
    Pools* owner;        // the pools of the thread it belongs to (null: Orphan, Dead)
    Chunk* prev;         // in the owner's Room, Full or Spare list
    Chunk* next;
    Chunk* slab;         // the first chunk of its slab
    std::uint16_t live;  // records handed out and not given back
    // In a slab's first chunk: the slab's chunks in use (and one while the
    // thread still cuts chunks from it), and how many chunks it has.
    std::uint16_t slabLive;
    std::uint16_t slabChunks;
    std::uint8_t cls;
    Place place;
};

// A thread's pools: per class the chunk it hands out from, the chunks that
// have room again, and the full ones; the unused chunks of its slabs, and
// the slab it cuts new chunks from.
struct Pools {
    Chunk* current[kClasses];
    Chunk* room[kClasses];
    Chunk* full[kClasses];
    Chunk* spare;
    Chunk* slab;
    std::size_t slabCut;  // chunks cut from it so far
};

inline thread_local constinit Pools tPools{};

// Records handed out on this thread, for the measurements of benchmarks and
// tests (a plain count: one add per record).
inline thread_local constinit std::uint64_t tRecordsMade = 0;
inline std::uint64_t recordsMade() { return tRecordsMade; }

void* allocateSlow(std::size_t cls);
void giveBackSlow(Chunk* c) noexcept;

inline Chunk* chunkOf(void* p) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kChunkBytes} - 1));
}

// Storage for `bytes` bytes (aligned to 16). Throws std::bad_alloc when no
// storage is left; the pool stays as it was.
inline void* allocate(std::size_t bytes) {
    if (bytes > kMaxPooled) return ::operator new(bytes);
    const std::size_t cls = bytes == 0 ? 0 : (bytes - 1) / kGrain;
    const std::size_t size = (cls + 1) * kGrain;
#if defined(TREVANIC_FAULTS)
    if (faults::failNow()) throw std::bad_alloc();
#endif
    ++tRecordsMade;
    if (Chunk* c = tPools.current[cls]) {
        if (void* p = c->free) {
            ZOR_POOL_UNPOISON(p, size);
            c->free = *static_cast<void**>(p);
            ++c->live;
            return p;
        }
        if (static_cast<std::size_t>(c->end - c->bump) >= size) {
            void* p = c->bump;
            c->bump += size;
            ZOR_POOL_UNPOISON(p, size);
            ++c->live;
            return p;
        }
    }
    return allocateSlow(cls);
}

// Gives back storage from allocate(bytes), bytes being the same.
inline void deallocate(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    Chunk* c = chunkOf(p);
    *static_cast<void**>(p) = c->free;
    c->free = p;
    ZOR_POOL_POISON(p, (c->cls + 1) * kGrain);
    if (--c->live == 0 || c->place == Place::Full) giveBackSlow(c);
}

// Chunks in use (holding records or handing them out), over all threads;
// for tests and benchmarks.
std::size_t chunksHeld();

// Records handed out on this thread and not yet given back (the pooled
// sizes only), counted over its chunks; for tests and benchmarks.
std::size_t recordsLive() noexcept;

// This thread's chunks that hold records (an empty chunk is in use only as
// the one its class hands out from); for tests.
std::size_t chunksWithRecords() noexcept;

// The first rule that this thread's lists of chunks break (a chunk on a list
// that its place does not name, on two lists, a broken back link, a cycle),
// or null when they hold together; for tests.
const char* brokenRule() noexcept;

// For measurements of what a computation takes from the heap: the calling
// thread's empty chunks go out of use, its other chunks hand out no more
// records until records are given back into them, and its unused chunks are
// not used again, so the records made next come from new chunks of a new
// slab. Records already handed out are not affected.
void startAfresh() noexcept;

// The allocator of standard containers and allocate_shared over the pool.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

// Class-level operator new and delete over the pool, for records that are
// made with new: derive from it (sized delete gives back the right class).
struct Pooled {
    static void* operator new(std::size_t n) { return pool::allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { pool::deallocate(p, n); }
};

}  // namespace zor::pool
