// The navigation key reader over piped input.
#include <gtest/gtest.h>

#include <string>

#include "display/display_support.hpp"
#include "display/keys.hpp"
#include "platform/console.hpp"

namespace zor {
namespace {

using testing_display::Console;

// The lambda holds its own copy of debug, so it stays valid after this call returns; it reports
// each option other than Debug as unset.
IsSet withDebug(bool debug) {
    return [debug](Options o) { return debug && o == Options::Debug; };
}

TEST(GetCmdChar, AcceptsEveryNavigationKeyWithoutEcho) {
    const std::string keys = "2456789cfhkqrsxy/\\";
    Console con(keys);
    for (char want : keys) EXPECT_EQ(getCmdChar(withDebug(false)), want);
    EXPECT_EQ(con.output(), "");
}

TEST(GetCmdChar, RefusesOtherKeysWithEh) {
    struct Case {
        std::string input;
        bool debug;
        char result;
        std::string output;
    };
    const Case cases[] = {
        {"Qq", false, 'q', "eh? "},
        {"p5", false, '5', "eh? "},       // p only in debug mode
        {"p", true, 'p', ""},
        {"13h", false, 'h', "eh? eh? "},
        {std::string("0 \n\x1b\r") + "2", false, '2', "eh? eh? eh? eh? eh? "},
        {std::string("\0y", 2), true, 'y', "eh? "},
        // a cursor key: prefix code, then its own code judged as a key
        {"\xe0H\xe0K4", false, '4', "eh? eh? eh? eh? "},
        {"ABC/", true, '/', "eh? eh? eh? "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Console con(c.input);
        EXPECT_EQ(getCmdChar(withDebug(c.debug)), c.result);
        EXPECT_EQ(con.output(), c.output);
    }
}

TEST(GetCmdChar, SharesTheBufferWithLineReads) {
    // The line read must take only "abc" and its newline; if it kept what it had read ahead, the f
    // would be lost to the key reader.
    Console con("abc\nf");
    EXPECT_EQ(platform::readLine(), "abc");
    EXPECT_EQ(getCmdChar(withDebug(false)), 'f');
}

TEST(GetCmdChar, EndOfInputEndsTheWaitInsteadOfRefusingForEver) {
    {
        Console con("");
        EXPECT_THROW(getCmdChar(withDebug(false)), platform::EndOfInput);
    }
    {
        // Both z are refused first, then the exhausted input throws without a third "eh? ".
        Console con("zz");
        EXPECT_THROW(getCmdChar(withDebug(true)), platform::EndOfInput);
        EXPECT_EQ(con.output(), "eh? eh? ");
    }
}

TEST(IsNavKey, DebugSetDiffersOnlyInP) {
    for (int code = 0; code < 256; ++code) {
        char c = static_cast<char>(code);
        // The string leaves out the literal's closing NUL, so code 0 counts as no key.
        bool inBase = std::string("2456789cfhkqrsxy/\\").find(c) != std::string::npos;
        EXPECT_EQ(isNavKey(c, false), inBase) << code;
        EXPECT_EQ(isNavKey(c, true), inBase || c == 'p') << code;
    }
}

}  // namespace
}  // namespace zor
