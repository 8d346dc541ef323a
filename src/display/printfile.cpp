// Report file names, report file creation and the study-plan print file.
#include "display/printfile.hpp"

#include <cstdio>
#include <sstream>

#include "model/error.hpp"
#include "platform/console.hpp"
#include "platform/system.hpp"

namespace zor {

std::pair<std::string, std::string> stripext(const std::string& name) {
    // The counter belongs to the file's own name: a '.' in a folder part
    // ("./out/p.txt") would put it into the folder's name.
    std::size_t slash = name.find_last_of('/');
    std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.find('.', from);
    if (dot == std::string::npos) return {name, ""};
    return {name.substr(0, dot), name.substr(dot)};
}

std::string counted(const std::string& name, std::uint64_t n) {
    if (n == 0) return name;
    auto [before, rest] = stripext(name);
    return before + "(" + std::to_string(n) + ")" + rest;
}

// Every candidate is built from the given name, so counters never pile up.
std::uint64_t freeCounter(const std::string& name, std::uint64_t n) {
    while (platform::pathExists(counted(name, n))) {
        if (n == UINT64_MAX) throw ZorError("no free file name for " + name + " in uniqfname");
        ++n;
    }
    return n;
}

std::string uniqfname(const std::string& name) { return counted(name, freeCounter(name)); }

std::variant<CreatedFile, CreateFailure> createReportFile(const std::string& name, std::uint64_t from) {
    for (std::uint64_t n = from;; ++n) {
        n = freeCounter(name, n);
        std::string candidate = counted(name, n);
        // The handle's shared count before the file: once the file exists,
        // nothing is allocated, so a failed allocation leaves no file behind.
        auto box = std::make_shared<std::unique_ptr<std::ostream>>();
        auto made = platform::createExclusive(candidate);
        if (auto* stream = std::get_if<0>(&made)) {
            *box = std::move(*stream);
            std::ostream* os = box->get();
            return CreatedFile{std::move(candidate), std::shared_ptr<std::ostream>(std::move(box), os)};
        }
        const platform::CreateError& error = std::get<1>(made);
        // Someone took the name since the test: never touch that file, try
        // the next counter.
        bool taken = platform::pathExists(candidate) || error.kind == platform::CreateError::Kind::Exists;
        if (!taken) return CreateFailure{candidate, error.reason};
        if (n == UINT64_MAX) throw ZorError("no free file name for " + name + " in uniqfname");
    }
}

std::string createFailureText(const CreateFailure& f) {
    return "could not create file: " + f.name + " (" + f.reason + ")";
}

namespace {
std::string writeFailureText(const std::ostream& os, const char* kind, const std::string& fileName) {
    std::string text = std::string("could not write ") + kind + ": " + fileName;
    const std::string reason = platform::writeFailureReason(os);
    if (!reason.empty()) text += " (" + reason + ")";
    return text;
}
}  // namespace

void checkWritten(std::ostream& os, const char* kind, const std::string& fileName) {
    os.flush();
    if (!os) throw platform::IoError(writeFailureText(os, kind, fileName));
}

void closeWritten(std::ostream& os, const char* kind, const std::string& fileName) {
    if (!platform::closeFile(os)) throw platform::IoError(writeFailureText(os, kind, fileName));
}

void printInto(const PrintOpened& file, const std::function<void(std::ostream&)>& writes) {
    if (!file.handle) throw ZorError("print file used after closing in printInto");
    // Made whole before any of it goes to the file: a print that fails on
    // the way (a failed allocation) leaves the file as it was. The text
    // stream raises what fails in it instead of only marking itself bad.
    std::ostringstream text;
    text.exceptions(std::ios::badbit);
    writes(text);
    *file.handle << std::move(text).str();
    checkWritten(*file.handle, kPrintFileKind, file.fileName);
}

std::string dateLine(const platform::LocalTime& local) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(local.year), local.month,
                  local.day, local.hour, local.minute, local.second);
    std::string line = buf;
    if (local.nanos > 0 && local.nanos < 1000000000L) {
        std::snprintf(buf, sizeof buf, "%09ld", local.nanos);
        std::string frac = buf;
        frac.erase(frac.find_last_not_of('0') + 1);
        line += "." + frac;
    }
    std::string zone = local.zone;
    if (zone.empty()) {
        long off = local.utcOffset;
        char sign = off < 0 ? '-' : '+';
        long mins = (off < 0 ? -off : off) / 60;
        std::snprintf(buf, sizeof buf, "%c%02ld%02ld", sign, mins / 60, mins % 60);
        zone = buf;
    }
    line += " " + zone;
    return line;
}

std::string localDateLine() { return dateLine(platform::localNow()); }

std::optional<PrintOpened> gethandle(const std::string& confText, const PrintFileState& printFile) {
    if (const auto* open = std::get_if<PrintOpened>(&printFile)) {
        PrintOpened result = *open;
        if (!result.handle) throw ZorError("print file used after closing in gethandle");
        if (!open->configWritten) {
            *result.handle << kRule << '\n' << confText << '\n';
            checkWritten(*result.handle, kPrintFileKind, result.fileName);
            result.configWritten = true;
        }
        return result;
    }
    const std::string& stem = std::get<PrintUnopened>(printFile).stem;
    std::string base = stem + ".txt";
    std::uint64_t offeredCounter = freeCounter(base);
    std::string offered = counted(base, offeredCounter);
    platform::out() << "replace default study plan report file name (" << offered
                    << ": enter new name; or newline to retain)? ";
    std::string answer = platform::readLine();
    // The header's texts first: once the file exists, writing them into it
    // allocates nothing that could fail halfway through the header.
    const std::string date = localDateLine();
    // A typed name is taken as typed: blanks stay, nothing is appended.
    auto made = answer.empty() ? createReportFile(base, offeredCounter) : createReportFile(answer);
    if (auto* failed = std::get_if<CreateFailure>(&made)) {
        platform::out() << createFailureText(*failed) << '\n';
        return std::nullopt;
    }
    CreatedFile& file = std::get<CreatedFile>(made);
    std::ostream& os = *file.handle;
    os << "Saving study plan reports to: " << file.name << '\n';
    os << date << '\n';
    os << '\n' << kRule << '\n';
    os << confText << '\n';
    checkWritten(os, kPrintFileKind, file.name);
    return PrintOpened{std::move(file.name), std::move(file.handle), true};
}

PrintFileState renewPass(PrintFileState printFile) {
    if (auto* open = std::get_if<PrintOpened>(&printFile)) open->configWritten = false;
    return printFile;
}

void closePrintFile(PrintFileState& printFile) {
    if (auto* open = std::get_if<PrintOpened>(&printFile)) {
        const std::shared_ptr<std::ostream> handle = std::move(open->handle);
        open->handle.reset();
        if (handle) closeWritten(*handle, kPrintFileKind, open->fileName);
    }
}

}  // namespace zor
