// Priority courses prescribed before their requisites' credit can be done,
// tested by the reach bound.
#pragma once

#include "generate/reachmemo.hpp"

namespace zor::reach_detail {

// Is there no end node below t because a priority course that a row
// prescribes cannot pass its term's first test: every way into it needs
// more credit done than the terms before can bring (a credit rule of a known
// least amount, PCitem::atLeast), or a course that can only come after such
// credit? It rests on what the first pass keeps to:
//  - a course is done only through a term's first test (a candidate of the
//    pool, or a committed priority course), and a priority course a row
//    prescribes is taken in the row's term or the level there is a dead end;
//  - a term adds its committed courses (the row's, and the follow-on courses
//    of what the term before took, each course taken once) and a target of
//    at most the maximum per term less the row's placeholder credit, never
//    below 0;
//  - a course whose every way in needs a total of T done is taken only in a
//    term that starts with T done, so until the first such term nothing
//    follows on from it;
//  - an end node comes only at a level whose credit is the degree's, and the
//    prescribed course's level comes first where the credit the terms before
//    it can bring stays short of that.
bool creditTooLate(ReachMemo& memo, const HP& hp, const TermState& t);

}  // namespace zor::reach_detail
