// Validation: which nodes have a complete plan below them that satisfies the
// completion rule, the texts of the nodes that have none, and the completed
// end nodes.
#include <algorithm>
#include <new>
#include <type_traits>

#include "generate/firstkeep.hpp"
#include "generate/levels.hpp"
#include "generate/stepping.hpp"
#include "generate/tally.hpp"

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

constexpr std::int64_t kRunMax = (std::int64_t{1} << 29) - 1;
std::int32_t runOf(std::int64_t run) { return static_cast<std::int32_t>(std::clamp(run, -kRunMax - 1, kRunMax)); }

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
        bool any = false;
        if (!tooMany && hopeless == Tally::Verdict::Open)
            for (Plants l = kids; !l.empty(); l = l.tail())
                if (validFlag(l.head())) {
                    any = true;
                    break;
                }
        ++genStats().flags;
        if (hopeless != Tally::Verdict::Open && !tooMany) {
            ++genStats().early;
            if (hopeless == Tally::Verdict::Capped) ++genStats().capped;
        }
        return any;
    }
    std::string computeLabel() const {
        if (tooMany) return "too many null semesters in vplantH";
        if (kids.empty())
            return nullTerm ? "empty list of valid (sub-)Plants (of null semester)"
                            : "empty list of valid (sub-)Plants (of non-null semester)";
        if constexpr (WithLabel) return oldLabel.get();
        else return std::string();
    }
};

