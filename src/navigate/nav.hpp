// The navigator: its state, its result, the outcome protocol between levels,
// the trampoline that runs one level, and the chain of CTRL-C handlers.
//
// How a level runs. A view never calls the navigator again to show another
// node of the same level: it returns a NavStep, either "enter this state" (a
// move, a redisplay, a print, an expunge, a recovery) or "this is the
// level's result". runNav loops over those steps, so a session of any length
// at one level keeps one C++ frame. Only moving down calls dpx for the level
// below and waits for its result; the stack therefore grows with the plan's
// depth and nothing else.
//
// How CTRL-C is handled. A view puts a handler in force with installHandler:
// a record on a stack, above the handler in force before it. It stays
// in force over everything that follows at its level (further steps, and the
// levels entered below) until the level's runNav returns, or until it takes
// an interrupt: then it is popped, and its recovery (a step, built from the
// values it captured when it was installed) continues the level. Repeated
// CTRL-C walks back through the chain, newest first. A level's runNav takes
// only the interrupts whose newest handler is one of its own; any other goes
// on to the level above, and past the outermost level to the caller of dpx.
// A run of handlers that recover alike (the same keys pressed again and again
// at one node) shares records (navigate/runstack.hpp); the chain stands for
// every one of them all the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "display/printfile.hpp"
#include "display/render.hpp"
#include "generate/plant.hpp"
#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/symtab.hpp"
#include "model/when.hpp"
#include "platform/console.hpp"

namespace zor {

// The navigator's outcome: what a navigation tells its caller.
enum class DPX {
    Dok,    // the level is done with: rebuild the parent from it (or drop the parent when it is empty)
    Dquit,  // stop navigating; the main loop starts a new pass
    Dkill,  // stop navigating; the run ends
};

// The print-file state and the default search string travel with every
// state and result; both are held behind shared handles so that copying a
// state never copies a file name or a search text.
using PrintRef = std::shared_ptr<const PrintFileState>;
using SearchDefault = std::shared_ptr<const std::string>;  // null: no default

// The handles of a print-file state and of a search string (none: null).
PrintRef printRef(PrintFileState p);
SearchDefault searchDefaultOf(std::optional<std::string> s);

// The values of a navigation that no move changes, shared by every state.
struct NavFixed {
    std::shared_ptr<const HP> hp;  // the search's definition record
    Symtree symtab;                // the symbol table, for the search commands
    IsSet isSet;                   // the option predicate
    Courses rulePriors;            // prior courses less block exemptions, then the block entries
    List<When> terms;              // every term from the start term on, without end
    std::string confText;          // the chosen configuration's description ('s', print file)
};

// The navigator's state. Values, never updated in place: a move builds a new
// state around the same shared lists.
struct NavState {
    bool reqValid = true;     // validity testing: only nodes with a valid plan below are shown
    std::shared_ptr<const NavFixed> fixed;
    List<When> termsHere;     // the terms from the current level's term on
    Plant node;               // the current node
    List<Selection> path;     // the selections of the levels above, nearest first
    Plants lefts;             // left siblings, nearest first, all produced
    Plants rights;            // right siblings, nearest first, produced on demand
    PrintRef printFile;       // the study-plan print file's state
    SearchDefault searchDefault;  // the default search string

    const HP& hp() const { return *fixed->hp; }
    const Symtree& symtab() const { return fixed->symtab; }
    const IsSet& isSet() const { return fixed->isSet; }
    const Courses& rulePriors() const { return fixed->rulePriors; }
    const List<When>& terms() const { return fixed->terms; }
    const std::string& confText() const { return fixed->confText; }

