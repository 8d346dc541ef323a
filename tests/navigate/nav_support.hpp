// Expected screens of the interior view, and a small fixture tree.
#pragma once

#include <string>
#include <vector>

#include "support/nav_trees.hpp"

namespace zor::navtest {

// The term of row i of a plan that starts 2019 s1.
inline std::string termOf(std::size_t i) {
    return std::to_string(2019 + i / 2) + "/" + (i % 2 == 0 ? "s1" : "s2");
}

// The interior view's display of a plan (each row the names of a term),
// after dpx's or the arrival's empty line.
inline std::string shown(const std::vector<std::vector<std::string>>& rows, const std::string& label = "") {
    std::string s = "\n";
    if (!label.empty()) s += "message: " + label + "\n";
    s += "\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        s += termOf(i) + ": ";
        for (const std::string& c : rows[i]) s += "[" + c + "] ";
        s += "\n";
    }
    return s + "[more below]\n\n";
}

inline const std::string kPrompt = "Next? ";
inline const std::string kBasicPrompt = "Next? (type 'h' for help) ";

// Three alternatives for the first term, A, B and C; A has two children
// (A1, A2), B one (B1), C two (C1, C2); every child has a dead end below it,
// so every node here is shown by the interior view.
struct Fixture {
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100");
    CourseRef a1 = course("AA201"), a2 = course("AA202"), b1 = course("BB201"), c1 = course("CC201"),
              c2 = course("CC202");
    Plant leafy(CourseRef x, bool valid = true) { return interior(valid, "", {x}, {bad("end")}); }
    Plants trees(bool aValid = true, bool bValid = true, bool cValid = true) {
        return Plants::fromVector({interior(aValid, "", {a}, {leafy(a1), leafy(a2)}),
                                   interior(bValid, "", {b}, {leafy(b1)}),
                                   interior(cValid, "lab C", {c}, {leafy(c1), leafy(c2)})});
    }
};

// The names of the nodes in the order the run showed them (the last row of
// each display).
inline std::vector<std::string> visited(const std::string& output) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t more = output.find("[more below]", at);
        if (more == std::string::npos) return out;
        const std::size_t lineEnd = output.rfind('\n', more - 1);
        const std::size_t lineStart = output.rfind('\n', lineEnd - 1);
        std::string line = output.substr(lineStart + 1, lineEnd - lineStart - 1);
        const std::size_t open = line.find('['), close = line.rfind(']');
        out.push_back(line.substr(open + 1, close - open - 1));
        at = more + 1;
    }
}

}  // namespace zor::navtest
