// A limit on a child's address space (RLIMIT_AS), as a machine short of
// memory would leave a program, and the report a run that ran out of memory
// ends in. The limit survives exec, so the child sets it just before it
// starts the real program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace zor::support {

// What the run's own handler writes where memory ran out.
inline const std::string kOutOfMemoryReport = "\n\nError: std::bad_alloc\nenter newline to quit\n";

// For the child (runProgram's inChild): its address space limited to
// `kilobytes`; it exits with 125 where the limit cannot be set.
inline std::function<void()> addressSpaceLimitedTo(std::uint64_t kilobytes) {
    const rlim_t bytes = kilobytes << 10;
    return [bytes] {
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
    };
}

}  // namespace zor::support
