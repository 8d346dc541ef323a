// The last-period view: the final term of a complete plan (a Plant whose
// only child is the end node). Its arrivals (the display with and without
// validity testing, the automatic expunge of an invalid node), its command
// loop and its commands.
//
// The texts here look like the interior view's but are not the same: the
// refusal, the decline and the interrupted move right word things
// differently, a decline always shows the node again, and 'c' counts one plan.
#include <optional>
#include <string>
#include <utility>

#include "display/keys.hpp"
#include "display/printfile.hpp"
#include "display/render.hpp"
#include "model/showtext.hpp"
#include "navigate/expunge.hpp"
#include "navigate/nodes.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"

namespace zor {

namespace {

std::ostream& out() { return platform::out(); }
void flush() { platform::out().flush(); }

bool option(const NavState& s, Options o) { return s.isSet()(o); }

const char kAutoExpungeWarning[] = "WARNING - should not be empty subtree after auto-expunge";

// What every cycle of the loop works with: the state of the arrival, the
// node's parts, and the loop's two values. A command yields a step that ends
// the view, or nothing to prompt again with the same two values.
struct Loop {
    const NavState& s;
    const LastPeriodNode& n;
    PrintRef p;
    SearchDefault d;
};
using Outcome = std::optional<NavStep>;

NavStep enterAt(const Loop& l, Plant node, Plants lefts, Plants rights) {
    return NavStep::enter(l.s.at(std::move(node), std::move(lefts), std::move(rights)).with(l.p, l.d));
}
NavStep enterSame(const Loop& l) { return NavStep::enter(l.s.with(l.p, l.d)); }

Level levelOf(const NavState& s) { return Level{s.lefts, s.node, s.rights}; }

// The completion rule over the prior study (and block credit) followed by
// the plan's courses, first term first. The end node's own flag is not read.
bool completes(const NavState& s, const LastPeriodNode& n) {
    Courses all = s.rulePriors();
    for (const Courses& row : n.planSoFar) all.insert(all.end(), row.begin(), row.end());
    return s.hp().valid(all);
}

// The verdict that heads the printed total. With validity testing on the
// node is shown only when its flag is true. With it off the plan's nodes
// carry no meaningful flag, so the verdict is the completion test's, the one
// the screen showed ("complete!"), rather than a "Invalid: " for every plan.
bool printedComplete(const NavState& s, const LastPeriodNode& n) {
    if (s.reqValid) return navnode::validBelow(n.node);
    return completes(s, n);
}

// "... name: credit" lines under "From course/unit sets:", when there are any.
void setLines(std::ostream& os, const HP& hp, const SetCredits& sc) {
    if (sc.empty()) return;
    os << "From course/unit sets:\n";
    mapio([&](const std::pair<std::string, Credit>& e) { os << "... " << e.first << ": " << outCred(hp, e.second) << '\n'; },
          sc);
}

// The redisplay of the commands that leave the position as it is: under
// Windows the node is shown afresh, otherwise the prompt comes again.
Outcome redisplay(const Loop& l) {
    if (option(l.s, Options::Windows)) {
        out() << " ... redisplaying ...";
        return enterSame(l);
    }
    return std::nullopt;
}

// ---- moves ----

Outcome down(const Loop& l) {
    out() << "below ... NO MORE - that was the bottom";
    return redisplay(l);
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
    // dpxLastRightBreak: in force over the search for the next sibling and
    // the whole navigation from it; shows this node again as it is now.
    installHandler([at = s.with(l.p, l.d)]() {
        out() << "... aborting search for any more to right";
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
    // Below a last period lies exactly one plan.
    if (option(l.s, Options::Debug)) out() << "Number of (valid) Study Plans below: ... 1\n";
    else out() << "eh? ...";
    return redisplay(l);
}

// dpxLastPrint: the plan's block into the print file.
Outcome print(const Loop& l) {
    const NavState& s = l.s;
    if (option(s, Options::Windows)) platform::clearScreen();
    std::optional<PrintOpened> opened = gethandle(s.confText(), *l.p);
    // A name under which no file can be created has been reported in one
    // line; the user stays at this node and may try another name.
    if (!opened) return std::nullopt;
    out() << "printing plan to " << opened->fileName << " ...";
    std::ostream& h = *opened->handle;
    if (option(s, Options::Debug)) h << navnode::label(s.node) << '\n';
    h << "-----\nPlan:\n-----" << '\n';
    osemsx(h, s.terms(), l.n.planSoFar, false);
    flush();
    const HP& hp = s.hp();
    h << (printedComplete(s, l.n) ? "Complete: " : "Invalid: ") << outCred(hp, l.n.totalCredit)
      << " total (incl. any prior study)\n";
    setLines(h, hp, l.n.setCredits.get());
    h << '\n';
    h.flush();
    out() << "... done";
    return NavStep::enter(s.with(printRef(std::move(*opened)), l.d));
}

Outcome config(const Loop& l) {
    out() << "displaying configuration ...\n" << l.s.confText() << '\n';
    return std::nullopt;
}

Outcome finish(const Loop& l, const char* text, DPX outcome) {
    out() << text;
    return NavStep::result(NavResult{levelOf(l.s), outcome, l.p, l.d});
}

// dpxLastExpunge.
Outcome expunge(const Loop& l) {
    const NavState& s = l.s;
    if (s.reqValid) {
        out() << "can't expunge a required valid plan, redisplaying ...";
        return enterSame(l);
    }
    out() << "expunging - are you sure? (y for yes, anything else for no):";
    if (getCmdChar(s.isSet()) != 'y') {
        // Shown again in every mode, unlike the other ways back.
        out() << "... not expunging, redisplaying ...";
        return enterSame(l);
    }
    out() << " ... expunging ...";
    NavState off = s.with(l.p, l.d);
    off.reqValid = false;
    // dpxLastExpungeBreak is the handler expungeNode installs.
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
        case 'q': return finish(l, "quit ...", DPX::Dquit);
        case 's': return config(l);
        case 'x': return expunge(l);
        // 'r', 'y' and (in debug mode) 'p' have no command here.
        default: out() << "eh? ..."; return redisplay(l);
    }
}

bool keepsScreen(char key) { return key == 'h' || key == 's' || key == 'f' || key == '\\' || key == '/'; }

// dpxLastLoop: prompts until a command ends the view. Nothing carries over
// from one cycle to the next, so any number of cycles costs nothing.
NavStep dpxLastLoop(const NavState& s, const LastPeriodNode& n, PrintRef printFile, SearchDefault searchDefault) {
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

NavStep dpxLastShow(const NavState& s, const LastPeriodNode& n) {
    out() << "message: " << navnode::label(n.node) << "\n\n";
    osemsx(out(), s.terms(), n.planSoFar, false);
    flush();
    if (completes(s, n)) out() << "complete!\n";
    out() << "End: " << n.totalCredit << ' ' << showSetCredits(n.setCredits.get()) << "\n\n";
    return dpxLastLoop(s, n, s.printFile, s.searchDefault);
}

NavStep dpxLastShowValid(const NavState& s, const LastPeriodNode& n) {
    const std::string& label = navnode::label(n.node);
    if (!label.empty()) out() << "message: " << label << '\n';
    osems(s.terms(), PlanRows{PlanForm::Normal, n.planSoFar});
    const HP& hp = s.hp();
    out() << "Complete: " << outCred(hp, n.totalCredit) << " total (incl. any prior study)\n";
    setLines(out(), hp, n.setCredits.get());
    out() << '\n';
    flush();
    return dpxLastLoop(s, n, s.printFile, s.searchDefault);
}

NavStep dpxLastSkip(const NavState& s, const LastPeriodNode&) {
    // dpxLastSkipBreak: over the search for the next sibling and everything
    // the node entered in this one's place leads to.
    installHandler([s]() {
        if (s.lefts.empty()) {
            platform::warn(kAutoExpungeWarning);
            return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
        }
        return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), s.rights));
    });
    if (!s.rights.empty()) return NavStep::enter(s.at(s.rights.head(), s.lefts, s.rights.tail()));
    if (!s.lefts.empty()) return NavStep::enter(s.at(s.lefts.head(), s.lefts.tail(), Plants()));
    platform::warn(kAutoExpungeWarning);
    return NavStep::result(emptyLevel(s.printFile, s.searchDefault));
}

}  // namespace zor
