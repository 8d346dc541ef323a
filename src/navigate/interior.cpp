// The interior view: arrival (display, validity test, automatic expunge,
// suspension), the command loop and its commands.
#include "navigate/interior.hpp"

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

// The command loop's two values, and what a command yields: a step that ends
// the view, or nothing to prompt again at the same node with the same values.
struct Loop {
    const NavState& s;
    PrintRef p;
    SearchDefault d;
};
using Outcome = std::optional<NavStep>;

NavStep enterAt(const Loop& l, Plant n, Plants lefts, Plants rights) {
    return NavStep::enter(l.s.at(std::move(n), std::move(lefts), std::move(rights)).with(l.p, l.d));
}
NavStep enterSame(const Loop& l) { return NavStep::enter(l.s.with(l.p, l.d)); }

Level levelOf(const NavState& s) { return Level{s.lefts, s.node, s.rights}; }

// ---- display ----

void showNode(const NavState& s) {
    const std::string& label = navnode::label(s.node);
    if (!label.empty()) out() << "message: " << label << '\n';
    osems(s.terms(), PlanRows{PlanForm::Normal, planSoFar(s, navnode::selection(s.node))});
    out() << "[more below]\n\n";
    if (s.reqValid) flush();
}

// The view's way back after a refusal: under Windows the node is shown
// again, otherwise the prompt follows on the same line.
Outcome redisplay(const Loop& l) {
    if (option(l.s, Options::Windows)) {
        out() << " ... redisplaying ...";
        return enterSame(l);
    }
    return std::nullopt;
}

// ---- moves ----

// The level below returned; P and S are now the ones it handed back.
NavStep downReturn(const NavState& s, NavResult r) {
    Loop l{s, r.printFile, r.searchDefault};
    if (r.outcome == DPX::Dok) {
        if (!r.level.empty()) return enterAt(l, navnode::withChildren(s.node, r.level.list()), s.lefts, s.rights);
        // The level below is empty: this node goes too, without a word.
        if (!s.rights.empty()) return enterAt(l, s.rights.head(), s.lefts, s.rights.tail());
        if (!s.lefts.empty()) return enterAt(l, s.lefts.head(), s.lefts.tail(), Plants());
        return NavStep::result(emptyLevel(l.p, l.d));
    }
    Level rebuilt{s.lefts, navnode::withChildren(s.node, r.level.list()), s.rights};
    return NavStep::result(NavResult{rebuilt, r.outcome, l.p, l.d});
}

Outcome down(const Loop& l) {
    const NavState& s = l.s;
    out() << "down ...";
    flush();
    const Plants& kids = navnode::children(s.node);
    if (kids.empty()) {
        // Also without the debug option: an empty list of alternatives is
        // reported and the user stays at the node.
        out() << "message: " << navnode::label(s.node) << '\n';
        out() << "empty Plant list in dpx below semester: " << courseListShow(navnode::selection(s.node));
        return redisplay(l);
    }
    NavState below = s.at(kids.head(), Plants(), kids.tail()).with(l.p, l.d);
    below.path = List<Selection>::cons(navnode::selection(s.node), s.path);
    below.termsHere = s.termsHere.tail();
    return downReturn(s, dpx(std::move(below)));
}

Outcome left(const Loop& l) {
    const NavState& s = l.s;
    if (s.lefts.empty()) {
        out() << "before ... NO MORE - that was the start";
        return redisplay(l);
    }
    out() << "before ...";
    flush();
    return enterAt(l, s.lefts.head(), s.lefts.tail(), Plants::cons(s.node, s.rights));
}

Outcome reshow(const Loop& l) {
    out() << "... redisplaying ...";
    return enterSame(l);
}

Outcome right(const Loop& l) {
    const NavState& s = l.s;
    out() << "after ";
    flush();
    // In force over the search for the next sibling and the whole navigation
    // from it; recovers at this node with the values of this moment.
    installHandler([at = s.with(l.p, l.d)]() {
        out() << "... suspending search for any more to right";
        flush();
        return NavStep::enter(at);
    });
    if (s.rights.empty()) {
        out() << "... NO MORE - that was the end - redisplaying ...";
        return enterSame(l);
    }
    out() << "... ";
    flush();
    return enterAt(l, s.rights.head(), Plants::cons(s.node, s.lefts), s.rights.tail());
}

