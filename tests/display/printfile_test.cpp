// Report file names, exclusive creation and the study-plan print file.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/stat.h>

#include "display/display_support.hpp"
#include "display/printfile.hpp"
#include "platform/child.hpp"
#include "platform/system.hpp"
#include "support/date_shape.hpp"
#include "support/errors.hpp"
#include "support/file_limit.hpp"

namespace zor {
namespace {

using testing_display::Console;
using testing_display::TempDirTest;
namespace fs = std::filesystem;

using support::looksLikeDateLine;

TEST(Stripext, SplitsAtFirstDotOfLastComponent) {
    struct Case {
        const char* name;
        const char* before;
        const char* rest;
    };
    const Case cases[] = {
        {"plan.txt", "plan", ".txt"},
        {"my.plan.txt", "my", ".plan.txt"},
        {"notes", "notes", ""},
        {"./out/p.txt", "./out/p", ".txt"},
        {"a.b/c", "a.b/c", ""},
        {"dir/.hidden", "dir/", ".hidden"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        auto [before, rest] = stripext(c.name);
        EXPECT_EQ(before, c.before) << c.name;
        EXPECT_EQ(rest, c.rest) << c.name;
    }
}

class Uniq : public TempDirTest {};

TEST_F(Uniq, Table) {
    fs::create_directory("out");
    fs::create_directory("taken.txt");  // a directory counts as taken
    touch("plan.txt");
    for (int i = 1; i <= 9; ++i) touch("plan(" + std::to_string(i) + ").txt");
    touch("my.plan.txt");
    touch("notes");
    touch("out/p.txt");
    touch("prog.txt");
    touch("prog(1).txt");
    struct Case {
        const char* name;
        const char* want;
    };
    const Case cases[] = {
        {"free.txt", "free.txt"},
        {"plan.txt", "plan(10).txt"},
        {"my.plan.txt", "my(1).plan.txt"},
        {"notes", "notes(1)"},
        {"./out/p.txt", "./out/p(1).txt"},
        {"out/q.txt", "out/q.txt"},
        {"taken.txt", "taken(1).txt"},
        {"prog.txt", "prog(2).txt"},
        {"missing/x.txt", "missing/x.txt"},
        {" plan.txt", " plan.txt"},  // blanks are part of the name
    };
    for (const Case& c : cases) EXPECT_EQ(uniqfname(c.name), c.want) << c.name;
    EXPECT_EQ(counted("plan.txt", 10), "plan(10).txt");
}

TEST_F(Uniq, CreateNeverTouchesAnExistingFile) {
    touch("r.txt", "keep");
    auto made = createReportFile("r.txt");
    ASSERT_EQ(made.index(), 0u);
    EXPECT_EQ(std::get<CreatedFile>(made).name, "r(1).txt");
    EXPECT_EQ(slurp("r.txt"), "keep");
    // A dangling link is an entry too: never created through.
    fs::create_symlink("target.txt", "s.txt");
    auto linked = createReportFile("s.txt");
    ASSERT_EQ(linked.index(), 0u);
    EXPECT_EQ(std::get<CreatedFile>(linked).name, "s(1).txt");
    EXPECT_FALSE(fs::exists("target.txt"));
}

TEST_F(Uniq, CreateFailureNamesFileAndReason) {
    auto made = createReportFile("nowhere/x.txt");
    ASSERT_EQ(made.index(), 1u);
    const auto& f = std::get<CreateFailure>(made);
    EXPECT_EQ(createFailureText(f), "could not create file: nowhere/x.txt (No such file or directory)");
}

TEST(DateLine, Form) {
    platform::LocalTime t;
    t.year = 2019;
    t.month = 3;
    t.day = 5;
    t.hour = 9;
    t.minute = 41;
    t.second = 27;
    t.utcOffset = 3600;
    t.zone = "CET";
    auto at = [&t](long nanos) {
        t.nanos = nanos;
        return dateLine(t);
    };
    EXPECT_EQ(at(81445200), "2019-03-05 09:41:27.0814452 CET");
    EXPECT_EQ(at(0), "2019-03-05 09:41:27 CET");
    EXPECT_EQ(at(500000000), "2019-03-05 09:41:27.5 CET");
    t.zone = "";
    EXPECT_EQ(at(0), "2019-03-05 09:41:27 +0100");
    t.year = 999;
    t.utcOffset = -(5 * 3600 + 30 * 60);
    EXPECT_EQ(at(0), "0999-03-05 09:41:27 -0530");
    EXPECT_TRUE(looksLikeDateLine(localDateLine())) << localDateLine();
    EXPECT_TRUE(looksLikeDateLine("2019-03-05 09:41:27.0814452 CET"));
    EXPECT_FALSE(looksLikeDateLine("2019-03-05 09:41:27.50 CET"));
    EXPECT_FALSE(looksLikeDateLine("2019-3-05 09:41:27 CET"));
}

// ---- checked writing ----

// A stream whose file refuses every byte, like a full disk.
struct FullBuf : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
};

// A stream that takes text but cannot write it out: only its flush fails.
struct UnflushableBuf : std::stringbuf {
    int sync() override { return -1; }
};

// The text of the input/output error that f raises, or "no error".
template <class F>
std::string ioErrorOf(F&& f) {
    try {
        f();
    } catch (const platform::IoError& e) {
        return e.what();
    }
    return "no error";
}

TEST(CheckedWriting, AFailedWriteIsAnErrorThatNamesTheFile) {
    FullBuf full;
    std::ostream refused(&full);
    refused << "lost";
    EXPECT_EQ(ioErrorOf([&] { checkWritten(refused, kPrintFileKind, "p.txt"); }),
              "could not write study plan report file: p.txt");
    EXPECT_EQ(ioErrorOf([&] { closeWritten(refused, kInfoReportKind, "r.txt"); }),
              "could not write info-only report file: r.txt");
    // Text taken but not written out: the flush that fails is found too.
    UnflushableBuf held;
    std::ostream unflushed(&held);
    unflushed << "held";
    EXPECT_TRUE(unflushed.good());
    EXPECT_EQ(ioErrorOf([&] { checkWritten(unflushed, kPrintFileKind, "q.txt"); }),
              "could not write study plan report file: q.txt");

    std::stringbuf text;
    std::ostream fine(&text);
    fine << "kept";
    EXPECT_EQ(ioErrorOf([&] { checkWritten(fine, kPrintFileKind, "p.txt"); }), "no error");
    EXPECT_EQ(ioErrorOf([&] { closeWritten(fine, kPrintFileKind, "p.txt"); }), "no error");
    EXPECT_EQ(text.str(), "kept");
}

TEST(CheckedWriting, APrintRunsItsWritesThenTheCheck) {
    auto text = std::make_shared<std::ostringstream>();
    const PrintOpened open{"p.txt", text, true};
    printInto(open, [](std::ostream& h) { h << "block\n"; });
    EXPECT_EQ(text->str(), "block\n");

    FullBuf full;
    const PrintOpened refused{"full.txt", std::make_shared<std::ostream>(&full), true};
    bool wrote = false;
    EXPECT_EQ(ioErrorOf([&] { printInto(refused, [&](std::ostream& h) { wrote = true, h << "block\n"; }); }),
              "could not write study plan report file: full.txt");
    EXPECT_TRUE(wrote);

    support::expectZorError([] { printInto(PrintOpened{"gone.txt", nullptr, true}, [](std::ostream&) {}); },
                            "print file used after closing in printInto");
}

class PrintFile : public TempDirTest {};

const std::string kRule42(42, '=');

// Everything after the date line, and the date line checked on its own.
std::string withoutDate(const std::string& text) {
    std::size_t first = text.find('\n');
    std::size_t second = text.find('\n', first + 1);
    EXPECT_TRUE(looksLikeDateLine(text.substr(first + 1, second - first - 1)));
    return text.substr(0, first + 1) + "<date>" + text.substr(second);
}

TEST_F(PrintFile, HeaderOnceThenRenewalOncePerPass) {
    touch("prog.txt");
    touch("prog(1).txt");
    PrintFileState st = PrintUnopened{"prog"};
    std::optional<PrintOpened> open;
    {
        Console con("\n");
        open = gethandle("CONF ONE", st);
        EXPECT_EQ(con.output(),
                  "replace default study plan report file name (prog(2).txt: enter new name; or newline to "
                  "retain)? ");
    }
    ASSERT_TRUE(open);
    EXPECT_EQ(open->fileName, "prog(2).txt");
    EXPECT_TRUE(open->configWritten);
    const std::string header = "Saving study plan reports to: prog(2).txt\n<date>\n\n" + kRule42 + "\nCONF ONE\n";
    EXPECT_EQ(withoutDate(slurp("prog(2).txt")), header);  // flushed when written
    EXPECT_EQ(slurp("prog.txt"), "old");

    st = *open;
    {
        Console con("");  // the second 'f' asks nothing and writes nothing
        auto again = gethandle("CONF ONE", st);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->handle, open->handle);
        EXPECT_EQ(con.output(), "");
    }
    EXPECT_EQ(withoutDate(slurp("prog(2).txt")), header);

