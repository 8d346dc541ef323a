/*
 * Runs the file-level readers inschema and inPschema on small files in a temporary folder, then
 * checks the conversion of raw bytes by itself through decodeScript. A test writes its bytes,
 * reads them through the returned path and compares the described records or the error text, which
 * names that same path. Failures come in two kinds: undecodable bytes give ScriptReadError, bad
 * syntax gives SchemaParseError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/Zor_SchemaParser.hpp"
#include "config/config_support.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using cfgtest::describe;
using cfgtest::N;
using cfgtest::Sch;

// A fresh folder for the scripts of one test.
class ScriptDir : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = tmp_.path(name);
        support::writeFile(path, bytes);
        return path;
    }
    // Gives the message of a syntax error, or the fixed text "no error" when the read succeeds, so
    // a missing failure shows up as a text difference.
    std::string errorOf(bool power, const std::string& path) {
        try {
            power ? inPschema(path) : inschema(false, path);
        } catch (const SchemaParseError& e) {
            return e.what();
        }
        return "no error";
    }
    support::TempDir tmp_{"trevanic-config"};
    // Refers to tmp_, so it has to stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string& dir_ = tmp_.dir();
};

TEST_F(ScriptDir, NoScriptGivesNoConfigurations) {
    const std::string bad = write("bad.dds", "this does not parse");
    // Advanced functions disabled: the file is not even looked at.
    EXPECT_TRUE(inschema(true, bad).empty());
    EXPECT_TRUE(inschema(true, dir_ + "/missing.dds").empty());
    // A folder, a missing file and an empty name count as having no script, which gives an empty
    // list and not an error.
    for (const std::string& name : {dir_, dir_ + "/missing.dds", std::string()}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(inschema(false, name).empty());
        EXPECT_TRUE(inPschema(name).empty());
    }
    // Without the flag the bad script is read, in both dialects.
    EXPECT_THROW(inschema(false, bad), SchemaParseError);
    EXPECT_THROW(inPschema(bad), SchemaParseError);
}

TEST_F(ScriptDir, EmptyAndCommentOnlyFiles) {
    for (const std::string& text : {std::string(), std::string(" \n\t\n"), std::string("-- c\n{- d\n-}\n#9 #'x'")}) {
        const std::string path = write("e.dds", text);
        EXPECT_TRUE(inschema(false, path).empty());
        EXPECT_TRUE(inPschema(path).empty());
    }
}

TEST_F(ScriptDir, ReadsBothDialects) {
    const std::string path = write("p.dds", "#newschema A #courses x\n#totalfrom S #atmost 10\n");
    EXPECT_EQ(errorOf(false, path), parseErrorText(path, 2));
    EXPECT_EQ(describe(inPschema(path)), describe({Sch("A").courses({N("x")}).limit("S", 0, 10)}));
}

TEST_F(ScriptDir, CrLfReadsAsLf) {
    const std::string lf = "#newschema A -- one\n#priors x\n{- two\n-}\n#courses \"y\n#nowhere z\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The open quoted name "y ends at the line end, so the comparison also shows that no CR is
    // left in a name.
    const std::string a = write("lf.dds", lf), b = write("crlf.dds", crlf);
    EXPECT_EQ(describe(inschema(false, b)), describe(inschema(false, a)));
    EXPECT_EQ(describe(inschema(false, b)), describe({Sch("A").priors({"x"}).courses({N("y")}).nowhere({N("z")})}));
    // The same line in a failure.
    const std::string bad = lf + "\n#extends\n";
    std::string badCrlf;
    for (char c : bad) badCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string c = write("bad.dds", bad), d = write("badcrlf.dds", badCrlf);
    EXPECT_EQ(errorOf(false, c), parseErrorText(c, 8));
    EXPECT_EQ(errorOf(false, d), parseErrorText(d, 8));
}

TEST_F(ScriptDir, LoneCarriageReturnStaysWhiteSpace) {
    // Lines ended by CR alone are one line: the comment runs to the end.
    const std::string path = write("cr.dds", "#newschema A\r-- comment\r#extends\r");
    EXPECT_EQ(describe(inschema(false, path)), describe({Sch("A")}));
    const std::string bad = write("crbad.dds", "#newschema A\r\r#extends\r");
    EXPECT_EQ(errorOf(false, bad), parseErrorText(bad, 1));
}

TEST_F(ScriptDir, EveryReadSeesTheFileAsItIsNow) {
    const std::string path = write("s.dds", "#newschema A");
    EXPECT_EQ(inschema(false, path).size(), 1u);
    write("s.dds", "#newschema A #extends B");
    EXPECT_THROW(inschema(false, path), SchemaParseError);
    write("s.dds", "#newschema A\n#newschema B");
    EXPECT_EQ(inschema(false, path).size(), 2u);
    std::filesystem::remove(path);
    EXPECT_TRUE(inschema(false, path).empty());
}

TEST_F(ScriptDir, UndecodableFileIsAReadFailure) {
    // The byte E9 is é in Latin-1, but followed by a line feed it is not valid UTF-8.
    const std::string path = write("latin1.dds", "#newschema caf\xe9\n");
    try {
        inschema(false, path);
        ADD_FAILURE() << "no error";
    } catch (const ScriptReadError& e) {
        EXPECT_EQ(e.file, path);
        EXPECT_EQ(std::string(e.what()), path + ": " + e.reason);
    }
    // Valid UTF-8 of the same name reads.
    const std::string ok = write("utf8.dds", "#newschema caf\u00e9\n");
    EXPECT_EQ(describe(inschema(false, ok)), describe({Sch("caf\u00e9")}));
}

TEST(DecodeScript, LineEnds) {
    struct C {
        std::string in, out;
    };
    // Just the CR directly before a line feed is dropped. Of CR CR LF one CR goes and the other
    // stays, and the CR LF this leaves is not converted again.
    for (const C& c : std::vector<C>{{"a\r\nb", "a\nb"},
                                     {"a\r\r\nb", "a\r\nb"},
                                     {"a\rb\r", "a\rb\r"},
                                     {"a\n\rb", "a\n\rb"},
                                     {"\r\n\r\n", "\n\n"},
                                     {"\u00e9\r\n", "\u00e9\n"}}) {
        const DecodedScript d = decodeScript(c.in);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.text, c.out);
    }
    // C3 opens a two-byte sequence that ( cannot continue. The offset is that of the C3 itself,
    // counted from 0.
    const DecodedScript bad = decodeScript("ab\xc3(");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.badOffset, 2u);
}

}  // namespace
}  // namespace zor
