// File system, clock and program name of this platform.
#pragma once

#include <cstdint>
#include <ostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace zor::platform {

// A name holding a NUL byte names no entry: nothing exists under it, nothing
// can be read from it or created under it (the reason "Invalid argument").

// Is there any entry (file, directory, ...) of that name?
bool pathExists(const std::string& path);

// The existence test of a file to read: an entry of that name that is not a
// directory, a symbolic link judged by what it leads to. A relative name is
// taken against the current directory; a name that cannot be examined counts
// as absent. Unlike the rest, the name is examined only up to a NUL byte it
// holds, as the configuration script reader examines it.
bool isExistingFile(const std::string& path);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

// Creates a new file exclusively (never truncating or replacing an existing
// entry, even one that appeared a moment ago). On failure: whether the name
// was taken (an entry of that name exists, of whatever kind) or the creation
// failed otherwise, and the reason, as the system states it (for example
// "File exists", "No such file or directory").
struct CreateError {
    enum class Kind { Exists, Other };
    Kind kind = Kind::Other;
    std::string reason;
};
// The stream flushes and closes the file when destroyed. A failure to
// allocate (std::bad_alloc) comes before the file is created.
std::variant<std::unique_ptr<std::ostream>, CreateError> createExclusive(const std::string& path);

// The platform's input/output error: text that did not reach its file (a
// full disk, a quota, a file-size limit). Its text names the file and, where
// known, the cause.
struct IoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why writing through a stream made by createExclusive failed, as the system
// states it ("File too large"), for the first failure; empty when nothing
// failed or the stream is of another kind.
std::string writeFailureReason(const std::ostream& os);

// Closes the file of a stream made by createExclusive now, after writing out
// what the stream still holds; every later write to it fails. Any other
// stream is flushed. Returns whether everything written to the stream, this
// last part included, reached its file (a stream already failed gives false).
bool closeFile(std::ostream& os);

// Year of the current UTC date.
std::int64_t currentUtcYear();

// A moment on the local clock: the date, the time of day to the nanosecond,
// and the time zone in force then, by its name (empty where the platform
// gives none) and its offset from UTC.
struct LocalTime {
    std::int64_t year = 0;  // as written: 2019
    int month = 1;          // 1 to 12
    int day = 1;            // 1 to 31
    int hour = 0;           // 0 to 23
    int minute = 0;         // 0 to 59
    int second = 0;         // 0 to 60 (a leap second)
    long nanos = 0;         // within the second
    std::string zone;       // "CET"
    long utcOffset = 0;     // seconds east of UTC: 3600 for CET
};

// The current local date and time.
LocalTime localNow();

// The name less a final ".exe" (exactly in lower case), else unchanged: the
// stem of the program's default file names.
std::string stripExe(const std::string& name);

// The name argv0 gives: its last component (the directory part removed) less
// a final ".exe"; empty where it gives none. A view into argv0: nothing is
// allocated.
std::string_view programNameIn(std::string_view argv0);

// The name the program was started under (as given in argv[0], directory
// part removed), less a trailing ".exe".
void setProgramName(const std::string& argv0);
const std::string& programName();

}  // namespace zor::platform
