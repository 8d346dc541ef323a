// The second pass: every first-pass reserve filled with concrete courses,
// level by level, with the checks the first pass does not make.
#include <memory>

#include "generate/stepping.hpp"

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

namespace {

// The courses done as a shared chain, one link per term, so that a level
// does not copy what is done above it; made into one list only where a test
// reads the list.
struct DoneChain {
    std::shared_ptr<const DoneChain> up;
    Selection courses;      // the term's courses (at the root: the prior study)
    std::size_t size = 0;   // courses in the whole chain
};
using DoneP = std::shared_ptr<const DoneChain>;

// The chain as one list, the oldest courses first.
Courses listOf(const DoneChain& d) {
    Courses out(d.size);
    std::size_t at = d.size;
    for (const DoneChain* p = &d; p != nullptr; p = p->up.get())
        for (std::size_t i = p->courses.size(); i-- > 0;) out[--at] = p->courses[i];
    return out;
}

// What selok knows of the courses done of a level, worked out once for all
// the fillings of one first-pass node.
struct KnownDone final : DoneList {
    DoneP chain;
    DoneBits bits;
    mutable std::optional<Courses> made;
    // `near`, where given, knows the same chain or the one just above it
    // (numbered by the same index): its bits are taken over, as the bits of
    // a chain are the union of its links' bits.
    KnownDone(CourseIndex& ix, DoneP d, const KnownDone* near = nullptr) : chain(std::move(d)) {
        // Room for every number given so far: the bits rarely grow on the way.
        const std::size_t words = ix.size() / 64 + 1;
        bits.standing.reserve(words);
        bits.listed.reserve(words);
        if (near != nullptr && near->chain == chain) {
            bits.standing = near->bits.standing;
            bits.listed = near->bits.listed;
            return;
        }
        if (near != nullptr && near->chain == chain->up) {
            bits.standing = near->bits.standing;
            bits.listed = near->bits.listed;
            addDone(ix, bits, chain->courses);
            return;
        }
        for (const DoneChain* p = chain.get(); p != nullptr; p = p->up.get()) addDone(ix, bits, p->courses);
    }
    const Courses& list() const override {
        if (!made) made = listOf(*chain);
        return *made;
    }
};

// Where a plan stands at the start of a second-pass term, shared by every
// node of the level. The pool, the projected totals and the candidates are
// needed only where a first-pass node leaves credit to fill, and most levels
// have none (an end level never does), so they are worked out on demand from
// the level above. Nothing on the way polls, so they are remembered in place.
struct Level;
using LevelP = std::shared_ptr<const Level>;
struct Level {
    Env env;
    mutable LevelP up;  // the level above, until this one's pool and projected totals are known
    Rows rows;
    Selection prev;     // the previous term's courses
    Credit credit = 0;  // credit of the courses done
    Totals totals;      // set totals of the courses done
    When term;
    Selection outstanding;  // commitments not yet taken (a shared list)
    DoneP done;  // courses done before this term, prior study first

    Lazy<std::string> label;  // the same for every node of the level

    // What the term's rows and follow-on courses require; derived once the
    // level is known not to be empty, and most often nothing.
    struct Required {
        std::vector<CoursePred> rowTests;
        Courses followOns;
        Courses requiredNow;
        Courses requiredOthers;
    };
    const Required& required() const { return required_ ? *required_ : none(); }
    std::unique_ptr<const Required> required_;

