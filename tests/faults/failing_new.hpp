// What the fault-injection tests' global operator new (failing_new.cpp)
// tells besides failing: the allocations made through it and not yet given
// back, so that a plain build sees a leak too (the sanitizer build also
// reports one when the tests end), and where the first failed allocation was.
#pragma once

#include <cstdint>
#include <string>

namespace zor::faults {

// Allocations through the global operator new not yet deleted (the aligned
// forms left out: they serve the record pool's slabs, which the pool keeps
// for reuse or gives back as it sees fit).
std::int64_t liveAllocations() noexcept;

// The stack of the first allocation made to fail since the counter was
// armed, as addresses on one line.
std::string failedFrames();

// The functions of the program on a stack from failedFrames (of this
// process, or of a child forked from it: the same addresses), innermost
// first, one a line; what is inlined does not show.
std::string functionsOf(const std::string& frames);

}  // namespace zor::faults
