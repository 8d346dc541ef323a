/*
 * Turns schemas, terms and numbers into one-line text in the style of Haskell's show: tuples,
 * bracketed lists, Just/Nothing and Left/Right. Larger values are assembled from the smaller
 * functions here, and strings go through showText for quoting and escaping.
 */
#include "driver/notation.hpp"

#include "model/showtext.hpp"

namespace zor {

namespace {

// Commas carry no blank, and an empty vector gives "[]".
template <class T, class F>
std::string showList(const std::vector<T>& xs, F show) {
    std::string out = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i) out += ',';
        out += show(xs[i]);
    }
    return out + "]";
}

// Two nested optionals: no parent entry, an entry without a name, and a named one, whose inner
// Just needs parentheses.
std::string showParent(const SchemaParent& p) {
    switch (p.kind) {
        case SchemaParent::Kind::Absent: return "Nothing";
        case SchemaParent::Kind::Default: return "Just Nothing";
        default: return "Just (Just " + showText(p.name) + ")";
    }
}

}  // namespace

std::string showTextList(const std::vector<std::string>& xs) {
    return showList(xs, [](const std::string& s) { return showText(s); });
}

std::string showInt(std::int64_t n) { return std::to_string(n); }

// A negative number is parenthesised after Just: -3 gives "Just (-3)", 3 gives "Just 3".
std::string showOptInt(const std::optional<std::int64_t>& n) {
    if (!n) return "Nothing";
    return *n < 0 ? "Just (" + showInt(*n) + ")" : "Just " + showInt(*n);
}

// Term first, then year, the reverse of the "year/term" order in osemsx.
std::string showWhen(const When& w) { return "(" + showText(w.wsm) + "," + showInt(w.wyr) + ")"; }

std::string showSchemaItem(const SchemaItem& item) {
    return (item.kind == SchemaItem::Kind::Name ? "Left " : "Right ") + showText(item.text);
}

// An eight-part tuple whose order is fixed; a limit of 3 on "A" without an upper bound reads
// ("A",3,Nothing).
std::string showSchema(const Schema& s) {
    std::string out = "(" + showText(s.schname) + "," + showParent(s.sschname) + "," + showTextList(s.schpriors) + ",";
    out += showList(s.schblocks, [](const SchemaBlock& b) {
        return "(" + showText(b.setName) + "," + showInt(b.credit) + "," + showTextList(b.basis) + ")";
    });
    out += ",";
    out += showList(s.schterms, [](const std::vector<SchemaItem>& row) { return showList(row, showSchemaItem); });
    out += ",";
    out += showList(s.schlimits, [](const SchemaLimit& l) {
        return "(" + showText(l.setName) + "," + showInt(l.lower) + "," + showOptInt(l.upper) + ")";
    });
    out += "," + showTextList(s.schsomewhere) + ",";
    out += showList(s.schnowhere, showSchemaItem);
    return out + ")";
}

std::string showSchemas(const std::vector<Schema>& ss) { return showList(ss, showSchema); }

}  // namespace zor
