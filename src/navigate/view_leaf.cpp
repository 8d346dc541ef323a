// The leaf view (a lone end node: prior study already completes the degree)
// and the dead-end view (debug only: a branch at which generation failed).
#include <optional>

#include "display/keys.hpp"
#include "display/printfile.hpp"
#include "display/render.hpp"
#include "model/showtext.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"

namespace zor {

namespace {

std::ostream& out() { return platform::out(); }
void flush() { platform::out().flush(); }

bool option(const NavState& s, Options o) { return s.isSet()(o); }

const char* promptOf(const NavState& s) {
    return option(s, Options::Disabled) ? "Next? (type 'h' for help) " : "Next? ";
}

using Outcome = std::optional<NavStep>;

// ---- leaf view ----

struct Leaf {
    const NavState& s;
    const LeafNode& n;
    PrintRef p;
    SearchDefault d;
};

NavStep leafAgain(const Leaf& l) { return NavStep::enter(l.s.with(l.p, l.d)); }

// "End: 64 [...]": the plain total; the '5' line whatever reqValid says.
void endLine(const Leaf& l) {
    out() << "End: " << l.n.totalCredit << ' ' << showSetCredits(l.n.setCredits.get()) << "\n\n";
}

// The verdict of the print block. Unvalidated trees leave the flag unset, so
// the completion rule is asked directly: the plan is the prior study alone.
bool leafComplete(const Leaf& l) {
    if (l.s.reqValid) return l.n.complete.get();
    return l.s.hp().valid(l.s.rulePriors());
}

Outcome leafPrint(const Leaf& l) {
    const NavState& s = l.s;
    std::optional<PrintOpened> opened = gethandle(s.confText(), *l.p);
    // A file that cannot be created has been reported in one line; the
    // session goes on at the same node.
    if (!opened) return std::nullopt;
    out() << "printing plan to " << opened->fileName << " ...";
    std::ostream& h = *opened->handle;
    const HP& hp = s.hp();
    h << std::string(42, '=') << '\n' << s.confText() << '\n';
    h << (leafComplete(l) ? "Complete: " : "Invalid: ") << outCred(hp, l.n.totalCredit)
      << " total (incl. any prior study)\n";
    const SetCredits& sc = l.n.setCredits.get();
    if (!sc.empty()) {
        h << "From course/unit sets:\n";
        for (const auto& [name, c] : sc) h << "... " << name << ": " << outCred(hp, c) << '\n';
    }
    h << '\n';
    out() << "... done\n";
    h.flush();
    return NavStep::enter(s.with(printRef(std::move(*opened)), l.d));
}

Outcome leafRefused(const Leaf& l, const char* text) {
    out() << text;
    return leafAgain(l);
}

Outcome leafFinish(const Leaf& l, const char* text, DPX outcome) {
    out() << text;
    return NavStep::result(NavResult{Level{Plants(), l.s.node, Plants()}, outcome, l.p, l.d});
}

Outcome leafCommand(char key, const Leaf& l) {
    switch (key) {
        case '2': return leafRefused(l, "below ... NO MORE - that was the bottom - redisplaying ...");
        case '4': return leafRefused(l, "before ... NO MORE - that was the start - redisplaying ...");
        case '6': return leafRefused(l, "after ... NO MORE - that was the end - redisplaying ...");
        case '8': return leafRefused(l, "above ... NO MORE - that was the top - redisplaying ...");
        case '5':
            out() << "redisplaying ...";
            endLine(l);
            return std::nullopt;
        case 'c':
            if (option(l.s, Options::Debug)) {
                out() << "Number of (V)Plants: ... 1\n";
            } else {
                out() << "eh? ...";
            }
            return std::nullopt;
        case 'f': return leafPrint(l);
        case 'h': navViews().help(); return std::nullopt;
        case 'k': return leafFinish(l, "kill ...", DPX::Dkill);
        case 'q': return leafFinish(l, "quit ...", DPX::Dquit);
        case 's': out() << "displaying configuration ...\n" << l.s.confText() << '\n'; return std::nullopt;
        default: out() << "eh? ..."; return std::nullopt;
    }
}

NavStep leafLoop(const NavState& s, const LeafNode& n) {
    Leaf l{s, n, s.printFile, s.searchDefault};
    const IsSet& isSet = s.isSet();
    for (;;) {
        try {
            out() << promptOf(s);
            const char key = getCmdChar(isSet);
            // This view clears for every key, between its two "... ".
            out() << "... ";
            if (isSet(Options::Windows)) platform::clearScreen();
            out() << "... ";
            flush();
            if (Outcome o = leafCommand(key, l)) return std::move(*o);
        } catch (const platform::UserInterrupt&) {
            // The handlers outside would show this node suspended, which only
            // a term's node can be: the lone end node is shown again instead.
            return leafAgain(l);
        }
    }
}

// ---- dead-end view ----

struct Bad {
    const NavState& s;
    PrintRef p;
    SearchDefault d;
};

NavState badHere(const Bad& b) { return b.s.with(b.p, b.d); }
NavStep badAgain(const Bad& b) { return NavStep::enter(badHere(b)); }
NavStep badAt(const Bad& b, Plant n, Plants lefts, Plants rights) {
    return NavStep::enter(badHere(b).at(std::move(n), std::move(lefts), std::move(rights)));
}

Outcome badLeft(const Bad& b) {
    const NavState& s = b.s;
    if (s.lefts.empty()) {
        out() << "before ... NO MORE - that BadPlant was the start - redisplaying ...";
        return badAgain(b);
    }
    out() << "before ...";
    flush();
    return badAt(b, s.lefts.head(), s.lefts.tail(), Plants::cons(s.node, s.rights));
}

Outcome badRight(const Bad& b) {
    const NavState& s = b.s;
    out() << "after ";
    flush();
    // In force over the production of the next sibling and the whole
    // navigation from it; recovers here with the values of this moment.
    installHandler([at = badHere(b)]() {
        out() << "... suspending search for any more to right";
        flush();
        return NavStep::enter(at);
    });
    if (s.rights.empty()) {
        out() << "... NO MORE - that was the end - redisplaying ...";
        return badAgain(b);
    }
    out() << "... ";
    flush();
    return badAt(b, s.rights.head(), Plants::cons(s.node, s.lefts), s.rights.tail());
}

Outcome badUp(const Bad& b) {
    const NavState& s = b.s;
    if (s.path.empty()) {
        out() << "above ... NO MORE - that BadPlant was the top - redisplaying ...";
        return badAgain(b);
    }
    out() << "above ...";
    return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, DPX::Dok, b.p, b.d});
}

