// The information-only report file: the name prompt, unique naming,
// exclusive creation and the four header lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "display/display_support.hpp"
#include "model/error.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "reports/infoonly.hpp"
#include "support/date_shape.hpp"

namespace zor {
namespace {

using testing_display::Console;
using support::looksLikeDateLine;
namespace fs = std::filesystem;

// Runs openReportFile against scripted console input in an empty current directory and checks the
// prompt, the name chosen and what is left on disk. The fixture's open supplies the answer,
// appends a marker line and releases the stream; expectReport then reads the file back by name, so
// the marker shows that the handle writes to that very file, right after the header. Naming rows
// share one directory and clear it after each row. The failure cases check instead which error
// leaves the call and that no report was created.
const IsSet infoOnly = [](Options o) { return o == Options::InfoOnly; };

// A final newline adds no element, but empty lines in the middle do: "a\n\nb\n" gives {"a", "",
// "b"}. The count of five in expectReport relies on this.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> r;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) r.push_back(l);
    return r;
}

std::string prompt(const std::string& offer) {
    return "replace default report file name (" + offer + ": enter new name; or newline to retain)? ";
}

class ReportFile : public testing_display::TempDirTest {
protected:
    // Opens with the given answer, writes a marker and closes; returns the
    // console output. The name the handle carries is kept in made_.
    std::string open(const std::string& stem, const std::string& answer) {
        Console console(answer);
        ReportHandle h = openReportFile(infoOnly, stem);
        // EXPECT lets the function go on, so the write below needs its own null check. ASSERT
        // would not compile here, because it needs a function that returns void.
        EXPECT_TRUE(h.handle);
        if (h.handle) *h.handle << "marker\n";
        h.handle.reset();
        made_ = h.name;
        return console.output();
    }
    std::string made_;
    void expectReport(const std::string& name) {
        ASSERT_TRUE(fs::is_regular_file(name)) << name;
        auto ls = lines(slurp(name));
        // Four header lines and the marker. This must be an ASSERT, since the indexing below would
        // run past the end of a shorter vector.
        ASSERT_EQ(ls.size(), 5u) << slurp(name);
        EXPECT_EQ(ls[0], "Saving info-only report to: " + name);
        EXPECT_TRUE(looksLikeDateLine(ls[1])) << ls[1];
        EXPECT_EQ(ls[2], "");
        EXPECT_EQ(ls[3], std::string(42, '='));
        EXPECT_EQ(ls[4], "marker");
    }
};

TEST_F(ReportFile, WithoutInfoOnlyNothingHappens) {
    Console console("typed\n");
    EXPECT_EQ(openReportFile([](Options) { return false; }, "prog").handle, nullptr);
    EXPECT_EQ(console.output(), "");
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    EXPECT_EQ(platform::readLine(), "typed");  // the answer was not read
}

TEST_F(ReportFile, NamingCases) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // exist before
        std::vector<std::string> dirs;   // exist before
        std::string stem;
        std::string answer;  // typed line
        std::string offer;
        std::string made;
    };
    // A typed name is made unique after the answer, just as the offer was before it: with prog.txt
    // present the offer is prog(1).txt, and typing prog.txt also ends at prog(1).txt.
    const Case cases[] = {
        {"default free", {}, {}, "prog", "\n", "prog.txt", "prog.txt"},
        {"default taken twice", {"prog.txt", "prog(1).txt"}, {}, "prog", "\n", "prog(2).txt", "prog(2).txt"},
        {"counter before the first dot", {"a.b.txt"}, {}, "a.b", "\n", "a(1).b.txt", "a(1).b.txt"},
        {"typed name, nothing appended", {}, {}, "prog", "out\n", "prog.txt", "out"},
        {"typed name exists", {"out.txt"}, {}, "prog", "out.txt\n", "prog.txt", "out(1).txt"},
        {"typed the taken default", {"prog.txt"}, {}, "prog", "prog.txt\n", "prog(1).txt", "prog(1).txt"},
        {"blanks are a name", {}, {}, "prog", "  \n", "prog.txt", "  "},
        {"a directory takes the default", {}, {"prog.txt"}, "prog", "\n", "prog(1).txt", "prog(1).txt"},
        {"a directory takes a typed name", {}, {"out"}, "prog", "out\n", "prog.txt", "out(1)"},
        {"into a folder", {}, {"sub"}, "prog", "sub/r.txt\n", "prog.txt", "sub/r.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : c.files) touch(f, "keep " + f);
        for (const auto& d : c.dirs) fs::create_directory(d);
        EXPECT_EQ(open(c.stem, c.answer), prompt(c.offer));
        expectReport(c.made);
        EXPECT_EQ(made_, c.made);  // the name that the errors give
        // Nothing that existed was touched.
        for (const auto& f : c.files) EXPECT_EQ(slurp(f), "keep " + f);
        for (const auto& d : c.dirs) EXPECT_TRUE(fs::is_directory(d));
        // Leftovers would shift the counters of later rows: a prog.txt kept from the first row
        // would turn the offer of "typed name, nothing appended" into prog(1).txt. remove_all is
        // needed because sub still holds r.txt.
        for (const auto& e : fs::directory_iterator(fs::current_path())) fs::remove_all(e.path());
    }
}

TEST_F(ReportFile, NoFileCanBeCreatedIsAnErrorNamingFileAndCause) {
    touch("plain");
    struct Case {
        const char* answer;
        const char* text;
    };
    const Case cases[] = {
        {"missing/r.txt\n", "could not create file: missing/r.txt (No such file or directory)"},
        {"plain/r.txt\n", "could not create file: plain/r.txt (Not a directory)"},
    };
    for (const Case& c : cases) {
        Console console(c.answer);
        try {
            openReportFile(infoOnly, "prog");
            ADD_FAILURE() << "no error for " << c.answer;
        } catch (const ZorError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        // The prompt comes out in full even here, since the name that fails is the one typed in
        // reply.
        EXPECT_EQ(console.output(), prompt("prog.txt"));
    }
    EXPECT_FALSE(fs::exists("prog.txt"));
}

TEST_F(ReportFile, EndOfInputAtThePromptPassesOnAndCreatesNothing) {
    // No input at all, unlike "\n", which would accept the default name.
    Console console("");
    EXPECT_THROW(openReportFile(infoOnly, "prog"), platform::EndOfInput);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(ReportFile, InterruptAtThePromptPassesOnAndCreatesNothing) {
    platform::installInterruptHandler();
    // Presses are kept outside the test, so they are cleared before it and again after the throw;
    // otherwise one could interrupt another test.
    platform::clearInterrupts();
    Console console("name.txt\n");
    platform::recordPress();  // CTRL-C while the prompt waits
    EXPECT_THROW(openReportFile(infoOnly, "prog"), platform::UserInterrupt);
    platform::clearInterrupts();
    EXPECT_EQ(console.output(), prompt("prog.txt"));
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

}  // namespace
}  // namespace zor
