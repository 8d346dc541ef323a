// Expected screens of the last-period view and last-period nodes for
// hand-built trees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigate/nav_support.hpp"
#include "navigate/nodes.hpp"

namespace zor::navtest {

// The delivered definition's record with a completion rule of its own: at
// least `need` credit in the prior study and the plan; credit written
// between ctxpre and ctxpost.
inline std::shared_ptr<const HP> hpWithRule(Credit need, std::string pre = "#", std::string post = "") {
    HP hp = programHP();
    hp.semstart = "s1";
    hp.valid = [need](const Courses& cs) {
        Credit sum = 0;
        for (CourseRef c : cs) sum += credit(*c);
        return sum >= need;
    };
    hp.demands.reset();
    hp.ctxpre = std::move(pre);
    hp.ctxpost = std::move(post);
    return std::make_shared<const HP>(std::move(hp));
}

// A last-period node: one course, then the end node.
inline Plant lastp(CourseRef c, bool valid = true, const std::string& label = "", Credit cr = 24, SetCredits sc = {}) {
    return interior(valid, label, {c}, {endp(cr, std::move(sc))});
}
inline Plant lastp(CourseRef c, Lazy<bool> valid, Credit cr = 24) {
    return interior(std::move(valid), "", {c}, Plants::fromVector({endp(cr)}));
}

inline std::string row(std::size_t i, const std::vector<std::string>& names) {
    std::string s = termOf(i) + ": ";
    for (const std::string& n : names) s += "[" + n + "] ";
    return s + "\n";
}

// The display without validity testing, after dpx's empty line.
inline std::string shownOff(const std::vector<std::vector<std::string>>& rows, bool complete, const std::string& endLine,
                     const std::string& label = "") {
    std::string s = "\nmessage: " + label + "\n\n";
    for (std::size_t i = 0; i < rows.size(); ++i) s += row(i, rows[i]);
    if (complete) s += "complete!\n";
    return s + "End: " + endLine + "\n\n";
}

// The display of a valid plan, after dpx's empty line.
inline std::string shownValid(const std::vector<std::vector<std::string>>& rows, const std::string& totals,
                       const std::string& label = "") {
    std::string s = "\n";
    if (!label.empty()) s += "message: " + label + "\n";
    s += "\n";
    for (std::size_t i = 0; i < rows.size(); ++i) s += row(i, rows[i]);
    return s + totals + "\n";
}

inline std::string names(const Plants& level) {
    std::string t;
    for (const Plant& p : level) t += nameof(*navnode::selection(p)[0]) + " ";
    return t;
}

// The display of a valid plan of one course, 24 credit, no set credits.
inline std::string shownValid24(const std::string& name) {
    return shownValid({{name}}, "Complete: #24 total (incl. any prior study)\n");
}

}  // namespace zor::navtest
