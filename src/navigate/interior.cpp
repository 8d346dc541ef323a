// The interior view: arrival (display, validity test, automatic expunge,
// suspension), the command loop and its commands.
#include "navigate/interior.hpp"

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

using Loop = ViewAt;

// ---- display ----

void showNode(const NavState& s) {
    const std::string& label = navnode::label(s.node);
    if (!label.empty()) out() << "message: " << label << '\n';
    osems(s.terms(), PlanRows{PlanForm::Normal, planSoFar(s, navnode::selection(s.node))});
    out() << "[more below]\n\n";
    if (s.reqValid) flush();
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
    if (Outcome o = stepLeft(l)) return o;
    out() << "before ... NO MORE - that was the start";
    return redisplay(l);
}

Outcome reshow(const Loop& l) {
    out() << "... redisplaying ...";
    return enterSame(l);
}

Outcome right(const Loop& l) {
    return stepRight(l, RightTexts{"after ", "... suspending search for any more to right",
                                   "... NO MORE - that was the end - redisplaying ...", "... "});
}

Outcome up(const Loop& l) {
    if (Outcome o = stepUp(l, "above ...")) return o;
    out() << "above ... NO MORE - that was the top";
    return redisplay(l);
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
    return printIncomplete(l, l.s.node, PlanRows{PlanForm::Normal, planSoFar(l.s, navnode::selection(l.s.node))});
}

Outcome dump(const Loop& l) {
    dplant(out(), 0, Courses{}, l.s.node);
    out() << '\n';
    return std::nullopt;
}

Outcome expunge(const Loop& l) {
    const NavState& s = l.s;
    if (s.reqValid) {
        out() << "can't expunge required valid plan ... redisplaying ...";
        return enterSame(l);
    }
    if (!confirmExpunge(s)) {
        out() << "... not expunging";
        return redisplay(l);
    }
    out() << " ... expunging ...";
    NavState off = s.with(l.p, l.d);
    off.reqValid = false;
    return expungeNode(off);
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
        case 'p': return dump(l);
        case 'q': return finishView(l, "quit ...", DPX::Dquit);
        case 's': showConfiguration(l.s); return std::nullopt;
        case 'x': return expunge(l);
        default: out() << "eh? ..."; return std::nullopt;
    }
}

}  // namespace

NavStep dpxInteriorLoop(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    const Loop l{s, std::move(printFile), std::move(searchDefault)};
    return commandLoop(s, keepsScreen, [&l](char key) { return command(key, l); });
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
    if (!navnode::validBelow(s.node)) return autoExpunge(s);
    out() << '\n';
    showNode(s);
    return dpxInteriorLoop(s, s.printFile, s.searchDefault);
}

}  // namespace zor
