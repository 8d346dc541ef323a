// A limit on the size of the files a child process writes, as a full disk
// or a quota would set one: a write past it fails ("File too large") instead
// of raising SIGXFSZ, which the child ignores. Both the limit and the ignored
// signal survive exec, so a child can set them just before it starts the
// real program; the parent can also lower the limit of a running child.
#pragma once

#include <csignal>
#include <cstdint>
#include <sys/resource.h>
#include <sys/types.h>

namespace zor::support {

// In the child: SIGXFSZ ignored, so a write past a limit only fails.
inline bool ignoreFileSizeSignal() { return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }

// In the child: every file it writes can grow to `bytes` at most, and a write
// past that fails.
inline bool limitFileSize(std::uint64_t bytes) {
    const rlimit r{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ignoreFileSizeSignal() && ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

// From the parent: the running child `pid` (which must ignore SIGXFSZ
// already) can grow its files to `bytes` at most from now on.
inline bool limitFileSizeOf(pid_t pid, std::uint64_t bytes) {
    const rlimit r{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return ::prlimit(pid, RLIMIT_FSIZE, &r, nullptr) == 0;
}

}  // namespace zor::support
