#include "navigate/viewcmd.hpp"

#include "display/keys.hpp"
#include "display/printfile.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewio.hpp"
#include "navigate/views.hpp"

namespace zor {

using namespace viewio;

NavState viewHere(const ViewAt& v) { return v.s.with(v.p, v.d); }

NavStep enterSame(const ViewAt& v) { return NavStep::enter(viewHere(v)); }

NavStep enterAt(const ViewAt& v, Plant node, Plants lefts, Plants rights) {
    return NavStep::enter(v.s.at(std::move(node), std::move(lefts), std::move(rights)).with(v.p, v.d));
}

CommandResult redisplay(const ViewAt& v) {
    if (option(v.s, Options::Windows)) {
        out() << " ... redisplaying ...";
        return enterSame(v);
    }
    return std::nullopt;
}

CommandResult answer(const ViewAt& v, const Answer& a) {
    out() << a.text;
    switch (a.back) {
        case Back::Prompt: return std::nullopt;
        case Back::Redisplay: return redisplay(v);
        case Back::Again: return enterSame(v);
    }
    return std::nullopt;
}

CommandResult printPlan(const ViewAt& v, bool clears, const char* done,
                        const std::function<void(std::ostream&)>& block) {
    const NavState& s = v.s;
    if (clears && option(s, Options::Windows)) platform::clearScreen();
    std::optional<PrintOpened> opened = gethandle(s.confText(), *v.p);
    if (!opened) return std::nullopt;
    out() << "printing plan to " << opened->fileName << " ...";
    printInto(*opened, block);
    out() << done;
    return NavStep::enter(s.with(printRef(std::move(*opened)), v.d));
}

CommandResult printIncomplete(const ViewAt& v, const Plant& labelled, const PlanRows& plan) {
    const NavState& s = v.s;
    return printPlan(v, true, "... done", [&](std::ostream& h) {
        if (option(s, Options::Debug)) h << navnode::label(labelled) << '\n';
        h << "-----\nPlan:\n-----";
        osemsh(h, s.terms(), plan);
        h << "Incomplete\n\n";
    });
}

namespace {

// The level as it stands, the state's node in its place.
Level levelOf(const NavState& s) { return Level{s.lefts, s.node, s.rights}; }

// 'k' and 'q': the text, and the level ends with the outcome.
NavStep finish(const ViewAt& v, const char* text, DPX outcome) {
    out() << text;
    return NavStep::result(NavResult{levelOf(v.s), outcome, v.p, v.d});
}

// '4': "before ..." and the nearest left sibling shown; at the start of the
// level the view's answer.
CommandResult moveLeft(const ViewAt& v, const ViewTexts& t) {
    const NavState& s = v.s;
    if (s.lefts.empty()) return answer(v, t.start);
    out() << "before ...";
    flush();
    return enterAt(v, s.lefts.head(), s.lefts.tail(), Plants::cons(s.node, s.rights));
}

// '8': below the top the view's text and the level ends as it stands; at the
// top the view's answer.
CommandResult moveUp(const ViewAt& v, const ViewTexts& t) {
    if (v.s.path.empty()) return answer(v, t.top);
    out() << t.above;
    return NavStep::result(NavResult{levelOf(v.s), DPX::Dok, v.p, v.d});
}

// The handler of '6': the view's words, and the node it left shown again.
NavStep rightInterrupted(const NavState& at, const char* text) {
    out() << text;
    flush();
    return NavStep::enter(at);
}

// '6': under a handler that shows this node again with the values of this
// moment, the right sibling (produced now) or, at the end, this node again.
NavStep moveRight(const ViewAt& v, const RightTexts& t) {
    const NavState& s = v.s;
    out() << t.before;
    flush();
    // In force over producing the next sibling and the whole navigation from
    // it; recovers at this node with the values of this moment.
    installHandler(StateHandler{rightInterrupted, t.interrupted, viewHere(v)});
    if (s.rights.empty()) {
        out() << t.noMore;
        return enterSame(v);
    }
    out() << t.moving;
    flush();
    return enterAt(v, s.rights.head(), Plants::cons(s.node, s.lefts), s.rights.tail());
}

// 'x': refused under validity testing where the view refuses; otherwise the
// question, and on 'y' the node dropped from its level.
CommandResult expunge(const ViewAt& v, const ViewTexts& t) {
    const NavState& s = v.s;
    if (t.refused && s.reqValid) {
        out() << t.refused;
        return enterSame(v);
    }
    out() << "expunging - are you sure? (y for yes, anything else for no):";
    if (getCmdChar(s.isSet()) != 'y') return answer(v, t.declined);
    out() << " ... expunging ...";
    return expungeNode(viewHere(v));
}

}  // namespace

CommandResult sharedCommand(char key, const ViewAt& v, const ViewTexts& t) {
    NavViews& views = navViews();
    switch (key) {
        case '4': return moveLeft(v, t);
        case '6': return moveRight(v, t.right);
        case '8': return moveUp(v, t);
        case '7': return views.surgeLeft(v.s, v.p, v.d);
        case '9': return views.surgeRight(v.s, v.p, v.d);
        case '\\': return views.searchLeft(v.s, v.p, v.d);
        case '/': return views.searchRight(v.s, v.p, v.d);
        case 'h': views.help(); return std::nullopt;
        case 'k': return finish(v, "kill ...", DPX::Dkill);
        case 'p':
            dplant(out(), 0, Courses{}, v.s.node);
            out() << '\n';
            return std::nullopt;
        case 'q': return finish(v, "quit ...", DPX::Dquit);
        case 's': out() << "displaying configuration ...\n" << v.s.confText() << '\n'; return std::nullopt;
        case 'x': return expunge(v, t);
        default: throw ZorError("no shared command for this key");
    }
}

const char* navPrompt(const NavState& s) {
    return option(s, Options::Disabled) ? "Next? (type 'h' for help) " : "Next? ";
}

NavStep commandLoop(const NavState& s, std::string_view keepsScreen, const std::function<CommandResult(char)>& command) {
    const IsSet& isSet = s.isSet();
    for (;;) {
        out() << navPrompt(s);
        const char key = getCmdChar(isSet);
        if (isSet(Options::Windows) && keepsScreen.find(key) == std::string_view::npos) platform::clearScreen();
        out() << "... ";
        flush();
        if (CommandResult r = command(key)) return std::move(*r);
    }
}

}  // namespace zor