    // Candidates not yet ruled out.
    const Courses& pool() const {
        Memo& m = memo();
        if (!m.pool) {
            ++genStats().pools2;
            m.pool = remincs(up->pool(), prev);
            if (m.projected) up.reset();
        }
        return *m.pool;
    }
    // The set totals with the commitments not yet taken counted ahead.
    const Totals& projected() const {
        Memo& m = memo();
        if (!m.projected) {
            m.projected = gen::advanceExcept(up->projected(), env->hp->setlims, prev, up->outstanding);
            if (m.pool) up.reset();
        }
        return *m.projected;
    }
    // The fillings' candidates: the pool less the follow-on courses, offered
    // in the term, prerequisites done; the same for every first-pass node.
    // `kd` is what is known of the courses done of the level.
    const Courses& candidates(const KnownDone& kd) const {
        Memo& m = memo();
        if (!m.candidates) {
            ++genStats().candidates2;
            Courses cands;
            for (CourseRef x : courseListDiff(pool(), required().followOns))
                if (offered(*env->hp, *x, term) && eachP(*env->index, kd, kd.bits, pcs(*x))) cands.push_back(x);
            m.candidates = std::move(cands);
        }
        return *m.candidates;
    }
    // What is worked out on demand, made when first asked for.
    struct Memo {
        std::optional<Courses> pool;
        std::optional<Totals> projected;
        std::optional<Courses> candidates;
    };
    Memo& memo() const {
        if (!memo_) memo_ = std::make_unique<Memo>();
        return *memo_;
    }
    mutable std::unique_ptr<Memo> memo_;

private:
    static const Required& none() {
        static const Required empty;
        return empty;
    }
};

// The level at the start of a search, from the state both passes share.
std::shared_ptr<Level> rootLevel(Env env, TermState st) {
    auto lv = std::make_shared<Level>();
    lv->env = std::move(env);
    lv->rows = std::move(st.rows);
    const std::size_t n = st.done.size();
    lv->done = std::make_shared<const DoneChain>(DoneChain{nullptr, Selection(std::move(st.done)), n});
    lv->prev = Selection(std::move(st.prev));
    lv->credit = st.credit;
    lv->totals = std::move(st.totals);
    lv->term = std::move(st.term);
    lv->outstanding = Selection(std::move(st.outstanding));
    lv->memo().pool = std::move(st.pool);
    lv->memo().projected = std::move(st.projected);
    return lv;
}

// The level after `up` once `taken` is taken there: what nextTerm gives
// without a reserve, the pool and projected totals left to be asked for.
std::shared_ptr<Level> childLevel(const LevelP& up, const Selection& taken) {
    const HP& hp = *up->env->hp;
    auto lv = std::make_shared<Level>();
    lv->env = up->env;
    lv->rows = up->rows.rest();
    lv->done = taken.empty()
                   ? up->done
                   : std::make_shared<const DoneChain>(DoneChain{up->done, taken, up->done->size + taken.size()});
    lv->prev = taken;
    lv->credit = addCredit(up->credit, credits(taken));
    lv->totals = gen::advance(up->totals, hp.setlims, taken);
    lv->term = nsy(hp.semseq, up->term);
    if (!up->outstanding.empty()) lv->outstanding = Selection(courseListDiff(up->outstanding.list(), taken));
    lv->up = up;
    return lv;
}

// What the fillings of one first-pass node share: their level and the
// first-pass level below that node, from which their children come.
struct Below {
    LevelP lv;
    PPlants below;
};

Plants g12level(std::shared_ptr<Level> lv, PPlants level);

Plant makePlant(const std::shared_ptr<const Below>& b, const Courses& x) {
    ++genStats().plants;
    Selection sel(x);
    Plants children = memoDelay<Plant>([b, sel]() {
        std::shared_ptr<Level> lv = childLevel(b->lv, sel);
        if (b->below.empty()) return Plants();
        return g12level(std::move(lv), b->below);
    });
    return mkPlant(falseFlag(), b->lv->label, std::move(sel), std::move(children));
}

// What the fillings of one first-pass node need while they are made: the
// node's Below and what is known of the courses done. Held by the list's
// generators only, so it goes once the fillings are all made.
struct Fill {
    Fill(std::shared_ptr<const Below> below, CourseIndex& ix, const KnownDone* near)
        : b(std::move(below)), index(&ix), known(ix, b->lv->done, near) {}
    std::shared_ptr<const Below> b;
    const CourseIndex* index;
    KnownDone known;
};

// The fillings made last, without keeping them: a depth-first consumer
// makes a level's fillings just after those of the node above it or of a
// sibling, so their bits of the courses done are most often at hand here.
struct RecentFills {
    static constexpr std::size_t kSize = 8;
    std::weak_ptr<const Fill> slots[kSize];
    std::size_t next = 0;

