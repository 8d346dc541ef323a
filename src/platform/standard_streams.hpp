// The three standard streams as file descriptors 0, 1 and 2.
#pragma once

namespace zor::platform {

// Opens each of descriptors 0, 1 and 2 that is closed on nullDevice (0 for
// reading, 1 and 2 for writing) and leaves the open ones as they are, so
// that no file or pipe the program opens later can take the place of a
// standard stream: a closed standard input then reads as end of input, and
// what goes to a closed output goes nowhere. To be called before anything
// else is opened. False when a closed one could not be opened (it stays
// closed; those before it are opened already).
bool openStandardStreams(const char* nullDevice = "/dev/null");

}  // namespace zor::platform
