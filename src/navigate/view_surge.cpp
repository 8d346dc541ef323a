// Credit surge: '7' jumps left to the nearest alternative of the term with
// more credit, '9' right to the nearest with less. Both walk one candidate
// per step (one poll each), test a qualifying plan node's validity under a
// handler of its own and drop one that has no valid plan below.
#include <optional>

#include "navigate/nodes.hpp"
#include "navigate/viewio.hpp"
#include "navigate/views.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "rules/credit.hpp"

namespace zor {

using namespace viewio;

namespace {

using navnode::Kind;

Credit selectionCredit(const Plant& p) {
    Credit sum = 0;
    for (CourseRef c : navnode::selection(p)) sum = addCredit(sum, credit(*c));
    return sum;
}

// The reference credit, summed when the walk first compares with it.
class Reference {
public:
    explicit Reference(const Plant& node) : node_(node) {}
    Credit get() {
        if (!known_) {
            const Plant& p = navnode::kind(node_) == Kind::Suspended ? navnode::wrapped(node_) : node_;
            value_ = selectionCredit(p);
            known_ = true;
        }
        return value_;
    }

private:
    const Plant& node_;
    bool known_ = false;
    Credit value_ = 0;
};

Plants reversed(Plants xs) {
    Plants r;
    for (; !xs.empty(); xs = xs.tail()) r = Plants::cons(xs.head(), r);
    return r;
}

// What a candidate is to a walk.
enum class Candidate { Plan, Suspended, Other };

Candidate candidateOf(const Plant& c) {
    switch (navnode::kind(c)) {
        case Kind::Interior: return Candidate::Plan;
        case Kind::Suspended:
            return navnode::kind(navnode::wrapped(c)) == Kind::Interior ? Candidate::Suspended : Candidate::Other;
        default: return Candidate::Other;
    }
}

// The credit of a Plan or Suspended candidate.
Credit candidateCredit(const Plant& c) {
    return selectionCredit(navnode::kind(c) == Kind::Suspended ? navnode::wrapped(c) : c);
}

void progress(const NavState& s, const char* text) {
    if (option(s, Options::Windows)) platform::clearScreen();
    out() << text;
    flush();
}

// The whole-walk handler of '9': the start shown again.
NavStep rightSurgeInterrupted(const NavState& cmd, const char*) {
    out() << "surge right interrupted ... redisplaying original ...";
    return NavStep::enter(cmd);
}

// A dead end has no selection and so no reference credit: the walk finds
// nothing, examines no sibling and shows the dead end again.
NavStep fromDeadEnd(const NavState& cmd, const char* text) {
    out() << text;
    return NavStep::enter(cmd);
}

}  // namespace

NavStep surgel0(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    progress(s, "surging left for  next largest ... ");
    const NavState cmd = s.with(std::move(printFile), std::move(searchDefault));
    static constexpr const char* none = "surge left target not exists! ... redisplaying ...";
    if (navnode::kind(cmd.node) == Kind::Bad) return fromDeadEnd(cmd, none);
    Reference ref(cmd.node);
    Plants left = cmd.lefts;                          // not yet examined, nearest first
    Plants right = Plants::cons(cmd.node, cmd.rights);  // passed, then the node, then rights
    Plants passed;                                    // most recently passed first
    bool pruned = false;
    for (;;) {
        platform::poll();
        if (left.empty()) {
            out() << none;
            // Nothing pruned: the siblings passed are the list walked, kept as
            // it is (see surger0).
            return NavStep::enter(cmd.at(cmd.node, pruned ? reversed(passed) : cmd.lefts, cmd.rights));
        }
        const Plant cand = left.head();
        const Plants rest = left.tail();
        const Candidate kind = candidateOf(cand);
        if (kind != Candidate::Other && candidateCredit(cand) > ref.get()) {
            if (kind == Candidate::Suspended) {
                out() << "found! ...";
                return NavStep::enter(cmd.at(cand, rest, right));
            }
            // In force over the test and, whatever it decides, everything
            // after it: a later interruption shows this candidate suspended.
            installHandler([cmd, cand, rest, right]() {
                out() << "found ...! but test for valid study plan suspended ...";
                flush();
                return NavStep::enter(cmd.at(navnode::suspended(cand), rest, right));
            });
            if (!cmd.reqValid || navnode::validBelow(cand)) {
                out() << "found ...!";
                return NavStep::enter(cmd.at(cand, rest, right));
            }
            left = rest;  // pruned: gone from the level
            pruned = true;
            continue;
        }
        right = Plants::cons(cand, right);
        passed = Plants::cons(cand, passed);
        left = rest;
    }
}

NavStep surger0(const NavState& s, PrintRef printFile, SearchDefault searchDefault) {
    progress(s, "surging right for  next smallest ... ");
    const NavState cmd = s.with(std::move(printFile), std::move(searchDefault));
    static constexpr const char* none = "surge right target not exists! ... redisplaying ...";
    if (navnode::kind(cmd.node) == Kind::Bad) return fromDeadEnd(cmd, none);
    installHandler(StateHandler{rightSurgeInterrupted, nullptr, cmd});
    Reference ref(cmd.node);
    Plants left = Plants::cons(cmd.node, cmd.lefts);  // passed, then the node, then lefts
    Plants right = cmd.rights;                        // not yet examined, produced on demand
    Plants passed;                                    // most recently passed first
    bool pruned = false;
    for (;;) {
        platform::poll();
        if (right.empty()) {
            out() << none;
            // Nothing pruned: the siblings passed are the list walked (produced
            // to its end now), kept as it is. A copy of every cell would make
            // the state unlike the start's, and a surge repeated at one node
            // would hold a new copy each time.
            return NavStep::enter(cmd.at(cmd.node, cmd.lefts, pruned ? reversed(passed) : cmd.rights));
        }
        const Plant cand = right.head();
        const Plants rest = right.tail();
        const Candidate kind = candidateOf(cand);
        if (kind != Candidate::Other && candidateCredit(cand) < ref.get()) {
            if (kind == Candidate::Suspended) {
                out() << "found! ...";
                return NavStep::enter(cmd.at(cand, left, rest));
            }
            installHandler([cmd, cand, left, rest]() {
                out() << "found ...! but test for valid study plan suspended ...";
                flush();
                return NavStep::enter(cmd.at(navnode::suspended(cand), left, rest));
            });
            if (!cmd.reqValid || navnode::validBelow(cand)) {
                out() << "found ...!";
                return NavStep::enter(cmd.at(cand, left, rest));
            }
            // Pruned. From here on an interruption keeps only what was passed
            // before this pruning.
            installHandler([cmd, passed]() {
                out() << "surge right interrupted ... redisplaying ...";
                return NavStep::enter(cmd.at(cmd.node, cmd.lefts, reversed(passed)));
            });
            if (rest.empty()) {
                out() << none;
                return NavStep::enter(cmd.at(cmd.node, cmd.lefts, reversed(passed)));
            }
            right = rest;
            pruned = true;
            continue;
        }
        left = Plants::cons(cand, left);
        passed = Plants::cons(cand, passed);
        right = rest;
    }
}

}  // namespace zor
