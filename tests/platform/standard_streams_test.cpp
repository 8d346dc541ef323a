// The standard descriptors held open: each closed one is opened on the null
// device, the open ones are left as they are, and what the program opens
// afterwards lands above them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/child.hpp"
#include "platform/interrupt.hpp"
#include "platform/standard_streams.hpp"

namespace zor::platform {
namespace {

using testing::ChildResult;
using testing::runChild;

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

const char* const kExpectedMode[] = {"read-only", "write-only", "write-only"};

std::string accessMode(int fd) {
    switch (::fcntl(fd, F_GETFL) & O_ACCMODE) {
        case O_RDONLY: return "read-only";
        case O_WRONLY: return "write-only";
        default: return "read-write";
    }
}

// In a child: standard input on a pipe of its own (so that no descriptor is
// the null device already), the descriptors in `closedMask` (bit n for
// descriptor n) closed, then openStandardStreams(device). What is wrong is
// written to a descriptor kept for reporting; the exit code is 1 when the
// function's result was not `expectedResult` (90 and up: the child's own
// set-up failed).
ChildResult closeAndOpen(unsigned closedMask, const char* device, bool expectedResult) {
    return runChild([=] {
        int in[2];
        if (::pipe(in) != 0 || ::dup2(in[0], 0) != 0) return 90;
        ::close(in[0]);
        const int report = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
        auto tell = [report](const std::string& text) {
            [[maybe_unused]] ssize_t n = ::write(report, text.data(), text.size());
        };
        std::optional<Identity> before[3];
        for (int fd = 0; fd <= 2; ++fd) before[fd] = identityOf(fd);
        for (int fd = 0; fd <= 2; ++fd)
            if (closedMask & (1u << fd)) ::close(fd);

        if (openStandardStreams(device) != expectedResult) {
            tell("unexpected result\n");
            return 1;
        }
        // By its name: opening it here would take a descriptor still closed.
        struct stat st {};
        if (::stat("/dev/null", &st) != 0) return 91;
        const Identity null{st.st_dev, st.st_ino};
        for (int fd = 0; fd <= 2; ++fd) {
            const std::string name = "descriptor " + std::to_string(fd);
            if (!(closedMask & (1u << fd))) {
                if (identityOf(fd) != before[fd]) tell(name + " was open and is changed\n");
            } else if (!expectedResult) {
                if (identityOf(fd)) tell(name + " is open without its device\n");
            } else if (identityOf(fd) != null) {
                tell(name + " is not the null device\n");
            } else if (accessMode(fd) != kExpectedMode[fd]) {
                tell(name + " is " + accessMode(fd) + ", not " + kExpectedMode[fd] + "\n");
            }
        }
        if (expectedResult) {
            // The interrupt's pipe is the first thing the program opens.
            installInterruptHandler();
            if (interruptWakeFd() <= 2) tell("the interrupt pipe took a standard descriptor\n");
        }
        return 0;
    });
}

TEST(StandardStreams, EveryClosedDescriptorIsOpenedOnTheNullDeviceAndNoOtherIsTouched) {
    for (unsigned mask = 0; mask < 8; ++mask) {
        const ChildResult r = closeAndOpen(mask, "/dev/null", true);
        EXPECT_EQ(r.exitCode, 0) << "closed mask " << mask << ": " << r.output;
        EXPECT_EQ(r.output, "") << "closed mask " << mask;
    }
}

TEST(StandardStreams, ADeviceThatCannotBeOpenedLeavesTheClosedOneClosedAndSaysSo) {
    for (unsigned mask : {1u, 2u, 4u, 5u, 7u}) {
        const ChildResult r = closeAndOpen(mask, "/nonexistent/null", false);
        EXPECT_EQ(r.exitCode, 0) << "closed mask " << mask << ": " << r.output;
        EXPECT_EQ(r.output, "") << "closed mask " << mask;
    }
}

}  // namespace
}  // namespace zor::platform
