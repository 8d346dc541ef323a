// The trampoline of a level and the chain of CTRL-C handler records.
#include <utility>

#include "navigate/nav.hpp"
#include "navigate/nodes.hpp"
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

struct HandlerRecord {
    std::shared_ptr<HandlerRecord> outer;
    Recovery recover;
    std::size_t level = 0;  // the runNav that installed it (its depth)

    HandlerRecord(std::shared_ptr<HandlerRecord> o, Recovery r, std::size_t lv)
        : outer(std::move(o)), recover(std::move(r)), level(lv) {}
    HandlerRecord(const HandlerRecord&) = delete;
    HandlerRecord& operator=(const HandlerRecord&) = delete;
    // A long session leaves a long chain: it is released link by link, never
    // by recursion.
    ~HandlerRecord() {
        std::shared_ptr<HandlerRecord> o = std::move(outer);
        while (o && o.use_count() == 1) {
            std::shared_ptr<HandlerRecord> next = std::move(o->outer);
            o.reset();
            o = std::move(next);
        }
    }
};

// The plugged handlers in force, the innermost on top, with how many there
// are and how many navigation levels are active.
struct HandlerChain {
    std::shared_ptr<HandlerRecord> top;
    std::size_t handlers = 0;
    std::size_t levels = 0;
};

HandlerChain& chain() {
    static HandlerChain c;
    return c;
}

// One level's hold on the chain: on the way out, by result or by error, the
// handlers it installed go out of force.
class LevelGuard {
public:
    LevelGuard() : mark_(chain().top), marked_(chain().handlers), depth_(++chain().levels) {}
    ~LevelGuard() {
        HandlerChain& c = chain();
        c.top = std::move(mark_);
        c.handlers = marked_;
        --c.levels;
    }
    LevelGuard(const LevelGuard&) = delete;
    LevelGuard& operator=(const LevelGuard&) = delete;
    std::size_t depth() const { return depth_; }

private:
    std::shared_ptr<HandlerRecord> mark_;
    std::size_t marked_;
    std::size_t depth_;
};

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

void installHandler(Recovery recover) {
    HandlerChain& c = chain();
    if (c.levels == 0) throw ZorError("CTRL-C handler installed outside navigation in installHandler");
    c.top = std::make_shared<HandlerRecord>(std::move(c.top), std::move(recover), c.levels);
    ++c.handlers;
}

std::size_t handlersInForce() { return chain().handlers; }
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
            if (!c.top || c.top->level != guard.depth()) throw;
            std::shared_ptr<HandlerRecord> taken = c.top;
            c.top = taken->outer;
            --c.handlers;
            // The recovery runs as a step of this level, out of force itself.
            step = NavStep::run(taken->recover);
        }
    }
}

NavResult dpx(NavState s) { return runNav(NavStep::enter(std::move(s))); }

}  // namespace zor
