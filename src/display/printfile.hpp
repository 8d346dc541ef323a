// Report file names, report file creation and the study-plan print file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

#include "platform/system.hpp"

namespace zor {

// No print file yet; the default name is the stem with ".txt".
struct PrintUnopened {
    std::string stem;
};

// The open print file. The handle is shared by every copy of the state and
// the file is closed when the last copy goes (or by closePrintFile).
struct PrintOpened {
    std::string fileName;
    std::shared_ptr<std::ostream> handle;
    bool configWritten = false;  // this pass's configuration is in the file
};

using PrintFileState = std::variant<PrintUnopened, PrintOpened>;

inline constexpr char kRule[] = "==========================================";  // 42 '='

// Splits a file name before the first '.' of its last path component: the
// part before it (folder part included) and the rest from that '.' on. No
// '.' there: the whole name and an empty rest.
std::pair<std::string, std::string> stripext(const std::string& name);

// Candidate n for a name: n = 0 is the name itself, otherwise "(n)" goes in
// at the split of stripext.
std::string counted(const std::string& name, std::uint64_t n);

// The first of name, name(1).ext, name(2).ext, ... of which no entry of any
// kind (file, directory, link) exists. Looks only; creates nothing.
std::string uniqfname(const std::string& name);

// The counter of the first free candidate from counter `from` on.
std::uint64_t freeCounter(const std::string& name, std::uint64_t from = 0);

// A new report file, created exclusively under the first free candidate of
// `name` from counter `from` on (candidates taken between the test and the
// creation are skipped; an existing file is never opened).
struct CreatedFile {
    std::string name;
    std::shared_ptr<std::ostream> handle;
};
struct CreateFailure {
    std::string name;
    std::string reason;
};
std::variant<CreatedFile, CreateFailure> createReportFile(const std::string& name, std::uint64_t from = 0);

// The one line that tells the user a file could not be created (no line end).
std::string createFailureText(const CreateFailure& f);

// ---- checked writing ----

// What the errors call the two kinds of report file.
inline constexpr char kPrintFileKind[] = "study plan report file";
inline constexpr char kInfoReportKind[] = "info-only report file";

// The one check of a report file's writes: flushes the stream and throws
// platform::IoError "could not write <kind>: <fileName> (<cause>)" unless
// everything written to it so far has reached the file. Writes to a file fail
// silently otherwise: only the stream's state tells.
void checkWritten(std::ostream& os, const char* kind, const std::string& fileName);

// As checkWritten, and the file is closed (nothing can be written to it
// afterwards, through any copy of the handle).
void closeWritten(std::ostream& os, const char* kind, const std::string& fileName);

// One print of a view into the open print file: runs `writes` on its handle,
// then checkWritten. A view says "... done" only after this has returned.
void printInto(const PrintOpened& file, const std::function<void(std::ostream&)>& writes);

// The date line of a report header: "YYYY-MM-DD hh:mm:ss[.fraction] zone",
// the fraction of the nanoseconds without trailing zeros; the zone name, or
// "+hhmm"/"-hhmm" when the platform gives no name.
std::string dateLine(const platform::LocalTime& local);
// The date line for now.
std::string localDateLine();

// The first step of the 'f' command. Unopened: asks for the file name (an
// empty line takes the default), creates the file and writes the header.
// Opened for an earlier pass: writes the rule and this pass's configuration.
// Opened for this pass: writes nothing. Returns the open state, its
// configWritten true. When the file cannot be created: one line on the
// console saying so, and nothing (the state stays as it was). Throws
// platform::EndOfInput when input ends at the name question, and
// platform::IoError (checkWritten) when what it writes does not reach the file.
std::optional<PrintOpened> gethandle(const std::string& confText, const PrintFileState& printFile);

// Before a new pass of the main loop: the next 'f' writes the rule and the
// new pass's configuration.
PrintFileState renewPass(PrintFileState printFile);

// At the end of the run: closes the file (closeWritten, so a failed final
// write is an error) and lets this state's reference go.
void closePrintFile(PrintFileState& printFile);

}  // namespace zor
