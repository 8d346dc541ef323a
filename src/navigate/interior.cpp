// The interior view: arrival (display, validity test, automatic expunge,
// suspension), the command loop and its commands.
#include "navigate/interior.hpp"

#include <optional>

#include "display/render.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewcmd.hpp"
#include "navigate/viewio.hpp"
#include "navigate/views.hpp"

namespace zor {

using namespace viewio;

namespace {

// ---- display ----

void showNode(const NavState& s) {
    const std::string& label = navnode::label(s.node);
    if (!label.empty()) out() << "message: " << label << '\n';
    osems(s.terms(), PlanRows{PlanForm::Normal, planSoFar(s, navnode::selection(s.node))});
    out() << "[more below]\n\n";
    if (s.reqValid) flush();
}

// ---- commands ----

// The level below returned; P and S are now the ones it handed back.
NavStep downReturn(const NavState& s, NavResult r) {
    ViewAt v{s, r.printFile, r.searchDefault};
    if (r.outcome == DPX::Dok) {
        if (!r.level.empty()) return enterAt(v, navnode::withChildren(s.node, r.level.list()), s.lefts, s.rights);
        // The level below is empty: this node goes too, without a word.
        if (!s.rights.empty()) return enterAt(v, s.rights.head(), s.lefts, s.rights.tail());
        if (!s.lefts.empty()) return enterAt(v, s.lefts.head(), s.lefts.tail(), Plants());
        return NavStep::result(emptyLevel(v.p, v.d));
    }
    Level rebuilt{s.lefts, navnode::withChildren(s.node, r.level.list()), s.rights};
    return NavStep::result(NavResult{rebuilt, r.outcome, v.p, v.d});
}

CommandResult down(const ViewAt& v) {
    const NavState& s = v.s;
    out() << "down ...";
    flush();
    const Plants& kids = navnode::children(s.node);
    if (kids.empty()) {
        // Also without the debug option: an empty list of alternatives is
        // reported and the user stays at the node.
        out() << "message: " << navnode::label(s.node) << '\n';
        out() << "empty Plant list in dpx below semester: " << courseListShow(navnode::selection(s.node));
        return redisplay(v);
    }
    NavState below = s.at(kids.head(), Plants(), kids.tail()).with(v.p, v.d);
    below.path = List<Selection>::cons(navnode::selection(s.node), s.path);
    below.termsHere = s.termsHere.tail();
    return downReturn(s, dpx(std::move(below)));
}

CommandResult count(const ViewAt& v) {
    const NavState& s = v.s;
    if (!option(s, Options::Debug)) {
        out() << "eh? ...";
        return std::nullopt;
    }
    // The words go out before the count, which may take long.
    out() << "Number of (V)Plants: ... ";
    flush();
    out() << numplantsHeld(s.reqValid, 0, navnode::children(s.node)) << '\n';
    return std::nullopt;
}

CommandResult print(const ViewAt& v) {
    return printIncomplete(v, v.s.node, PlanRows{PlanForm::Normal, planSoFar(v.s, navnode::selection(v.s.node))});
}

constexpr ViewKey<ViewAt> keys[] = {
    {'2', down},
    {'5', {"... redisplaying ...", Back::Again}},
    {'c', count},
    {'f', print},
};

constexpr ViewTable<ViewAt> table{
    ViewTexts{
        .refused = "can't expunge required valid plan ... redisplaying ...",
        .declined = {"... not expunging", Back::Redisplay},
    },
    keys,
    "468" "79\\/" "hkpqsx",
};

// The command loop at the node of s with the given print-file state and
// default search string; returns the step that ends the view.
NavStep dpxInteriorLoop(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    return viewLoop(ViewAt{s, std::move(printFile), std::move(searchDefault)}, table);
}

// The handler of an arrival: the node shown suspended in its place.
NavStep suspendSearch(const NavState& s, const char*) {
    out() << " search for valid study plan suspended ...";
    flush();
    return NavStep::enter(s.at(navnode::suspended(s.node), s.lefts, s.rights));
}

}  // namespace

NavStep dpxInteriorShow(const NavState& s) {
    showNode(s);
    return dpxInteriorLoop(s, s.printFile, s.searchDefault);
}

NavStep dpxInteriorSearch(const NavState& s) {
    // In force from the test on, over everything this arrival leads to.
    installHandler(StateHandler{suspendSearch, nullptr, s});
    if (!navnode::validBelow(s.node)) return autoExpunge(s);
    out() << '\n';
    showNode(s);
    return dpxInteriorLoop(s, s.printFile, s.searchDefault);
}

}  // namespace zor
