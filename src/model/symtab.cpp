// The symbol table: insertion into the persistent, unbalanced search tree,
// its display and the listing of the visible sets.
#include "model/symtab.hpp"

#include <ostream>
#include <sstream>

#include "model/error.hpp"

namespace zor {

namespace {

const std::string& entryName(const Symentry& e) {
    if (const auto* c = std::get_if<CourseRef>(&e)) return nameof(**c);
    return std::get<SS>(e).ssname();
}

// Copies only the nodes on the path to the new leaf; everything off the path
// is shared with the old table, which stays valid and unchanged.
Symtree insert(const std::string& key, const Symentry& entry, const Symtree& t, const char* clash) {
    if (!t) return std::make_shared<const STNode>(STNode{entry, nullptr, nullptr});
    const int cmp = key.compare(snam(t));
    if (cmp < 0) return std::make_shared<const STNode>(STNode{t->entry, insert(key, entry, t->left, clash), t->right});
    if (cmp > 0) return std::make_shared<const STNode>(STNode{t->entry, t->left, insert(key, entry, t->right, clash)});
    throw ZorError(std::string(clash) + snam(t));
}

// Pre-order with an explicit stack: the table is unbalanced, so its height
// can reach the number of entries.
void show(const Symtree& root, std::ostream& os) {
    std::vector<std::pair<const STNode*, std::size_t>> todo{{root.get(), 0}};
    while (!todo.empty()) {
        auto [t, depth] = todo.back();
        todo.pop_back();
        os << std::string(2 * depth, ' ');
        if (!t) {
            os << "Null\n";
            continue;
        }
        if (const auto* c = std::get_if<CourseRef>(&t->entry)) {
            os << "Course: " << nameof(**c) << '\n';
        } else {
            const SS& s = std::get<SS>(t->entry);
            os << (s.sspub ? "Public Set: " : "Hidden Set: ") << s.ssname() << '\n';
        }
        todo.emplace_back(t->right.get(), depth + 1);
        todo.emplace_back(t->left.get(), depth + 1);
    }
}

void visible(const IsSet& isSet, const Symtree& t, std::vector<SetRef>& out) {
    if (!t) return;
    visible(isSet, t->left, out);
    if (const auto* s = std::get_if<SS>(&t->entry)) {
        // The flag first: the option predicate is asked about hidden sets only.
        if (s->sspub || isSet(Options::PowerUser)) out.push_back(s->set);
    }
    visible(isSet, t->right, out);
}

}  // namespace

const std::string& snam(const Symtree& t) {
    if (!t) throw ZorError("no name for Nsym in snam");
    return entryName(t->entry);
}

Symtree incst(CourseRef c, const Symtree& t) {
    return insert(nameof(*c), Symentry{c}, t, "name clash in incst: ");
}

Symtree inpst(SS s, const Symtree& t) {
    const std::string key = s.ssname();
    return insert(key, Symentry{std::move(s)}, t, "name clash in inpst: ");
}

std::string showSymtree(const Symtree& t) {
    std::ostringstream out;
    out.exceptions(std::ios::badbit);  // a failed allocation raised, not a text cut short
    show(t, out);
    return out.str();
}

void writeSymtree(std::ostream& os, const Symtree& t) { show(t, os); }

std::vector<SetRef> outsetnams(const IsSet& isSet, const Symtree& t) {
    std::vector<SetRef> out;
    visible(isSet, t, out);
    return out;
}

}  // namespace zor
