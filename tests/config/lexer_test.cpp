/*
 * Drives the lexer over short texts and compares the whole token stream, written out as one
 * string, with the string expected for that text. The text, the current line and the file name
 * live in one state object that is handed to the lexer again for each token, so what a directive
 * or a line feed changes shows up in the tokens after it. A table of rows feeds this, and a
 * mismatch in any token, value, line or file name fails its row alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Zor_SchemaParser.hpp"

namespace zor {
namespace {

// Every token of a text up to the end or the first bad token, one word each:
// the terminal, its value in parentheses, '@' and the line passed with it,
// and the file name in brackets when a directive has changed it.
std::string lexAll(const std::string& text) {
    ParseState st{text, 1, "s.dds"};
    std::string out;
    // The bound turns a lexer that never reaches an end or bad token into a failed comparison
    // instead of a hang. A row must therefore stay below 100 tokens; the longest now is the one
    // with every keyword, ten with its %eof.
    for (int guard = 0; guard < 100; ++guard) {
        const Token t = lexer(st);
        // The blank goes before each token but the first, so no blank trails at the end; the
        // comparison is exact.
        if (!out.empty()) out += ' ';
        out += terminalName(t.kind);
        // The number is printed from its value, not its spelling, which is why 007 is expected as
        // int(7).
        if (t.kind == TokenKind::TokenInt) out.append("(").append(std::to_string(t.num)).append(")");
        // The parentheses are written even when the text is empty, so an empty quoted name shows
        // as string() and differs from a token without a value. Bad tokens print no value.
        if (t.kind == TokenKind::TokenString || t.kind == TokenKind::TokenunqName ||
            t.kind == TokenKind::TokenSubstringset)
            out.append("(").append(t.text).append(")");
        // The line is read after the lexer has returned, so it is where the lexer stopped, not
        // where the token began. For a quoted name left open, "ab then a line feed then c, the
        // first token is string(ab)@2, because the line feed that ended it has already been
        // counted.
        out.append("@").append(std::to_string(st.line));
        // Comparing with the starting name, not testing for emptiness, lets the directive #'' show
        // up as [].
        if (st.file != "s.dds") out.append("[").append(st.file).append("]");
        // A bad token ends the stream just as the end of the text does: for -5 only badOther@1 is
        // expected, and the 5 is never read.
        if (t.kind == TokenKind::TokenEOF || t.kind == TokenKind::TokenBadOther ||
            t.kind == TokenKind::TokenBadHash)
            break;
    }
    return out;
}

// Rows are filled by position, so the order of these fields must match the table.
struct Case {
    const char* what;
    std::string text;
    std::string tokens;
};

// A failed row does not stop the loop, so one run reports all the rows that differ.
void runTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Names the row in a failure message; the trace lasts until the end of this iteration.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lexAll(c.text), c.tokens);
    }
}

// The token-level cases, one table.
TEST(Lexer, TokenTable) {
    runTable({
        // ---- character classes by general category ----
        {"Ll starts a name", "\u00e9t\u00e9", "unqName(\u00e9t\u00e9)@1 %eof@1"},
        {"Lu starts a name", "\u00c9cole", "unqName(\u00c9cole)@1 %eof@1"},
        {"Lt counts as upper case", "\u01c5a", "unqName(\u01c5a)@1 %eof@1"},
        {"Greek and Cyrillic capitals", "\u03a9\u0416", "unqName(\u03a9\u0416)@1 %eof@1"},
        {"Lm may not begin a name", "\u02b0a", "badOther@1"},
        {"Lm after the first letter", "a\u02b0", "unqName(a\u02b0)@1 %eof@1"},
        {"Lo may not begin a name", "\u4e2d\u6587", "badOther@1"},
        {"Lo U+00AA may not begin a name", "\u00aa", "badOther@1"},
        {"Lo after the first letter", "x\u4e2d\u6587", "unqName(x\u4e2d\u6587)@1 %eof@1"},
        {"a mark after a letter", "e\u0301", "unqName(e\u0301)@1 %eof@1"},
        {"a mark begins nothing", "\u0301", "badOther@1"},
        {"Nd of another script inside a name", "a\u0663", "unqName(a\u0663)@1 %eof@1"},
        {"Nd of another script is no digit", "\u0663", "badOther@1"},
        {"Nl and No inside a name", "a\u2167\u00b2", "unqName(a\u2167\u00b2)@1 %eof@1"},
        {"digits, '_' and apostrophes after a letter", "a1_b'c", "unqName(a1_b'c)@1 %eof@1"},
        {"'_' begins nothing", "_a", "badOther@1"},
        {"an apostrophe begins nothing", "'a", "badOther@1"},
        {"punctuation ends a name", "a.b", "unqName(a)@1 badOther@1"},
        {"a symbol (Sm) ends a name", "a\u00d7b", "unqName(a)@1 badOther@1"},
        {"a name then a quoted name", "ab\"c d\"", "unqName(ab)@1 string(c d)@1 %eof@1"},
        {"blanks of every kind are skipped", "\t\v\f \u00a0\u1680\u2000\u200a\u202f\u205f\u3000a",
         "unqName(a)@1 %eof@1"},
        {"no-break space ends a name", "a\u00a0b", "unqName(a)@1 unqName(b)@1 %eof@1"},
        {"U+2028 is no white space", "\u2028", "badOther@1"},
        {"U+2029 is no white space", "\u2029", "badOther@1"},
        {"U+FEFF is no white space", "\ufeffa", "badOther@1"},
        {"U+0085 is no white space", "\u0085", "badOther@1"},
        {"a control character", "\x01", "badOther@1"},
        {"a byte that is no UTF-8", "a\xff" "b", "unqName(a)@1 badOther@1"},
        {"a truncated sequence", "\xc3", "badOther@1"},
        {"an encoded surrogate", "\xed\xa0\x80", "badOther@1"},
        {"an overlong encoding of 'a'", "\xc1\xa1", "badOther@1"},

        // ---- keywords and the other '#' forms ----
        {"#newschema", "#newschema", "hashSchema@1 %eof@1"},
        {"#schema is the sub-configuration keyword", "#schema", "hashSubschema@1 %eof@1"},
        {"every keyword", "#extends#priors#courses#block#totalfrom#atleast#atmost#somewhere#nowhere",
         "hashExtends@1 hashPriors@1 hashCourses@1 hashBlock@1 hashTotalfrom@1 hashAtleast@1 hashAtmost@1 "
         "hashSomewhere@1 hashNowhere@1 %eof@1"},
        {"keywords without '#' are names", "schema newschema courses",
         "unqName(schema)@1 unqName(newschema)@1 unqName(courses)@1 %eof@1"},
        {"case counts", "#Schema", "badHash@1"},
        {"a longer word", "#schemas", "badHash@1"},
        {"an accented letter extends the word", "#block\u00e9", "badHash@1"},
        {"a Lo letter extends the word", "#block\u4e2d", "badHash@1"},
        {"digits after a keyword", "#block6", "hashBlock@1 int(6)@1 %eof@1"},
        {"an underscore after a keyword", "#block_", "hashBlock@1 badOther@1"},
        {"a quote after a keyword", "#priors\"a\"", "hashPriors@1 string(a)@1 %eof@1"},
        {"'#' and a blank", "# newschema", "badHash@1"},
        {"'#' and a line feed: not consumed", "#\nx", "badHash@1"},
        {"'#' and a minus", "#-", "badHash@1"},
        {"'#' twice", "##", "badHash@1"},
        {"'#' last", "a #", "unqName(a)@1 badOther@1"},
        {"no keyword makes the never-produced token", "#defschema", "badHash@1"},

        // ---- position directives ----
        {"line 0", "#0 a", "unqName(a)@0 %eof@0"},
        {"leading zeros", "#007a", "unqName(a)@7 %eof@7"},
        {"the following lines count on", "#5\n\na", "unqName(a)@7 %eof@7"},
        {"the largest line number", "#9223372036854775807 a",
         "unqName(a)@9223372036854775807 %eof@9223372036854775807"},
        {"a line end at the largest line number does not wrap", "#9223372036854775807\na",
         "unqName(a)@9223372036854775807 %eof@9223372036854775807"},
        {"a line beyond the range is a bad token", "#9223372036854775808 a", "badOther@1"},
        {"2^64 is a bad token, not line 0", "#18446744073709551616", "badOther@1"},
        {"a file name", "#'f.dds'a", "unqName(a)@1[f.dds] %eof@1[f.dds]"},
        {"a file name holding a line feed counts no line", "#'x\ny'a", "unqName(a)@1[x\ny] %eof@1[x\ny]"},
        {"the empty file name", "#''a", "unqName(a)@1[] %eof@1[]"},
        {"directives one after the other", "#'g'#40#'h' a", "unqName(a)@40[h] %eof@40[h]"},
        {"an open file directive ends at the end of the text", "a #'f\n\nb", "unqName(a)@1 badOther@3"},

        // ---- numbers, quoted names and patterns ----
        {"leading zeros dropped", "007", "int(7)@1 %eof@1"},
        {"18 digits", "999999999999999999", "int(999999999999999999)@1 %eof@1"},
        {"2^63 - 1", "9223372036854775807", "int(9223372036854775807)@1 %eof@1"},
        {"2^63 is a bad token", "9223372036854775808", "badOther@1"},
        {"2^64 is a bad token, not 0", "18446744073709551616", "badOther@1"},
        {"many leading zeros", "00000000000000000000000012", "int(12)@1 %eof@1"},
        {"digits then letters", "12ab", "int(12)@1 unqName(ab)@1 %eof@1"},
        {"a minus sign", "-5", "badOther@1"},
        {"a decimal point", "1.5", "int(1)@1 badOther@1"},
        {"empty quoted name", "\"\"", "string()@1 %eof@1"},
        {"empty pattern", "<>", "substringset()@1 %eof@1"},
        {"quoted name left open at the line end", "\"ab\nc", "string(ab)@2 unqName(c)@2 %eof@2"},
        {"pattern left open at the line end", "<ab\nc", "substringset(ab)@2 unqName(c)@2 %eof@2"},
        {"quoted name left open at the end", "\"ab", "string(ab)@1 %eof@1"},
        {"no escapes; '<', '>', '#' inside", "\"a\\<b>#c\"", "string(a\\<b>#c)@1 %eof@1"},
        {"a quote inside a pattern", "<a\"b>", "substringset(a\"b)@1 %eof@1"},
        {"comment markers inside a quoted name", "\"--x{-\"", "string(--x{-)@1 %eof@1"},

        // ---- comments and line counting ----
        {"empty text", "", "%eof@1"},
        {"only line ends", " \n\n ", "%eof@3"},
        {"a line comment at the end, no line feed", "--c", "%eof@2"},
        {"a line comment with its line feed", "--c\n", "%eof@2"},
        {"block markers mean nothing in a line comment", "-- {- \na", "unqName(a)@2 %eof@2"},
        {"a block comment over a line", "{- a\n-}b", "unqName(b)@2 %eof@2"},
        {"{--} is complete", "{--}a", "unqName(a)@1 %eof@1"},
        {"{-} is still open", "{-}", "badOther@1"},
        {"two '-' before '}' close", "{- --}a", "unqName(a)@1 %eof@1"},
        {"no nesting", "{- {- -} -}", "badOther@1"},
        {"open block comment: the lines reached", "{-\n\n", "badOther@3"},
        {"open after a '-'", "{- a -", "badOther@1"},
        {"lone '-' last", "-", "badOther@1"},
        {"lone '{' last", "{", "badOther@1"},
        {"'{' and something else", "{x", "badOther@1"},
        {"a lone carriage return is white space", "a\rb", "unqName(a)@1 unqName(b)@1 %eof@1"},
        {"a line comment runs over lone carriage returns", "--x\rb\r", "%eof@2"},
    });
}

}  // namespace
}  // namespace zor
