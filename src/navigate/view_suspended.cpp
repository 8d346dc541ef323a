// The suspended-node view: a node whose search for a valid plan was cut short
// by CTRL-C. It shows the plan as far as it goes and lets the user move on
// without starting that search again; only 'r' goes back into it.
#include <optional>

#include "display/render.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewcmd.hpp"
#include "navigate/viewio.hpp"
#include "navigate/views.hpp"

namespace zor {

using namespace viewio;

namespace {

// One activation: its state and the print-file state and default search
// string it runs with (never changed within the activation), and the wrapped
// node's display values.
struct SuspendedAt : ViewAt {
    const SuspendedNode& n;
};

// ---- commands ----

CommandResult count(const SuspendedAt& l) {
    out() << (option(l.s, Options::Debug) ? "Number of (valid) Study Plans below: ... SUSPENSION - unknown" : "eh? ...")
          << '\n';
    return std::nullopt;
}

CommandResult print(const SuspendedAt& l) {
    return printIncomplete(l, l.n.inner, PlanRows{PlanForm::Suspended, l.n.planSoFar});
}

// The handler of 'r': the suspended node shown again.
NavStep retryAborted(const NavState& at, const char*) {
    out() << "... aborting retry of suspension";
    flush();
    return NavStep::enter(at);
}

CommandResult retry(const SuspendedAt& l) {
    out() << "retry suspension ...";
    // In force over the whole navigation from the wrapped node, which takes
    // up the remembered work where the interrupt left it.
    installHandler(StateHandler{retryAborted, nullptr, viewHere(l)});
    return enterAt(l, l.n.inner, l.s.lefts, l.s.rights);
}

constexpr ViewKey<SuspendedAt> keys[] = {
    // Nothing below a suspended node has been produced; retry with 'r'.
    {'2', {"below ... NO MORE (for now at least) - can't enter suspension - redisplaying ...", Back::Again}},
    {'5', {"redisplaying ...", Back::Again}},
    {'c', count},
    {'f', print},
    {'r', retry},
};

// The expunge is never refused here, whatever reqValid holds, and hands
// reqValid on unchanged.
constexpr ViewTable<SuspendedAt> table{
    ViewTexts{
        .start = {"before ... NO MORE - that was the start - redisplaying ...", Back::Again},
        .above = "above ...\n",
        .top = {"above ... NO MORE - that was the top - redisplaying ...", Back::Again},
        .right = {"after ...", " suspending search for any more to right", " NO MORE - that was the end - redisplaying ...",
                  ""},
    },
    keys,
    "468" "79\\/" "hkpqsx",
};

NavStep dpxSuspLoop(const NavState& s, const SuspendedNode& n, PrintRef printFile, SearchDefault searchDefault) {
    return viewLoop(SuspendedAt{{s, std::move(printFile), std::move(searchDefault)}, n}, table);
}

}  // namespace

NavStep dpxSuspShow(const NavState& s, const SuspendedNode& n) {
    // Reads only the label and the selections: never the flag, the children
    // or a right sibling, which would restart the interrupted search.
    const std::string& label = navnode::label(n.inner);
    if (!label.empty()) out() << "message: " << label << '\n';
    osems(s.terms(), PlanRows{PlanForm::Suspended, n.planSoFar});
    return dpxSuspLoop(s, n, s.printFile, s.searchDefault);
}

}  // namespace zor
