// How the cells that node records keep are produced: the first node of the
// level below a record, or the next node of its level, made as the record of
// its generator's kind. Internal to plan generation.
#pragma once

#include "generate/levels.hpp"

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

// The validated tree over a second pass's own root list (validrecords.cpp):
// its generator makes the validated nodes itself.
Plants validRoots(const Root& second, std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done);

}  // namespace zor::levels
