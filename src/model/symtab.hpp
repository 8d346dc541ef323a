// The symbol table: every catalogue course and named set by name, in a
// persistent binary search tree; insertion, display, and the sets users see.
// The look-ups by name are in model/lookup.hpp.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "model/course.hpp"
#include "model/options.hpp"
#include "model/set.hpp"

namespace zor {

// A table entry: a course or a named set.
using Symentry = std::variant<CourseRef, SS>;

struct STNode;
// The symbol table: an unbalanced, persistent binary search tree. A null
// pointer is the empty table (Nsym).
using Symtree = std::shared_ptr<const STNode>;
// One node: its entry, names below it to the left, names above to the right.
struct STNode {
    Symentry entry;
    Symtree left;
    Symtree right;
};

// The empty table.
inline const Symtree Nsym{};

// The name of the root's entry; the empty table raises ZorError "no name for
// Nsym in snam".
const std::string& snam(const Symtree& t);
// The table with the course (set) added under its name; the given table stays
// as it was and shares every node off the new path. A name already in the
// table raises ZorError "name clash in incst: <name>" ("... in inpst: ...").
Symtree incst(CourseRef c, const Symtree& t);
Symtree inpst(SS s, const Symtree& t);
// The tree in pre-order, one line a node, indented two blanks a level:
// "Course: <name>", "Public Set: <name>", "Hidden Set: <name>", or "Null"
// for an empty subtree.
std::string showSymtree(const Symtree& t);
// The same text written to the stream as the tree is walked.
void writeSymtree(std::ostream& os, const Symtree& t);

// The sets users may name, in name order: the public ones, and under
// PowerUser the hidden ones too (the predicate is asked about hidden sets
// only).
std::vector<SetRef> outsetnams(const IsSet& isSet, const Symtree& t);

}  // namespace zor
