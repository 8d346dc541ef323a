// Lookups by exact name in the symbol table, the name-fragment test and the
// resolution of one configuration element.
#include "model/lookup.hpp"

#include "model/error.hpp"
#include "model/intread.hpp"

namespace zor {

namespace {

// One path from the root; nothing else is touched.
const Symentry* find(const std::string& name, const Symtree& t) {
    const STNode* n = t.get();
    while (n) {
        const Symentry& e = n->entry;
        const std::string& key =
            std::holds_alternative<CourseRef>(e) ? nameof(*std::get<CourseRef>(e)) : std::get<SS>(e).ssname();
        // The walk relies on the table being ordered by this same character comparison, smaller
        // names to the left. A table ordered differently, say ignoring case, would leave existing
        // entries unfound.
        const int cmp = name.compare(key);
        // The pointer aims into the tree's own node and is good only while the tree lives, so the
        // lookups below copy the entry out before they return.
        if (cmp == 0) return &e;
        n = cmp < 0 ? n->left.get() : n->right.get();
    }
    return nullptr;
}

SymbolRef toRef(const Symentry& e) {
    if (const auto* c = std::get_if<CourseRef>(&e)) return SymbolRef{*c};
    return SymbolRef{std::get<SS>(e).set};
}

}  // namespace

SymbolRef lkust(const std::string& name, const Symtree& t) {
    const Symentry* e = find(name, t);
    if (!e) throw ZorError("can't find " + name + " in lkust");
    return toRef(*e);
}

std::optional<SymbolRef> lkustx(const std::string& name, const Symtree& t) {
    const Symentry* e = find(name, t);
    if (!e) return std::nullopt;
    return toRef(*e);
}

CourseRef lkustc(const std::string& name, const Symtree& t) {
    // An unknown name has already raised inside lkust, with lkust's text; what is left to tell
    // apart here is course from set.
    SymbolRef r = lkust(name, t);
    if (const auto* c = std::get_if<CourseRef>(&r)) return *c;
    throw ZorError("found Set when looking for Course in lkustc: " + name);
}

CoursePred lkustp(const std::string& name, const Symtree& t) {
    SymbolRef r = lkust(name, t);
    if (auto* s = std::get_if<SetRef>(&r)) return s->sspred;
    throw ZorError("found Course when looking for Set in lkustp: " + name);
}

std::optional<Symentry> lkustallM(const std::string& name, const Symtree& t) {
    const Symentry* e = find(name, t);
    if (!e) return std::nullopt;
    return *e;
}

Symentry lkustall(const std::string& name, const Symtree& t) {
    const Symentry* e = find(name, t);
    if (!e) throw ZorError("can't find " + name + " in lkustall");
    return *e;
}

SS lkustss(const std::string& name, const Symtree& t) {
    Symentry e = lkustall(name, t);
    if (auto* s = std::get_if<SS>(&e)) return *s;
    throw ZorError("found Course when looking for Set in lkustss: " + name);
}

// A later occurrence is not tried: "ab" against "xaab" finds 'a' at index 1, compares "aa" with
// "ab" and yields false. The empty-pattern test must come first, since pattern[0] is read below.
bool substring(const std::string& pattern, const std::string& text) {
    if (pattern.empty()) return true;
    if (text.empty()) return false;
    const auto at = text.find(pattern[0]);
    if (at == std::string::npos) return false;
    // compare stops at the end of text, so a text that ends before the pattern does is unequal and
    // not an error.
    return text.compare(at, pattern.size(), pattern) == 0;
}

namespace {
// Where a resolved placeholder is kept: the run-long store or an arena.
template <class Keep>
SymbolRef resolve(const SchemaItem& element, const Symtree& t, Keep keep) {
    // Patterns are settled before the "NULL" test, so a pattern beginning with "NULL" stays a name
    // fragment.
    if (element.kind == SchemaItem::Kind::Pattern) {
        // The test captures its own copy of the text, because the returned set may outlive the
        // element.
        const std::string p = element.text;
        return SymbolRef{SetRef{p, CoursePred([p](const Course& c) { return substring(p, nameof(c)); })}};
    }
    const std::string& name = element.text;
    // The prefix is case-sensitive and decides before the table is consulted: a table entry whose
    // name starts with "NULL" can't be reached from here. A name shorter than four characters is
    // unequal and goes to lkust.
    if (name.compare(0, 4, "NULL") != 0) return lkust(name, t);
    // "NULL (12)" gives 12 and "NULL12abc" also gives 12, as text after the number is ignored; a
    // bare "NULL" has no number and raises.
    const auto n = readNullCredit(std::string_view(name).substr(4));
    if (!n) throw ZorError("no credit value in NULL schema element");
    // Each resolution makes a new placeholder; it never enters the table.
    return SymbolRef{keep(makeNullC(name, name, *n, {}, {}, [](const std::string&, std::int64_t) { return true; },
                                    {}, {}))};
}
}  // namespace

SymbolRef prelkust(const SchemaItem& element, const Symtree& t) {
    return resolve(element, t, [](Course c) { return keepCourse(std::move(c)); });
}

SymbolRef prelkust(const SchemaItem& element, const Symtree& t, CourseArena& placeholders) {
    return resolve(element, t, [&placeholders](Course c) { return placeholders.keep(std::move(c)); });
}

}  // namespace zor
