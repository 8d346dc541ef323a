#include "navigate/viewcmd.hpp"

#include "display/keys.hpp"
#include "display/printfile.hpp"
#include "navigate/nodes.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"

namespace zor {

namespace {
std::ostream& out() { return platform::out(); }
void flush() { platform::out().flush(); }
}  // namespace

NavState viewHere(const ViewAt& v) { return v.s.with(v.p, v.d); }

NavStep enterSame(const ViewAt& v) { return NavStep::enter(viewHere(v)); }

NavStep enterAt(const ViewAt& v, Plant node, Plants lefts, Plants rights) {
    return NavStep::enter(v.s.at(std::move(node), std::move(lefts), std::move(rights)).with(v.p, v.d));
}

Outcome redisplay(const ViewAt& v) {
    if (v.s.isSet()(Options::Windows)) {
        out() << " ... redisplaying ...";
        return enterSame(v);
    }
    return std::nullopt;
}

Level levelOf(const NavState& s) { return Level{s.lefts, s.node, s.rights}; }

NavStep finishView(const ViewAt& v, const char* text, DPX outcome) {
    out() << text;
    return NavStep::result(NavResult{levelOf(v.s), outcome, v.p, v.d});
}

Outcome stepLeft(const ViewAt& v) {
    const NavState& s = v.s;
    if (s.lefts.empty()) return std::nullopt;
    out() << "before ...";
    flush();
    return enterAt(v, s.lefts.head(), s.lefts.tail(), Plants::cons(s.node, s.rights));
}

Outcome stepUp(const ViewAt& v, const char* text) {
    if (v.s.path.empty()) return std::nullopt;
    out() << text;
    return NavStep::result(NavResult{levelOf(v.s), DPX::Dok, v.p, v.d});
}

NavStep stepRight(const ViewAt& v, const RightTexts& t) {
    const NavState& s = v.s;
    out() << t.before;
    flush();
    // In force over producing the next sibling and the whole navigation from
    // it; recovers at this node with the values of this moment.
    installHandler([at = viewHere(v), text = t.interrupted]() {
        out() << text;
        flush();
        return NavStep::enter(at);
    });
    if (s.rights.empty()) {
        out() << t.noMore;
        return enterSame(v);
    }
    out() << t.moving;
    flush();
    return enterAt(v, s.rights.head(), Plants::cons(s.node, s.lefts), s.rights.tail());
}

NavStep pluggedKey(char key, const ViewAt& v) {
    NavViews& views = navViews();
    switch (key) {
        case '7': return views.surgeLeft(v.s, v.p, v.d);
        case '9': return views.surgeRight(v.s, v.p, v.d);
        case '\\': return views.searchLeft(v.s, v.p, v.d);
        case '/': return views.searchRight(v.s, v.p, v.d);
        default: throw ZorError("no plugged command for this key");
    }
}

void showConfiguration(const NavState& s) { out() << "displaying configuration ...\n" << s.confText() << '\n'; }

bool confirmExpunge(const NavState& s) {
    out() << "expunging - are you sure? (y for yes, anything else for no):";
    return getCmdChar(s.isSet()) == 'y';
}

Outcome printIncomplete(const ViewAt& v, const Plant& labelled, const PlanRows& plan) {
    const NavState& s = v.s;
    const IsSet& isSet = s.isSet();
    if (isSet(Options::Windows)) platform::clearScreen();
    std::optional<PrintOpened> opened = gethandle(s.confText(), *v.p);
    if (!opened) return std::nullopt;
    out() << "printing plan to " << opened->fileName << " ...";
    printInto(*opened, [&](std::ostream& h) {
        if (isSet(Options::Debug)) h << navnode::label(labelled) << '\n';
        h << "-----\nPlan:\n-----";
        osemsh(h, s.terms(), plan);
        h << "Incomplete\n\n";
    });
    out() << "... done";
    return NavStep::enter(s.with(printRef(std::move(*opened)), v.d));
}

const char* navPrompt(const NavState& s) {
    return s.isSet()(Options::Disabled) ? "Next? (type 'h' for help) " : "Next? ";
}

bool keepsScreen(char key) { return key == 'h' || key == 's' || key == 'f' || key == '\\' || key == '/'; }

NavStep commandLoop(const NavState& s, bool (*keeps)(char), const std::function<Outcome(char)>& command) {
    const IsSet& isSet = s.isSet();
    for (;;) {
        out() << navPrompt(s);
        const char key = getCmdChar(isSet);
        if (isSet(Options::Windows) && !keeps(key)) platform::clearScreen();
        out() << "... ";
        flush();
        if (Outcome o = command(key)) return std::move(*o);
    }
}

}  // namespace zor
