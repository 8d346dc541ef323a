// What the command loops of the navigator's views have in common: the values
// a command works with, the ways back into the navigator, the moves to a
// sibling and up, the plugged search and surge keys, the expunge question,
// the print of an unfinished plan and the prompt loop itself. The words a
// view puts its own way stay in that view.
#pragma once

#include <functional>
#include <optional>

#include "display/render.hpp"
#include "navigate/nav.hpp"

namespace zor {

// A command's values: the arrival's state, and the print-file state and
// default search string the loop runs with (never changed within it).
struct ViewAt {
    const NavState& s;
    PrintRef p;
    SearchDefault d;
};
// What a command yields: a step that ends the view, or nothing to prompt
// again at the same node with the same values.
using Outcome = std::optional<NavStep>;

// The arrival's state with the loop's two values.
NavState viewHere(const ViewAt& v);
// The same node shown again with the loop's two values.
NavStep enterSame(const ViewAt& v);
// Another node of the level shown with the loop's two values.
NavStep enterAt(const ViewAt& v, Plant node, Plants lefts, Plants rights);
// The level as it stands, the state's node in its place.
Level levelOf(const NavState& s);
// The way back after a refusal in the interior and last-period views: under
// Windows the node is shown again, otherwise the prompt follows on the same
// line.
Outcome redisplay(const ViewAt& v);
// 'k' and 'q': writes the text and ends the level with the outcome.
NavStep finishView(const ViewAt& v, const char* text, DPX outcome);

// '4' with a left sibling: "before ..." and that sibling shown. At the start
// of the level: nothing, and nothing written (the view words the refusal).
Outcome stepLeft(const ViewAt& v);
// '8' below the top: writes the text and ends the level as it stands. At
// the top: nothing, and nothing written.
Outcome stepUp(const ViewAt& v, const char* text);

// The words of '6', which differ from view to view.
struct RightTexts {
    const char* before;       // written and flushed first
    const char* interrupted;  // the handler's, when CTRL-C cuts the move short
    const char* noMore;       // no right sibling: written, then the node again
    const char* moving;       // written before the sibling is shown
};
// '6': under a handler that shows this node again with the values of this
// moment, the right sibling (produced now) or, at the end, this node again.
NavStep stepRight(const ViewAt& v, const RightTexts& t);

// '7', '9', '\' and '/': the surge and search views plugged into the table.
// Only for those four keys.
NavStep pluggedKey(char key, const ViewAt& v);
// 's': "displaying configuration ..." and the configuration text.
void showConfiguration(const NavState& s);
// 'x': asks the expunge question; true when the answer is 'y'.
bool confirmExpunge(const NavState& s);
// 'f' at a node whose plan is not complete: the plan so far into the print
// file, ending "Incomplete"; the label of `labelled` goes first in debug
// mode. A file that cannot be created has been reported in one line, and
// nothing is yielded: the session goes on at the same node.
Outcome printIncomplete(const ViewAt& v, const Plant& labelled, const PlanRows& plan);

// The prompt, with the help hint when the option asks for it.
const char* navPrompt(const NavState& s);
// The keys after which the screen stays as it is under Windows: the help,
// the configuration, the print and the two searches.
bool keepsScreen(char key);
// The command loop: the prompt, one key, the screen cleared under Windows
// unless `keeps` says otherwise, "... ", then the command; until a command
// yields a step.
NavStep commandLoop(const NavState& s, bool (*keeps)(char), const std::function<Outcome(char)>& command);

}  // namespace zor
