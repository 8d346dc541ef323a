// Validation: which nodes have a complete plan below them that satisfies the
// completion rule, the texts of the nodes that have none, and the completed
// end nodes.
#include <algorithm>
#include <unordered_map>

#include "generate/stepping.hpp"
#include "rules/demands.hpp"

namespace zor {

// The demand bookkeeping of one validation: the demands, and where the
// caller says what can still be added, what the courses still open could
// add to each set at most.
struct Tally {
    const std::vector<CreditDemand>* demands = nullptr;  // the definition's (the environment keeps it)
    std::size_t count = 0;
    bool bounded = false;          // early decision on, and the addable courses known
    std::vector<char> fromAbove;   // a total above the amount can never come down again
    std::vector<char> fromBelow;   // the open credit is a true bound (no saturation)
    Courses addable;
    std::vector<Credit> gain;      // per addable course and demand: its credit in the set, if positive
    std::vector<std::vector<std::uint32_t>> shut;  // per addable course: the addable courses it rules out
    std::vector<Credit> open0;     // per demand: the credit all addable courses and extras could add
    std::size_t words = 0;         // bitset words of the addable courses gone

    // What one course does to the bookkeeping, computed once per course object.
    struct Info {
        std::uint64_t sets = 0;                  // bit d: the course is in demand d's set
        std::int64_t index = -1;                 // its place among the addable courses
        const std::vector<std::uint32_t>* shut = nullptr;
        std::vector<std::uint32_t> ownShut;      // for a course that is not addable itself
    };
    mutable std::unordered_map<const Course*, Info> info;

    const Info& of(const Course& c) const {
        auto it = info.find(&c);
        if (it != info.end()) return it->second;
        Info n;
        for (std::size_t d = 0; d < count; ++d)
            if ((*demands)[d].set(c)) n.sets |= std::uint64_t{1} << d;
        if (bounded) {
            for (std::size_t i = 0; i < addable.size() && n.index < 0; ++i)
                if (addable[i] == &c || courseEq(*addable[i], c)) n.index = static_cast<std::int64_t>(i);
            if (n.index >= 0) {
                n.shut = &shut[static_cast<std::size_t>(n.index)];
            } else {
                // Ruled out below the course: what selok rejects beside it.
                for (std::size_t i = 0; i < addable.size(); ++i)
                    if (elemInc(c, *addable[i]) || elemInc(*addable[i], c))
                        n.ownShut.push_back(static_cast<std::uint32_t>(i));
            }
        }
        auto [at, _] = info.emplace(&c, std::move(n));
        if (at->second.index < 0) at->second.shut = &at->second.ownShut;
        return at->second;
    }

    // The tally after `courses` are done, following `up` (null: nothing done).
    std::vector<Credit> extend(const std::vector<Credit>* up, const Courses& courses) const {
        std::vector<Credit> t;
        if (up != nullptr) {
            t = *up;
        } else {
            t.assign(count + (bounded ? count + words : 0), 0);
            if (bounded) std::copy(open0.begin(), open0.end(), t.begin() + static_cast<std::ptrdiff_t>(count));
        }
        for (CourseRef c : courses) {
            const Info& n = of(*c);
            for (std::size_t d = 0; d < count; ++d)
                if ((n.sets >> d) & 1) t[d] = addCredit(t[d], credit(*c));
            if (!bounded) continue;
            if (n.index >= 0) gone(t, static_cast<std::size_t>(n.index));
            for (std::uint32_t i : *n.shut) gone(t, i);
        }
        return t;
    }

    void gone(std::vector<Credit>& t, std::size_t i) const {
        auto& word = t[2 * count + i / 64];
        const auto bit = static_cast<Credit>(std::uint64_t{1} << (i % 64));
        if (word & bit) return;
        word |= bit;
        for (std::size_t d = 0; d < count; ++d) t[count + d] -= gain[i * count + d];
    }

    // Was the link made by this tally (a chain handed in from outside has none)?
    bool fits(const std::vector<Credit>& t) const { return t.size() == count + (bounded ? count + words : 0); }

    bool complete(const std::vector<Credit>& t) const {
        for (std::size_t d = 0; d < count; ++d)
            if (!meetsDemand((*demands)[d], t[d])) return false;
        return true;
    }

