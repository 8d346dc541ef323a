// The views and commands that plug into the navigator's dispatch. The core
// (dispatch.cpp, viewcmd.cpp) calls each through the table navViews(),
// whose entries start as the functions declared here; each function lives
// in a file of its own (view_*.cpp).
//
// Every entry returns a NavStep of the current level (nav.hpp): NavStep::enter to
// show a node (the same or another), NavStep::result to end the level. A view
// that shows a node and waits for keys runs its command loop inside the
// call; a command that re-enters the navigator returns NavStep::enter as its
// last act. A view that needs a CTRL-C handler calls installHandler before
// the work it guards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "navigate/nav.hpp"

namespace zor {

// What the dispatch hands the last-period view: a Plant whose only child is
// an EndPlant.
struct LastPeriodNode {
    Plant node;                       // the Plant itself (validity flag, label, selection)
    std::vector<Courses> planSoFar;   // path reversed, then the node's selection
    Credit totalCredit = 0;           // of the EndPlant
    PlantField<SetCredits> setCredits;  // of the EndPlant
};

// What the dispatch hands the leaf view: an EndPlant alone at the top.
struct LeafNode {
    Plant node;                       // the EndPlant
    PlantField<bool> complete;
    Credit totalCredit = 0;
    PlantField<SetCredits> setCredits;
};

// What the dispatch hands the suspended view: an SPlant wrapping a Plant.
struct SuspendedNode {
    Plant inner;                      // the wrapped Plant (its children not forced)
    std::vector<Courses> planSoFar;   // path reversed, then the wrapped node's selection
};

// ---- last-period view ----
// Validity testing off: an empty line has been printed.
NavStep dpxLastShow(const NavState& s, const LastPeriodNode& n);
// Validity testing on, the node's flag true: an empty line has been printed.
NavStep dpxLastShowValid(const NavState& s, const LastPeriodNode& n);
// Validity testing on, the node's flag false: the automatic expunge (its own
// handler dpxLastSkipBreak inside). Nothing has been printed.
NavStep dpxLastSkip(const NavState& s, const LastPeriodNode& n);

// ---- leaf and dead-end views ----
// An empty line has been printed; `path`, `lefts` and `rights` are empty.
NavStep dpxLeafHeading(const NavState& s, const LeafNode& n);
// Debug only; the dead end's display text and a line end have been printed.
NavStep dpxBadLoop(const NavState& s, PrintRef printFile, SearchDefault searchDefault);

// ---- suspended view ----
// An empty line has been printed; s.node is the SPlant.
NavStep dpxSuspShow(const NavState& s, const SuspendedNode& n);

// ---- the search and surge keys of the views ----
// The state, with the command loop's print-file state and default search
// string in place of its own.
NavStep searchl0(const NavState& s, PrintRef printFile, SearchDefault searchDefault);  // '\'
NavStep searchr0(const NavState& s, PrintRef printFile, SearchDefault searchDefault);  // '/'
NavStep surgel0(const NavState& s, PrintRef printFile, SearchDefault searchDefault);   // '7'
NavStep surger0(const NavState& s, PrintRef printFile, SearchDefault searchDefault);   // '9'

// ---- the navigation help ('h'; then the prompt again) ----
void navViewHelp();

// The dispatch table. Tests may replace an entry for the length of a test
// (NavViewsGuard in tests/support/nav_harness.hpp) and must put it back.
struct NavViews {
    std::function<NavStep(const NavState&, const LastPeriodNode&)> lastShow = dpxLastShow;
    std::function<NavStep(const NavState&, const LastPeriodNode&)> lastShowValid = dpxLastShowValid;
    std::function<NavStep(const NavState&, const LastPeriodNode&)> lastSkip = dpxLastSkip;
    std::function<NavStep(const NavState&, const LeafNode&)> leafHeading = dpxLeafHeading;
    std::function<NavStep(const NavState&, PrintRef, SearchDefault)> badLoop = dpxBadLoop;
    std::function<NavStep(const NavState&, const SuspendedNode&)> suspShow = dpxSuspShow;
    std::function<NavStep(const NavState&, PrintRef, SearchDefault)> searchLeft = searchl0;
    std::function<NavStep(const NavState&, PrintRef, SearchDefault)> searchRight = searchr0;
    std::function<NavStep(const NavState&, PrintRef, SearchDefault)> surgeLeft = surgel0;
    std::function<NavStep(const NavState&, PrintRef, SearchDefault)> surgeRight = surger0;
    std::function<void()> help = navViewHelp;
};
NavViews& navViews();

// The plan so far of a state: the selections of `path` reversed, then sel.
std::vector<Courses> planSoFar(const NavState& s, CourseSpan sel);

}  // namespace zor
