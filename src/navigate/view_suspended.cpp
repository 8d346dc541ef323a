// The suspended-node view: a node whose search for a valid plan was cut short
// by CTRL-C. It shows the plan as far as it goes and lets the user move on
// without starting that search again; only 'r' goes back into it.
#include <optional>

#include "display/render.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewcmd.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"

namespace zor {

namespace {

std::ostream& out() { return platform::out(); }
void flush() { platform::out().flush(); }

bool option(const NavState& s, Options o) { return s.isSet()(o); }

// One activation: its state and the print-file state and default search
// string it runs with (never changed within the activation), and the wrapped
// node's display values.
struct Loop : ViewAt {
    const SuspendedNode& n;
};

// ---- moves ----

Outcome down(const Loop& l) {
    // Nothing below a suspended node has been produced; retry with 'r'.
    out() << "below ... NO MORE (for now at least) - can't enter suspension - redisplaying ...";
    return enterSame(l);
}

Outcome left(const Loop& l) {
    if (Outcome o = stepLeft(l)) return o;
    out() << "before ... NO MORE - that was the start - redisplaying ...";
    return enterSame(l);
}

Outcome reshow(const Loop& l) {
    out() << "redisplaying ...";
    return enterSame(l);
}

Outcome right(const Loop& l) {
    return stepRight(l, RightTexts{"after ...", " suspending search for any more to right",
                                   " NO MORE - that was the end - redisplaying ...", ""});
}

Outcome up(const Loop& l) {
    if (Outcome o = stepUp(l, "above ...\n")) return o;
    out() << "above ... NO MORE - that was the top - redisplaying ...";
    return enterSame(l);
}

// ---- commands ----

Outcome count(const Loop& l) {
    out() << (option(l.s, Options::Debug) ? "Number of (valid) Study Plans below: ... SUSPENSION - unknown" : "eh? ...")
          << '\n';
    return std::nullopt;
}

Outcome print(const Loop& l) { return printIncomplete(l, l.n.inner, PlanRows{PlanForm::Suspended, l.n.planSoFar}); }

Outcome retry(const Loop& l) {
    out() << "retry suspension ...";
    // In force over the whole navigation from the wrapped node, which takes
    // up the remembered work where the interrupt left it.
    installHandler([at = viewHere(l)]() {
        out() << "... aborting retry of suspension";
        flush();
        return NavStep::enter(at);
    });
    return enterAt(l, l.n.inner, l.s.lefts, l.s.rights);
}

Outcome expunge(const Loop& l) {
    const NavState& s = l.s;
    if (!confirmExpunge(s)) {
        out() << "... not expunging, redisplaying ...";
        return enterSame(l);
    }
    out() << " ... expunging ...";
    return expungeNode(viewHere(l));
}

Outcome command(char key, const Loop& l) {
    switch (key) {
        case '2': return down(l);
        case '4': return left(l);
        case '5': return reshow(l);
        case '6': return right(l);
        case '8': return up(l);
        case '7':
        case '9':
        case '\\':
        case '/': return pluggedKey(key, l);
        case 'c': return count(l);
        case 'f': return print(l);
        case 'h': navViews().help(); return std::nullopt;
        case 'k': return finishView(l, "kill ...", DPX::Dkill);
        case 'p':
            dplant(out(), 0, Courses{}, l.s.node);
            out() << '\n';
            return std::nullopt;
        case 'q': return finishView(l, "quit ...", DPX::Dquit);
        case 'r': return retry(l);
        case 's': showConfiguration(l.s); return std::nullopt;
        case 'x': return expunge(l);
        default: out() << "eh? ..."; return std::nullopt;
    }
}

NavStep dpxSuspLoop(const NavState& s, const SuspendedNode& n, PrintRef printFile, SearchDefault searchDefault) {
    const Loop l{{s, std::move(printFile), std::move(searchDefault)}, n};
    return commandLoop(s, keepsScreen, [&l](char key) { return command(key, l); });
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
