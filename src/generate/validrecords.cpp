// The records of a validated tree, made by the second pass's generator as
// it goes: a term that computes its flag and label itself (and lets go of
// what its flag walked where it finds no plan), an end that computes its
// completion, and the tree's root.
#include <new>

#include "generate/cells.hpp"
#include "generate/firstkeep.hpp"
#include "generate/validrule.hpp"
#include "lazy/scratch.hpp"

namespace zor {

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

// ---- what validation remembers of the states it found without a plan ----

constexpr std::uint8_t kRefuted = 1;

// Writes the key of the state the level below the validated term p is made
// from: its depth and the run of empty terms just above it, p's courses in
// order (the level reads their follow-on courses), the courses done above it
// with p's (as a set or in order, see Root::keysAsSet), and the state the
// first-pass level below p's first-pass node is made from. Everything else
// the level below reads is the root's, or follows from the courses done (the
// credit, the set totals and the running totals, the pool, the commitments
// outstanding). False where there is no key: the first-pass node keeps none,
// or belongs to another first-pass tree than the root's keys. `depth`: the
// level's depth, the key's tag.
bool keyBelow(const PlantNode* p, StateKey& k, std::uint32_t& depth) {
    const auto* n = static_cast<const NodeRec*>(p);
    const PPlantsAgain* again = n->from->again.get();
    if (again == nullptr || again->keyTree() == nullptr) return false;
    const Root& root = rootOf(p);
    if (root.keyTree == nullptr) root.keyTree = again->keyTree();
    if (root.keyTree != again->keyTree()) return false;
    const bool asSet = root.keysAsSet() && again->doneAsSet();
    std::vector<const PlantNode*>& chain = scratch<std::vector<const PlantNode*>, struct KeyBelowChain>();
    chain.clear();
    for (const PlantNode* q = p; !isRoot(q); q = upOf(q)) chain.push_back(q);
    depth = static_cast<std::uint32_t>(chain.size());
    std::size_t empty = 0;
    while (empty < chain.size() && coursesOf(chain[empty]).empty()) ++empty;
    const std::int64_t run = validrule::runOf(empty == chain.size() ? std::int64_t{root.run} + static_cast<std::int64_t>(empty)
                                                                    : static_cast<std::int64_t>(empty));
    const CourseSpan sel = coursesOf(p);
    std::vector<std::uint32_t>& taken = scratch<std::vector<std::uint32_t>, struct KeyBelowTaken>();
    taken.clear();
    for (CourseRef c : sel) taken.push_back(root.keyNumbers.of(*c));
    // The courses done: as bits, or their numbers in order.
    std::vector<std::uint64_t>& done = scratch<std::vector<std::uint64_t>, struct KeyBelowDone>();
    std::vector<std::uint32_t>& order = scratch<std::vector<std::uint32_t>, struct KeyBelowOrder>();
    done.clear();
    order.clear();
    if (asSet) {
        for (const PlantNode* q : chain)
            for (CourseRef c : coursesOf(q)) addNumber(done, root.keyNumbers.of(*c));
        while (!done.empty() && done.back() == 0) done.pop_back();
    } else {
        for (std::size_t i = chain.size(); i-- > 0;)
            for (CourseRef c : coursesOf(chain[i])) order.push_back(root.keyNumbers.of(*c));
    }
    // The first-pass node's courses lead the selection (nextNode puts them
    // first), so the selection written here has them.
    const Courses& lead = n->from->prioSelection;
    const bool ahead = lead.size() <= sel.size() && std::equal(lead.begin(), lead.end(), sel.begin());
    k.fields({{depth, 24},
              {static_cast<std::uint64_t>(run + validrule::kRunMax + 1), 30},
              {asSet ? 1U : 0U, 1},
              {ahead ? 1U : 0U, 1},
              {sel.size(), 8},
              {asSet ? done.size() : order.size(), 12}});
    k.numbers(taken);
    for (std::uint64_t w : done) k.word(w);
    k.numbers(order);
    return again->writeBelow(*n->from, k, ahead);
}

// Was the state below p found without a plan before? Then p's children are
// not asked, and the level it was made in is no longer kept for them (they
// are made again from the chain if ever asked).
bool refutedBefore(const PlantNode* p) {
    const Root& root = rootOf(p);
    if (!root.refuted) return false;
    // Keys are written only at the depths where some are remembered.
    std::uint32_t depth = 0;
    for (const PlantNode* q = p; !isRoot(q); q = upOf(q)) ++depth;
    if (!root.refuted->anyTagged(depth)) return false;
    StateKey& k = scratch<StateKey, struct RefutedKey>();
    k.clear();
    if (!keyBelow(p, k, depth) || root.refuted->find(k) != kRefuted) return false;
    ++genStats().refutedKnown;
    if (cellState(p, 0) == CellState::Pending) {
        RecordCell* c = cellAt(p, 0);
        releaseLevel(madeInLevel(c->work));
        releaseLevel(goesOnLevel(c->work));
        c->work = 0;
    }
    return true;
}

// The walk below p found no valid plan, validating `walked` nodes on the way.
void rememberRefuted(const PlantNode* p, std::uint64_t walked) {
    const Root& root = rootOf(p);
    if (!root.env->remember || !root.venv || walked < root.env->rememberWalked) return;
    StateKey& k = scratch<StateKey, struct RefutedKey>();
    k.clear();
    std::uint32_t depth = 0;
    if (!keyBelow(p, k, depth)) return;
    if (!root.refuted) root.refuted = std::make_unique<StateMemo>(root.env->rememberBudget - root.env->rememberBudget / 2);
    root.refuted->add(k, kRefuted, depth);
    ++genStats().refutedKept;
}

const bool& termFlag(const PlantNode* p) {
    return computedFlag(p, [p] {
        const bool any = validrule::flagFrom(p->tooMany != 0, verdictOf(p), [p] {
            // A record made aside neither asks nor tells what the tree remembers.
            if (!p->aside && refutedBefore(p)) return false;
            const std::uint64_t made = genStats().vplants;
            // Along the children's cells: the chain from p's own cell holds
            // every node on it (and p is kept through the computation).
            const PlantNode* at = p;
            unsigned which = 0;
            while (HostedCells<Plant>::force(cellWord(at, which))) {
                const Plant& child = cellAt(at, which)->head;
                if (validFlag(child)) return true;
                at = child.get();
                which = 1;
            }
            if (!p->aside) rememberRefuted(p, genStats().vplants - made);
            return false;
        });
        if (!any) letGoOfChildren(p);
        return any;
    });
}
bool termFlagForced(const PlantNode* p) noexcept { return fieldState(p) >= kFieldNo; }

const std::string& termLabel(const PlantNode* p) {
    static const std::string none;
    // Children let go of were some.
    if (const std::string* reason = validrule::termReason(p->tooMany != 0, p->nullTerm != 0,
                                                           [p] { return !p->letGo && ownCellList(p, 0).empty(); }))
        return *reason;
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
    const bool tooMany = validrule::tooManyEmpty(nullTerm, l.run, root.termNames);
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
    NodeRec* n = termRecord(l, ValidI, sel.size(), withLabel);
    n->tooMany = tooMany;
    n->nullTerm = nullTerm;
    n->verdict = static_cast<std::uint8_t>(hopeless);
    n->withLabel = withLabel;
    n->v.emplace<PlantI>(PlantI{PlantField<bool>::ofRecord(n, true), PlantField<std::string>::ofRecord(n, true),
                                Selection::inRecord(n + 1, sel), ownCellList(n, 0)});
    if (withLabel) new (labelSlot(n)) Lazy<std::string>(l.label);
    hangUnder(n, l, from);
    // Children that no flag will ask for start, if asked, from the chain.
    if (!tooMany && hopeless == Tally::Verdict::Open) {
        n->kids.work = madeInWork(&l);
        retainLevel(&l);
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
                                    ? PlantField<bool>(settledFlag(l.root->venv->tally->completeBlock(l.tallyBytes())))
                                    : PlantField<bool>::ofRecord(n, true);
    n->v.emplace<EndPlant>(EndPlant{std::move(complete), l.credit, PlantField<SetCredits>::ofRecord(n, true)});
    return Plant::adopt(n);
}

Plants validRoots(const Root& second, std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done) {
    Root* r = nullptr;
    Plants roots = newRoot(ValidRoot, r);
    r->env = second.env;
    r->start = second.start;
    r->forest = second.forest;
    r->termNames = static_cast<std::int64_t>(venv->env->hp->semseq.size());
    r->venv = std::move(venv);
    r->run = validrule::runOf(run);
    r->vdone = std::move(done);
    r->setUp();
    return roots;
}

}  // namespace levels

namespace plant_detail {
using namespace levels;
const KindOps validIOps{.dropPart = termDrop,
                        .freeRecord = termFree,
                        .produce = produceCell,
                        .flag = termFlag,
                        .flagForced = termFlagForced,
                        .label = termLabel,
                        .labelForced = termLabelForced};
const KindOps validEndOps{.dropPart = endDrop,
                          .freeRecord = endFree,
                          .produce = produceCell,
                          .flag = endFlag,
                          .flagForced = endFlagForced,
                          .sets = endSets,
                          .setsForced = endSetsForced};
const KindOps validRootOps{.dropPart = dropRoot, .freeRecord = freeRoot, .produce = produceCell};
}  // namespace plant_detail

}  // namespace zor
