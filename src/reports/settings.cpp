/*
 * Writes a plain-text account of the run's settings in one pass: first the modes and start values,
 * then the study-plan parameters, the printfile name, the schemata source and the visible sets.
 * The optional user values mostly choose the wording, while the figures come from the definition
 * and the start year handed in. The caller must therefore have put the user's choices into `hp`
 * beforehand, or a line would be labelled as the user's and show another value.
 */
#include "reports/settings.hpp"

#include "model/notation.hpp"
#include "model/showtext.hpp"
#include "platform/system.hpp"

namespace zor {

void printSettings(const IsSet& isSet, std::ostream& handle, const HP& hp,
                   const std::optional<std::string>& userTerm, std::optional<std::int64_t> userYear,
                   std::optional<std::int64_t> userDuration, std::optional<std::int64_t> userMinCredit,
                   std::int64_t startYear, const std::string& scriptFileName, const std::string& programName,
                   const std::vector<SetRef>& visibleSets) {
    std::ostream& o = handle;
    const bool powerUser = isSet(Options::PowerUser);

    // Option settings.
    o << "\nOptions settings:\n";
    if (powerUser) o << "\t-p ... power-user mode\n";
    if (isSet(Options::InfoOnly)) o << "\t-i ... information-only mode\n";
    if (isSet(Options::Verbose)) o << "\t-v ... verbose mode\n";
    if (isSet(Options::Debug)) o << "\t-g ... debug mode\n";
    o << (isSet(Options::Windows) ? "\tdefault -w ... windows mode\n" : "\t-c ... console mode\n");
    // This mode and the next are listed only in power-user mode; when set without it, they leave
    // no trace in the report.
    if (isSet(Options::Longests) && powerUser) o << "\t-l ... longests mode\n";
    if (isSet(Options::Unspec) && powerUser) o << "\t-u ... unspecified mode\n";
    // userTerm only picks the label; the term shown is hp.semstart.
    o << (userTerm ? "\tuser-determined - " : "\tpreset - ") << showText(hp.semstart)
      << " - as study plan start term\n";
    o << (userYear ? "\tuser-determined - " : "\tdefault current year - ") << startYear
      << " - as study plan start year\n";
    // The user's value wins over a preset. A user value of 6 prints "6 semesters/terms" here,
    // whereas a preset is only mentioned and its number appears under the parameters below.
    if (userDuration)
        o << "\tuser-determined maximum program duration: " << *userDuration << " semesters/terms\n";
    else if (hp.duration)
        o << "\tpreset maximum program duration\n";
    else
        o << "\tno defined maximum program duration - instead depends on credit (total, per study term, "
             "granularity, etc.)\n";
    // As with the term, the amount is taken from hp.minCPS whichever label is chosen.
    o << (userMinCredit ? "\tuser-determined minimum credit per study term: "
                        : "\tpreset minimum credit per study term: ")
      << outCred(hp, hp.minCPS) << '\n';
    o << '\n';

    // Study-plan parameters.
    const bool disabled = isSet(Options::Disabled);
    o << "Study plan parameters:\n";
    o << "\tmaximum program duration (study terms) (optional preset or user-determined with -d): "
      << (hp.duration ? showInt(*hp.duration) : std::string("none specified")) << '\n';
    o << "\tprogram total credit (fixed preset): " << outCred(hp, hp.totalC) << '\n';
    o << "\tmaximum credit per semester (fixed preset): " << outCred(hp, hp.creditPerSem) << '\n';
    o << "\tminimum credit per semester (default preset but user-determinable with -m): " << outCred(hp, hp.minCPS)
      << '\n';
    o << "\tcredit unit granularity (fixed preset): " << outCred(hp, hp.creditDelta) << '\n';
    o << "\tannual (calendar) study term sequence (fixed preset): " << showTextList(hp.semseq) << '\n';
    o << "\nDefault study plan printfile name (preset, but user-variable on first print): "
      << platform::stripExe(programName) << ".txt\n";
    if (!disabled) o << "User-defined study plan schemata sourced from: " << scriptFileName << '\n';
    // showTextList takes texts, so the names are copied out of the sets, in the order the caller
    // gave them.
    std::vector<std::string> names;
    names.reserve(visibleSets.size());
    for (const SetRef& s : visibleSets) names.push_back(s.ssname);
    o << "\nVisible (Public) sets" << (disabled ? "" : " (e.g. for use in Schemata)") << ": " << showTextList(names)
      << "\n\n";
    o.flush();
}

}  // namespace zor
