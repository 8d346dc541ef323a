// The last-period view: the final term of a complete plan (a Plant whose
// only child is the end node). Its arrivals (the display with and without
// validity testing, the automatic expunge of an invalid node), its command
// loop and its commands.
//
// The texts here look like the interior view's but are not the same: the
// refusal, the decline and the interrupted move right word things
// differently, a decline always shows the node again, a key without a
// command does so under Windows, and 'c' counts one plan.
#include <optional>
#include <string>
#include <utility>

#include "display/printfile.hpp"
#include "display/render.hpp"
#include "model/showtext.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewcmd.hpp"
#include "navigate/viewio.hpp"
#include "navigate/views.hpp"

namespace zor {

using namespace viewio;

namespace {

// What every cycle of the loop works with: the state of the arrival and the
// loop's two values, and the node's parts.
struct LastAt : ViewAt {
    const LastPeriodNode& n;
};

// The completion rule over the prior study (and block credit) followed by
// the plan's courses, first term first. The end node's own flag is not read.
bool completes(const NavState& s, const LastPeriodNode& n) {
    Courses all = s.rulePriors();
    for (const Courses& row : n.planSoFar) all.insert(all.end(), row.begin(), row.end());
    return s.hp().valid(all);
}

// The verdict that heads the printed total. With validity testing on the
// node is shown only when its flag is true. With it off the plan's nodes
// carry no meaningful flag, so the verdict is the completion test's, the one
// the screen showed ("complete!"), rather than a "Invalid: " for every plan.
bool printedComplete(const NavState& s, const LastPeriodNode& n) {
    if (s.reqValid) return navnode::validBelow(n.node);
    return completes(s, n);
}

// "... name: credit" lines under "From course/unit sets:", when there are any.
void setLines(std::ostream& os, const HP& hp, const SetCredits& sc) {
    if (sc.empty()) return;
    os << "From course/unit sets:\n";
    mapio([&](const std::pair<std::string, Credit>& e) { os << "... " << e.first << ": " << outCred(hp, e.second) << '\n'; },
          sc);
}

// ---- commands ----

CommandResult count(const LastAt& l) {
    // Below a last period lies exactly one plan.
    if (option(l.s, Options::Debug)) out() << "Number of (valid) Study Plans below: ... 1\n";
    else out() << "eh? ...";
    return redisplay(l);
}

// dpxLastPrint: the plan's block into the print file.
CommandResult print(const LastAt& l) {
    const NavState& s = l.s;
    // A name under which no file can be created has been reported in one
    // line; the user stays at this node and may try another name.
    return printPlan(l, true, "... done", [&](std::ostream& h) {
        if (option(s, Options::Debug)) h << navnode::label(s.node) << '\n';
        h << "-----\nPlan:\n-----" << '\n';
        osemsx(h, s.terms(), l.n.planSoFar, false);
        flush();
        const HP& hp = s.hp();
        h << (printedComplete(s, l.n) ? "Complete: " : "Invalid: ") << outCred(hp, l.n.totalCredit)
          << " total (incl. any prior study)\n";
        setLines(h, hp, l.n.setCredits.get());
        h << '\n';
    });
}

// 'r', 'y' and (in debug mode) 'p' have no command here. dpxLastRightBreak
// is the handler of '6': it shows this node again as it is now; the handler
// of a confirmed expunge is dpxLastExpungeBreak.
constexpr ViewKey<LastAt> keys[] = {
    {'2', {"below ... NO MORE - that was the bottom", Back::Redisplay}},
    {'5', {"... redisplaying ...", Back::Again}},
    {'c', count},
    {'f', print},
};

constexpr ViewTable<LastAt> table{
    ViewTexts{
        .right = {.interrupted = "... aborting search for any more to right"},
        .refused = "can't expunge a required valid plan, redisplaying ...",
        .unknown = {"eh? ...", Back::Redisplay},
    },
    keys,
    "468" "79\\/" "hkqsx",
};

// dpxLastLoop: prompts until a command ends the view. Nothing carries over
// from one cycle to the next, so any number of cycles costs nothing.
NavStep dpxLastLoop(const NavState& s, const LastPeriodNode& n, PrintRef printFile, SearchDefault searchDefault) {
    return viewLoop(LastAt{{s, std::move(printFile), std::move(searchDefault)}, n}, table);
}

}  // namespace

NavStep dpxLastShow(const NavState& s, const LastPeriodNode& n) {
    out() << "message: " << navnode::label(n.node) << "\n\n";
    osemsx(out(), s.terms(), n.planSoFar, false);
    flush();
    if (completes(s, n)) out() << "complete!\n";
    out() << "End: " << n.totalCredit << ' ' << showSetCredits(n.setCredits.get()) << "\n\n";
    return dpxLastLoop(s, n, s.printFile, s.searchDefault);
}

NavStep dpxLastShowValid(const NavState& s, const LastPeriodNode& n) {
    const std::string& label = navnode::label(n.node);
    if (!label.empty()) out() << "message: " << label << '\n';
    osems(s.terms(), PlanRows{PlanForm::Normal, n.planSoFar});
    const HP& hp = s.hp();
    out() << "Complete: " << outCred(hp, n.totalCredit) << " total (incl. any prior study)\n";
    setLines(out(), hp, n.setCredits.get());
    out() << '\n';
    flush();
    return dpxLastLoop(s, n, s.printFile, s.searchDefault);
}

// dpxLastSkipBreak is the handler of the automatic expunge: over the search
// for the next sibling and everything the node entered in this one's place
// leads to.
NavStep dpxLastSkip(const NavState& s, const LastPeriodNode&) { return autoExpunge(s); }

}  // namespace zor
