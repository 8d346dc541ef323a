// Sibling search: '\' and '/' move to the nearest alternative of the term,
// left or right, whose selection holds a course matching the search string
// (or a member of the set that the string names). A matching plan node is
// taken, while validity testing is on, only with a valid plan below it;
// otherwise it is pruned from the level.
#include <optional>
#include <string>

#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/error.hpp"
#include "model/lookup.hpp"
#include "model/options.hpp"
#include "model/set.hpp"
#include "model/symtab.hpp"
#include "navigate/nodes.hpp"
#include "navigate/viewio.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"

namespace zor {

using namespace viewio;

namespace {

using Kind = navnode::Kind;

// The look-up of the search string: made when a walk first tests a node,
// then shared by every test of that walk.
using LookUp = Lazy<std::optional<SymbolRef>>;

// Does the selection hold a course that matches? A set name (public or
// hidden) matches its members; anything else is a name fragment tried
// against display names (a course's own symbol name is not special).
bool matches(const LookUp& look, const std::string& str, CourseSpan cs) {
    const std::optional<SymbolRef>& entry = look.get();
    if (entry && std::holds_alternative<SetRef>(*entry)) {
        const CoursePred& member = std::get<SetRef>(*entry).sspred;
        for (CourseRef c : cs)
            if (member(*c)) return true;
        return false;
    }
    for (CourseRef c : cs)
        if (substring(str, dispname(*c))) return true;
    return false;
}

// What the walks do with a sibling.
enum class Fate { Pass, Candidate, FoundSuspended };

Fate fateOf(const LookUp& look, const std::string& str, const Plant& sib) {
    switch (navnode::kind(sib)) {
        case Kind::Interior: return matches(look, str, navnode::selection(sib)) ? Fate::Candidate : Fate::Pass;
        case Kind::Suspended: {
            const Plant& inner = navnode::wrapped(sib);
            if (navnode::kind(inner) != Kind::Interior) return Fate::Pass;
            return matches(look, str, navnode::selection(inner)) ? Fate::FoundSuspended : Fate::Pass;
        }
        default: return Fate::Pass;
    }
}

Plants reversed(Plants l) {
    Plants r;
    for (; !l.empty(); l = l.tail()) r = Plants::cons(l.head(), r);
    return r;
}

std::string quoted(const std::string& str) { return "\"" + str + "\""; }

void notFoundText(const std::string& str) { out() << "search string " << quoted(str) << " not found! ... redisplaying ..."; }

// The values every outcome of one search hands on: the starting state with
// the command's print-file state and the string searched as the default.
struct Walk {
    NavState start;  // node, lefts, rights as the command started
    std::string str;
    LookUp look;
    NavStep enter(Plant n, Plants l, Plants r) const { return NavStep::enter(start.at(std::move(n), std::move(l), std::move(r))); }
};

// The leftward walk over siblings that all exist already: it produces no
// right sibling, and guards only the validity test of each candidate.
NavStep searchl(const Walk& w, Plants todo, Plants newRights, Plants passed) {
    const bool reqValid = w.start.reqValid;
    bool pruned = false;
    for (;;) {
        if (w.str.empty()) throw ZorError("null search string in searchl");
        if (newRights.empty()) throw ZorError("null to right of first left in searchl");
        if (todo.empty()) {
            notFoundText(w.str);
            // Nothing pruned: the siblings passed are the list walked, kept as
            // it is (see searchr).
            return w.enter(w.start.node, pruned ? reversed(passed) : w.start.lefts, w.start.rights);
        }
        platform::poll();
        Plant sib = todo.head();
        Plants rest = todo.tail();
        switch (fateOf(w.look, w.str, sib)) {
            case Fate::FoundSuspended:
                out() << "found ...";
                return w.enter(sib, rest, newRights);
            case Fate::Candidate:
                // In force over the test and everything it leads to; after a
                // pruning, over the rest of the walk too.
                installHandler([w, sib, rest, newRights]() {
                    out() << "found ...! but test for valid study plan suspended ...";
                    flush();
                    return w.enter(navnode::suspended(sib), rest, newRights);
                });
                if (!reqValid || navnode::validBelow(sib)) {
                    out() << "found ...";
                    return w.enter(sib, rest, newRights);
                }
                todo = rest;  // pruned, silently
                pruned = true;
                break;
            case Fate::Pass:
                newRights = Plants::cons(sib, newRights);
                passed = Plants::cons(sib, passed);
                todo = rest;
                break;
        }
    }
}

// The rightward walk: produces right siblings one at a time as it reaches
// them and stops at the first match. Runs inside the whole-walk guard.
NavStep searchr(const Walk& w, Plants newLefts, Plants todo, Plants passed) {
    const bool reqValid = w.start.reqValid;
    bool pruned = false;
    for (;;) {
        if (w.str.empty()) throw ZorError("null search string in searchr");
        if (newLefts.empty()) throw ZorError("null to left of first right in searchr");
        if (todo.empty()) {  // may produce the next sibling
            notFoundText(w.str);
            // Nothing pruned: the siblings passed are the list walked (produced
            // to its end now), kept as it is. A copy of every cell would make
            // the state unlike the start's, and a search repeated at one node
            // would hold a new copy each time.
            return w.enter(w.start.node, w.start.lefts, pruned ? reversed(passed) : w.start.rights);
        }
        platform::poll();
        Plant sib = todo.head();
        Plants rest = todo.tail();
        switch (fateOf(w.look, w.str, sib)) {
            case Fate::FoundSuspended:
                out() << "found! ...";
                return w.enter(sib, newLefts, rest);
            case Fate::Candidate:
                installHandler([w, sib, newLefts, rest]() {
                    out() << "found ...! but test for valid study plan suspended ...";
                    flush();
                    return w.enter(navnode::suspended(sib), newLefts, rest);
                });
                if (!reqValid || navnode::validBelow(sib)) {
                    out() << "found ...!";
                    return w.enter(sib, newLefts, rest);
                }
                // Pruned: the rest of the walk runs under a guard that gives
                // up the siblings not yet passed.
                installHandler([w, passed]() {
                    out() << "search for string " << quoted(w.str) << " interrupted! ... redisplaying ...";
                    return w.enter(w.start.node, w.start.lefts, reversed(passed));
                });
                todo = rest;
                pruned = true;
                break;
            case Fate::Pass:
                newLefts = Plants::cons(sib, newLefts);
                passed = Plants::cons(sib, passed);
                todo = rest;
                break;
        }
    }
}

// The common start of both commands: the prompt, the answer, the search
// string. Nothing when the string is empty (the step is then set).
std::optional<std::string> askFor(const char* side, const NavState& s, const SearchDefault& d) {
    out() << "search " << side;
    if (d)
        out() << " (default " << quoted(*d) << ")";
    else
        out() << " (no default set yet)";
    out() << " for (newline terminates):";
    std::string line = platform::readLine();
    if (option(s, Options::Windows)) platform::clearScreen();
    if (!line.empty()) return line;
    if (d) return *d;
    return std::nullopt;
}

NavStep nullSearch(const NavState& s, PrintRef p) {
    out() << "null search string! ... redisplaying ...";
    return NavStep::enter(s.with(std::move(p), nullptr));
}

// The whole-walk handler of '/': the start shown again; its default is the
// string searched.
NavStep rightWalkInterrupted(const NavState& start, const char*) {
    out() << "search for string " << quoted(*start.searchDefault) << " interrupted ... redisplaying original ...";
    return NavStep::enter(start);
}

Walk walkOf(const NavState& s, PrintRef p, const std::string& str) {
    Symtree symtab = s.symtab();
    return Walk{s.with(std::move(p), searchDefaultOf(str)), str, LookUp([symtab, str]() { return lkustx(str, symtab); })};
}

}  // namespace

NavStep searchl0(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    std::optional<std::string> str = askFor("left", s, searchDefault);
    if (!str) return nullSearch(s, printFile);
    out() << "searching left for " << *str << " ... ";
    flush();
    const Walk w = walkOf(s, printFile, *str);
    return searchl(w, s.lefts, Plants::cons(s.node, s.rights), Plants());
}

NavStep searchr0(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    std::optional<std::string> str = askFor("right", s, searchDefault);
    if (!str) return nullSearch(s, printFile);
    out() << "searching right for " << *str << " ... ";
    flush();
    const Walk w = walkOf(s, printFile, *str);
    installHandler(StateHandler{rightWalkInterrupted, nullptr, w.start});
    return searchr(w, Plants::cons(s.node, s.lefts), s.rights, Plants());
}

}  // namespace zor
