// The lexer of the configuration language: one token per request, read
// strictly forward. Every skip (white space, comments, directives) is a loop,
// so the stack does not grow with the length of the script.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "config/Zor_SchemaParser.hpp"
#include "model/unicat.hpp"
#include "model/utf8.hpp"
#include "model/intread.hpp"

namespace zor {

namespace {

// ---- character classes ----

enum : std::uint8_t {
    kWhite = 1,      // skipped between tokens (the line feed is counted apart)
    kNameStart = 2,  // a lower- or upper-case letter
    kNameChar = 4,   // may stand in a name after its first letter
    kLetter = 8,     // may stand in a '#' word
    kDigit = 16,
};

constexpr std::array<std::uint8_t, 128> makeAsciiClasses() {
    std::array<std::uint8_t, 128> t{};
    for (char c : {'\t', '\n', '\v', '\f', '\r', ' '}) t[static_cast<unsigned char>(c)] = kWhite;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = kNameStart | kNameChar | kLetter;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = kNameStart | kNameChar | kLetter;
    for (int c = '0'; c <= '9'; ++c) t[c] = kNameChar | kDigit;
    t['_'] = kNameChar;
    t['\''] = kNameChar;
    return t;
}
constexpr std::array<std::uint8_t, 128> kAscii = makeAsciiClasses();

// The classes of a character beyond ASCII, by its general category. The
// ASCII digits are the only digits; digits of other scripts are name
// characters only.
std::uint8_t classesOf(char32_t cp) {
    switch (generalCategory(cp)) {
        case UniCat::Lu:
        case UniCat::Ll:
        case UniCat::Lt:
            return kNameStart | kNameChar | kLetter;
        case UniCat::Lm:
        case UniCat::Lo:
            return kNameChar | kLetter;
        case UniCat::Mn:
        case UniCat::Mc:
        case UniCat::Me:
        case UniCat::Nd:
        case UniCat::Nl:
        case UniCat::No:
            return kNameChar;
        case UniCat::Zs:  // U+00A0 and the spaces from U+1680 on
            return kWhite;
        case UniCat::Other:
            break;
    }
    return 0;
}

// The classes of the character at p and its length; a byte that starts no
// valid UTF-8 sequence is a character of no class, one byte long.
inline std::uint8_t classAt(const char* p, const char* e, std::size_t& len) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
        len = 1;
        return kAscii[b];
    }
    const Utf8Char u = decodeUtf8(p, e);
    if (u.len == 0) {
        len = 1;
        return 0;
    }
    len = u.len;
    return classesOf(u.cp);
}

// One more line. A line number set near the top of the range by a directive
// stays at the largest value rather than wrapping to a negative one.
inline void nextLine(std::int64_t& line) {
    if (line < INT64_MAX) ++line;
}

// ---- the scanner ----

// One request: the remaining text as a pointer pair, the line and the file.
struct Scan {
    const char* p;
    const char* e;
    std::int64_t line;
    std::string_view file;

    Token deliver(TokenKind k) { return Token{k, 0, {}}; }
    Token deliver(TokenKind k, const char* from, const char* to) {
        return Token{k, 0, std::string_view(from, static_cast<std::size_t>(to - from))};
    }
    // What starts no token: the offending character is consumed; the parse
    // stops at the token, so nothing behind it is ever read.
    Token bad(std::size_t len) {
        p += len;
        return deliver(TokenKind::TokenBadOther);
    }
    Token badAtEnd() {
        p = e;
        return deliver(TokenKind::TokenBadOther);
    }

    Token lexunqName(const char* start);
    Token lexString();     // p after the opening '"'
    Token lexSubstring();  // p after the opening '<'
    Token lexNum();
    // The '#' forms: a token, or (after a directive) nothing, in which case
    // `directive` is set and the main scan goes on.
    Token lexHash(bool& directive);
    // A block comment after "{-": false when the text ends inside it.
    bool skipBlockComment();
    Token lexer();
};