Outcome up(const Loop& l) {
    if (l.s.path.empty()) {
        out() << "above ... NO MORE - that was the top";
        return redisplay(l);
    }
    out() << "above ...";
    return NavStep::result(NavResult{levelOf(l.s), DPX::Dok, l.p, l.d});
}

// ---- commands ----

Outcome count(const Loop& l) {
    const NavState& s = l.s;
    if (!option(s, Options::Debug)) {
        out() << "eh? ...";
        return std::nullopt;
    }
    // The words go out before the count, which may take long.
    out() << "Number of (V)Plants: ... ";
    flush();
    out() << numplants(s.reqValid, 0, navnode::children(s.node)) << '\n';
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
    if (option(s, Options::Debug)) h << navnode::label(s.node) << '\n';
    h << "-----\nPlan:\n-----";
    osemsh(h, s.terms(), PlanRows{PlanForm::Normal, planSoFar(s, navnode::selection(s.node))});
    h << "Incomplete\n\n";
    out() << "... done";
    h.flush();
    return NavStep::enter(s.with(printRef(std::move(*opened)), l.d));
}

Outcome dump(const Loop& l) {
    dplant(out(), 0, Courses{}, l.s.node);
    out() << '\n';
    return std::nullopt;
}

Outcome config(const Loop& l) {
    out() << "displaying configuration ...\n" << l.s.confText() << '\n';
    return std::nullopt;
}

Outcome finish(const Loop& l, const char* text, DPX outcome) {
    out() << text;
    return NavStep::result(NavResult{levelOf(l.s), outcome, l.p, l.d});
}

Outcome expunge(const Loop& l) {
    const NavState& s = l.s;
    if (s.reqValid) {
        out() << "can't expunge required valid plan ... redisplaying ...";
        return enterSame(l);
    }
    out() << "expunging - are you sure? (y for yes, anything else for no):";
    if (getCmdChar(s.isSet()) != 'y') {
        out() << "... not expunging";
        return redisplay(l);
    }
    out() << " ... expunging ...";
    NavState off = s.with(l.p, l.d);
    off.reqValid = false;
    return expungeNode(off);
}

Outcome plugged(const std::function<NavStep(const NavState&, PrintRef, SearchDefault)>& f, const Loop& l) {
    return f(l.s, l.p, l.d);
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
        case 'p': return dump(l);
        case 'q': return finish(l, "quit ...", DPX::Dquit);
        case 's': return config(l);
        case 'x': return expunge(l);
        default: out() << "eh? ..."; return std::nullopt;
    }
}

bool keepsScreen(char key) { return key == 'h' || key == 's' || key == 'f' || key == '\\' || key == '/'; }

// ---- arrival ----

// The automatic expunge of a node without a valid plan below it.
NavStep skip(const NavState& s) {
    installHandler([s]() {
        if (s.lefts.empty()) {
            platform::warn("WARNING - should not be empty subtree after auto-expunge");
            return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
        }
        return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), s.rights));
    });
    if (!s.rights.empty()) return NavStep::enter(s.at(s.rights.head(), s.lefts, s.rights.tail()));
    if (!s.lefts.empty()) return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), Plants()));
    platform::warn("WARNING - should not be empty subtree after auto-expunge");
    return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
}

}  // namespace

NavStep dpxInteriorLoop(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    const Loop l{s, std::move(printFile), std::move(searchDefault)};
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

NavStep dpxInteriorShow(const NavState& s) {
    showNode(s);
    return dpxInteriorLoop(s, s.printFile, s.searchDefault);
}

NavStep dpxInteriorSearch(const NavState& s) {
    // In force from the test on, over everything this arrival leads to.
    installHandler([s]() {
        out() << " search for valid study plan suspended ...";
        flush();
        return NavStep::enter(s.at(navnode::suspended(s.node), s.lefts, s.rights));
    });
    if (!navnode::validBelow(s.node)) return skip(s);
    out() << '\n';
    showNode(s);
    return dpxInteriorLoop(s, s.printFile, s.searchDefault);
}

}  // namespace zor