// Never refused here, whatever reqValid says: a dead end has no plan to keep.
Outcome badExpunge(const Bad& b) {
    const NavState& s = b.s;
    out() << "expunging - are you sure? (y for yes, anything else for no):";
    if (getCmdChar(s.isSet()) != 'y') {
        out() << "... not expunging, redisplaying ...";
        return badAgain(b);
    }
    out() << " ... expunging ...";
    return expungeNode(badHere(b));
}

Outcome badFinish(const Bad& b, const char* text, DPX outcome) {
    out() << text;
    return NavStep::result(NavResult{Level{b.s.lefts, b.s.node, b.s.rights}, outcome, b.p, b.d});
}

Outcome plugged(const std::function<NavStep(const NavState&, PrintRef, SearchDefault)>& f, const Bad& b) {
    return f(b.s, b.p, b.d);
}

Outcome badCommand(char key, const Bad& b) {
    NavViews& v = navViews();
    switch (key) {
        case '2':
            out() << "below ... NO MORE - that BadPlant was the bottom - redisplaying ...";
            return badAgain(b);
        case '4': return badLeft(b);
        case '5':
            out() << "redisplaying ..." << plantShow(b.s.node) << '\n';
            return std::nullopt;
        case '6': return badRight(b);
        case '7': return plugged(v.surgeLeft, b);
        case '8': return badUp(b);
        case '9': return plugged(v.surgeRight, b);
        case 'c': out() << "Number of (valid) Study Plans below: ... 1\n"; return std::nullopt;
        case 'k': return badFinish(b, "kill ...", DPX::Dkill);
        case 'q': return badFinish(b, "quit ...", DPX::Dquit);
        case 'x': return badExpunge(b);
        case '\\': return plugged(v.searchLeft, b);
        case '/': return plugged(v.searchRight, b);
        default: out() << "eh? ..."; return std::nullopt;
    }
}

bool badKeepsScreen(char key) { return key == 's' || key == 'f' || key == '\\' || key == '/'; }

}  // namespace

NavStep dpxLeafHeading(const NavState& s, const LeafNode& n) {
    if (!s.reqValid) {
        out() << "End: " << n.totalCredit << ' ' << showSetCredits(n.setCredits.get()) << "\n\n";
    } else {
        if (!n.complete.get()) return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
        out() << "Complete: " << outCred(s.hp(), n.totalCredit) << ' ' << showSetCredits(n.setCredits.get())
              << "\n\n";
    }
    return leafLoop(s, n);
}

NavStep dpxBadLoop(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    const Bad b{s, std::move(printFile), std::move(searchDefault)};
    const IsSet& isSet = s.isSet();
    for (;;) {
        out() << promptOf(s);
        const char key = getCmdChar(isSet);
        if (isSet(Options::Windows) && !badKeepsScreen(key)) platform::clearScreen();
        out() << "... ";
        flush();
        if (Outcome o = badCommand(key, b)) return std::move(*o);
    }
}

}  // namespace zor