    // Live fillings of the same index whose chain is d or the one above d.
    std::shared_ptr<const Fill> near(const CourseIndex& ix, const DoneChain* d) const {
        for (const auto& w : slots) {
            std::shared_ptr<const Fill> f = w.lock();
            if (f && f->index == &ix && (f->known.chain.get() == d || f->known.chain.get() == d->up.get())) return f;
        }
        return nullptr;
    }
    void remember(const std::shared_ptr<const Fill>& f) {
        slots[next] = f;
        next = (next + 1) % kSize;
    }
};

std::shared_ptr<const Fill> makeFill(std::shared_ptr<const Below> b, CourseIndex& ix) {
    static thread_local RecentFills recent;
    const std::shared_ptr<const Fill> near = recent.near(ix, b->lv->done.get());
    // Made apart from its count, so that a remembered slot keeps no more than the count alive.
    std::shared_ptr<const Fill> f(new Fill(std::move(b), ix, near ? &near->known : nullptr));
    recent.remember(f);
    return f;
}

// The nodes of the fillings that pass the whole-term test after the courses
// done and then fit the term's rows, in one pass: a filling is tested and
// becomes a node without list cells in between. The generator moves past
// rejected fillings for good (the tests are pure).
Plants fillPlants(List<Courses> xs, std::shared_ptr<const Fill> f) {
    return Plants::lazy([xs = std::move(xs), f = std::move(f)]() mutable -> Step<Plant> {
        const Level& lv = *f->b->lv;
        const Level::Required& req = lv.required();
        for (;;) {
            if (xs.empty()) return Step<Plant>::nil();
            const Courses& x = xs.head();
            if (selok(*lv.env->index, f->known, f->known.bits, x) &&
                (req.rowTests.empty() || patfit(req.rowTests, req.requiredNow, x))) {
                Plant p = makePlant(f->b, x);
                return Step<Plant>::of(std::move(p), fillPlants(xs.tail(), f));
            }
            xs = xs.tail();
            platform::poll();
        }
    });
}

// What one first-pass node of the level yields.
Plants fromFirstPass(const LevelP& lv, const PPlant& pp) {
    const HP& hp = *lv->env->hp;
    if (const auto* bad = std::get_if<BadPPlant>(&pp->v)) {
        ++genStats().plants;
        return single(mkBadPlant(bad->reason));
    }
    if (std::holds_alternative<EndPPlant>(pp->v)) {
        ++genStats().plants;
        if (!xnowok(hp.setlims, lv->totals)) return single(mkBadPlant("result doesn't make set limits (minima)"));
        if (!lv->outstanding.empty()) return single(mkBadPlant("commitments still somehow not satisfied"));
        // The named totals only a view of the node reads: made when it asks.
        return single(mkEndPlant(unsetComplete(), lv->credit, Lazy<SetCredits>([lv]() {
                                     return namedTotals(lv->env->hp->setlims, lv->totals);
                                 })));
    }
    // The level's list asks for a node's fillings as soon as it reaches the
    // node, so they are set up at once, without a delayed list of their own.
    const auto& node = std::get<PPlantI>(pp->v);
    if (node.children.empty()) return Plants();
    const Level::Required& req = lv->required();
    const Courses fixed = concatCourses(node.prioSelection, req.requiredOthers);
    MutexCounters counters = lv->env->mutex0;
    for (CourseRef c : fixed) countMutex(counters, *c);
    if (!mutexok(counters)) {
        ++genStats().plants;
        return single(mkBadPlant("mutex requirement violated by cs++uchoice2 in g12plant"));
    }
    const Credit allowance = subCredit(node.reserve, credits(req.requiredOthers));
    const Totals totals = gen::advance(lv->totals, hp.setlims, fixed);
    const Courses outstanding = lv->outstanding.list();
    auto fill =
        makeFill(std::make_shared<const Below>(Below{lv, node.children}), *lv->env->index);
    List<Courses> fillings = g12semsOver(
        hp, allowance, [&] { return lv->candidates(fill->known); },
        [&] { return gen::advance(lv->projected(), hp.setlims, courseListDiff(fixed, outstanding)); }, fixed, totals,
        outstanding, counters);
    return fillPlants(std::move(fillings), std::move(fill));
}

// Called once the level is known not to be empty; from here on nothing
// polls (an internal error on the way ends the run, and nothing asks again).
Plants g12level(std::shared_ptr<Level> lv, PPlants level) {
    ++genStats().levels2;
    const HP& hp = *lv->env->hp;
    auto r = std::make_unique<Level::Required>();
    Courses rowCourses;
    for (const Item& it : lv->rows.first()) {
        if (it.isCourse()) rowCourses.push_back(it.course);
        else r->rowTests.push_back(it.test);
    }
    r->followOns = dedupCourses(followOns(lv->prev));
    Courses req;
    for (CourseRef c : rowCourses)
        if (!isNullC(*c)) req.push_back(c);
    req.insert(req.end(), r->followOns.begin(), r->followOns.end());
    r->requiredNow = dedupCourses(req);
    for (CourseRef c : r->requiredNow)
        if (!priopred(hp, *c)) r->requiredOthers.push_back(c);

    const Courses done = r->requiredNow.empty() ? Courses() : listOf(*lv->done);
    for (CourseRef c : r->requiredNow)
        if (courseElem(*c, done) || !xnextok(*c, hp.setlims, lv->totals) || !eachP(done, pcs(*c))) {
            ++genStats().plants;
            return single(mkBadPlant(
                "uchoice2 member either - done in prior12; would exceed set limits; or doesn't have prereqs - in  "
                "g2plants"));
        }
    if (!r->rowTests.empty() || !r->followOns.empty() || !r->requiredNow.empty()) lv->required_ = std::move(r);
    const Credit toGo = subCredit(hp.totalC, lv->credit);
    if (toGo < sumShortfalls(hp.partitions, hp.setlims, lv->totals)) {
        ++genStats().plants;
        return single(mkBadPlant("#partitions foreshadowed undoable in g12plants"));
    }

    if (lv->env->debug) {
        const Env env = lv->env;
        const Totals totals = lv->totals;
        lv->label = Lazy<std::string>([env, totals]() {
            const HP& h = *env->hp;
            return "Partitions: " + showCredits(tdiffsets(h.partitions, h.setlims, totals)) + "\n" +
                   "Limited Sets: " + showSetCredits(namedTotals(h.setlims, totals));
        });
    } else {
        lv->label = emptyLabel();
    }
    LevelP clv = std::move(lv);
    return lflatMap<Plant>(std::move(level), [clv](const PPlant& pp) { return fromFirstPass(clv, pp); });
}

}  // namespace

Plants g12plants(G12Args a) {
    return memoDelay<Plant>([a = std::move(a)]() mutable {
        if (a.level.empty()) return Plants();
        return g12level(rootLevel(a.env, std::move(a.st)), std::move(a.level));
    });
}

}  // namespace zor
