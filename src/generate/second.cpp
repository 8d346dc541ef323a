// The second pass: every first-pass reserve filled with concrete courses,
// level by level, with the checks the first pass does not make. A level is
// one generator (levels.hpp) that walks its first-pass nodes and their
// fillings in order and makes one node record per node, without lists in
// between; the same generator serves the validated tree (validate.cpp).
#include <memory>

#include "generate/levels.hpp"

namespace zor {

namespace {
// The candidates of a term's fillings: the pool courses offered in the term
// whose prerequisites are done.
Courses fillCandidates(const HP& hp, const Courses& pool, const When& term, const Courses& done) {
    Courses cands;
    for (CourseRef x : pool)
        if (offered(hp, *x, term) && eachP(done, pcs(*x))) cands.push_back(x);
    return cands;
}

// The fillings of a term before the whole-term test: the committed courses
// followed by candidates for the allowance.
List<Courses> g12semsOver(const HP& hp, Credit allowance, const std::function<Courses()>& candidates,
                          const std::function<Totals()>& projected, const Courses& committed, const Totals& totals,
                          const Courses& outstanding, const MutexCounters& counters) {
    if (!xcouldok(hp.setlims, totals)) return List<Courses>();
    if (allowance <= 0) return single(committed);
    // The committed courses lead every selection and are never candidates.
    return csub12Led(committed, counters, totals, hp.setlims, projected(), outstanding, allowance, candidates());
}
}  // namespace

List<Courses> g12sems(const HP& hp, Credit allowance, const Courses& pool, const Courses& committed,
                      const When& term, const Courses& done, const Totals& totals, const Totals& projected,
                      const Courses& outstanding, const MutexCounters& counters) {
    auto d = std::make_shared<const Courses>(done);
    return lfilter(g12semsOver(
                       hp, allowance, [&] { return fillCandidates(hp, pool, term, done); }, [&] { return projected; },
                       committed, totals, outstanding, counters),
                   [d](const Courses& x) { return selok(*d, x); });
}

namespace levels {

using namespace plant_detail;

namespace {

const std::string kUchoice =
    "uchoice2 member either - done in prior12; would exceed set limits; or doesn't have prereqs - in  g2plants";
const std::string kPartitions = "#partitions foreshadowed undoable in g12plants";
const std::string kMinima = "result doesn't make set limits (minima)";
const std::string kCommitments = "commitments still somehow not satisfied";
const std::string kMutex = "mutex requirement violated by cs++uchoice2 in g12plant";

const PlantNode* upOf(const PlantNode* p) { return static_cast<const NodeRec*>(p)->up; }

// The second-pass courses done before a level, for selok's credit-ruled
// requisites: made when first asked for.
struct KnownDone final : DoneList {
    Level* level = nullptr;
    mutable std::optional<Courses> made;
    const Courses& list() const override {
        if (!made) made = chainCourses(level->link, false);
        return *made;
    }
};

}  // namespace

struct Level::Derived {
    std::optional<Courses> pool;
    std::optional<Totals> projected;
    std::optional<Courses> candidates;
    std::optional<DoneBits> bits;
    KnownDone known;
};

Level::~Level() {
    if (link != nullptr) dropLink(link);
}

void retain(Level* l) noexcept {
    if (l) ++l->refs;
}

void release(Level* l) noexcept {
    // Iteratively: a level may hold the last count of the one above it.
    while (l != nullptr && --l->refs == 0) {
        Level* up = l->up;
        const std::size_t bytes = l->root->venv && l->root->venv->tally ? tallySize(*l->root->venv->tally) : 0;
        l->~Level();
        pool::deallocate(l, sizeof(Level) + bytes);
        l = up;
    }
}

namespace {
Level* newLevel(const Root& root) {
    const std::size_t bytes = root.venv && root.venv->tally ? tallySize(*root.venv->tally) : 0;
    void* mem = pool::allocate(sizeof(Level) + bytes);
    auto* l = new (mem) Level;
    l->root = &root;
    return l;
}

Level::Derived& derivedOf(Level& l) {
    if (!l.derived) {
        l.derived = std::make_unique<Level::Derived>();
        l.derived->known.level = &l;
    }
    return *l.derived;
}

// What is derived from the level above is known: the level above may go.
void settleUp(Level& l) {
    const Level::Derived& d = *l.derived;
    if (l.up != nullptr && d.pool && d.projected && d.bits) {
        release(l.up);
        l.up = nullptr;
    }
}
}  // namespace

CourseSpan Level::prev() const { return isRoot(link) ? CourseSpan(root->start.prev) : coursesOf(link); }

const Courses& Level::pool() {
    Derived& d = derivedOf(*this);
    if (!d.pool) {
        ++genStats().pools2;
        d.pool = remincs(up->pool(), prev());
        settleUp(*this);
    }
    return *d.pool;
}

const Totals& Level::projected() {
    Derived& d = derivedOf(*this);
    if (!d.projected) {
        d.projected = gen::advanceExcept(up->projected(), hp().setlims, prev(), up->outstanding);
        settleUp(*this);
    }
    return *d.projected;
}

const DoneBits& Level::bits() {
    Derived& d = derivedOf(*this);
    if (!d.bits) {
        CourseIndex& ix = *root->env->index;
        if (up == nullptr && isRoot(link)) {
            d.bits = doneBits(ix, root->start.done);
        } else {
            // The bits of a chain are the union of its links' bits.
            DoneBits b = up->bits();
            addDone(ix, b, prev());
            d.bits = std::move(b);
        }
        settleUp(*this);
    }
    return *d.bits;
}

const DoneList& Level::doneList() { return derivedOf(*this).known; }

const Courses& Level::candidates() {
    Derived& d = derivedOf(*this);
    if (!d.candidates) {
        ++genStats().candidates2;
        CourseIndex& ix = *root->env->index;
        Courses cands;
        const Courses& from = pool();
        const DoneBits& b = bits();
        for (CourseRef x : required ? courseListDiff(from, required->followOns) : from)
            if (offered(hp(), *x, term) && eachP(ix, d.known, b, pcs(*x))) cands.push_back(x);
        d.candidates = std::move(cands);
    }
    return *d.candidates;
}

Courses chainCourses(const PlantNode* link, bool validation) {
    std::size_t n = 0;
    const PlantNode* p = link;
    for (; !isRoot(p); p = upOf(p)) n += static_cast<std::size_t>(p->extra);
    const auto* root = static_cast<const Root*>(p);
    const Courses& base = validation ? root->vdone : root->start.done;
    Courses out(base.size() + n);
    std::copy(base.begin(), base.end(), out.begin());
    // Filled from the back: the newest courses go last.
    std::size_t at = out.size();
    for (p = link; !isRoot(p); p = upOf(p)) {
        const CourseSpan cs = coursesOf(p);
        at -= cs.size();
        std::copy(cs.begin(), cs.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

LevelRef rootLevel(const Root& root) {
    Level* l = newLevel(root);
    LevelRef out(l);
    l->link = &root;
    ++root.links;
    l->run = root.run;
    l->credit = root.start.credit;
    l->term = root.start.term;
    l->totals = root.start.totals;
    l->outstanding = root.start.outstanding;
    Level::Derived& d = derivedOf(*l);
    d.pool = root.start.pool;
    d.projected = root.start.projected;
    if (root.venv && root.venv->tally) l->tallied = tallyAtRoot(*root.venv->tally, l->tallyBytes(), root.vdone);
    return out;
}

LevelRef childLevel(Level& p, const PlantNode* n, When term) {
    const HP& hp = p.hp();
    const CourseSpan sel = coursesOf(n);
    Level* l = newLevel(*p.root);
    LevelRef out(l);
    l->link = n;
    ++n->links;
    l->up = &p;
    retain(&p);
    l->depth = p.depth + 1;
    constexpr std::int64_t kRunMax = (std::int64_t{1} << 29) - 1;
    l->run = sel.empty() ? static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{p.run} + 1, kRunMax)) : 0;
    l->credit = addCredit(p.credit, credits(sel));
    l->term = std::move(term);
    l->totals = gen::advance(p.totals, hp.setlims, sel);
    if (!p.outstanding.empty()) l->outstanding = courseListDiff(p.outstanding, sel);
    if (const Root& r = *p.root; r.venv && r.venv->tally) {
        // An empty term's totals are those above it.
        if (sel.empty()) {
            std::copy(p.tallyBytes(), p.tallyBytes() + tallySize(*r.venv->tally), l->tallyBytes());
            l->tallied = p.tallied;
        } else {
            l->tallied = p.tallied && tallyAfter(*r.venv->tally, l->tallyBytes(), p.tallyBytes(), sel);
        }
    }
    return out;
}

LevelRef levelOf(const NodeRec* n) {
    std::vector<const PlantNode*> chain;
    const PlantNode* p = n->up;
    for (; !isRoot(p); p = upOf(p)) chain.push_back(p);
    const auto& root = *static_cast<const Root*>(p);
    LevelRef l = rootLevel(root);
    for (std::size_t i = chain.size(); i-- > 0;) {
        When t = nsy(root.env->hp->semseq, l->term);
        LevelRef below = childLevel(*l.p, chain[i], std::move(t));
        l = std::move(below);
    }
    return l;
}

void examine(Level& l, PPlants rest) {
    // Nothing on the way polls: the level is examined once.
    ++genStats().levels2;
    l.examined = true;
    const HP& hp = l.hp();
    static thread_local Required scratch;
    Required& r = scratch;
    r.rowTests.clear();
    Courses rowCourses;
    for (const Item& it : l.root->start.rows.row(l.depth)) {
        if (it.isCourse()) rowCourses.push_back(it.course);
        else r.rowTests.push_back(it.test);
    }
    r.followOns = dedupCourses(followOns(l.prev()));
    Courses req;
    for (CourseRef c : rowCourses)
        if (!isNullC(*c)) req.push_back(c);
    req.insert(req.end(), r.followOns.begin(), r.followOns.end());
    r.requiredNow = dedupCourses(req);
    r.requiredOthers.clear();
    for (CourseRef c : r.requiredNow)
        if (!priopred(hp, *c)) r.requiredOthers.push_back(c);

    if (!r.requiredNow.empty()) {
        const Courses done = chainCourses(l.link, false);
        for (CourseRef c : r.requiredNow)
            if (courseElem(*c, done) || !xnextok(*c, hp.setlims, l.totals) || !eachP(done, pcs(*c))) {
                ++genStats().plants;
                l.badLevel = &kUchoice;
                return;
            }
    }
    if (!r.rowTests.empty() || !r.followOns.empty() || !r.requiredNow.empty())
        l.required = std::make_unique<const Required>(std::move(r));
    const Credit toGo = subCredit(hp.totalC, l.credit);
    if (toGo < sumShortfalls(hp.partitions, hp.setlims, l.totals)) {
        ++genStats().plants;
        l.badLevel = &kPartitions;
        return;
    }
    if (l.root->env->debug) {
        const Env env = l.root->env;
        const Totals totals = l.totals;
        l.label = Lazy<std::string>([env, totals]() {
            const HP& h = *env->hp;
            return "Partitions: " + showCredits(tdiffsets(h.partitions, h.setlims, totals)) + "\n" +
                   "Limited Sets: " + showSetCredits(namedTotals(h.setlims, totals));
        });
    } else {
        l.label = emptyLabel();
    }
    l.rest = std::move(rest);
}

namespace {

// The next filling of the first-pass node, before the whole-term tests.
bool nextFilling(Level& l, Fill& f, Courses& sel) {
    switch (f.mode) {
        case Fill::None: return false;
        case Fill::Single:
            if (f.singleDone) return false;
            f.singleDone = true;
            sel = f.fixed;
            return true;
        case Fill::Walk:
            // The committed courses lead every selection and are never candidates.
            if (!f.walk)
                f.walk.emplace(f.fixed, f.counters, f.totals, l.hp().setlims, f.projected, l.outstanding, f.allowance,
                               *f.candidates);
            return f.walk->next(f.at, sel);
    }
    return false;
}

bool fillOver(const Fill& f) {
    switch (f.mode) {
        case Fill::None: return true;
        case Fill::Single: return f.singleDone;
        case Fill::Walk: return f.walk && f.at.over;
    }
    return true;
}

}  // namespace

bool knownOver(const Level& l) {
    return l.badLevel == nullptr && (!l.fill || fillOver(*l.fill)) && l.rest.produced() && l.rest.empty();
}

Found nextNode(Level& l, Courses& sel) {
    const HP& hp = l.hp();
    if (l.badLevel != nullptr) {
        Found f{Found::Bad, l.badLevel};
        l.badLevel = nullptr;
        return f;
    }
    for (;;) {
        if (Fill* f = l.fill.get()) {
            if (nextFilling(l, *f, sel)) {
                const Required* req = l.req();
                if (selok(*l.root->env->index, l.doneList(), l.bits(), sel) &&
                    (req == nullptr || req->rowTests.empty() || patfit(req->rowTests, req->requiredNow, sel))) {
                    ++genStats().plants;
                    return Found{Found::Filling, nullptr, f->from};
                }
                // Moved past it for good (the tests are pure).
                platform::poll();
                continue;
            }
            l.fill.reset();
        }
        if (l.rest.empty()) return Found{};
        // The root keeps every first-pass node the level reaches.
        const PPlantNode& pp = *l.rest.head();
        if (const auto* bad = std::get_if<BadPPlant>(&pp.v)) {
            ++genStats().plants;
            l.rest = l.rest.tail();
            return Found{Found::Bad, &bad->reason};
        }
        if (std::holds_alternative<EndPPlant>(pp.v)) {
            ++genStats().plants;
            l.rest = l.rest.tail();
            if (!xnowok(hp.setlims, l.totals)) return Found{Found::Bad, &kMinima};
            if (!l.outstanding.empty()) return Found{Found::Bad, &kCommitments};
            return Found{Found::End};
        }
        const auto& node = std::get<PPlantI>(pp.v);
        if (node.children.empty()) {
            l.rest = l.rest.tail();
            platform::poll();
            continue;
        }
        const Required* req = l.req();
        auto f = std::make_unique<Fill>();
        f->from = &node;
        f->fixed = req ? concatCourses(node.prioSelection, req->requiredOthers) : node.prioSelection;
        MutexCounters counters = l.root->env->mutex0;
        for (CourseRef c : f->fixed) countMutex(counters, *c);
        if (!mutexok(counters)) {
            ++genStats().plants;
            l.rest = l.rest.tail();
            return Found{Found::Bad, &kMutex};
        }
        const Credit allowance = subCredit(node.reserve, req ? credits(req->requiredOthers) : 0);
        Totals totals = gen::advance(l.totals, hp.setlims, f->fixed);
        if (!xcouldok(hp.setlims, totals)) {
            f->mode = Fill::None;
        } else if (allowance <= 0) {
            f->mode = Fill::Single;
        } else {
            f->mode = Fill::Walk;
            f->projected = gen::advance(l.projected(), hp.setlims, courseListDiff(f->fixed, l.outstanding));
            f->candidates = &l.candidates();
            f->counters = std::move(counters);
            f->totals = std::move(totals);
            f->allowance = allowance;
        }
        l.fill = std::move(f);
        l.rest = l.rest.tail();
    }
}

// ---- the records of the second pass alone ----

namespace {

std::size_t nodeBytes(std::size_t n) { return nodeRecordBytes(n, false); }

// A term: flag false, the level's label, the filling, the level below.
Plant secondNode(Level& l, CourseSpan sel, const PPlantI* from) {
    void* mem = pool::allocate(nodeBytes(sel.size()));
    auto* n = new (mem) NodeRec;
    n->kind = SecondI;
    n->extra = static_cast<std::int32_t>(sel.size());
    n->v.emplace<PlantI>(PlantI{falseFlag(), l.label, Selection::inRecord(n + 1, sel), ownCellList(n, 0)});
    n->up = l.link;
    ++l.link->links;
    n->from = from;
    n->kids.work = &l;
    retain(&l);
    return Plant::adopt(n);
}

// An end (its completion flag unset, the running totals per set) or a dead end.
Plant secondLeaf(Level& l, const Found& f) {
    void* mem = pool::allocate(sizeof(LeafRec));
    auto* n = new (mem) LeafRec;
    n->kind = SecondEnd;
    if (f.kind == Found::Bad) {
        n->v.emplace<BadPlant>(BadPlant{*f.reason});
    } else {
        // The named totals only a view of the node reads: made when it asks.
        const HP* hp = &l.hp();
        n->v.emplace<EndPlant>(EndPlant{unsetComplete(), l.credit, Lazy<SetCredits>([hp, totals = l.totals]() {
                                            return namedTotals(hp->setlims, totals);
                                        })});
    }
    return Plant::adopt(n);
}

bool validated(const PlantNode* p) { return p->kind == ValidRoot || p->kind == ValidI || p->kind == ValidEnd; }

// The work of a cell: a level of its own (odd), or the level its record
// came from (even; null: to be made again).
Level* ownLevel(void* w) {
    const auto u = reinterpret_cast<std::uintptr_t>(w);
    return (u & 1U) ? reinterpret_cast<Level*>(u - 1) : nullptr;
}
void* asOwn(Level* l) { return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(l) + 1); }

// The level below a root or a node record, examined; empty when the level
// has no first-pass nodes.
LevelRef startBelow(const PlantNode* p, Level* from) {
    if (isRoot(p)) {
        const auto& root = *static_cast<const Root*>(p);
        if (root.forest.empty()) return LevelRef();
        LevelRef l = rootLevel(root);
        examine(*l.p, root.forest);
        return l;
    }
    const auto* n = static_cast<const NodeRec*>(p);
    LevelRef made;
    Level* above = from;
    if (above == nullptr) {
        made = levelOf(n);
        above = made.p;
    }
    When term = nsy(above->hp().semseq, above->term);
    if (n->from->children.empty()) return LevelRef();
    LevelRef l = childLevel(*above, n, std::move(term));
    examine(*l.p, n->from->children);
    return l;
}

}  // namespace

void produceCell(const PlantNode* p, unsigned which) {
    Cell* c = opsOf(p).cell(p, which);
    Level* l = ownLevel(c->work);
    if (l == nullptr) {
        // Only a children cell (or the root's) starts a level.
        LevelRef below = startBelow(p, static_cast<Level*>(c->work));
        release(static_cast<Level*>(c->work));
        c->work = nullptr;
        if (below.p == nullptr) {
            setCellState(p, which, CellState::Nil);
            return;
        }
        l = below.take();
        c->work = asOwn(l);
    }
    static thread_local Courses sel;
    const bool valid = validated(p);
    for (;;) {
        const Found f = nextNode(*l, sel);
        if (f.kind == Found::Over) {
            c->work = nullptr;
            setCellState(p, which, CellState::Nil);
            release(l);
            return;
        }
        // A validated level leaves its dead ends out.
        if (valid && f.kind == Found::Bad) {
            platform::poll();
            continue;
        }
        Plant node = f.kind == Found::Filling ? (valid ? validNode(*l, sel, f.from) : secondNode(*l, sel, f.from))
                                              : (valid ? validEnd(*l) : secondLeaf(*l, f));
        // The cell after the node takes the level over, unless it is known to be over.
        const PlantNode* n = node.get();
        Cell* after = opsOf(n).cell(n, 1);
        c->work = nullptr;
        if (knownOver(*l)) {
            setCellState(n, 1, CellState::Nil);
            release(l);
        } else {
            after->work = asOwn(l);
        }
        new (&c->head) Plant(std::move(node));
        setCellState(p, which, CellState::Cons);
        return;
    }
}

// ---- kinds: the second pass's records ----

namespace {

// What a cell holds, given back.
void dropCell(const PlantNode* p, unsigned which, Cell& c) {
    switch (cellState(p, which)) {
        case CellState::Cons: c.head.~Plant(); break;
        case CellState::Pending:
        case CellState::Running: {
            if (Level* own = ownLevel(c.work)) release(own);
            else release(static_cast<Level*>(c.work));
            break;
        }
        case CellState::Nil: break;
    }
    c.work = nullptr;
}

void nodeDrop(PlantNode* p) noexcept {
    auto* n = static_cast<NodeRec*>(p);
    dropCell(n, 0, n->kids);
    dropCell(n, 1, n->next);
    n->v.~variant();
}
const PlantNode* nodeFree(PlantNode* p) noexcept {
    const PlantNode* up = static_cast<NodeRec*>(p)->up;
    pool::deallocate(p, nodeBytes(static_cast<std::size_t>(p->extra)));
    return up;
}
Cell* nodeCell(const PlantNode* p, unsigned which) noexcept {
    auto* n = const_cast<NodeRec*>(static_cast<const NodeRec*>(p));
    return which == 0 ? &n->kids : &n->next;
}

void leafDrop(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    dropCell(n, 1, n->next);
    n->v.~variant();
}
const PlantNode* leafFree(PlantNode* p) noexcept {
    auto* n = static_cast<LeafRec*>(p);
    const PlantNode* up = n->up;
    delete n->sets;
    pool::deallocate(p, sizeof(LeafRec));
    return up;
}
Cell* leafCell(const PlantNode* p, unsigned) noexcept {
    return &const_cast<LeafRec*>(static_cast<const LeafRec*>(p))->next;
}

void rootDrop(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    dropCell(r, 0, r->cell);
}
const PlantNode* rootFree(PlantNode* p) noexcept {
    auto* r = static_cast<Root*>(p);
    r->~Root();
    pool::deallocate(r, sizeof(Root));
    return nullptr;
}
Cell* rootCell(const PlantNode* p, unsigned) noexcept { return &const_cast<Root*>(static_cast<const Root*>(p))->cell; }

}  // namespace

}  // namespace levels

namespace plant_detail {
using namespace levels;
const KindOps secondIOps{nodeDrop, nodeFree, nodeCell, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const KindOps secondEndOps{leafDrop, leafFree, leafCell, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr};
const KindOps secondRootOps{rootDrop, rootFree, rootCell, produceCell, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr};
}  // namespace plant_detail

namespace levels {
std::size_t nodeRecordBytes(std::size_t n, bool withLabel) {
    return sizeof(NodeRec) + Selection::inRecordBytes(n) + (withLabel ? sizeof(Lazy<std::string>) : 0);
}
void dropCells(NodeRec* n) noexcept {
    dropCell(n, 0, n->kids);
    dropCell(n, 1, n->next);
}
void dropCells(LeafRec* n) noexcept { dropCell(n, 1, n->next); }
Cell* cellOfNode(const PlantNode* p, unsigned which) noexcept { return nodeCell(p, which); }
Cell* cellOfLeaf(const PlantNode* p, unsigned which) noexcept { return leafCell(p, which); }
Cell* cellOfRoot(const PlantNode* p, unsigned which) noexcept { return rootCell(p, which); }
void dropRoot(PlantNode* p) noexcept { rootDrop(p); }
const PlantNode* freeRoot(PlantNode* p) noexcept { return rootFree(p); }
}  // namespace levels

Plants g12plants(G12Args a) {
    void* mem = pool::allocate(sizeof(levels::Root));
    auto* r = new (mem) levels::Root;
    r->kind = plant_detail::SecondRoot;
    r->env = std::move(a.env);
    r->start = std::move(a.st);
    r->forest = std::move(a.level);
    return Plants::ofHosted(plant_detail::cellWord(r, 0));
}

}  // namespace zor