Token Scan::lexunqName(const char* start) {
    // p stands after the first letter.
    while (p != e) {
        std::size_t len;
        if (!(classAt(p, e, len) & kNameChar)) break;
        p += len;
    }
    return deliver(TokenKind::TokenunqName, start, p);
}

// Up to the closing character or the line end, whichever comes first; a
// value left open ends at the line end (or the end of the text) without
// complaint. The line feed is consumed and counted.
inline const char* findEither(const char* p, const char* e, char close) {
    while (p != e && *p != close && *p != '\n') ++p;
    return p;
}

Token Scan::lexString() {
    const char* start = p;
    const char* q = findEither(p, e, '"');
    Token t = deliver(TokenKind::TokenString, start, q);
    if (q != e) {
        if (*q == '\n') nextLine(line);
        ++q;
    }
    p = q;
    return t;
}

Token Scan::lexSubstring() {
    const char* start = p;
    const char* q = findEither(p, e, '>');
    Token t = deliver(TokenKind::TokenSubstringset, start, q);
    if (q != e) {
        if (*q == '\n') nextLine(line);
        ++q;
    }
    p = q;
    return t;
}

Token Scan::lexNum() {
    const std::string_view rest(p, static_cast<std::size_t>(e - p));
    const DigitRun run = accumulateDigits(rest, 0, 10);
    // A value beyond the signed 64-bit range is no number (it would wrap).
    const auto v = signedValue(run.magnitude, false, run.overflow);
    p += run.end;
    if (!v) return deliver(TokenKind::TokenBadOther);
    Token t = deliver(TokenKind::TokenInt);
    t.num = *v;
    return t;
}

struct Keyword {
    std::string_view word;
    TokenKind kind;
};
constexpr Keyword kKeywords[] = {
    {"atleast", TokenKind::TokenAtleast},     {"atmost", TokenKind::TokenAtmost},
    {"block", TokenKind::TokenBlock},         {"courses", TokenKind::TokenCourses},
    {"extends", TokenKind::TokenExtends},     {"newschema", TokenKind::TokenSchema},
    {"nowhere", TokenKind::TokenNowhere},     {"priors", TokenKind::TokenPriors},
    {"schema", TokenKind::TokenSubschema},    {"somewhere", TokenKind::TokenSomewhere},
    {"totalfrom", TokenKind::TokenTotalfrom},
};

Token Scan::lexHash(bool& directive) {
    directive = false;
    if (p == e) return deliver(TokenKind::TokenBadOther);
    if (*p == '\'') {
        // A file directive: every character up to the next apostrophe, line
        // feeds included (and not counted as lines).
        const char* start = p + 1;
        const char* q = static_cast<const char*>(std::memchr(start, '\'', static_cast<std::size_t>(e - start)));
        if (q == nullptr) {
            // Left open: a syntax error at the end of the text, rather than a
            // name that silently swallows every clause after it. The line is
            // the one the end of the text stands on.
            for (const char* r = start; r != e; ++r)
                if (*r == '\n') nextLine(line);
            return badAtEnd();
        }
        file = std::string_view(start, static_cast<std::size_t>(q - start));
        p = q + 1;
        directive = true;
        return {};
    }
    if (*p >= '0' && *p <= '9') {
        // A line directive: the line number becomes the number; a number
        // beyond the signed 64-bit range is a bad token, not a wrapped line.
        const std::string_view rest(p, static_cast<std::size_t>(e - p));
        const DigitRun run = accumulateDigits(rest, 0, 10);
        const auto v = signedValue(run.magnitude, false, run.overflow);
        p += run.end;
        if (!v) return deliver(TokenKind::TokenBadOther);
        line = *v;
        directive = true;
        return {};
    }
    const char* start = p;
    while (p != e) {
        std::size_t len;
        if (!(classAt(p, e, len) & kLetter)) break;
        p += len;
    }
    const std::string_view word(start, static_cast<std::size_t>(p - start));
    for (const Keyword& k : kKeywords)
        if (k.word == word) return deliver(k.kind);
    return deliver(TokenKind::TokenBadHash);
}