    // The same state at another place of the level.
    NavState at(Plant n, Plants l, Plants r) const;
    // The same state with the command loop's print-file state and search default.
    NavState with(PrintRef p, SearchDefault d) const;
};

// The state of the first call: the first tree as node, the other trees to
// its right, at the top of the tree, with the given print-file state and no
// default search string.
NavState navStart(bool reqValid, std::shared_ptr<const NavFixed> fixed, const Plants& trees, PrintRef printFile);

// The terms from start on: start, then each the next term of the one before.
List<When> termsFrom(std::vector<std::string> seq, When start);

// A level as the navigation leaves it: the zipper of the state (so handing a
// level up copies and forces nothing); its list form is built on demand.
struct Level {
    Plants lefts;  // nearest first
    Plant node;    // null: the empty level
    Plants rights;

    bool empty() const { return node == nullptr; }
    // Left siblings reversed, the node, the right siblings; built when first
    // examined, never forcing the right siblings.
    Plants list() const;
};

// What a level hands its caller: the level as it stands, the outcome, and
// the print-file state and default search string at the end.
struct NavResult {
    Level level;
    DPX outcome = DPX::Dok;
    PrintRef printFile;
    SearchDefault searchDefault;
};

// The result that reports a level that has lost its last node.
NavResult emptyLevel(PrintRef printFile, SearchDefault searchDefault);

// The end of input met while a view ran: an end of input that also carries
// the print-file state the navigation held at that read (the state the view
// was entered with, which every question of a view runs with). The innermost
// level turns platform::EndOfInput into it; the levels above and the driver
// pass it on unchanged, so the main loop ends with that state.
struct NavEndOfInput : platform::EndOfInput {
    PrintFileState printFile;
    explicit NavEndOfInput(PrintFileState p) : printFile(std::move(p)) {}
};

// One step of a level: enter a state (dispatch it to its view), return the
// level's result, or run a piece of code inside the level (a recovery, or a
// caller's set-up that installs handlers first).
struct NavStep {
    std::variant<NavState, NavResult, std::function<NavStep()>> v;

    static NavStep enter(NavState s) { return NavStep{std::move(s)}; }
    static NavStep result(NavResult r) { return NavStep{std::move(r)}; }
    static NavStep run(std::function<NavStep()> f) { return NavStep{std::move(f)}; }
};

// ---- running a level ----

// The navigator: dispatches the state's node to its view and runs the level
// until it has a result. What dpx forces at entry, and the four internal
// errors of the dispatch, are in dispatch.cpp.
NavResult dpx(NavState s);

// Runs one level from a step (dpx(s) is runNav(NavStep::enter(s))). Handlers
// installed inside belong to this level and are dropped when it returns.
NavResult runNav(NavStep first);

// ---- CTRL-C handlers ----

// What a handler does when it takes a user interrupt: a step of the level
// that installed it, built only from values it captured. It runs with the
// handler already out of force and is free to re-enter the navigator.
using Recovery = std::function<NavStep()>;

// Puts a handler in force, newest of all, over the rest of the current
// level's navigation. Only inside runNav (a view, a command, a NavStep::run).
void installHandler(Recovery recover);

// A handler whose recovery depends on one state (and a text) alone, as those
// of an arrival, a move right, an expunge, a retry and the whole walks of '/'
// and '9' do. Two that share the function and the text and capture alike
// states (alike.hpp) recover alike, so a run of them costs the chain the room
// of one: the same keys pressed at one node again and again hold no more
// memory however long they go on.
struct StateHandler {
    NavStep (*recover)(const NavState& at, const char* text);  // runs once per interrupt taken
    const char* text = nullptr;  // the words the site chose, where it has a choice
    NavState at;
};

// As installHandler above, for a handler of one state.
void installHandler(StateHandler h);

// Handlers in force now (tests and benchmarks).
std::size_t handlersInForce();

// Handler records the chain keeps for them (tests and benchmarks): fewer
// where runs of alike handlers share records.
std::size_t handlerRecordsHeld();

// Whether runs of alike handlers share records (on unless a test turns it
// off to compare a navigation with every record kept).
void foldAlikeHandlers(bool on);

// Levels of runNav active now (tests: the stack bound).
std::size_t levelsActive();

}  // namespace zor
