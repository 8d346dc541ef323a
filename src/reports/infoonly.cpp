// The information-only report file and the frame of its body.
#include "reports/infoonly.hpp"

#include <variant>

#include "display/printfile.hpp"
#include "model/error.hpp"
#include "model/showtext.hpp"
#include "platform/console.hpp"

namespace zor {

std::string showTexts(const std::vector<std::string>& texts) {
    std::string s = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) s += ",";
        s += showText(texts[i]);
    }
    return s + "]";
}

ReportHandle openReportFile(const IsSet& isSet, const std::string& stem) {
    if (!isSet(Options::InfoOnly)) return {};
    const std::string base = stem + ".txt";
    // The offer is tested before the prompt; a typed name after it is read.
    const std::uint64_t offeredCounter = freeCounter(base);
    platform::out() << "replace default report file name (" << counted(base, offeredCounter)
                    << ": enter new name; or newline to retain)? ";
    const std::string answer = platform::readLine();
    // The date first: once the file exists, writing its header allocates nothing.
    const std::string date = localDateLine();
    // Exclusive creation: a name taken since it was tested moves on to the
    // next free counter, so the header names the file actually made.
    auto made = answer.empty() ? createReportFile(base, offeredCounter) : createReportFile(answer);
    if (const auto* failed = std::get_if<CreateFailure>(&made)) throw ZorError(createFailureText(*failed));
    CreatedFile& file = std::get<CreatedFile>(made);
    std::ostream& os = *file.handle;
    os << "Saving info-only report to: " << file.name << '\n';
    os << date << '\n';
    os << '\n' << kRule << '\n';
    return std::move(file);
}

std::vector<SetRef> visibleSets(const IsSet& isSet, const Symtree& symtab) { return outsetnams(isSet, symtab); }

void reportBody(ReportHandle report, const HP& hp, const Symtree& symtab, const IsSet& isSet,
                const std::vector<SetRef>& sets) {
    if (!report.handle) throw ZorError("no report file in reportBody");
    std::ostream& os = *report.handle;
    // Writes to a file fail only into the stream's state; a report that did
    // not reach its file must not end the run as if it had. Checked between
    // the sections, so that a full disk stops the report early.
    const auto written = [&] { checkWritten(os, kInfoReportKind, report.name); };
    written();  // the header, the help and the settings

    summaryHeading(os);
    os << "--------------------------------\n";
    dumpcourses(os, fmtCourseSummary, symtab);
    written();

    os << "\nNamed priority sets: " << showTexts(prionamed(hp)) << '\n';

    visibleSetListing(os, hp, sets);
    written();

    if (isSet(Options::Debug)) {
        os << "\nSymbol Table:\n";
        writeSymtree(os, symtab);
        os << '\n';
        written();
    }

    prioClosureReport(os, hp);

    // Closing is where buffered text reaches the file: check that it did.
    closeWritten(os, kInfoReportKind, report.name);
    report.handle.reset();
}

}  // namespace zor
