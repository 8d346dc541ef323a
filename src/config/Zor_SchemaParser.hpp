// The configuration language: reading a configuration script, cutting it
// into tokens and parsing it, in the ordinary or the power-user dialect, into
// configuration records (`Schema`), with the exact syntax-error report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/schema.hpp"

namespace zor {

// ---- tokens ----

// One terminal of the grammar each. No input produces TokenDefschema; it and
// the two bad tokens stand in no rule, so they always end the parse.
enum class TokenKind : std::uint8_t {
    TokenDefschema,
    TokenSchema,     // #newschema
    TokenSubschema,  // #schema
    TokenExtends,
    TokenPriors,
    TokenCourses,
    TokenBlock,
    TokenTotalfrom,
    TokenAtmost,
    TokenAtleast,
    TokenSomewhere,
    TokenNowhere,
    TokenInt,           // value: num
    TokenString,        // value: text (a double-quoted name)
    TokenunqName,       // value: text
    TokenBadHash,       // '#' and a word that is no keyword
    TokenBadOther,      // whatever starts no token
    TokenSubstringset,  // value: text (an angle-bracketed pattern)
    TokenEOF,
};

// A token and its value. `text` points into the script text (or, for
// nothing, is empty), so a token lives no longer than the text it came from.
struct Token {
    TokenKind kind = TokenKind::TokenEOF;
    std::int64_t num = 0;
    std::string_view text;
    friend bool operator==(const Token&, const Token&) = default;
};

// The grammar's name of a token's terminal ("hashSchema", "unqName", "%eof", ...).
const char* terminalName(TokenKind k);

// ---- the parse state and the lexer ----

// What the lexer reads and passes on: the text not yet scanned, the line the
// scanner is on, and the file name a syntax error reports. `file` points to
// the caller's name or, after a file directive, into the text.
struct ParseState {
    std::string_view rest;
    std::int64_t line = 1;
    std::string_view file;
};

// Skips white space, comments and position directives, reads exactly one
// token and leaves `st` as the state right after it. Never fails: what
// starts no token is a bad token. At the end of the text: TokenEOF, again
// and again.
Token lexer(ParseState& st);

// ---- failures ----

// The one failure of the language: a syntax error, of the user-error kind.
// what() is "fatal parse error: ", the file name in its shown form, "; line: ",
// the line number and "\n".
struct SchemaParseError : std::runtime_error {
    SchemaParseError(std::string fileName, std::int64_t lineNo);
    std::string file;
    std::int64_t line;
};

// The text of that failure for a file name and line.
std::string parseErrorText(std::string_view file, std::int64_t line);

// A script that exists but cannot be opened, read or decoded as UTF-8:
// what() is the file name, ": " and the reason.
struct ScriptReadError : std::runtime_error {
    ScriptReadError(std::string fileName, std::string why);
    std::string file;
    std::string reason;
};

// ---- parsing and reading ----

// Parses a whole text in the ordinary dialect (schemaParse) or the
// power-user dialect (powerParse), starting at line `line` with the file name
// `file`: the configurations in source order. Throws SchemaParseError at the
// first token that cannot continue a valid script; there is no partial result.
std::vector<Schema> schemaParse(std::string_view text, std::int64_t line, std::string_view file);
std::vector<Schema> powerParse(std::string_view text, std::int64_t line, std::string_view file);

// The script text from the file's bytes: each carriage return and line feed
// pair becomes one line feed (a lone carriage return stays). Nothing when the
// bytes are no valid UTF-8: the offset of the first bad byte instead.
struct DecodedScript {
    std::string text;
    bool ok = true;
    std::size_t badOffset = 0;
};
DecodedScript decodeScript(std::string_view bytes);

// The main loop's readers. The empty list, touching nothing, when `disabled`
// is set (inschema only); the empty list when no file of that name exists (a
// directory does not count) or the name is empty. Otherwise the file is read
// whole and parsed at line 1 under its name, in the ordinary dialect
// (inschema) or the power-user dialect (inPschema). Throws SchemaParseError
// or ScriptReadError; catches nothing.
std::vector<Schema> inschema(bool disabled, const std::string& fileName);
std::vector<Schema> inPschema(const std::string& fileName);

}  // namespace zor
