// File system, program name and clock.
#include <gtest/gtest.h>

#include <ctime>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/child.hpp"
#include "platform/system.hpp"
#include "support/file_limit.hpp"
#include "support/tempdir.hpp"

namespace zor::platform {
namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    std::string path(const std::string& name) const { return tmp_.path(name); }
    static void writeFile(const std::string& p, const std::string& content) { support::writeFile(p, content); }
    support::TempDir tmp_{"trevanic-platform"};
    const std::string dir_ = tmp_.dir();
};

TEST_F(TempDir, CreateExclusiveWritesNewFileAndClosesOnDestruction) {
    std::string p = path("new.txt");
    std::string big(10000, 'q');  // more than one buffer's worth, never flushed by hand
    {
        auto made = createExclusive(p);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<std::ostream>>(made));
        std::ostream& f = *std::get<std::unique_ptr<std::ostream>>(made);
        f << "first line\n" << big;
        EXPECT_TRUE(f.good());
    }
    EXPECT_EQ(readWholeFile(p), "first line\n" + big);
}

TEST_F(TempDir, CreateExclusiveNeverReplacesAndStatesTheReason) {
    std::string existing = path("plan.txt");
    writeFile(existing, "keep me\r\n");
    ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0700), 0);
    struct Case {
        std::string target;
        CreateError::Kind kind;
        std::string reason;
    };
    const Case cases[] = {
        {existing, CreateError::Kind::Exists, "File exists"},
        {dir_ + "/sub", CreateError::Kind::Exists, "File exists"},
        {dir_ + "/missing/plan.txt", CreateError::Kind::Other, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto made = createExclusive(c.target);
        ASSERT_TRUE(std::holds_alternative<CreateError>(made));
        EXPECT_EQ(std::get<CreateError>(made).kind, c.kind);
        EXPECT_EQ(std::get<CreateError>(made).reason, c.reason);
    }
    EXPECT_EQ(readWholeFile(existing), "keep me\r\n");
    EXPECT_FALSE(pathExists(dir_ + "/missing"));
}

// A file that cannot take all that is written to it (here a file-size limit
// of 100 bytes, as a full disk would be): the stream fails, says why, and the
// close reports what it could not write out. Each case in a child of its own,
// since the limit is the process's.
TEST_F(TempDir, WritesPastAFileSizeLimitFailAndSayWhy) {
    struct Case {
        const char* what;
        std::size_t bytes;  // written, never flushed by hand
        bool flush;         // then a flush before the close
        std::string seen;   // stream after the writes (and flush); close; reason; bytes in the file
    };
    const Case cases[] = {
        {"within the limit", 50, true, "good; closed; ; 50"},
        {"the flush goes past", 150, true, "bad; failed; File too large; 100"},
        {"the close goes past", 150, false, "good; failed; File too large; 100"},
        {"a full buffer goes past", 10000, false, "bad; failed; File too large; 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = path(c.what);
        auto r = testing::runChild([&] {
            if (!support::limitFileSize(100)) return 2;
            auto made = createExclusive(p);
            if (!std::holds_alternative<std::unique_ptr<std::ostream>>(made)) return 3;
            std::ostream& f = *std::get<std::unique_ptr<std::ostream>>(made);
            f << std::string(c.bytes, 'x');
            if (c.flush) f.flush();
            const std::string state = f.good() ? "good" : "bad";
            const bool closed = closeFile(f);
            std::printf("%s; %s; %s; %zu", state.c_str(), closed ? "closed" : "failed",
                        writeFailureReason(f).c_str(), readWholeFile(p).value_or("").size());
            return 0;
        });
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, c.seen);
    }
}

TEST_F(TempDir, AClosedFileTakesNoMoreAndAnyOtherStreamIsFlushed) {
    const std::string p = path("closed.txt");
    auto made = createExclusive(p);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<std::ostream>>(made));
    std::ostream& f = *std::get<std::unique_ptr<std::ostream>>(made);
    f << "all of it\n";
    EXPECT_TRUE(closeFile(f));
    EXPECT_EQ(readWholeFile(p), "all of it\n");
    EXPECT_EQ(writeFailureReason(f), "");
    f << "more\n";
    f.flush();
    EXPECT_FALSE(f.good());
    EXPECT_EQ(writeFailureReason(f), "Bad file descriptor");
    EXPECT_FALSE(closeFile(f));
    EXPECT_EQ(readWholeFile(p), "all of it\n");

    // Not a file of this platform: no reason to give; closing is a flush.
    std::stringbuf text;
    std::ostream plain(&text);
    plain << "kept";
    EXPECT_TRUE(closeFile(plain));
    EXPECT_EQ(writeFailureReason(plain), "");
    EXPECT_EQ(text.str(), "kept");
}

