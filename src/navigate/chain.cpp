// The trampoline of a level and the chain of CTRL-C handler records.
#include <utility>

#include "navigate/alike.hpp"
#include "navigate/nav.hpp"
#include "navigate/nodes.hpp"
#include "navigate/runstack.hpp"
#include "platform/interrupt.hpp"
#include "rules/rules.hpp"

namespace zor {

// ---- shared handles ----

PrintRef printRef(PrintFileState p) { return std::make_shared<const PrintFileState>(std::move(p)); }

SearchDefault searchDefaultOf(std::optional<std::string> s) {
    if (!s) return nullptr;
    return std::make_shared<const std::string>(std::move(*s));
}

NavState NavState::at(Plant n, Plants l, Plants r) const {
    NavState s = *this;
    s.node = std::move(n);
    s.lefts = std::move(l);
    s.rights = std::move(r);
    return s;
}

NavState NavState::with(PrintRef p, SearchDefault d) const {
    NavState s = *this;
    s.printFile = std::move(p);
    s.searchDefault = std::move(d);
    return s;
}

NavState navStart(bool reqValid, std::shared_ptr<const NavFixed> fixed, const Plants& trees, PrintRef printFile) {
    NavState s;
    s.reqValid = reqValid;
    s.termsHere = fixed->terms;
    s.fixed = std::move(fixed);
    s.node = trees.head();
    s.rights = trees.tail();
    s.printFile = std::move(printFile);
    return s;
}

List<When> termsFrom(std::vector<std::string> seq, When start) {
    auto shared = std::make_shared<const std::vector<std::string>>(std::move(seq));
    return lunfold<When>(std::move(start), [shared](const When& w) -> std::optional<std::pair<When, When>> {
        return std::make_pair(w, nsy(*shared, w));
    });
}

// ---- levels and results ----

Plants Level::list() const {
    if (empty()) return Plants();
    Level at = *this;
    // Puts together lists already made: a count may ask for it aside.
    return Plants::delayPure([at]() {
        Plants l = Plants::cons(at.node, at.rights);
        for (Plants x = at.lefts; !x.empty(); x = x.tail()) l = Plants::cons(x.head(), l);
        return l;
    });
}

NavResult emptyLevel(PrintRef printFile, SearchDefault searchDefault) {
    return NavResult{Level{}, DPX::Dok, std::move(printFile), std::move(searchDefault)};
}

// ---- the handler chain ----

namespace {

// One handler in force: its recovery and the runNav that installed it.
struct HandlerRecord {
    std::size_t level = 0;  // the depth of that runNav
    std::variant<Recovery, StateHandler> what;
};

// Two records of which either may stand for the other: handlers of one state
// that share level, recovery and words, around alike states. A recovery of
// any other kind is a record of its own.
bool alikeRecords(const HandlerRecord& kept, const HandlerRecord& x) {
    const auto* a = std::get_if<StateHandler>(&kept.what);
    const auto* b = std::get_if<StateHandler>(&x.what);
    return a && b && kept.level == x.level && a->recover == b->recover && a->text == b->text &&
           alikeStates(a->at, b->at);
}

// A record's recovery. It only reads the record: a record that stands for
// several handlers recovers each time from the same captures.
NavStep recoverFrom(const HandlerRecord& r) {
    if (const auto* h = std::get_if<StateHandler>(&r.what)) return h->recover(h->at, h->text);
    return std::get<Recovery>(r.what)();
}

// The handlers in force, the innermost on top, and how many navigation
// levels are active.
struct HandlerChain {
    RunStack<HandlerRecord> stack;
    std::size_t levels = 0;
    bool fold = true;
};

HandlerChain& chain() {
    static HandlerChain c;
    return c;
}

// One level's hold on the chain: on the way out, by result or by error, the
// handlers it installed go out of force. Only the handlers above the mark
// are ever taken while the level runs (they are its own and those of the
// levels below it), so the mark is a count.
class LevelGuard {
public:
    LevelGuard() : marked_(chain().stack.size), depth_(++chain().levels) {}
    ~LevelGuard() {
        HandlerChain& c = chain();
        truncate(c.stack, marked_);
        --c.levels;
    }
    LevelGuard(const LevelGuard&) = delete;
    LevelGuard& operator=(const LevelGuard&) = delete;
    std::size_t depth() const { return depth_; }

private:
    std::size_t marked_;
    std::size_t depth_;
};

void install(std::variant<Recovery, StateHandler> what) {
    HandlerChain& c = chain();
    if (c.levels == 0) throw ZorError("CTRL-C handler installed outside navigation in installHandler");
    push(c.stack, HandlerRecord{c.levels, std::move(what)}, alikeRecords, c.fold);
}

}  // namespace

// The dispatch of a node to its view (dispatch.cpp).
NavStep dpxEntry(const NavState& s);

namespace {

// A state dispatched to its view. Input that ends while the view runs ends
// the navigation with this state's print file; an end already told by a
// level below passes unchanged.
NavStep enterView(const NavState& s) {
    try {
        return dpxEntry(s);
    } catch (const NavEndOfInput&) {
        throw;
    } catch (const platform::EndOfInput&) {
        if (!s.printFile) throw;
        throw NavEndOfInput(*s.printFile);
    }
}

}  // namespace

void installHandler(Recovery recover) { install(std::move(recover)); }
void installHandler(StateHandler h) { install(std::move(h)); }

std::size_t handlersInForce() { return chain().stack.size; }
std::size_t handlerRecordsHeld() { return chain().stack.store.size(); }
void foldAlikeHandlers(bool on) { chain().fold = on; }
std::size_t levelsActive() { return chain().levels; }

NavResult runNav(NavStep step) {
    LevelGuard guard;
    for (;;) {
        try {
            for (;;) {
                switch (step.v.index()) {
                    case 0: {
                        NavState s = std::move(std::get<0>(step.v));
                        step = enterView(s);
                        break;
                    }
                    case 1: return std::move(std::get<1>(step.v));
                    default: {
                        std::function<NavStep()> f = std::move(std::get<2>(step.v));
                        step = f();
                        break;
                    }
                }
            }
        } catch (const platform::UserInterrupt&) {
            // Taken here only when the newest handler is this level's own;
            // otherwise it belongs to a level above (or to dpx's caller).
            HandlerChain& c = chain();
            if (c.stack.size == 0 || newest(c.stack).level != guard.depth()) throw;
            // The recovery runs as a step of this level, out of force itself.
            step = NavStep::run([taken = pop(c.stack)]() { return recoverFrom(taken); });
        }
    }
}

NavResult dpx(NavState s) { return runNav(NavStep::enter(std::move(s))); }

}  // namespace zor