    st = renewPass(st);
    ASSERT_FALSE(std::get<PrintOpened>(st).configWritten);
    auto next = gethandle("CONF TWO\nline 2", st);
    ASSERT_TRUE(next && next->configWritten);
    EXPECT_EQ(next->fileName, "prog(2).txt");  // the renewed file itself, not a new one
    EXPECT_EQ(next->handle, open->handle);
    auto third = gethandle("CONF TWO\nline 2", *next);
    ASSERT_TRUE(third);
    const std::string renewed = header + kRule42 + "\nCONF TWO\nline 2\n";
    EXPECT_EQ(withoutDate(slurp("prog(2).txt")), renewed);

    // Unopened states are not touched by the renewal.
    PrintFileState un = renewPass(PrintUnopened{"x"});
    EXPECT_EQ(std::get<PrintUnopened>(un).stem, "x");

    st = *third;
    *third->handle << "plan\n";
    open.reset();
    next.reset();
    third.reset();
    closePrintFile(st);
    EXPECT_EQ(withoutDate(slurp("prog(2).txt")), renewed + "plan\n");
}

TEST_F(PrintFile, TypedNameIsTakenAsTypedAndMadeUnique) {
    touch("my.plan.txt");
    {
        Console con("my.plan.txt\n");
        auto open = gethandle("C", PrintUnopened{"prog"});
        ASSERT_TRUE(open);
        EXPECT_EQ(open->fileName, "my(1).plan.txt");
    }
    {
        Console con("notes\n");
        auto open = gethandle("C", PrintUnopened{"prog"});
        ASSERT_TRUE(open);
        EXPECT_EQ(open->fileName, "notes");
        EXPECT_EQ(slurp("notes").rfind("Saving study plan reports to: notes\n", 0), 0u);
    }
    EXPECT_EQ(slurp("my.plan.txt"), "old");
    EXPECT_FALSE(fs::exists("prog.txt"));
}

TEST_F(PrintFile, CreateFailureLeavesStateUnopened) {
    fs::create_directory("locked");
    ::chmod("locked", 0500);
    PrintFileState st = PrintUnopened{"prog"};
    {
        Console con("nowhere/p.txt\n");
        EXPECT_FALSE(gethandle("C", st));
        EXPECT_EQ(con.output(),
                  "replace default study plan report file name (prog.txt: enter new name; or newline to retain)? "
                  "could not create file: nowhere/p.txt (No such file or directory)\n");
    }
    if (::geteuid() != 0) {
        Console con("locked/p.txt\n");
        EXPECT_FALSE(gethandle("C", st));
        EXPECT_NE(con.output().find("could not create file: locked/p.txt (Permission denied)\n"), std::string::npos);
    }
    // The state is still the unopened one: the next 'f' asks again.
    {
        Console con("\n");
        auto open = gethandle("C", st);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->fileName, "prog.txt");
    }
}