// The system would take such a name only up to the NUL byte, so an existing
// file under that shorter name must neither count as the entry nor be read,
// and nothing may be created under the shorter name.
TEST_F(TempDir, ANameHoldingANulByteNamesNoEntry) {
    const std::string prefix = path("abc");
    writeFile(prefix, "keep");
    const std::string nul = prefix + std::string(1, '\0') + "def";
    EXPECT_FALSE(pathExists(nul));
    EXPECT_EQ(readWholeFile(nul), std::nullopt);
    auto made = createExclusive(nul);
    ASSERT_TRUE(std::holds_alternative<CreateError>(made));
    EXPECT_EQ(std::get<CreateError>(made).kind, CreateError::Kind::Other);
    EXPECT_EQ(std::get<CreateError>(made).reason, "Invalid argument");
    // Also when the shorter name is free: nothing is made under it.
    auto fresh = createExclusive(path("new") + std::string(1, '\0'));
    ASSERT_TRUE(std::holds_alternative<CreateError>(fresh));
    EXPECT_FALSE(pathExists(path("new")));
    EXPECT_EQ(readWholeFile(prefix), "keep");
}

TEST_F(TempDir, ExistenceAndWholeFileReads) {
    std::string file = path("data.dds");
    std::string content = std::string("a\r\nb\0c", 6) + "\n";
    writeFile(file, content);
    std::string empty = path("empty");
    writeFile(empty, "");
    ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0700), 0);

    EXPECT_TRUE(pathExists(file));
    EXPECT_TRUE(pathExists(dir_ + "/sub"));  // a directory is an entry too
    EXPECT_FALSE(pathExists(dir_ + "/nothing"));
    EXPECT_EQ(readWholeFile(file), content);  // byte for byte
    EXPECT_EQ(readWholeFile(empty), "");
    EXPECT_EQ(readWholeFile(dir_ + "/nothing"), std::nullopt);
    EXPECT_EQ(readWholeFile(dir_ + "/sub"), std::nullopt);
}

// The existence test of a file to read: a directory does not count, a link
// counts as what it leads to, and an entry that cannot be reached is absent.
TEST_F(TempDir, AnExistingFileIsAnEntryThatIsNoDirectory) {
    writeFile(path("mine.dds"), "\n");
    ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(path("mine.dds").c_str(), path("to-file").c_str()), 0);
    ASSERT_EQ(::symlink((dir_ + "/sub").c_str(), path("to-dir").c_str()), 0);
    ASSERT_EQ(::symlink(path("gone").c_str(), path("dangling").c_str()), 0);
    const std::pair<std::string, bool> cases[] = {
        {path("mine.dds"), true}, {dir_ + "/sub", false},  {dir_ + "/none", false}, {path("mine.dds/x"), false},
        {path("to-file"), true},  {path("to-dir"), false}, {path("dangling"), false}, {"", false},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(isExistingFile(name), want) << name;
}

TEST(ProgramName, StripExeTakesOnlyAFinalLowerCaseExe) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plan.exe", "plan"}, {"plan", "plan"},         {"plan.EXE", "plan.EXE"}, {"plan.exe.bak", "plan.exe.bak"},
        {".exe", ""},         {"exe", "exe"},           {"", ""},                 {"a.exe.exe", "a.exe"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(stripExe(in), want) << in;
}

// The name in argv[0] is its last component less a final ".exe", read
// without allocating; the program takes it as its name unless it is empty,
// which keeps the name it had.
TEST(ProgramName, BaseNameLessExe) {
    const std::pair<std::string, std::string> cases[] = {
        {"trevanic", "trevanic"},
        {"/usr/local/bin/prog.exe", "prog"},
        {"./build/zor", "zor"},
        {"prog.exe.exe", "prog.exe"},
        {"PROG.EXE", "PROG.EXE"},
        {"my.tool", "my.tool"},
        {"", ""},
        {"folder/", ""},
        {".exe", ""},
    };
    for (const auto& [argv0, name] : cases) {
        EXPECT_EQ(programNameIn(argv0), name) << argv0;
        setProgramName("kept");
        setProgramName(argv0);
        EXPECT_EQ(programName(), name.empty() ? "kept" : name) << argv0;
    }
    setProgramName("kept");
    setProgramName("");
    EXPECT_EQ(programName(), "kept") << "no argv[0]: the name stays";
}

TEST(Clock, UtcYearAndLocalTimeAgree) {
    std::int64_t year = currentUtcYear();
    const LocalTime local = localNow();
    EXPECT_GE(year, 2024);
    // Local and UTC dates differ by at most a day, so the years by at most one.
    EXPECT_LE(std::llabs(year - local.year), 1);
    EXPECT_GE(local.day, 1);
    EXPECT_GE(local.month, 1);
    EXPECT_LE(local.month, 12);
    EXPECT_GE(local.nanos, 0);
    EXPECT_LT(local.nanos, 1000000000L);
}

}  // namespace
}  // namespace zor::platform