    // No plan below a node whose courses done have this tally can meet the
    // demands: a total is already past an upper bound that nothing can lower,
    // or cannot reach its lower bound with all the open credit.
    bool hopeless(const std::vector<Credit>& t) const {
        if (!bounded) return false;
        for (std::size_t d = 0; d < count; ++d) {
            const CreditDemand& dm = (*demands)[d];
            if (fromAbove[d] && dm.rel != Relation::AtLeast && t[d] > dm.amount) return true;
            if (fromBelow[d] && dm.rel != Relation::AtMost && addCredit(t[d], t[count + d]) < dm.amount) return true;
        }
        return false;
    }
};

namespace {
std::shared_ptr<const Tally> makeTally(const ValidEnv& v) {
    const HP& hp = *v.env->hp;
    if (!hp.demands || hp.demands->size() > 64) return nullptr;
    auto t = std::make_shared<Tally>();
    t->demands = &*hp.demands;
    t->count = hp.demands->size();
    t->bounded = v.early && v.addable.has_value();
    if (!t->bounded) return t;
    const std::size_t n = t->count;
    t->addable = v.addable->courses;
    t->words = (t->addable.size() + 63) / 64;
    t->fromAbove.assign(n, 1);
    t->fromBelow.assign(n, 1);
    t->open0.assign(n, 0);
    t->gain.assign(t->addable.size() * n, 0);
    auto count = [&](const Course& c, std::size_t slot, bool addable) {
        for (std::size_t d = 0; d < n; ++d) {
            if (!(*hp.demands)[d].set(c)) continue;
            const Credit cr = credit(c);
            if (cr < 0) t->fromAbove[d] = 0;
            if (cr <= 0) continue;
            if (addable) t->gain[slot * n + d] = cr;
            const auto sum = addCreditChecked(t->open0[d], cr);
            // Beyond the range the open credit would be no bound once reduced.
            if (!sum || *sum > kCreditMax / 4) t->fromBelow[d] = 0;
            else t->open0[d] = *sum;
        }
    };
    for (std::size_t i = 0; i < t->addable.size(); ++i) count(*t->addable[i], i, true);
    for (CourseRef c : v.addable->extras) count(*c, 0, false);
    t->shut.resize(t->addable.size());
    for (std::size_t i = 0; i < t->addable.size(); ++i)
        for (std::size_t j = 0; j < t->addable.size(); ++j)
            if (i != j && (elemInc(*t->addable[i], *t->addable[j]) || elemInc(*t->addable[j], *t->addable[i])))
                t->shut[i].push_back(static_cast<std::uint32_t>(j));
    return t;
}

// The link of `courses` done after `up`, with its tally where there is one.
Done extendDone(const ValidEnv& v, Done up, Selection courses) {
    std::vector<Credit> t;
    if (v.tally) t = v.tally->extend(up ? &up->tally : nullptr, courses);
    return std::make_shared<const DoneLink>(DoneLink{std::move(up), std::move(courses), std::move(t)});
}
}  // namespace

namespace {
Plants validFrom(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Done done, Plants nodes);
}  // namespace

Courses doneList(const Done& d) {
    std::size_t n = 0;
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up.get()) n += l->courses.size();
    // Filled from the back: the newest link's courses go last.
    Courses out(n);
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up.get()) {
        n -= l->courses.size();
        std::copy(l->courses.begin(), l->courses.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

bool validFlag(const Plant& p) {
    if (const auto* n = std::get_if<PlantI>(&p->v)) return n->validBelow.get();
    if (const auto* e = std::get_if<EndPlant>(&p->v)) return e->complete.get();
    return false;
}

namespace {
// What the flag and the label of a validated interior node are computed
// from, with their two cells: one allocation per node.
struct ValidState : LazyRecord {
    ValidState(Plants k, Lazy<std::string> old, bool many, bool null, bool none)
        : kids(std::move(k)), oldLabel(std::move(old)), tooMany(many), nullTerm(null), hopeless(none) {}
    Lazy<bool>::Slot flag{[](LazyRecord& r) { return static_cast<ValidState&>(r).computeFlag(); }};
    Lazy<std::string>::Slot label{[](LazyRecord& r) { return static_cast<ValidState&>(r).computeLabel(); }};
    Plants kids;
    Lazy<std::string> oldLabel;
    bool tooMany;
    bool nullTerm;
    // Decided early: no plan below can complete, so the children are not
    // asked (they stay there for the views that show them).
    bool hopeless;

    bool computeFlag() const {
        bool any = false;
        if (!tooMany && !hopeless)
            for (Plants l = kids; !l.empty(); l = l.tail())
                if (validFlag(l.head())) {
                    any = true;
                    break;
                }
        ++genStats().flags;
        if (hopeless && !tooMany) ++genStats().early;
        return any;
    }
    std::string computeLabel() const {
        if (tooMany) return "too many null semesters in vplantH";
        if (kids.empty())
            return nullTerm ? "empty list of valid (sub-)Plants (of null semester)"
                            : "empty list of valid (sub-)Plants (of non-null semester)";
        return oldLabel.get();
    }
};

// The same for an end node: its completion flag and its per-set totals.
struct EndState : LazyRecord {
    EndState(std::shared_ptr<const ValidEnv> v, Done d) : venv(std::move(v)), done(std::move(d)) {}
    Lazy<bool>::Slot complete{[](LazyRecord& r) {
        const auto& st = static_cast<EndState&>(r);
        if (st.venv->tally && st.venv->tally->fits(st.done->tally)) return st.venv->tally->complete(st.done->tally);
        return st.venv->env->hp->valid(doneList(st.done));
    }};
    Lazy<SetCredits>::Slot sets{[](LazyRecord& r) {
        const auto& st = static_cast<EndState&>(r);
        return outsets(st.venv->env->isSet, st.venv->symtab, doneList(st.done));
    }};
    std::shared_ptr<const ValidEnv> venv;
    Done done;
};
}  // namespace

Plant vplantH(const std::shared_ptr<const ValidEnv>& venv, std::int64_t run, const Done& done, const Plant& node) {
    if (const auto* n = std::get_if<PlantI>(&node->v)) {
        ++genStats().vplants;
        const bool nullTerm = n->selection.empty();
        const auto termNames = static_cast<std::int64_t>(venv->env->hp->semseq.size());
        const bool tooMany = nullTerm && run >= termNames - 1;
        // One validated children list, shared by the flag, the label and the node.
        const Done below = nullTerm ? done : extendDone(*venv, done, n->selection);
        Plants kids = validFrom(venv, nullTerm ? addCredit(run, 1) : 0, below, n->children);
        const bool hopeless = venv->tally && venv->tally->fits(below->tally) && venv->tally->hopeless(below->tally);
        auto* st = new ValidState(kids, n->label, tooMany, nullTerm, hopeless);
        Lazy<bool> flag = Lazy<bool>::in(*st, st->flag);
        Lazy<std::string> label = Lazy<std::string>::in(*st, st->label);
        return mkPlant(std::move(flag), std::move(label), n->selection, std::move(kids));
    }
    if (const auto* e = std::get_if<EndPlant>(&node->v)) {
        ++genStats().vplants;
        auto* st = new EndState(venv, done);
        Lazy<bool> complete = Lazy<bool>::in(*st, st->complete);
        return mkEndPlant(std::move(complete), e->totalCredit, Lazy<SetCredits>::in(*st, st->sets));
    }
    if (std::holds_alternative<BadPlant>(node->v)) return node;
    // A suspended node shows at depth 0 as a line break, "Suspension" and a line break.
    throw ZorError("weird Plant in vplantH: \nSuspension\n");
}

namespace {
// One cell per validated node: the dead ends before it are passed over in
// the same step. A step that is interrupted moves on from where it was
// (dead ends already passed stay passed); nothing is built until a node
// that is not a dead end is found.
Plants validFrom(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Done done, Plants nodes) {
    return Plants::lazy([venv = std::move(venv), run, done = std::move(done), nodes = std::move(nodes)]() mutable {
        for (;;) {
            if (nodes.empty()) return Step<Plant>::nil();
            if (!std::holds_alternative<BadPlant>(nodes.head()->v)) break;
            nodes = nodes.tail();
            platform::poll();
        }
        Plant v = vplantH(venv, run, done, nodes.head());
        return Step<Plant>::of(std::move(v), validFrom(venv, run, done, nodes.tail()));
    });
}
}  // namespace

Plants vplantsH(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done, Plants nodes) {
    if (!venv->tally && venv->env->hp->demands) {
        auto v = std::make_shared<ValidEnv>(*venv);
        v->tally = makeTally(*v);
        venv = std::move(v);
    }
    Done root = extendDone(*venv, nullptr, Selection(std::move(done)));
    return validFrom(std::move(venv), run, std::move(root), std::move(nodes));
}

}  // namespace zor
