// How the cells that node records keep are produced: the first node of the
// level below a record, or the next node of its level, made as the record of
// its generator's kind. Internal to plan generation.
#pragma once

#include <new>

#include "generate/firstkeep.hpp"
#include "generate/levels.hpp"
#include "lazy/pool.hpp"

namespace zor::levels {

// Produces cell `which` of record `p` (a root or a node record) as the
// generator of its kind: the first node of the level below it, or the next
// of its level.
void produceCell(const PlantNode* p, unsigned which);

// The level below a root or a node record, examined; empty when the level
// has no first-pass nodes. `from`: the level the record was made in (null:
// made again from the chain). `aside`: the level is made aside (as is the
// level below a record made aside).
LevelGenRef startBelow(const PlantNode* p, LevelGen* from, bool aside);

// The records a level's nodes become, by generator: the second pass alone
// (second.cpp) and the validated tree (validrecords.cpp); the node for a
// filling (its selection `sel`, its first-pass node `from`), for an end, or
// (the second pass alone) for a dead end.
Plant secondNode(LevelGen& l, CourseSpan sel, const PPlantI* from);
Plant secondLeaf(LevelGen& l, const Found& f);
Plant validNode(LevelGen& l, CourseSpan sel, const PPlantI* from);
Plant validEnd(LevelGen& l);

// What both generators do to begin a term's record at level l: its room
// (`count` courses, a label handle where `withLabel`), its kind and count,
// and, for a level made aside, the level's first-pass node kept after the
// selection. Its value, its cells and its state bits are the caller's.
inline NodeRec* termRecord(LevelGen& l, plant_detail::Kind kind, std::size_t count, bool withLabel) {
    void* mem = pool::allocate(nodeRecordBytes(count, withLabel, l.aside));
    auto* n = new (mem) NodeRec;
    n->kind = kind;
    n->extra = static_cast<std::int32_t>(count);
    if (l.aside) {
        n->aside = 1;
        new (keptFrom(n)) PPlant(l.current);
    }
    return n;
}
// Hangs a term's record under its level: below the level's link, made from
// the first-pass node `from`, whose children it then uses (a record made
// aside keeps its own handle to that node instead).
inline void hangUnder(NodeRec* n, LevelGen& l, const PPlantI* from) noexcept {
    n->up = l.link;
    ++l.link->links;
    n->from = from;
    if (!l.aside) useChildren(*from);
}

// The validated tree over a second pass's own root list (validrecords.cpp):
// its generator makes the validated nodes itself.
Plants validRoots(const Root& second, std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done);

}  // namespace zor::levels