// A typed name holding a NUL byte used to hang: the existence test saw only
// the part before the NUL, found it taken, and counted on for ever. It is a
// name under which no file can be created: the one-line failure, the state
// stays unopened. Run in a child with its own deadline, so a hang fails.
TEST_F(PrintFile, TypedNameWithANulByteFailsInOneLine) {
    touch("abc");
    touch("abc(1)");
    const std::string typed = std::string("abc") + '\0' + "def";
    auto r = platform::testing::runChild([&] {
        PrintFileState st = PrintUnopened{"prog"};
        std::string seen;
        {
            Console con(typed + "\n");
            if (gethandle("C", st)) return 1;
            seen = con.output();
        }
        std::fwrite(seen.data(), 1, seen.size(), stdout);
        Console con("\n");  // still unopened: the next 'f' asks again
        auto open = gethandle("C", st);
        return open && open->fileName == "prog.txt" ? 0 : 2;
    });
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output,
              "replace default study plan report file name (prog.txt: enter new name; or newline to retain)? "
              "could not create file: " + typed + " (Invalid argument)\n");
    EXPECT_EQ(slurp("abc"), "old");
    EXPECT_FALSE(fs::exists("abc(2)"));
    EXPECT_FALSE(fs::exists("def"));
}

TEST_F(PrintFile, DefaultNameTakenByADirectoryIsSkipped) {
    fs::create_directory("prog.txt");
    Console con("\n");
    auto open = gethandle("C", PrintUnopened{"prog"});
    ASSERT_TRUE(open);
    EXPECT_EQ(open->fileName, "prog(1).txt");
    EXPECT_TRUE(fs::is_directory("prog.txt"));
}

