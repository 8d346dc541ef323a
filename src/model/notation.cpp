/*
 * Turns configurations, terms and plain values into one-line text by composing small writers.
 * showSchema drives the rest: it writes a tuple whose list parts go through showList, which takes
 * the writer for one element as a parameter, so nested lists come from nesting writers. The
 * functions share no state and each returns a fresh string, so they can be called in any order.
 */
#include "model/notation.hpp"

#include "model/showtext.hpp"

namespace zor {

// Every text here is built by appending to one string: it reads as the
// notation itself, and it keeps clear of a false -Wrestrict that GCC 12
// reports for a literal joined to a temporary string.

namespace {

// The comma goes before every element but the first, so an empty vector gives "[]" and there is no
// trailing comma.
template <class T, class F>
std::string showList(const std::vector<T>& xs, F show) {
    std::string out = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i) out += ',';
        out += show(xs[i]);
    }
    out += ']';
    return out;
}

// Written as an optional inside an optional: the outer layer says whether there is a parent, the
// inner one whether it is named. The default arm handles Named, the one kind whose name is used.
std::string showParent(const SchemaParent& p) {
    switch (p.kind) {
        case SchemaParent::Kind::Absent: return "Nothing";
        case SchemaParent::Kind::Default: return "Just Nothing";
        default: {
            std::string out = "Just (Just ";
            out += showText(p.name);
            out += ')';
            return out;
        }
    }
}

std::string showBlock(const SchemaBlock& b) {
    std::string out = "(";
    out += showText(b.setName);
    out += ',';
    out += showInt(b.credit);
    out += ',';
    out += showTextList(b.basis);
    out += ')';
    return out;
}

// A lower limit of 6 without a maximum ends in ",6,Nothing)", with a maximum of 12 in ",6,Just
// 12)". Only the upper limit is optional; a missing lower one shows as 0.
std::string showLimit(const SchemaLimit& l) {
    std::string out = "(";
    out += showText(l.setName);
    out += ',';
    out += showInt(l.lower);
    out += ',';
    out += showOptInt(l.upper);
    out += ')';
    return out;
}

std::string showRow(const std::vector<SchemaItem>& row) { return showList(row, showSchemaItem); }

}  // namespace

std::string showTextList(const std::vector<std::string>& xs) {
    return showList(xs, [](const std::string& s) { return showText(s); });
}

std::string showInt(std::int64_t n) { return std::to_string(n); }

std::string showOptInt(const std::optional<std::int64_t>& n) {
    if (!n) return "Nothing";
    std::string out = "Just ";
    // Parentheses keep the minus sign attached to the number after Just; zero counts as
    // non-negative and gives "Just 0".
    if (*n < 0) {
        out += '(';
        out += showInt(*n);
        out += ')';
    } else {
        out += showInt(*n);
    }
    return out;
}

std::string showWhen(const When& w) {
    std::string out = "(";
    out += showText(w.wsm);
    out += ',';
    out += showInt(w.wyr);
    out += ')';
    return out;
}

std::string showSchemaItem(const SchemaItem& item) {
    std::string out = item.kind == SchemaItem::Kind::Name ? "Left " : "Right ";
    out += showText(item.text);
    return out;
}

// The parts are told apart by position alone, in the order Schema declares its fields, so
// reordering them changes the meaning of the text. Empty parts are still written, as "[]".
std::string showSchema(const Schema& s) {
    std::string out = "(";
    out += showText(s.schname);
    out += ',';
    out += showParent(s.sschname);
    out += ',';
    out += showTextList(s.schpriors);
    out += ',';
    out += showList(s.schblocks, showBlock);
    out += ',';
    out += showList(s.schterms, showRow);
    out += ',';
    out += showList(s.schlimits, showLimit);
    out += ',';
    out += showTextList(s.schsomewhere);
    out += ',';
    out += showList(s.schnowhere, showSchemaItem);
    out += ')';
    return out;
}

std::string showSchemas(const std::vector<Schema>& ss) { return showList(ss, showSchema); }

}  // namespace zor
