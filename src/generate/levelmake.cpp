// How levels are made: the first term's from a root, the one below a node
// (from the chain of records above it), and a level's values worked out
// when it is examined.
#include <algorithm>

#include "generate/leveltotals.hpp"
#include "generate/levels.hpp"
#include "generate/validrule.hpp"
#include "lazy/scratch.hpp"

namespace zor::levels {

using namespace plant_detail;

namespace {

// Views of literals, not strings: a namespace-scope string would be made
// before main, where a failed allocation has no handler to reach.
constexpr std::string_view kUchoice =
    "uchoice2 member either - done in prior12; would exceed set limits; or doesn't have prereqs - in  g2plants";
constexpr std::string_view kPartitions = "#partitions foreshadowed undoable in g12plants";

}  // namespace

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

bool chainHolds(const PlantNode* link, const Course& c) {
    const PlantNode* p = link;
    for (; !isRoot(p); p = upOf(p))
        for (CourseRef x : coursesOf(p))
            if (courseEq(c, *x)) return true;
    return courseElem(c, static_cast<const Root*>(p)->start.done);
}

LevelGenRef rootLevel(const Root& root) {
    LevelGen* l = newLevel(root);
    LevelGenRef out = LevelGenRef::adopt(l);
    l->link = &root;
    ++root.links;
    l->run = root.run;
    l->credit = root.start.credit;
    l->term = &root.termAt(0);
    l->nTotals = root.nTotals;
    std::copy(root.start.totals.begin(), root.start.totals.end(), l->totalsSpan().begin());
    l->outstanding = root.start.outstanding;
    LevelGen::Derived& d = derivedOf(*l);
    d.pool = root.start.pool;
    d.projected = root.start.projected;
    if (root.venv && root.venv->tally) l->tallied = root.venv->tally->fillBlock(l->tallyBytes(), nullptr, root.vdone);
    return out;
}

namespace {
// The values of the level below a node with the courses `sel` of level p.
[[gnu::always_inline]] inline void fillChildLevel(LevelGen* l, LevelGen& p, CourseSpan sel) {
    const Root& r = *p.root;
    l->depth = p.depth + 1;
    l->run = sel.empty() ? validrule::runOf(std::int64_t{p.run} + 1) : 0;
    l->credit = addCredit(p.credit, credits(sel));
    l->term = &r.termAt(l->depth);
    // Never more totals than limits (xsofarsP's pairing).
    l->nTotals = std::min<std::uint32_t>(p.nTotals, static_cast<std::uint32_t>(r.env->hp->setlims.size()));
    const std::span<const Credit> above = p.totals();
    std::copy(above.begin(), above.begin() + l->nTotals, l->totalsSpan().begin());
    advanceIn(r, l->totalsSpan(), sel);
    if (!p.outstanding.empty()) l->outstanding = courseListDiff(p.outstanding, sel);
    if (r.venv && r.venv->tally) {
        // An empty term's totals are those above it.
        const std::size_t bytes = r.venv->tally->bytes;
        const BelowTally& known = lastBelow();
        if (sel.empty()) {
            std::copy(p.tallyBytes(), p.tallyBytes() + bytes, l->tallyBytes());
            l->tallied = p.tallied;
        } else if (p.tallied && known.serial == p.serial && std::equal(sel.begin(), sel.end(), known.courses.begin(),
                                                                       known.courses.end())) {
            std::copy(known.bytes.begin(), known.bytes.end(), l->tallyBytes());
            l->tallied = known.fits;
        } else {
            l->tallied = p.tallied && r.venv->tally->fillBlock(l->tallyBytes(), p.tallyBytes(), sel);
        }
    }
}
}  // namespace

LevelGen* childLevelIn(void* mem, LevelGen& p, const PlantNode* n) {
    const CourseSpan sel = coursesOf(n);
    const Root& r = *p.root;
    LevelGen* l = new (mem) LevelGen(r);
    l->serial = nextSerial();
    l->link = n;
    ++n->links;
    l->up = &p;
    retainLevel(&p);
    try {
        fillChildLevel(l, p, sel);
    } catch (...) {
        // What it holds goes back (its storage is the caller's).
        l->~LevelGen();
        releaseLevel(&p);
        throw;
    }
    return l;
}


LevelGenRef childLevel(LevelGen& p, const PlantNode* n) {
    void* mem = pool::allocate(p.root->levelBytes);
    try {
        return LevelGenRef::adopt(childLevelIn(mem, p, n));
    } catch (...) {
        pool::deallocate(mem, p.root->levelBytes);
        throw;
    }
}

LevelGenRef levelOf(const NodeRec* n) {
    std::vector<const PlantNode*> chain;
    const PlantNode* p = n->up;
    for (; !isRoot(p); p = upOf(p)) chain.push_back(p);
    const auto& root = *static_cast<const Root*>(p);
    LevelGenRef l = rootLevel(root);
    for (std::size_t i = chain.size(); i-- > 0;) {
        LevelGenRef below = childLevel(*l.get(), chain[i]);
        l = std::move(below);
    }
    return l;
}

void examine(LevelGen& l, PPlants rest) {
    // Nothing on the way polls: the level is examined once.
    ++genStats().levels2;
    l.examined = true;
    const HP& hp = l.hp();
    const Row& row = l.root->start.rows.row(l.depth);
    // The term's row and the previous term's follow-on courses: most often nothing.
    bool followed = false;
    for (CourseRef c : l.prev())
        if (!nexts(*c).empty()) followed = true;
    if (!row.empty() || followed) {
        auto r = std::make_unique<Required>();
        Courses& rowCourses = scratch<Courses, struct ExamineRow>();
        Courses& req = scratch<Courses, struct ExamineRequired>();
        rowCourses.clear();
        for (const Item& it : row) {
            if (it.isCourse()) rowCourses.push_back(it.course);
            else r->rowTests.push_back(it.test);
        }
        r->followOns = dedupCourses(followOns(l.prev()));
        req.clear();
        for (CourseRef c : rowCourses)
            if (!isNullC(*c)) req.push_back(c);
        req.insert(req.end(), r->followOns.begin(), r->followOns.end());
        r->requiredNow = dedupCourses(req);
        for (CourseRef c : r->requiredNow)
            if (!priopred(hp, *c)) r->requiredOthers.push_back(c);
        // Not already done (by course equality over the chain), within the
        // set maxima, prerequisites done (the done bits answer as the list).
        for (CourseRef c : r->requiredNow)
            if (chainHolds(l.link, *c) || !xnextok(*c, hp.setlims, l.totals()) ||
                !eachP(*l.root->env->index, l.doneList(), l.bits(), *c)) {
                ++genStats().plants;
                l.badLevel = &kUchoice;
                return;
            }
        if (!r->rowTests.empty() || !r->followOns.empty() || !r->requiredNow.empty()) l.required = std::move(r);
    }
    const Credit toGo = subCredit(hp.totalC, l.credit);
    if (toGo < partitionShortfall(*l.root, l.totals())) {
        ++genStats().plants;
        l.badLevel = &kPartitions;
        return;
    }
    if (l.root->env->debug) {
        const Env env = l.root->env;
        const Totals totals(l.totals().begin(), l.totals().end());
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

}  // namespace zor::levels
