// The values of one plan search and the generators' root calls.
#include "driver/search.hpp"

#include <cmath>
#include <limits>

#include "generate/demandrule.hpp"
#include "model/lookup.hpp"
#include "rules/rules.hpp"

namespace zor {

// Derives the values of one plan search from its inputs and builds the generators' root states
// from them. The Search constructor mostly stores closures; a getter runs its closure, which calls
// further getters, so prior study leads to the selection and the somewheres, these to the
// commitments, and those to the open courses and the two pools. The closures capture this, so a
// Search must stay at the address where it was built. The functions at the end pass the values on
// to the first pass, the second pass and validation.
Credit creditAdjustOf(const std::vector<Row>& rows, Credit minCPS, Credit priorCredit) {
    Credit sum = 0;
    for (const Row& row : rows)
        for (const Item& it : row)
            if (it.isCourse() && isNullC(*it.course)) sum = addCredit(sum, std::min(credit(*it.course), minCPS));
    // May be negative: with minCPS 12, placeholders of 5 and 20 count 5 + 12 = 17, and prior
    // credit of 30 gives -13, which lowers the credit still to earn.
    return subCredit(sum, priorCredit);
}

namespace {
// The ceiling of a double as a 64-bit count; beyond the range it saturates.
std::int64_t ceilToCount(double v) {
    const double c = std::ceil(v);
    // 2^63 is exactly representable; every double below it converts safely.
    if (c >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // Strict, unlike the test above: -2^63 is itself a 64-bit value and converts, while +2^63 is
    // one past the largest.
    if (c < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(c);
}

Credit mulCredit(Credit a, Credit b) {
    Credit r = 0;
    // An overflowing product has no zero factor, so the signs alone decide which end it is clamped
    // to.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kCreditMin : kCreditMax;
    return r;
}
}  // namespace

std::int64_t maxDurationOf(const HP& hp, Credit creditAdjust) {
    if (hp.duration) {
        if (hp.creditPerSem == 0) throw ZorError("maximum credit per term of 0 in maxDuration");
        // Rounded up only after adding: a duration of 6 with an adjustment of 10 at 30 per term
        // gives 6.33, so 7; an adjustment of -10 gives 5.67, so 6.
        return ceilToCount(static_cast<double>(*hp.duration) +
                           static_cast<double>(creditAdjust) / static_cast<double>(hp.creditPerSem));
    }
    const Credit toEarn = addCredit(hp.totalC, creditAdjust);
    // With 150 left to earn and a minimum of 20 per term this is 7.5, so 8 terms.
    if (hp.minCPS != 0) return ceilToCount(static_cast<double>(toEarn) / static_cast<double>(hp.minCPS));
    if (hp.creditDelta == 0) throw ZorError("credit granularity of 0 in maxDuration");
    // Without a minimum per term the bound rests on creditDelta: 150 to earn, two entries in
    // semseq and a creditDelta of 5 give 300 / 5 = 60. The product is clamped rather than wrapped.
    const Credit terms = mulCredit(toEarn, static_cast<Credit>(hp.semseq.size()));
    return ceilToCount(static_cast<double>(terms) / static_cast<double>(hp.creditDelta));
}

bool mutualIncs(const Courses& xs) {
    // Each course is tested against the whole list, so an incompatibility recorded on just one of
    // a pair is still found. An empty list gives false.
    for (CourseRef c : xs)
        if (elemsInc(xs, *c)) return true;
    return false;
}

bool inNowheres(const Courses& xs, const std::vector<Item>& nowheres) {
    for (CourseRef c : xs)
        for (const Item& it : nowheres)
            if (it.matches(*c)) return true;
    return false;
}

std::string conflictsOf(const Courses& priorStudy, const Courses& courseSelection, const Courses& somewheres,
                        const Courses& committedStudy, const std::vector<Item>& nowheres) {
    std::string out;
    const bool l1 = mutualIncs(priorStudy);
    const bool l2 = mutualIncs(courseSelection);
    const bool l3 = mutualIncs(somewheres);
    if (l1) out += "mutual incompabilities among some of prior study (#prior or # block)\n";
    if (l2) out += "mutual incompabilities among some of schema #course selection\n";
    if (l3) out += "mutual incompabilities among some of #somewheres\n";
    // The union contains the three lists, so it would repeat a finding already made in one of
    // them. Tested only when all three passed, a hit must lie between lists.
    if (!l1 && !l2 && !l3 && mutualIncs(committedStudy))
        out += "mutual incompabilities between some of prior study (#prior or # block) vs schema #course selection "
               "vs #somewheres\n";
    if (inNowheres(courseSelection, nowheres)) out += "some of schema #course selection in #nowheres\n";
    if (inNowheres(somewheres, nowheres)) out += "some of #somewheres in #nowheres\n";
    return out;
}

namespace {
const Courses& nextsOf(const Course& c) { return nexts(c); }
}  // namespace

Search::Search(SearchInputs in) : in_(std::move(in)) {
    // The closures below dereference the arena and searchEnv passes it on, so it must exist before
    // any of them runs.
    if (!in_.courses) in_.courses = std::make_shared<CourseArena>();
    blockExempts_ = Lazy<Courses>([this] {
        Courses out;
        for (CourseRef b : in_.blocks) {
            if (b->kind != CourseKind::BlockC) throw ZorError("block entry that is no block credit in blockExempts");
            const Courses& e = exempts(*b);
            out.insert(out.end(), e.begin(), e.end());
        }
        return out;
    });
    // A block replaces the courses it exempts, so their credit is not counted twice: with priors A
    // (6) and B (5) and a block of 12 that exempts A, the list is B and the block, 17 in all.
    rulePriors_ = Lazy<Courses>(
        [this] { return concatCourses(courseListDiff(in_.priors, blockExempts()), in_.blocks); });
    priorCredit_ = Lazy<Credit>([this] { return credits(rulePriors()); });
    // The counterpart in real courses: exempted ones are named here and the blocks themselves are
    // not, so later differences and conflict tests see what was actually studied.
    priorStudy_ = Lazy<Courses>([this] { return dedupCourses(concatCourses(in_.priors, blockExempts())); });
    nowheres_ = Lazy<std::vector<Item>>([this] {
        std::vector<Item> out;
        for (const SchemaItem& it : in_.nowhereItems) out.push_back(wash(prelkust(it, in_.symtab, *in_.courses)));
        return out;
    });
    somewheres_ = Lazy<Courses>([this] {
        Courses named;
        for (const std::string& n : in_.somewhereNames) named.push_back(lkustc(n, in_.symtab));
        // Prior study is taken out before the closure, so a course already done does not pull in
        // what nexts gives for it.
        return closeNexts(nextsOf, courseListDiff(named, priorStudy()));
    });
    searchHP_ = Lazy<std::shared_ptr<const HP>>([this] {
        // A copy, so the definition in the inputs keeps its own limits.
        auto hp = std::make_shared<HP>(*in_.hp);
        const Courses some = somewheres();
        const Credit total = credits(some);
        // Lower and upper bound are the same total: somewheres of 5 and 6 credits make the limit
        // 11 to 11. The predicate holds its own copy of the list and does not depend on this
        // object.
        hp->setlims.push_back(
            SetLimit{"#somewheres", CoursePred([some](const Course& c) { return courseElem(c, some); }), total, total});
        return std::shared_ptr<const HP>(std::move(hp));
    });

    selectionRows_ = Lazy<std::vector<Row>>([this] {
        std::vector<Row> out;
        out.reserve(in_.rows.size());
        // Empty rows are kept, so a row's position still tells its study period.
        for (const auto& row : in_.rows) {
            Row r;
            r.reserve(row.size());
            for (const SchemaItem& it : row) r.push_back(wash(prelkust(it, in_.symtab, *in_.courses)));
            out.push_back(std::move(r));
        }
        return out;
    });
    courseSelection_ = Lazy<Courses>([this] {
        Courses named;
        for (const Row& row : selectionRows())
            for (const Item& it : row)
                if (it.isCourse() && isCourseC(*it.course)) named.push_back(it.course);
        return closeNexts(nextsOf, courseListDiff(named, priorStudy()));
    });
    doneOrSelected_ = Lazy<Courses>([this] { return dedupCourses(concatCourses(priorStudy(), courseSelection())); });
    committedStudy_ = Lazy<Courses>([this] { return dedupCourses(concatCourses(doneOrSelected(), somewheres())); });
    // Holds no prior study of its own adding. From it, gen1Commitments takes what priosfrom picks,
    // and ruleCommitments puts rulePriors in front, with blocks in place of the courses they
    // exempt.
    genCommitments_ = Lazy<Courses>([this] { return dedupCourses(concatCourses(somewheres(), courseSelection())); });
    gen1Commitments_ = Lazy<Courses>([this] { return priosfrom(*in_.hp, genCommitments()); });
    ruleCommitments_ = Lazy<Courses>([this] { return dedupCourses(concatCourses(rulePriors(), genCommitments())); });
    openCourses_ = Lazy<Courses>([this] {
        const Courses& committed = committedStudy();
        Courses listed;
        for (CourseRef c : committed) {
            const Courses& i = incs(*c);
            listed.insert(listed.end(), i.begin(), i.end());
        }
        Courses out;
        // Somewheres are not subtracted here, so one of them can turn up among the open courses
        // too.
        for (CourseRef x : courseListDiff(in_.hp->universe, doneOrSelected())) {
            bool forbidden = false;
            for (const Item& it : nowheres())
                if (it.matches(*x)) {
                    forbidden = true;
                    break;
                }
            // Incompatibility is tested twice: against the courses that committed ones list, and
            // by checking the candidate against the committed list.
            if (forbidden || courseElem(*x, listed) || elemsInc(committed, *x)) continue;
            out.push_back(x);
        }
        return out;
    });
    auto pool = [this](bool prio) {
        Courses out;
        for (const Courses* l : {&somewheres(), &openCourses()})
            for (CourseRef c : *l)
                if (priopred(*in_.hp, *c) == prio) out.push_back(c);
        // Removes the repeat of a course that is both a somewhere and open; the somewheres come
        // first.
        return dedupCourses(out);
    };
    // The helper is copied into both closures because the local one ends with the constructor.
    prioverse_ = Lazy<Courses>([pool] { return pool(true); });
    secoverse_ = Lazy<Courses>([pool] { return pool(false); });

    conflicts_ = Lazy<std::string>([this] {
        return conflictsOf(priorStudy(), courseSelection(), somewheres(), committedStudy(), nowheres());
    });
    // Only the fields that the search definition shares with the given
    // one are read, so the "#somewheres" limit is not needed here.
    creditAdjust_ = Lazy<Credit>([this] { return creditAdjustOf(selectionRows(), in_.hp->minCPS, priorCredit()); });
    maxDuration_ = Lazy<std::int64_t>([this] { return maxDurationOf(*in_.hp, creditAdjust()); });
}

Env searchEnv(const Search& s, const IsSet& isSet) { return makeEnv(s.searchHP(), isSet, s.inputs().courses); }

TermState rootTermState(const Search& s, const HP& hp, const When& start, Pass pass) {
    RootInputs in;
    const bool first = pass == Pass::First;
    in.pool = first ? s.prioverse() : s.secoverse();
    if (first) in.allowance = credits(s.secoverse());
    in.rows = Rows(s.selectionRows());
    in.priors = s.rulePriors();
    in.commitments = s.ruleCommitments();
    in.start = start;
    if (first) in.termsLeft = s.maxDuration();
    // The first pass owes only the commitments that priosfrom picks, matching its pool, while the
    // commitments field above is the full list in both passes.
    in.outstanding = first ? s.gen1Commitments() : s.genCommitments();
    return rootState(hp, std::move(in));
}

PPlants firstPassTrees(const Search& s, const Env& env, const When& start) {
    PPlants trees = g1plantsH(G1Args{env, rootTermState(s, *env->hp, start, Pass::First)});
    const IsSet& isSet = env->isSet;
    // The option function is tested before it is called, so an unset one simply leaves the trees
    // unpruned.
    if (isSet && isSet(Options::Longests) && isSet(Options::PowerUser))
        trees = lPP(lmap(std::move(trees), [isSet, start](const PPlant& p) { return pptrim(isSet, start, p); }));
    return trees;
}

Plants secondPassTrees(const Search& s, const Env& env, const When& start, PPlants firstPass) {
    return g12plants(G12Args{env, rootTermState(s, *env->hp, start, Pass::Second), std::move(firstPass)});
}

namespace {
// What validation's rule reads of the search, for plans that start in
// `start`: the given set limits, the pools, the selection rows, the prior
// study, the maximum duration and the names.
ValidationInputs validationInputsOf(const Search& s, const When& start) {
    // Asked one by one, in this order: the values are computed on first use
    // and may fail, and the first to fail is the error the search reports.
    ValidationInputs in;
    // Taken from the given definition, so the "#somewheres" limit that searchHP adds is not among
    // them; the somewheres arrive through the commitments instead.
    in.limits = s.inputs().hp->setlims;
    in.prioverse = s.prioverse();
    in.secoverse = s.secoverse();
    in.rows = s.selectionRows();
    in.priors = s.rulePriors();
    in.start = start;
    in.termsLeft = s.maxDuration();
    in.symtab = s.inputs().symtab;
    // Worked out already by the second pass's root, whose trees these are.
    in.commitments = s.genCommitments();
    return in;
}
}  // namespace

Plants validTrees(const Search& s, const Env& env, const When& start, Plants secondPass) {
    // Starts from the same prior list as the root states, so block credit counts alike in
    // generation and validation.
    return vplantsH(validationEnv(env, validationInputsOf(s, start)), 0, s.rulePriors(), std::move(secondPass));
}

}  // namespace zor
