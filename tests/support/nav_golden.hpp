// Golden transcripts of navigation runs: a run written as its screen and how
// it ended, compared with a file under a folder of expected texts (the
// environment variable TREVANIC_UPDATE_GOLDEN=1 writes the files afresh;
// review the difference before committing it), and the print file read
// without its date line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/nav_harness.hpp"
#include "support/tempdir.hpp"

namespace zor::navtest {

inline void checkGoldenIn(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir / (name + ".txt");
    if (std::getenv("TREVANIC_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(dir);
        std::ofstream(p, std::ios::binary) << text;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_EQ(text, support::readFile(p.string())) << name;
}

inline const char* outcomeName(DPX d) {
    switch (d) {
        case DPX::Dok: return "Dok";
        case DPX::Dquit: return "Dquit";
        case DPX::Dkill: return "Dkill";
    }
    return "?";
}

// The run as a transcript: the screen, then how the navigation ended (the
// level counted as far as it was produced: the count produces nothing).
inline std::string navTranscript(const NavRun& r) {
    std::string t = r.output + "\n#end: ";
    if (r.result) {
        t += outcomeName(r.result->outcome);
        std::size_t n = 0;
        for (Plants l = r.result->level.list(); !l.empty(); l = l.tail()) {
            ++n;
            if (!l.tail().produced()) break;
        }
        t += " level of " + std::to_string(n) + " produced alternatives";
        if (const auto* open = std::get_if<PrintOpened>(r.result->printFile.get()))
            t += ", print file " + open->fileName;
    } else if (r.endOfInput) {
        t += "end of input";
    } else if (r.interruptEscaped) {
        t += "interrupt escaped";
    } else {
        t += "error " + r.error;
    }
    return t + "\n";
}

// A print file's text with its second line (the local date and time)
// replaced by "<date>"; "" when the file does not exist.
inline std::string printFileText(const std::string& name) {
    std::string text = support::readFile(name);
    const std::size_t first = text.find('\n');
    if (first == std::string::npos) return text;
    const std::size_t second = text.find('\n', first + 1);
    if (second == std::string::npos) return text;
    return text.substr(0, first + 1) + "<date>" + text.substr(second);
}

}  // namespace zor::navtest
