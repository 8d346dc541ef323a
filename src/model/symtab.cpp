// The symbol table: insertion into the persistent, unbalanced search tree,
// its display and the listing of the visible sets.
#include "model/Zor_Lib.hpp"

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

void show(const Symtree& t, std::size_t depth, std::string& out) {
    out.append(2 * depth, ' ');
    if (!t) {
        out += "Null\n";
        return;
    }
    if (const auto* c = std::get_if<CourseRef>(&t->entry)) {
        out += "Course: " + nameof(**c) + "\n";
    } else {
        const SS& s = std::get<SS>(t->entry);
        out += (s.sspub ? "Public Set: " : "Hidden Set: ") + s.ssname() + "\n";
    }
    show(t->left, depth + 1, out);
    show(t->right, depth + 1, out);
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
    std::string out;
    show(t, 0, out);
    return out;
}

std::vector<SetRef> outsetnams(const IsSet& isSet, const Symtree& t) {
    std::vector<SetRef> out;
    visible(isSet, t, out);
    return out;
}

}  // namespace zor
