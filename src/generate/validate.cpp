// Validation of any list of nodes: which nodes have a complete plan below
// them that satisfies the completion rule, the texts of the nodes that have
// none, and the completed end nodes; over a chain of links of the courses
// done (a second pass's own list is validated by its generator instead,
// validrecords.cpp).
#include <new>
#include <type_traits>

#include "generate/cells.hpp"
#include "generate/stepping.hpp"
#include "generate/tally.hpp"
#include "generate/validrule.hpp"

namespace zor {

namespace {
// The courses done above a node as a shared chain: every term adds one link
// with its selection, so the nodes of a level share everything above them.
// A link is also what the level below it shares: the run of empty terms,
// and through the root the environment. Where the rule is given as demands,
// a link carries its block of running totals (tally.hpp) in the same
// allocation, just after the record. Links are counted by hand: a tree
// holds a great many of them, and only one thread ever touches a tree.
//
// The second pass's own records chain their courses done too (levels.hpp:
// a record's `up`), and a second pass's own list is validated over that
// chain. These links serve every other list of nodes (one mapped over, or
// made by hand): such nodes have no record above them to link to, so
// validation keeps the chain itself. One chain cannot serve both: the
// records' links are the generator's own layout, which nodes made
// elsewhere do not have.
struct DoneLink {
    mutable std::uint32_t refs = 1;
    // The run of empty terms above the level below (counted up to 2^29 - 1,
    // far beyond any term sequence's length).
    std::int32_t run : 30 = 0;
    std::uint32_t tallied : 1 = 0;  // the running totals follow the record
    std::uint32_t through : 1 = 0;  // an empty term: the totals are those of `up`
    const DoneLink* up = nullptr;   // owned: one count of it (none: the root, which keeps the environment)
    Selection courses;
};
// How a link is counted; letting go of the last count of a leaf link may
// free the whole chain above it, so that goes in a loop.
struct DoneCount {
    static void retain(const DoneLink* p) noexcept { ++p->refs; }
    static void release(const DoneLink* p) noexcept;
};
// An owning handle to a link (empty: nothing done).
using Done = Counted<const DoneLink, DoneCount>;

// The chain as one list, the oldest courses first.
Courses doneList(const Done& d);

// The root link keeps its environment just before it, in the same allocation.
using EnvOwner = std::shared_ptr<const ValidEnv>;
EnvOwner* ownerOf(const DoneLink* root) { return reinterpret_cast<EnvOwner*>(const_cast<DoneLink*>(root)) - 1; }

// The environment of a chain, which its root keeps.
const ValidEnv& envOf(const DoneLink* l) {
    while (l->up != nullptr) l = l->up;
    return **ownerOf(l);
}

using validrule::runOf;

void DoneCount::release(const DoneLink* p) noexcept {
    // Iteratively: dropping a leaf link may free the whole chain above it.
    while (p != nullptr && --p->refs == 0) {
        const DoneLink* up = p->up;
        p->~DoneLink();
        if (up == nullptr) {
            EnvOwner* own = ownerOf(p);
            std::destroy_at(own);
            ::operator delete(own);
        } else {
            ::operator delete(const_cast<DoneLink*>(p));
        }
        p = up;
    }
}

Courses doneList(const Done& d) {
    std::size_t n = 0;
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up) n += l->courses.size();
    // Filled from the back: the newest link's courses go last.
    Courses out(n);
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up) {
        n -= l->courses.size();
        std::copy(l->courses.begin(), l->courses.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

std::size_t tallyBytes(const ValidEnv& v) { return v.tally ? v.tally->bytes : 0; }

// ---- a link's running totals ----

// The block of running totals that follows a link's record.
unsigned char* blockOf(const DoneLink* l) {
    return reinterpret_cast<unsigned char*>(const_cast<DoneLink*>(l) + 1);
}
// The link whose totals hold for `l` (an empty term's are those above it).
const DoneLink* carrier(const DoneLink* l) {
    while (l->through) l = l->up;
    return l;
}
// Does the link have running totals (its own or those above an empty term)?
bool tallied(const DoneLink* l) { return l != nullptr && carrier(l)->tallied; }
// The running totals that hold for `l` (tallied).
const unsigned char* totalsOf(const DoneLink* l) { return blockOf(carrier(l)); }
// Fills the totals of a link just made after `up`, where `up` has them.
void fillLink(const Tally& t, DoneLink* l) {
    l->tallied = t.fillBlock(blockOf(l), l->up ? totalsOf(l->up) : nullptr, l->courses);
}

// The link of `courses` done after `up`, for a level with no empty term
// above it; with its totals where `up` has them.
Done extendDone(Done up, Selection courses) {
    const ValidEnv& v = envOf(up.get());
    const bool totals = v.tally && tallied(up.get());
    auto* l = new (::operator new(sizeof(DoneLink) + (totals ? tallyBytes(v) : 0))) DoneLink;
    l->up = up.take();
    l->courses = std::move(courses);
    Done out = Done::adopt(l);
    if (totals) fillLink(*v.tally, l);
    return out;
}

// The level below an empty term: the same courses done, one more empty term.
Done throughDone(Done up) {
    auto* l = new (::operator new(sizeof(DoneLink))) DoneLink;
    l->run = runOf(std::int64_t{up->run} + 1);
    l->through = 1;
    l->up = up.take();
    return Done::adopt(l);
}

// The root of a validation: the courses done before it, with the
// environment, which the root keeps.
Done rootDone(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Selection courses) {
    void* mem = ::operator new(sizeof(EnvOwner) + sizeof(DoneLink) + tallyBytes(*venv));
    auto* own = new (mem) EnvOwner(std::move(venv));
    auto* l = new (static_cast<unsigned char*>(mem) + sizeof(EnvOwner)) DoneLink;
    l->run = runOf(run);
    l->courses = std::move(courses);
    Done out = Done::adopt(l);
    if ((*own)->tally) fillLink(*(*own)->tally, l);
    return out;
}

Plants validFrom(Done level, Plants nodes);
Plants laterFrom(Done level, Selection selection, Plants nodes);
}  // namespace

bool validFlag(const Plant& p) {
    if (const auto* n = std::get_if<PlantI>(&p->v)) return n->validBelow.get();
    if (const auto* e = std::get_if<EndPlant>(&p->v)) return e->complete.get();
    return false;
}

namespace {
// What the flag and the label of a validated interior node are computed
// from, with their two cells: one allocation per node. A node
// whose own label is already known to be empty (no debug option) keeps no
// label of its own (WithLabel false).
struct NoLabel {};
template <bool WithLabel>
struct ValidState : LazyRecord {
    ValidState(Plants k, const PlantField<std::string>& old, bool many, bool null, Tally::Verdict none)
        : kids(std::move(k)), tooMany(many), nullTerm(null), hopeless(none) {
        if constexpr (WithLabel) oldLabel = old;
    }
    typename Lazy<bool>::Slot flag{[](LazyRecord& r) { return static_cast<ValidState&>(r).computeFlag(); }};
    typename Lazy<std::string>::Slot label{
        [](LazyRecord& r) { return static_cast<ValidState&>(r).computeLabel(); }};
    Plants kids;
    [[no_unique_address]] std::conditional_t<WithLabel, PlantField<std::string>, NoLabel> oldLabel;
    bool tooMany;
    bool nullTerm;
    // Decided early: no plan below can complete, so the children are not
    // asked (they stay there for the views that show them).
    Tally::Verdict hopeless;

    bool computeFlag() const {
        return validrule::flagFrom(tooMany, hopeless, [this] {
            for (Plants l = kids; !l.empty(); l = l.tail())
                if (validFlag(l.head())) return true;
            return false;
        });
    }
    std::string computeLabel() const {
        if (const std::string* reason = validrule::termReason(tooMany, nullTerm, [this] { return kids.empty(); }))
            return *reason;
        if constexpr (WithLabel) return oldLabel.get();
        else return std::string();
    }
};

// The validated interior node over its state, made from parts (the
// generator's own validated records are levels::validNode's).
template <bool WithLabel>
Plant nodeOverState(ValidState<WithLabel>* st, const Selection& selection) {
    Lazy<bool> flag = Lazy<bool>::in(*st, st->flag);
    Lazy<std::string> label = Lazy<std::string>::in(*st, st->label);
    Plants kids = st->kids;
    return mkPlant(std::move(flag), std::move(label), selection, std::move(kids));
}

// The per-set totals of an end node, from its level's courses done.
SetCredits setsOf(const Done& level) {
    const ValidEnv& v = envOf(level.get());
    return outsets(v.env->isSet, v.symtab, doneList(level));
}

// The same for an end node: its completion flag and its per-set totals.
struct EndState : LazyRecord {
    explicit EndState(Done l) : level(std::move(l)) {}
    Lazy<bool>::Slot complete{[](LazyRecord& r) {
        const Done& level = static_cast<EndState&>(r).level;
        return envOf(level.get()).env->hp->valid(doneList(level));
    }};
    Lazy<SetCredits>::Slot sets{[](LazyRecord& r) { return setsOf(static_cast<EndState&>(r).level); }};
    Done level;
};

// An end node whose level has running totals: its flag is a few
// comparisons, settled at once, so only the totals per set wait.
struct EndSets : LazyRecord {
    explicit EndSets(Done l) : level(std::move(l)) {}
    Lazy<SetCredits>::Slot sets{[](LazyRecord& r) { return setsOf(static_cast<EndSets&>(r).level); }};
    Done level;
};


// One node validated, in the level that `level` describes.
Plant vplantH(const Done& level, const Plant& node) {
    const ValidEnv& venv = envOf(level.get());
    if (const auto* n = std::get_if<PlantI>(&node->v)) {
        ++genStats().vplants;
        const bool nullTerm = n->selection.empty();
        const auto termNames = static_cast<std::int64_t>(venv.env->hp->semseq.size());
        const bool tooMany = validrule::tooManyEmpty(nullTerm, level->run, termNames);
        // One validated children list, shared by the flag, the label and the node.
        Done below = nullTerm ? throughDone(level) : extendDone(level, n->selection);
        const Tally::Verdict hopeless =
            venv.tally && tallied(below.get()) ? venv.tally->hopelessBlock(totalsOf(below.get())) : Tally::Verdict::Open;
        // The children of a node decided early are seldom asked for: their
        // level's link is made again if they are.
        Plants kids = hopeless == Tally::Verdict::Open ? validFrom(std::move(below), n->children)
                                                       : laterFrom(level, n->selection, n->children);
        if (n->label.forced() && n->label.get().empty())
            return nodeOverState(new ValidState<false>(std::move(kids), n->label, tooMany, nullTerm, hopeless),
                                 n->selection);
        return nodeOverState(new ValidState<true>(std::move(kids), n->label, tooMany, nullTerm, hopeless),
                             n->selection);
    }
    if (const auto* e = std::get_if<EndPlant>(&node->v)) {
        ++genStats().vplants;
        if (venv.tally && tallied(level.get())) {
            auto* st = new EndSets(level);
            return mkEndPlant(settledFlag(venv.tally->completeBlock(totalsOf(level.get()))), e->totalCredit,
                              Lazy<SetCredits>::in(*st, st->sets));
        }
        auto* st = new EndState(level);
        Lazy<bool> complete = Lazy<bool>::in(*st, st->complete);
        return mkEndPlant(std::move(complete), e->totalCredit, Lazy<SetCredits>::in(*st, st->sets));
    }
    if (std::holds_alternative<BadPlant>(node->v)) return node;
    // A suspended node shows at depth 0 as a line break, "Suspension" and a line break.
    throw ZorError("weird Plant in vplantH: \nSuspension\n");
}

// One cell per validated node: the dead ends before it are passed over in
// the same step. A step that is interrupted moves on from where it was
// (dead ends already passed stay passed); nothing is built until a node
// that is not a dead end is found. The cell holds its level and its place.
Step<Plant> validStep(const Done& level, Plants& nodes) {
    for (;;) {
        if (nodes.empty()) return Step<Plant>::nil();
        if (!std::holds_alternative<BadPlant>(nodes.head()->v)) break;
        nodes = nodes.tail();
        platform::poll();
    }
    Plant v = vplantH(level, nodes.head());
    return Step<Plant>::of(std::move(v), validFrom(level, nodes.tail()));
}

Plants validFrom(Done level, Plants nodes) {
    return Plants::lazy(
        [level = std::move(level), nodes = std::move(nodes)]() mutable { return validStep(level, nodes); });
}

// The same list for the level below a node of `level` with this selection,
// its link made when the first cell is asked for.
Plants laterFrom(Done level, Selection selection, Plants nodes) {
    return Plants::lazy([level = std::move(level), selection = std::move(selection), nodes = std::move(nodes)]() mutable {
        const Done below = selection.empty() ? throughDone(level) : extendDone(level, selection);
        return validStep(below, nodes);
    });
}
}  // namespace

Plants vplantsH(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done, Plants nodes) {
    if (!venv->tally && venv->env->hp->demands) {
        auto v = std::make_shared<ValidEnv>(*venv);
        v->tally = makeTally(*v, done);
        venv = std::move(v);
    }
    // A second pass's own list is validated as it is made: the generator
    // makes the validated nodes itself.
    if (const std::uintptr_t w = nodes.hostedWord(); w != 0) {
        const PlantNode* p = plant_detail::hostOf(w);
        if (p->kind == plant_detail::SecondRoot && plant_detail::cellOfWord(w) == 0) {
            return levels::validRoots(*static_cast<const levels::Root*>(p), std::move(venv), run, std::move(done));
        }
    }
    return validFrom(rootDone(std::move(venv), run, Selection(std::move(done))), std::move(nodes));
}

}  // namespace zor