// The validated interior node over its state.
template <bool WithLabel>
Plant validNode(ValidState<WithLabel>* st, const Selection& selection) {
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

// A settled flag, shared by every node that has it.
const Lazy<bool>& settled(bool v) {
    static const Lazy<bool> yes = Lazy<bool>::constant(true), no = Lazy<bool>::constant(false);
    return v ? yes : no;
}

// One node validated, in the level that `level` describes.
Plant vplantH(const Done& level, const Plant& node) {
    const ValidEnv& venv = envOf(level.get());
    if (const auto* n = std::get_if<PlantI>(&node->v)) {
        ++genStats().vplants;
        const bool nullTerm = n->selection.empty();
        const auto termNames = static_cast<std::int64_t>(venv.env->hp->semseq.size());
        const bool tooMany = nullTerm && level->run >= termNames - 1;
        // One validated children list, shared by the flag, the label and the node.
        Done below = nullTerm ? throughDone(level) : extendDone(level, n->selection);
        const Tally::Verdict hopeless =
            venv.tally && tallied(below.get()) ? venv.tally->hopelessBlock(totalsOf(below.get())) : Tally::Verdict::Open;
        // The children of a node decided early are seldom asked for: their
        // level's link is made again if they are.
        Plants kids = hopeless == Tally::Verdict::Open ? validFrom(std::move(below), n->children)
                                                       : laterFrom(level, n->selection, n->children);
        if (n->label.forced() && n->label.get().empty())
            return validNode(new ValidState<false>(std::move(kids), n->label, tooMany, nullTerm, hopeless), n->selection);
        return validNode(new ValidState<true>(std::move(kids), n->label, tooMany, nullTerm, hopeless), n->selection);
    }
    if (const auto* e = std::get_if<EndPlant>(&node->v)) {
        ++genStats().vplants;
        if (venv.tally && tallied(level.get())) {
            auto* st = new EndSets(level);
            return mkEndPlant(settled(venv.tally->completeBlock(totalsOf(level.get()))), e->totalCredit,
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

// ---- validated as the second pass goes (levels.hpp) ----

namespace levels {

using namespace plant_detail;

namespace {

FieldState fieldState(const PlantNode* p) { return static_cast<FieldState>(p->field); }
void setFieldState(const PlantNode* p, FieldState s) { p->field = s; }
Tally::Verdict verdictOf(const PlantNode* p) { return static_cast<Tally::Verdict>(p->verdict); }

// Where a validated term keeps the handle to its level's label.
Lazy<std::string>* labelSlot(const NodeRec* n) {
    auto* at = reinterpret_cast<unsigned char*>(const_cast<NodeRec*>(n) + 1) +
               Selection::inRecordBytes(static_cast<std::size_t>(n->extra)) + (n->aside ? sizeof(PPlant) : 0);
    return reinterpret_cast<Lazy<std::string>*>(at);
}

const Root& rootOf(const PlantNode* link) {
    while (!isRoot(link)) link = static_cast<const NodeRec*>(link)->up;
    return *static_cast<const Root*>(link);
}

// A bool field computed on first read and remembered, as a Lazy is: reading
// it while it is computed is an internal error, and an interrupt leaves it
// to be computed again.
template <class F>
const bool& computedFlag(const PlantNode* p, F compute) {
    static const bool yes = true, no = false;
    switch (fieldState(p)) {
        case kFieldYes: return yes;
        case kFieldNo: return no;
        case kFieldRunning: throw ZorError("lazy value read while it is being computed");
        case kFieldOpen: break;
    }
    // The record stays through the computation.
    const Plant keep = Plant::share(p);
    setFieldState(p, kFieldRunning);
    bool v;
    try {
        v = compute();
    } catch (...) {
        setFieldState(p, kFieldOpen);
        throw;
    }
    setFieldState(p, v ? kFieldYes : kFieldNo);
    return v ? yes : no;
}

// ---- a validated term (ValidI) ----

// A node without a valid plan below keeps its verdict and lets go of the
// children its flag walked: a long search then holds only what it may
// still show. Where they are asked for again they are made again from the
// chain (the level below is a pure function of it), equal to what went.
void letGoOfChildren(const PlantNode* p) noexcept {
    if (cellState(p, 0) != CellState::Cons || !rootOf(p).env->letGo) return;
    RecordCell* c = cellAt(p, 0);
    // The cell is settled before what only it held goes (which may be the
    // whole subtree, freed in a loop).
    const Plant gone = std::move(c->head);
    c->head.~Plant();
    c->work = 0;
    setCellState(p, 0, CellState::Pending);
    p->letGo = 1;
}

const bool& termFlag(const PlantNode* p) {
    return computedFlag(p, [p] {
        const bool tooMany = p->tooMany != 0;
        const Tally::Verdict hopeless = verdictOf(p);
        bool any = false;
        if (!tooMany && hopeless == Tally::Verdict::Open) {
            // Along the children's cells: the chain from p's own cell holds
            // every node on it (and p is kept through the computation).
            const PlantNode* at = p;
            unsigned which = 0;
            while (HostedCells<Plant>::force(cellWord(at, which))) {
                const Plant& child = cellAt(at, which)->head;
                if (validFlag(child)) {
                    any = true;
                    break;
                }
                at = child.get();
                which = 1;
            }
        }
        ++genStats().flags;
        if (hopeless != Tally::Verdict::Open && !tooMany) {
            ++genStats().early;
            if (hopeless == Tally::Verdict::Capped) ++genStats().capped;
        }
        if (!any) letGoOfChildren(p);
        return any;
    });
}
bool termFlagForced(const PlantNode* p) noexcept { return fieldState(p) >= kFieldNo; }

const std::string& termLabel(const PlantNode* p) {
    static const std::string tooMany = "too many null semesters in vplantH";
    static const std::string nullEmpty = "empty list of valid (sub-)Plants (of null semester)";
    static const std::string emptyHere = "empty list of valid (sub-)Plants (of non-null semester)";
    static const std::string none;
    if (p->tooMany) return tooMany;
    if (!p->letGo && ownCellList(p, 0).empty()) return p->nullTerm ? nullEmpty : emptyHere;
    if (p->withLabel) return labelSlot(static_cast<const NodeRec*>(p))->get();
    return none;
}
bool termLabelForced(const PlantNode* p) noexcept {
    if (p->tooMany) return true;
    const CellState s = cellState(p, 0);
    if (s == CellState::Nil) return true;
    if (s != CellState::Cons && !p->letGo) return false;
    return !p->withLabel || labelSlot(static_cast<const NodeRec*>(p))->forced();
}

void termDrop(PlantNode* p) noexcept {
    auto* n = static_cast<NodeRec*>(p);
    dropCells(n);
    if (n->withLabel) labelSlot(n)->~Lazy();
    n->v.~variant();
}
const PlantNode* termFree(PlantNode* p) noexcept {
    auto* n = static_cast<NodeRec*>(p);
    const PlantNode* up = n->up;
    if (!n->aside) unuseChildren(*n->from);
    pool::deallocate(p, nodeRecordBytes(static_cast<std::size_t>(n->extra), (n->withLabel) != 0, n->aside != 0));
    return up;
}

// ---- a validated end (ValidEnd) ----

const bool& endFlag(const PlantNode* p) {
    return computedFlag(p, [p] {
        const Root& root = rootOf(static_cast<const LeafRec*>(p)->up);
        return root.venv->env->hp->valid(chainCourses(static_cast<const LeafRec*>(p)->up, true));
    });
}
bool endFlagForced(const PlantNode* p) noexcept { return fieldState(p) >= kFieldNo; }

const SetCredits& endSets(const PlantNode* p) {
    const auto* n = static_cast<const LeafRec*>(p);
    if (n->sets == nullptr) {
        const Root& root = rootOf(n->up);
        n->sets = new SetCredits(outsets(root.venv->env->isSet, root.venv->symtab, chainCourses(n->up, true)));
    }
    return *n->sets;
}
bool endSetsForced(const PlantNode* p) noexcept { return static_cast<const LeafRec*>(p)->sets != nullptr; }

void endDrop(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    dropCells(n);
    delete n->sets;
    n->sets = nullptr;
    n->v.~variant();
}
const PlantNode* endFree(PlantNode* p) noexcept {
    const PlantNode* up = static_cast<LeafRec*>(p)->up;
    pool::deallocate(p, sizeof(LeafRec));
    return up;
}

}  // namespace

BelowTally& lastBelow() {
    static thread_local BelowTally below;
    return below;
}

Plant validNode(LevelGen& l, CourseSpan sel, const PPlantI* from) {
    ++genStats().vplants;
    const Root& root = *l.root;
    const bool nullTerm = sel.empty();
    const bool tooMany = nullTerm && l.run >= root.termNames - 1;
    // Decided early where the courses done below show no plan can complete:
    // the children are then made only if something asks for them.
    Tally::Verdict hopeless = Tally::Verdict::Open;
    if (l.tallied) {
        const Tally& t = *root.venv->tally;
        if (nullTerm) {
            hopeless = t.hopelessBlock(l.tallyBytes());
        } else {
            BelowTally& below = lastBelow();
            below.serial = 0;
            below.bytes.resize(t.bytes);
            below.fits = t.fillBlock(below.bytes.data(), l.tallyBytes(), sel);
            below.courses.assign(sel.begin(), sel.end());
            below.serial = l.serial;
            if (below.fits) hopeless = t.hopelessBlock(below.bytes.data());
        }
    }
    // A level whose label is known to be empty gives its nodes none to keep.
    const bool withLabel = !(l.label.forced() && l.label.get().empty());
    void* mem = pool::allocate(nodeRecordBytes(sel.size(), withLabel, l.aside));
    auto* n = new (mem) NodeRec;
    n->kind = ValidI;
    n->extra = static_cast<std::int32_t>(sel.size());
    if (l.aside) {
        n->aside = 1;
        new (keptFrom(n)) PPlant(l.current);
    }
    n->tooMany = tooMany;
    n->nullTerm = nullTerm;
    n->verdict = static_cast<std::uint8_t>(hopeless);
    n->withLabel = withLabel;
    n->v.emplace<PlantI>(PlantI{PlantField<bool>::ofRecord(n, true), PlantField<std::string>::ofRecord(n, true),
                                Selection::inRecord(n + 1, sel), ownCellList(n, 0)});
    if (withLabel) new (labelSlot(n)) Lazy<std::string>(l.label);
    n->up = l.link;
    ++l.link->links;
    n->from = from;
    if (!l.aside) useChildren(*from);
    // Children that no flag will ask for start, if asked, from the chain.
    if (!tooMany && hopeless == Tally::Verdict::Open) {
        n->kids.work = madeInWork(&l);
        retain(&l);
    }
    return Plant::adopt(n);
}

Plant validEnd(LevelGen& l) {
    ++genStats().vplants;
    void* mem = pool::allocate(sizeof(LeafRec));
    auto* n = new (mem) LeafRec;
    n->kind = ValidEnd;
    n->up = l.link;
    ++l.link->links;
    // Where the level has running totals the flag is a few comparisons, settled at once.
    PlantField<bool> complete = l.tallied
                                    ? PlantField<bool>(settled(l.root->venv->tally->completeBlock(l.tallyBytes())))
                                    : PlantField<bool>::ofRecord(n, true);
    n->v.emplace<EndPlant>(EndPlant{std::move(complete), l.credit, PlantField<SetCredits>::ofRecord(n, true)});
    return Plant::adopt(n);
}

}  // namespace levels

namespace plant_detail {
using namespace levels;
const KindOps validIOps{termDrop, termFree, produceCell, termFlag, termFlagForced, termLabel, termLabelForced, nullptr,
                        nullptr};
const KindOps validEndOps{endDrop, endFree,       produceCell, endFlag, endFlagForced, nullptr, nullptr, endSets,
                          endSetsForced};
const KindOps validRootOps{dropRoot, freeRoot, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}  // namespace plant_detail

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
            const auto& second = *static_cast<const levels::Root*>(p);
            levels::Root* r = nullptr;
            Plants roots = levels::newRoot(plant_detail::ValidRoot, r);
            r->env = second.env;
            r->start = second.start;
            r->forest = second.forest;
            r->termNames = static_cast<std::int64_t>(venv->env->hp->semseq.size());
            r->venv = std::move(venv);
            r->run = runOf(run);
            r->vdone = std::move(done);
            r->setUp();
            return roots;
        }
    }
    return validFrom(rootDone(std::move(venv), run, Selection(std::move(done))), std::move(nodes));
}

}  // namespace zor
