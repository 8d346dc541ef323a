// The information-only report file and the frame of its body.
#include "reports/infoonly.hpp"

#include <variant>

#include "display/printfile.hpp"
#include "model/showtext.hpp"
#include "platform/console.hpp"

namespace zor {

namespace {

// Writes to a file surface as failures only through the stream's state; a
// report that could not be written must not end the run as if it had been.
void checkWritten(const std::ostream& os) {
    if (!os) throw ZorError("could not write the information-only report file");
}

}  // namespace

std::string showTexts(const std::vector<std::string>& texts) {
    std::string s = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) s += ",";
        s += showText(texts[i]);
    }
    return s + "]";
}

ReportHandle openReportFile(const IsSet& isSet, const std::string& stem) {
    if (!isSet(Options::InfoOnly)) return nullptr;
    const std::string base = stem + ".txt";
    // The offer is tested before the prompt; a typed name after it is read.
    const std::uint64_t offeredCounter = freeCounter(base);
    platform::out() << "replace default report file name (" << counted(base, offeredCounter)
                    << ": enter new name; or newline to retain)? ";
    const std::string answer = platform::readLine();
    // Exclusive creation: a name taken since it was tested moves on to the
    // next free counter, so the header names the file actually made.
    auto made = answer.empty() ? createReportFile(base, offeredCounter) : createReportFile(answer);
    if (const auto* failed = std::get_if<CreateFailure>(&made)) throw ZorError(createFailureText(*failed));
    CreatedFile& file = std::get<CreatedFile>(made);
    std::ostream& os = *file.handle;
    os << "Saving info-only report to: " << file.name << '\n';
    os << localDateLine() << '\n';
    os << '\n' << kRule << '\n';
    return std::move(file.handle);
}

std::vector<SetRef> visibleSets(const IsSet& isSet, const Symtree& symtab) { return outsetnams(isSet, symtab); }

void reportBody(ReportHandle report, const HP& hp, const Symtree& symtab, const IsSet& isSet,
                const std::vector<SetRef>& sets) {
    if (!report) throw ZorError("no report file in reportBody");
    std::ostream& os = *report;
    checkWritten(os);

    summaryHeading(os);
    os << "--------------------------------\n";
    dumpcourses(os, fmtCourseSummary, symtab);
    checkWritten(os);

    os << "\nNamed priority sets: " << showTexts(prionamed(hp)) << '\n';

    visibleSetListing(os, hp, sets);
    checkWritten(os);

    if (isSet(Options::Debug)) {
        os << "\nSymbol Table:\n";
        writeSymtree(os, symtab);
        os << '\n';
        checkWritten(os);
    }

    prioClosureReport(os, hp);

    // Closing is where buffered text reaches the file: check that it did.
    os.flush();
    checkWritten(os);
    report.reset();
}

}  // namespace zor
