// The global operator new and delete of the fault-injection tests: every
// throwing form asks lazy/faults.hpp whether to fail, so that the Nth
// allocation of a scenario can be made to throw std::bad_alloc wherever it
// is. The nothrow forms are never failed on purpose: their callers (the
// standard library's temporary buffers) are written for a null result and
// take another way, which only the real limits test.
#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "failing_new.hpp"
#include "lazy/faults.hpp"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<std::int64_t> gLive{0};

void* take(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p) gLive.fetch_add(1, std::memory_order_relaxed);
    return p;
}

// Not counted among the live allocations: the aligned forms serve the
// record pool's slabs, which the pool keeps or gives back as its chunks come
// and go (what it holds, its own counts tell).
void* takeAligned(std::size_t n, std::align_val_t a) {
    const std::size_t al = static_cast<std::size_t>(a);
    return std::aligned_alloc(al, (n == 0 ? al : (n + al - 1) / al * al));
}

void* takeOrThrow(std::size_t n) {
    if (zor::faults::failNow()) throw std::bad_alloc();
    if (void* p = take(n)) return p;
    throw std::bad_alloc();
}

void* takeAlignedOrThrow(std::size_t n, std::align_val_t a) {
    if (zor::faults::failNow()) throw std::bad_alloc();
    if (void* p = takeAligned(n, a)) return p;
    throw std::bad_alloc();
}

// The stack of the first failed allocation, kept as addresses (no
// allocation through operator new at the failing point) and named when asked.
void* gFrames[64];
int gDepth = 0;
void keepStack() noexcept { gDepth = backtrace(gFrames, 64); }
const bool gKeeping = (zor::faults::gOnFail = keepStack, true);

void give(void* p) noexcept {
    if (p == nullptr) return;
    gLive.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}

void giveAligned(void* p) noexcept { std::free(p); }

}  // namespace

std::int64_t zor::faults::liveAllocations() noexcept { return gLive.load(std::memory_order_relaxed); }

std::string zor::faults::failedFrames() {
    std::string out;
    char word[32];
    for (int i = 0; i < gDepth; ++i) {
        std::snprintf(word, sizeof word, "%p ", gFrames[i]);
        out += word;
    }
    return out;
}

std::string zor::faults::functionsOf(const std::string& frames) {
    std::vector<void*> at;
    for (const char* p = frames.c_str(); *p;) {
        char* end = nullptr;
        const unsigned long long a = std::strtoull(p, &end, 16);
        if (end == p) break;
        at.push_back(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)));
        p = end;
    }
    std::string out;
    char** names = backtrace_symbols(at.data(), static_cast<int>(at.size()));
    if (names == nullptr) return out;
    for (std::size_t i = 0; i < at.size(); ++i) {
        // "file(mangled+offset) [address]": the program's own functions only.
        const char* open = std::strchr(names[i], '(');
        const char* plus = open ? std::strchr(open, '+') : nullptr;
        if (!open || !plus || plus == open + 1) continue;
        const std::string mangled(open + 1, plus);
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
        const std::string name = status == 0 && plain ? plain : mangled;
        std::free(plain);
        if (name.find("zor::") == std::string::npos || name.find("zor::faults") != std::string::npos) continue;
        if (name.find("zor::faulttest") != std::string::npos || name.find("zor::testing") != std::string::npos)
            break;  // the sweep itself
        out += "  " + name + "\n";
    }
    std::free(names);
    return out;
}

void* operator new(std::size_t n) { return takeOrThrow(n); }
void* operator new[](std::size_t n) { return takeOrThrow(n); }
void* operator new(std::size_t n, std::align_val_t a) { return takeAlignedOrThrow(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return takeAlignedOrThrow(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return take(n); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return takeAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return takeAligned(n, a); }

void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }
void operator delete(void* p, std::align_val_t) noexcept { giveAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { giveAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { giveAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { giveAligned(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { giveAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { giveAligned(p); }