bool Scan::skipBlockComment() {
    // Comments do not nest: the first "-}" ends it; the '-' of "{-" is no
    // part of a closing "-}".
    while (p != e) {
        const char c = *p;
        if (c == '\n') {
            nextLine(line);
            ++p;
        } else if (c == '-') {
            if (p + 1 == e) return false;
            if (p[1] == '}') {
                p += 2;
                return true;
            }
            ++p;  // the next character is looked at afresh: "--}" closes too
        } else {
            ++p;
        }
    }
    return false;
}

Token Scan::lexer() {
    for (;;) {
        if (p == e) return deliver(TokenKind::TokenEOF);
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            nextLine(line);
            ++p;
            continue;
        }
        if (c >= 0x80) {
            std::size_t len;
            const std::uint8_t cls = classAt(p, e, len);
            if (cls & kWhite) {
                p += len;
                continue;
            }
            if (cls & kNameStart) {
                const char* start = p;
                p += len;
                return lexunqName(start);
            }
            return bad(len);
        }
        const std::uint8_t cls = kAscii[c];
        if (cls & kWhite) {  // a lone carriage return included
            ++p;
            continue;
        }
        if (cls & kNameStart) {
            const char* start = p++;
            return lexunqName(start);
        }
        switch (c) {
            case '#': {
                ++p;
                bool directive;
                Token t = lexHash(directive);
                if (directive) continue;
                return t;
            }
            case '"':
                ++p;
                return lexString();
            case '<':
                ++p;
                return lexSubstring();
            case '-':
                if (p + 1 == e) return badAtEnd();
                if (p[1] == '-') {
                    // A line comment: up to and with the next line feed; one
                    // line more, also when the text ends without one.
                    const char* q = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p)));
                    p = q == nullptr ? e : q + 1;
                    nextLine(line);
                    continue;
                }
                return bad(1);
            case '{':
                if (p + 1 == e) return badAtEnd();
                if (p[1] == '-') {
                    p += 2;
                    if (!skipBlockComment()) return badAtEnd();
                    continue;
                }
                return bad(1);
            default:
                if (cls & kDigit) return lexNum();
                return bad(1);
        }
    }
}

}  // namespace

const char* terminalName(TokenKind k) {
    switch (k) {
        case TokenKind::TokenDefschema: return "hashDefschema";
        case TokenKind::TokenSchema: return "hashSchema";
        case TokenKind::TokenSubschema: return "hashSubschema";
        case TokenKind::TokenExtends: return "hashExtends";
        case TokenKind::TokenPriors: return "hashPriors";
        case TokenKind::TokenCourses: return "hashCourses";
        case TokenKind::TokenBlock: return "hashBlock";
        case TokenKind::TokenTotalfrom: return "hashTotalfrom";
        case TokenKind::TokenAtmost: return "hashAtmost";
        case TokenKind::TokenAtleast: return "hashAtleast";
        case TokenKind::TokenSomewhere: return "hashSomewhere";
        case TokenKind::TokenNowhere: return "hashNowhere";
        case TokenKind::TokenInt: return "int";
        case TokenKind::TokenString: return "string";
        case TokenKind::TokenunqName: return "unqName";
        case TokenKind::TokenBadHash: return "badHash";
        case TokenKind::TokenBadOther: return "badOther";
        case TokenKind::TokenSubstringset: return "substringset";
        case TokenKind::TokenEOF: return "%eof";
    }
    return "?";
}

Token lexer(ParseState& st) {
    Scan s{st.rest.data(), st.rest.data() + st.rest.size(), st.line, st.file};
    Token t = s.lexer();
    st.rest = std::string_view(s.p, static_cast<std::size_t>(s.e - s.p));
    st.line = s.line;
    st.file = s.file;
    return t;
}

}  // namespace zor
