// The command loop of the navigator's views. Every view runs the same loop
// over a table of its own: for each key it offers, its own command, a fixed
// answer, or the command all views share for that key (the moves, the
// plugged search and surge keys, the help, the configuration, the debug
// print, quit, kill and expunge), worded with the view's own texts. A view's
// file keeps its display, its own commands and its table; the print of a
// plan's block and the ways back into the navigator are here too.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "display/render.hpp"
#include "navigate/nav.hpp"

namespace zor {

// A command's values: the arrival's state, and the print-file state and
// default search string the loop runs with (never changed within it). A
// view whose commands need more of its node extends it.
struct ViewAt {
    const NavState& s;
    PrintRef p;
    SearchDefault d;
};

// What a command yields: a step that ends the view, or nothing to prompt
// again at the same node with the same values.
using CommandResult = std::optional<NavStep>;

// The way back after a command's text.
enum class Back {
    Prompt,     // the prompt again at once, on the same line
    Redisplay,  // under Windows " ... redisplaying ..." and the node shown again; otherwise the prompt
    Again,      // the node shown again
};

// A text and the way back after it: a refusal, or a key's whole answer.
struct Answer {
    const char* text = nullptr;
    Back back = Back::Prompt;
};

// The words of '6'. Unless a view says otherwise, the interior view's.
struct RightTexts {
    const char* before = "after ";  // written and flushed first
    // The handler's, when CTRL-C cuts the move short.
    const char* interrupted = "... suspending search for any more to right";
    // No right sibling: written, then the node again.
    const char* noMore = "... NO MORE - that was the end - redisplaying ...";
    const char* moving = "... ";  // written before the sibling is shown
};

// A view's words for the shared commands. Unless a view says otherwise, the
// words most views use.
struct ViewTexts {
    // '4' at the first node of the level.
    Answer start{"before ... NO MORE - that was the start", Back::Redisplay};
    // '8' below the top, written before the level returns.
    const char* above = "above ...";
    // '8' at the top.
    Answer top{"above ... NO MORE - that was the top", Back::Redisplay};
    // '6'.
    RightTexts right{};
    // 'x' under validity testing, then the node again; null: never refused.
    const char* refused = nullptr;
    // 'x' answered with anything but 'y'.
    Answer declined{"... not expunging, redisplaying ...", Back::Again};
    // A key the view has no command for.
    Answer unknown{"eh? ...", Back::Prompt};
};

// A key with a command of the view's own, or a fixed answer. V is the view's
// command values: ViewAt, or a record that extends it.
template <class V>
struct ViewKey {
    char key;
    CommandResult (*own)(const V&) = nullptr;  // the view's own command
    Answer answer;                             // else: the key's whole answer

    constexpr ViewKey(char k, CommandResult (*f)(const V&)) : key(k), own(f) {}
    constexpr ViewKey(char k, Answer a) : key(k), answer(a) {}
};

// What a view's command loop runs. The shared commands, by key:
//   '4' '6' '8'      the moves left, right and up (words: start, right, above, top);
//   '7' '9' '\' '/'  the surge and search views plugged into the dispatch table;
//   'h'              the navigation help;   's'  the configuration;
//   'k' 'q'          kill and quit: the text, and the level ends as it stands;
//   'p'              the debug print of the node;
//   'x'              expunge (words: refused, declined).
template <class V>
struct ViewTable {
    ViewTexts texts;                   // the view's words for the shared commands
    std::span<const ViewKey<V>> keys;  // its own commands and answers, looked at first
    std::string_view shared;           // the keys that run the shared command
    // Under Windows the screen stays as it is after these: unless a view says
    // otherwise, the help, the configuration, the print and the two searches.
    std::string_view keepsScreen = "hsf\\/";
};

// ---- the ways back into the navigator ----

// The arrival's state with the loop's two values.
NavState viewHere(const ViewAt& v);
// The same node shown again with the loop's two values.
NavStep enterSame(const ViewAt& v);
// Another node of the level shown with the loop's two values.
NavStep enterAt(const ViewAt& v, Plant node, Plants lefts, Plants rights);
// Under Windows " ... redisplaying ..." and the node shown again; otherwise
// nothing, and the prompt follows on the same line.
CommandResult redisplay(const ViewAt& v);
// Writes the answer's text and takes its way back.
CommandResult answer(const ViewAt& v, const Answer& a);

// ---- commands several views run ----

// 'f': the print file opened (its name asked for when none is open yet; the
// screen cleared first under Windows when `clears`), "printing plan to NAME
// ...", the block written, then `done`; then the node shown again with the
// print-file state the print leaves. A name under which no file can be
// created has been reported in one line, and nothing is yielded: the session
// goes on at the same node.
CommandResult printPlan(const ViewAt& v, bool clears, const char* done,
                        const std::function<void(std::ostream&)>& block);
// 'f' at a node whose plan is not complete: the plan so far, ending
// "Incomplete"; the label of `labelled` goes first in debug mode.
CommandResult printIncomplete(const ViewAt& v, const Plant& labelled, const PlanRows& plan);

// The shared command of the key (see ViewTable), worded with the texts.
// Only for the keys listed there.
CommandResult sharedCommand(char key, const ViewAt& v, const ViewTexts& t);

// ---- the loop ----

// One key run from the view's table; a key not in it gets the unknown answer.
template <class V>
CommandResult viewCommand(char key, const V& v, const ViewTable<V>& table) {
    for (const ViewKey<V>& k : table.keys) {
        if (k.key != key) continue;
        if (k.own) return k.own(v);
        return answer(v, k.answer);
    }
    if (table.shared.find(key) != std::string_view::npos) return sharedCommand(key, v, table.texts);
    return answer(v, table.texts.unknown);
}

// The prompt, with the help hint when the option asks for it.
const char* navPrompt(const NavState& s);

// The command loop: the prompt, one key, the screen cleared under Windows
// unless the key is one of `keepsScreen`, "... ", then the command; until a
// command yields a step.
NavStep commandLoop(const NavState& s, std::string_view keepsScreen, const std::function<CommandResult(char)>& command);

// The command loop of a view over its table.
template <class V>
NavStep viewLoop(const V& v, const ViewTable<V>& table) {
    return commandLoop(v.s, table.keepsScreen, [&](char key) { return viewCommand(key, v, table); });
}

}  // namespace zor
