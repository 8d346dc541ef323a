// The leaf view (a lone end node: prior study already completes the degree)
// and the dead-end view (debug only: a branch at which generation failed).
#include <optional>

#include "display/keys.hpp"
#include "display/printfile.hpp"
#include "display/render.hpp"
#include "model/showtext.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewcmd.hpp"
#include "navigate/viewio.hpp"
#include "navigate/views.hpp"
#include "platform/interrupt.hpp"

namespace zor {

using namespace viewio;

namespace {

// ---- leaf view ----

// A command's values, and the end node's parts.
struct LeafAt : ViewAt {
    const LeafNode& n;
};

// The verdict of the print block. Unvalidated trees leave the flag unset, so
// the completion rule is asked directly: the plan is the prior study alone.
bool leafComplete(const LeafAt& l) {
    if (l.s.reqValid) return l.n.complete.get();
    return l.s.hp().valid(l.s.rulePriors());
}

// '5': "End: 64 [...]", the plain total whatever reqValid says.
CommandResult leafReshow(const LeafAt& l) {
    out() << "redisplaying ...";
    out() << "End: " << l.n.totalCredit << ' ' << showSetCredits(l.n.setCredits.get()) << "\n\n";
    return std::nullopt;
}

CommandResult leafCount(const LeafAt& l) {
    out() << (option(l.s, Options::Debug) ? "Number of (V)Plants: ... 1\n" : "eh? ...");
    return std::nullopt;
}

CommandResult leafPrint(const LeafAt& l) {
    const NavState& s = l.s;
    return printPlan(l, false, "... done\n", [&](std::ostream& h) {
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
}

// A lone end node has no siblings and nothing above or below it: every move
// is refused, and the node shown again.
constexpr ViewKey<LeafAt> leafKeys[] = {
    {'2', {"below ... NO MORE - that was the bottom - redisplaying ...", Back::Again}},
    {'4', {"before ... NO MORE - that was the start - redisplaying ...", Back::Again}},
    {'5', leafReshow},
    {'6', {"after ... NO MORE - that was the end - redisplaying ...", Back::Again}},
    {'8', {"above ... NO MORE - that was the top - redisplaying ...", Back::Again}},
    {'c', leafCount},
    {'f', leafPrint},
};

// No key keeps the screen: the leaf's own loop reads none of the table's.
constexpr ViewTable<LeafAt> leafTable{ViewTexts{}, leafKeys, "hkqs", ""};

// The leaf's own loop: under Windows it clears the screen for every key,
// between two "... ", and it takes the interrupts itself.
NavStep leafLoop(const LeafAt& l) {
    const IsSet& isSet = l.s.isSet();
    for (;;) {
        try {
            out() << navPrompt(l.s);
            const char key = getCmdChar(isSet);
            out() << "... ";
            if (isSet(Options::Windows)) platform::clearScreen();
            out() << "... ";
            flush();
            if (CommandResult r = viewCommand(key, l, leafTable)) return std::move(*r);
        } catch (const platform::UserInterrupt&) {
            // The handlers outside would show this node suspended, which only
            // a term's node can be: the lone end node is shown again instead.
            return enterSame(l);
        }
    }
}

// ---- dead-end view ----

CommandResult badReshow(const ViewAt& b) {
    out() << "redisplaying ..." << plantShow(b.s.node) << '\n';
    return std::nullopt;
}

constexpr ViewKey<ViewAt> badKeys[] = {
    {'2', {"below ... NO MORE - that BadPlant was the bottom - redisplaying ...", Back::Again}},
    {'5', badReshow},
    {'c', {"Number of (valid) Study Plans below: ... 1\n", Back::Prompt}},
};

// The expunge is never refused here, whatever reqValid says: a dead end has
// no plan to keep. 'h', 's' and 'f' have no command here.
constexpr ViewTable<ViewAt> badTable{
    ViewTexts{
        .start = {"before ... NO MORE - that BadPlant was the start - redisplaying ...", Back::Again},
        .top = {"above ... NO MORE - that BadPlant was the top - redisplaying ...", Back::Again},
    },
    badKeys,
    "468" "79\\/" "kqx",
    "sf\\/",
};

}  // namespace

NavStep dpxLeafHeading(const NavState& s, const LeafNode& n) {
    if (!s.reqValid) {
        out() << "End: " << n.totalCredit << ' ' << showSetCredits(n.setCredits.get()) << "\n\n";
    } else {
        if (!n.complete.get()) return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
        out() << "Complete: " << outCred(s.hp(), n.totalCredit) << ' ' << showSetCredits(n.setCredits.get())
              << "\n\n";
    }
    return leafLoop(LeafAt{{s, s.printFile, s.searchDefault}, n});
}

NavStep dpxBadLoop(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    return viewLoop(ViewAt{s, std::move(printFile), std::move(searchDefault)}, badTable);
}

}  // namespace zor
