// The parse engine of the configuration language, for both dialects. It
// holds exactly one token of lookahead and never backtracks: every position
// of the grammar is one place in the code below, and the lookahead alone
// decides whether it is read into the current clause, closes the clause (or
// the configuration), or is a syntax error. Every list of the grammar is a
// loop, so the stack stays the same size whatever the length of the script.
//
// The error is raised at the first token that cannot continue a valid script,
// before it is read into anything, with the parse state right after that
// token: the same token and state at which a shift-reduce parser with default
// reductions over the same grammar finds it.
#include <string>
#include <utility>

#include "config/Zor_SchemaParser.hpp"
#include "model/showtext.hpp"

namespace zor {

std::string parseErrorText(std::string_view file, std::int64_t line) {
    return "fatal parse error: " + showText(std::string(file)) + "; line: " + std::to_string(line) + "\n";
}

SchemaParseError::SchemaParseError(std::string fileName, std::int64_t lineNo)
    : std::runtime_error(parseErrorText(fileName, lineNo)), file(std::move(fileName)), line(lineNo) {}

namespace {

enum class Dialect { Ordinary, Power };

class Engine {
public:
    Engine(std::string_view text, std::int64_t line, std::string_view file) : st_{text, line, file} {}

    std::vector<Schema> run(Dialect d) {
        std::vector<Schema> out;
        next();
        // A script: configurations one after the other, then the end of the text.
        for (;;) {
            if (is(TokenKind::TokenEOF)) return out;
            if (!is(TokenKind::TokenSchema) && !is(TokenKind::TokenSubschema)) parseError();
            out.push_back(configuration(d));
        }
    }

private:
    ParseState st_;
    Token t_;  // the lookahead

    void next() { t_ = lexer(st_); }
    bool is(TokenKind k) const { return t_.kind == k; }
    bool isName() const { return is(TokenKind::TokenunqName) || is(TokenKind::TokenString); }
    bool isItem() const { return isName() || is(TokenKind::TokenSubstringset); }

    // The lookahead cannot continue the script: report the file name and the
    // line in force right after it.
    [[noreturn]] void parseError() { throw SchemaParseError(std::string(st_.file), st_.line); }

    // A plain name (unquoted or double-quoted) is required here.
    std::string name() {
        if (!isName()) parseError();
        std::string s(t_.text);
        next();
        return s;
    }
    std::int64_t integer() {
        if (!is(TokenKind::TokenInt)) parseError();
        const std::int64_t v = t_.num;
        next();
        return v;
    }
    SchemaItem item() {
        SchemaItem it = is(TokenKind::TokenSubstringset) ? SchemaItem::Pattern(std::string(t_.text))
                                                         : SchemaItem::Name(std::string(t_.text));
        next();
        return it;
    }
    // Zero or more plain names after what has been read.
    void moreNames(std::vector<std::string>& into) {
        while (isName()) {
            into.emplace_back(t_.text);
            next();
        }
    }
    void moreItems(std::vector<SchemaItem>& into) {
        while (isItem()) into.push_back(item());
    }

    // One configuration; the lookahead is #newschema or #schema.
    Schema configuration(Dialect d) {
        Schema s;
        const bool sub = is(TokenKind::TokenSubschema);
        next();
        s.schname = name();
        if (sub) {
            if (!is(TokenKind::TokenExtends)) parseError();
            next();
            s.sschname = SchemaParent::Named(name());
        }
        if (is(TokenKind::TokenPriors)) {
            next();
            s.schpriors.push_back(name());
            moreNames(s.schpriors);
        }
        while (is(TokenKind::TokenBlock)) {
            next();
            SchemaBlock b;
            b.setName = name();
            b.credit = integer();
            moreNames(b.basis);
            s.schblocks.push_back(std::move(b));
        }
        while (is(TokenKind::TokenCourses)) {
            next();
            std::vector<SchemaItem>& term = s.schterms.emplace_back();
            moreItems(term);
        }
        if (d == Dialect::Power) {
            while (is(TokenKind::TokenTotalfrom)) {
                next();
                SchemaLimit l;
                l.setName = name();
                if (is(TokenKind::TokenAtleast)) {
                    next();
                    l.lower = integer();
                }
                if (is(TokenKind::TokenAtmost)) {
                    next();
                    l.upper = integer();
                }
                s.schlimits.push_back(std::move(l));
            }
        }
        if (is(TokenKind::TokenSomewhere)) {
            next();
            s.schsomewhere.push_back(name());
            moreNames(s.schsomewhere);
        }
        if (is(TokenKind::TokenNowhere)) {
            next();
            if (!isItem()) parseError();
            moreItems(s.schnowhere);
        }
        // Whatever follows is judged by the script level: another
        // configuration, the end of the text, or an error there.
        return s;
    }
};

}  // namespace

std::vector<Schema> schemaParse(std::string_view text, std::int64_t line, std::string_view file) {
    return Engine(text, line, file).run(Dialect::Ordinary);
}

std::vector<Schema> powerParse(std::string_view text, std::int64_t line, std::string_view file) {
    return Engine(text, line, file).run(Dialect::Power);
}

}  // namespace zor
