// The states a print file passes through in a run, for the check that a
// failed run leaves it in one of them: a file is written in whole steps (its
// header; a pass's rule and configuration; one plan), and a failure may come
// between two steps, never inside one.
#pragma once

#include <cstddef>
#include <string>

#include "support/occurrences.hpp"
#include "support/tempdir.hpp"

namespace zor::faulttest {

// The print file of the working folder, its date line (the second, which
// differs from run to run) left out.
inline std::string printFileWithoutDate() {
    std::string text = support::readFile("trevanic.txt");
    const std::size_t first = text.find('\n');
    if (first == std::string::npos) return text;
    const std::size_t second = text.find('\n', first + 1);
    if (second == std::string::npos) return text.substr(0, first + 1);
    return text.substr(0, first + 1) + "<date>" + text.substr(second);
}

inline constexpr const char* kPlanMark = "-----\nPlan:\n";  // a plan's first line
inline constexpr const char* kRuleMark = "\n==========";    // a pass's rule, after a line end

// Nothing when `file` is the print file as a run without failure had it
// after one of its steps (`whole` at the run's end), holding the `done`
// plans that the failed run said were printed; else what is wrong.
inline std::string printFileProblem(const std::string& file, bool exists, const std::string& whole,
                                    std::size_t done) {
    if (!exists && done == 0) return "";
    const auto holds = [&](std::size_t cut) {
        return cut <= whole.size() && whole.compare(0, cut, file) == 0 && file.size() == cut &&
               support::occurrences(file, kPlanMark) == done;
    };
    if (holds(whole.size())) return "";
    // Each step ends where the next begins: a plan, or a rule after the header.
    for (std::size_t at = whole.find(kPlanMark); at != std::string::npos;) {
        if (holds(at)) return "";
        const std::size_t plan = whole.find(kPlanMark, at + 1);
        const std::size_t rule = whole.find(kRuleMark, at + 1);
        at = rule != std::string::npos && (plan == std::string::npos || rule + 1 < plan) ? rule + 1 : plan;
    }
    return "after " + std::to_string(done) + " plans said printed, the print file holds\n" + file + "\n";
}

}  // namespace zor::faulttest
