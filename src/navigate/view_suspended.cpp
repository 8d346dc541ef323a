// The suspended-node view: a node whose search for a valid plan was cut short
// by CTRL-C. It shows the plan as far as it goes and lets the user move on
// without starting that search again; only 'r' goes back into it.
#include <optional>

#include "display/keys.hpp"
#include "display/printfile.hpp"
#include "display/render.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"

namespace zor {

namespace {

std::ostream& out() { return platform::out(); }
void flush() { platform::out().flush(); }

bool option(const NavState& s, Options o) { return s.isSet()(o); }

// One activation: its state, the wrapped node's display values, and the
// print-file state and default search string it runs with (never changed
// within the activation).
struct Loop {
    const NavState& s;
    const SuspendedNode& n;
    PrintRef p;
    SearchDefault d;
};
using Outcome = std::optional<NavStep>;

NavState here(const Loop& l) { return l.s.with(l.p, l.d); }
NavStep enterSame(const Loop& l) { return NavStep::enter(here(l)); }
NavStep enterAt(const Loop& l, Plant node, Plants lefts, Plants rights) {
    return NavStep::enter(l.s.at(std::move(node), std::move(lefts), std::move(rights)).with(l.p, l.d));
}

// The level with the suspended node still in its place; rights unproduced.
NavResult levelResult(const Loop& l, DPX outcome) {
    return NavResult{Level{l.s.lefts, l.s.node, l.s.rights}, outcome, l.p, l.d};
}

// ---- moves ----

Outcome down(const Loop& l) {
    // Nothing below a suspended node has been produced; retry with 'r'.
    out() << "below ... NO MORE (for now at least) - can't enter suspension - redisplaying ...";
    return enterSame(l);
}

Outcome left(const Loop& l) {
    const NavState& s = l.s;
    if (s.lefts.empty()) {
        out() << "before ... NO MORE - that was the start - redisplaying ...";
        return enterSame(l);
    }
    out() << "before ...";
    flush();
    return enterAt(l, s.lefts.head(), s.lefts.tail(), Plants::cons(s.node, s.rights));
}

Outcome reshow(const Loop& l) {
    out() << "redisplaying ...";
    return enterSame(l);
}

Outcome right(const Loop& l) {
    const NavState& s = l.s;
    out() << "after ...";
    flush();
    // In force over producing the next sibling and all navigation from it.
    installHandler([at = here(l)]() {
        out() << " suspending search for any more to right";
        flush();
        return NavStep::enter(at);
    });
    if (s.rights.empty()) {
        out() << " NO MORE - that was the end - redisplaying ...";
        return enterSame(l);
    }
    flush();
    return enterAt(l, s.rights.head(), Plants::cons(s.node, s.lefts), s.rights.tail());
}

Outcome up(const Loop& l) {
    if (l.s.path.empty()) {
        out() << "above ... NO MORE - that was the top - redisplaying ...";
        return enterSame(l);
    }
    out() << "above ...\n";
    return NavStep::result(levelResult(l, DPX::Dok));
}

// ---- commands ----

Outcome count(const Loop& l) {
    out() << (option(l.s, Options::Debug) ? "Number of (valid) Study Plans below: ... SUSPENSION - unknown" : "eh? ...")
          << '\n';
    return std::nullopt;
}

Outcome print(const Loop& l) {
    const NavState& s = l.s;
    if (option(s, Options::Windows)) platform::clearScreen();
    std::optional<PrintOpened> opened = gethandle(s.confText(), *l.p);
    // A file that cannot be created has been reported in one line; the
    // session goes on at the same node.
    if (!opened) return std::nullopt;
    out() << "printing plan to " << opened->fileName << " ...";
    std::ostream& h = *opened->handle;
    if (option(s, Options::Debug)) h << navnode::label(l.n.inner) << '\n';
    h << "-----\nPlan:\n-----";
    osemsh(h, s.terms(), PlanRows{PlanForm::Suspended, l.n.planSoFar});
    h << "Incomplete\n\n";
    out() << "... done";
    h.flush();
    return NavStep::enter(s.with(printRef(std::move(*opened)), l.d));
}

Outcome retry(const Loop& l) {
    out() << "retry suspension ...";
    // In force over the whole navigation from the wrapped node, which takes
    // up the remembered work where the interrupt left it.
    installHandler([at = here(l)]() {
        out() << "... aborting retry of suspension";
        flush();
        return NavStep::enter(at);
    });
    return enterAt(l, l.n.inner, l.s.lefts, l.s.rights);
}

Outcome expunge(const Loop& l) {
    const NavState& s = l.s;
    out() << "expunging - are you sure? (y for yes, anything else for no):";
    if (getCmdChar(s.isSet()) != 'y') {
        out() << "... not expunging, redisplaying ...";
        return enterSame(l);
    }
    out() << " ... expunging ...";
    return expungeNode(here(l));
}

Outcome plugged(const std::function<NavStep(const NavState&, PrintRef, SearchDefault)>& f, const Loop& l) {
    return f(l.s, l.p, l.d);
}

Outcome finish(const Loop& l, const char* text, DPX outcome) {
    out() << text;
    return NavStep::result(levelResult(l, outcome));
}

Outcome command(char key, const Loop& l) {
    NavViews& v = navViews();
    switch (key) {
        case '2': return down(l);
        case '4': return left(l);
        case '5': return reshow(l);
        case '6': return right(l);
        case '7': return plugged(v.surgeLeft, l);
        case '8': return up(l);
        case '9': return plugged(v.surgeRight, l);
        case '\\': return plugged(v.searchLeft, l);
        case '/': return plugged(v.searchRight, l);
        case 'c': return count(l);
        case 'f': return print(l);
        case 'h': v.help(); return std::nullopt;
        case 'k': return finish(l, "kill ...", DPX::Dkill);
        case 'p':
            dplant(out(), 0, Courses{}, l.s.node);
            out() << '\n';
            return std::nullopt;
        case 'q': return finish(l, "quit ...", DPX::Dquit);
        case 'r': return retry(l);
        case 's': out() << "displaying configuration ...\n" << l.s.confText() << '\n'; return std::nullopt;
        case 'x': return expunge(l);
        default: out() << "eh? ..."; return std::nullopt;
    }
}

bool keepsScreen(char key) { return key == 'h' || key == 's' || key == 'f' || key == '\\' || key == '/'; }

NavStep dpxSuspLoop(const NavState& s, const SuspendedNode& n, PrintRef printFile, SearchDefault searchDefault) {
    const Loop l{s, n, std::move(printFile), std::move(searchDefault)};
    const IsSet& isSet = s.isSet();
    for (;;) {
        out() << (isSet(Options::Disabled) ? "Next? (type 'h' for help) " : "Next? ");
        const char key = getCmdChar(isSet);
        if (isSet(Options::Windows) && !keepsScreen(key)) platform::clearScreen();
        out() << "... ";
        flush();
        if (Outcome o = command(key, l)) return std::move(*o);
    }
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
