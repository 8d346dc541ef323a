#include "platform/heapstart.hpp"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "platform/system.hpp"

namespace zor::platform {

namespace {

// Writes all of text on fd, as far as the descriptor takes it.
void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

bool heapStarts() {
    // Held in a volatile, so that the compiler cannot drop the allocation
    // and answer yes without asking.
    void* volatile probe = std::malloc(1);
    const bool given = probe != nullptr;
    std::free(probe);
    return given;
}

void tellNoHeap(const char* argv0) {
    std::string_view name = programNameIn(argv0);
    // The built-in name is a short string: it fits in the string itself.
    if (name.empty()) name = programName();
    writeAll(2, name);
    writeAll(2, ": std::bad_alloc\n");
}

}  // namespace zor::platform
