// The leaf view (a lone end node: prior study already completes the degree)
// and the dead-end view (debug only: a branch at which generation failed).
#include <optional>

#include "display/keys.hpp"
#include "display/printfile.hpp"
#include "display/render.hpp"
#include "model/showtext.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewcmd.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"

namespace zor {

namespace {

std::ostream& out() { return platform::out(); }
void flush() { platform::out().flush(); }

bool option(const NavState& s, Options o) { return s.isSet()(o); }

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
    printInto(*opened, [&](std::ostream& h) {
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
    });
    out() << "... done\n";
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
        case 's': showConfiguration(l.s); return std::nullopt;
        default: out() << "eh? ..."; return std::nullopt;
    }
}

NavStep leafLoop(const NavState& s, const LeafNode& n) {
    Leaf l{s, n, s.printFile, s.searchDefault};
    const IsSet& isSet = s.isSet();
    for (;;) {
        try {
            out() << navPrompt(s);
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

using Bad = ViewAt;

Outcome badLeft(const Bad& b) {
    if (Outcome o = stepLeft(b)) return o;
    out() << "before ... NO MORE - that BadPlant was the start - redisplaying ...";
    return enterSame(b);
}

Outcome badRight(const Bad& b) {
    return stepRight(b, RightTexts{"after ", "... suspending search for any more to right",
                                   "... NO MORE - that was the end - redisplaying ...", "... "});
}

Outcome badUp(const Bad& b) {
    if (Outcome o = stepUp(b, "above ...")) return o;
    out() << "above ... NO MORE - that BadPlant was the top - redisplaying ...";
    return enterSame(b);
}

// Never refused here, whatever reqValid says: a dead end has no plan to keep.
Outcome badExpunge(const Bad& b) {
    const NavState& s = b.s;
    if (!confirmExpunge(s)) {
        out() << "... not expunging, redisplaying ...";
        return enterSame(b);
    }
    out() << " ... expunging ...";
    return expungeNode(viewHere(b));
}

Outcome badCommand(char key, const Bad& b) {
    switch (key) {
        case '2':
            out() << "below ... NO MORE - that BadPlant was the bottom - redisplaying ...";
            return enterSame(b);
        case '4': return badLeft(b);
        case '5':
            out() << "redisplaying ..." << plantShow(b.s.node) << '\n';
            return std::nullopt;
        case '6': return badRight(b);
        case '8': return badUp(b);
        case '7':
        case '9':
        case '\\':
        case '/': return pluggedKey(key, b);
        case 'c': out() << "Number of (valid) Study Plans below: ... 1\n"; return std::nullopt;
        case 'k': return finishView(b, "kill ...", DPX::Dkill);
        case 'q': return finishView(b, "quit ...", DPX::Dquit);
        case 'x': return badExpunge(b);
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
    return commandLoop(s, badKeepsScreen, [&b](char key) { return badCommand(key, b); });
}

}  // namespace zor
