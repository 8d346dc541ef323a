#include "platform/standard_streams.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zor::platform {

namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

bool openStandardStreams(const char* nullDevice) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (isOpen(fd)) continue;
        int made;
        do {
            made = ::open(nullDevice, fd == 0 ? O_RDONLY : O_WRONLY);
        } while (made < 0 && errno == EINTR);
        // open takes the lowest free descriptor: this one, as those below it
        // are open by now.
        if (made < 0) return false;
    }
    return true;
}

}  // namespace zor::platform