TEST_F(PrintFile, EndOfInputAtTheQuestionCreatesNothing) {
    Console con("");
    EXPECT_THROW(gethandle("C", PrintUnopened{"prog"}), platform::EndOfInput);
    EXPECT_TRUE(fs::is_empty("."));
}

// Every write of the print file through a real file that cannot grow past a
// limit (as on a full disk): the header, a print, the renewal of a later
// pass and the close. Each in a child, since the limit is the process's.
TEST_F(PrintFile, EveryWritePastAFileSizeLimitIsAnErrorNamingTheFile) {
    const std::string tooLarge = "could not write study plan report file: prog.txt (File too large)";
    struct Case {
        const char* what;
        std::string error;  // of the step after the limit
        bool cut;           // the file is cut off at the limit (else: as before the step)
    };
    const Case cases[] = {
        {"header", tooLarge, true},
        {"print", tooLarge, false},
        {"renewal", tooLarge, false},
        {"close", tooLarge, false},
        {"nothing past the limit", "no error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("prog.txt");
        const std::string what = c.what;
        auto r = platform::testing::runChild([&] {
            Console con("\n");
            if (what == "header") {
                if (!support::limitFileSize(10)) return 2;
                std::printf("%s", ioErrorOf([] { gethandle("CONF", PrintUnopened{"prog"}); }).c_str());
                return 0;
            }
            PrintFileState st = *gethandle("CONF", PrintUnopened{"prog"});
            const std::uintmax_t size = fs::file_size("prog.txt");
            if (!support::limitFileSize(what == "nothing past the limit" ? size + 100 : size)) return 2;
            std::string error;
            if (what == "print") {
                error = ioErrorOf([&] { printInto(std::get<PrintOpened>(st), [](std::ostream& h) { h << "plan\n"; }); });
            } else if (what == "renewal") {
                error = ioErrorOf([&] { gethandle("CONF TWO", renewPass(st)); });
            } else {
                *std::get<PrintOpened>(st).handle << "plan\n";  // left for the close to write out
                error = ioErrorOf([&] { closePrintFile(st); });
            }
            std::printf("%s;%ju", error.c_str(), size);
            return 0;
        });
        ASSERT_EQ(r.exitCode, 0);
        const std::string file = slurp("prog.txt");
        if (c.cut) {
            EXPECT_EQ(r.output, c.error);
            EXPECT_EQ(file, std::string("Saving study plan reports to: prog.txt\n").substr(0, 10));
            continue;
        }
        const std::size_t semi = r.output.rfind(';');
        ASSERT_NE(semi, std::string::npos) << r.output;
        EXPECT_EQ(r.output.substr(0, semi), c.error);
        const std::size_t before = std::stoul(r.output.substr(semi + 1));
        EXPECT_EQ(withoutDate(file.substr(0, before)), "Saving study plan reports to: prog.txt\n<date>\n\n" + kRule42 + "\nCONF\n");
        EXPECT_EQ(file.substr(before), c.error == "no error" ? "plan\n" : "");
    }
}


}  // namespace
}  // namespace zor
