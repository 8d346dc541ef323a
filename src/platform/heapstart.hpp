// Whether the heap gives memory at all when main begins, and the one report
// the program can make where it does not. The C++ runtime makes its reserve
// for exceptions from the heap before main; where the heap gives nothing
// (an address-space limit that the loader and the runtime only just fit
// in), there is no reserve, and the first failed allocation could not even
// be thrown: std::terminate would end the program by SIGABRT.
#pragma once

namespace zor::platform {

// Does the heap give memory? Asked first thing in main, before anything
// allocates.
bool heapStarts();

// Writes the program's name (as programNameIn gives it for argv0, the
// built-in name where argv0 gives none), ": std::bad_alloc" and a line feed
// on standard error, as main tells a failure before the run, without
// allocating.
void tellNoHeap(const char* argv0);

}  // namespace zor::platform
