// Plan generation: the first pass (priority courses and reserved credit per
// term), the second pass (concrete courses filling every reserve), the
// validation that marks nodes with a valid plan below, the conversion of
// first-pass trees into plan trees and the pruning of dominated first-pass
// alternatives.
//
// Every result is an on-demand, remembered list (lazy/lazy.hpp): a call
// returns at once, and each node, children list, label and flag is computed
// the first time a consumer asks for it. A CTRL-C (platform::UserInterrupt)
// may land at any poll; what was finished stays remembered and asking again
// yields exactly what an uninterrupted run yields.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generate/plant.hpp"
#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/credit.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/symtab.hpp"
#include "model/when.hpp"
#include "rules/coursebits.hpp"
#include "rules/lists.hpp"
#include "rules/rules.hpp"

namespace zor {

// ---- prescribed rows ----

// The prescribed rows from the current term on. The rows themselves are
// shared by the whole search; dropping the first row only moves the offset.
class Rows {
public:
    Rows() = default;
    explicit Rows(std::vector<Row> rows) : all_(std::make_shared<const std::vector<Row>>(std::move(rows))) {}
    // The first row, or an empty row when the rows are exhausted.
    const Row& first() const;
    // The rows less the first (an empty list stays empty).
    Rows rest() const;
    // The k-th row from the first (0: the first), or an empty row beyond the last.
    const Row& row(std::size_t k) const;
    bool exhausted() const { return !all_ || at_ >= all_->size(); }

private:
    std::shared_ptr<const std::vector<Row>> all_;
    std::size_t at_ = 0;
};

// ---- what a search shares with every call ----

// The definition and option predicate of one search, with the few values
// derived from them that every level needs.
struct GenEnv {
    std::shared_ptr<const HP> hp;
    IsSet isSet;
    bool debug = false;
    std::vector<std::string> prionames;  // prionamed(hp)
    MutexCounters mutex0;                // mutex0(hp)
    // The run-time values of the search (its placeholders and blocks), kept
    // alive for as long as anything of the trees that may refer to them.
    std::shared_ptr<const CourseArena> courses;
    // The numbering of the catalogue courses the search meets (course sets
    // as bit words); filled as courses are met, so shared but not const.
    std::shared_ptr<CourseIndex> index;
    // Off: the first pass finds its futile nodes by expanding them only
    // (the trees stay the same; tests compare the two).
    bool reachBound = true;
    // Off: the reach bound leaves the terms left out of account (the chains
    // of requisites, the terms in which courses are offered and the credit
    // the terms left can hold), and the credit steps and the room the
    // degree's credit leaves, and validation is not told of demands out of
    // step; the trees stay the same.
    bool termsBound = true;
    // Off: a search keeps all it has walked: the children of every node its
    // validation found without a valid plan below, and every first-pass list
    // after the last second-pass node that reads it has gone (the trees stay
    // the same; tests compare the two).
    bool letGo = true;
    // Off: a search does not remember the states it has decided (the first
    // pass the levels below its nodes that its filter keeps nothing of,
    // validation the nodes it found without a valid plan below), and
    // decides each node by walking below it (the trees and the verdicts stay
    // the same; tests compare the two).
    bool remember = true;
    // What the remembered states of one search may take at most, in bytes
    // (the first pass half, validation the other half).
    std::size_t rememberBudget = std::size_t{32} << 20;
    // The levels a first-pass tree makes before it remembers any: a search
    // that answers sooner has less to gain from keeping states than keeping
    // them costs (tests set 0, so that small trees remember too).
    std::uint64_t rememberAfter = 1024;
    // The fewest nodes validation walks below a node, finding no valid plan,
    // for the node's state to be remembered: the many small walks near the
    // ends of plans cost less to walk again than to keep and look up (tests
    // set 0). A walk that a CTRL-C broke off counts only the nodes walked
    // since it resumed, so it may remember less than one that was not,
    // never more (tests that interrupt at every poll set this to 0).
    std::uint64_t rememberWalked = 64;
};
using Env = std::shared_ptr<const GenEnv>;
Env makeEnv(std::shared_ptr<const HP> hp, IsSet isSet, std::shared_ptr<const CourseArena> courses = {});

// ---- the state handed from one term to the next ----

// Where a plan stands at the start of a term: what is left to choose from,
// what is done, the credit and set totals so far. Both passes carry it down
// their trees; only the first pass reads `allowance` and `termsLeft`.
struct TermState {
    Courses pool;                // candidates not yet ruled out (per pass: priority or other courses)
    Credit allowance = 0;        // credit left for the courses outside the priority pool
    Rows rows;                   // the prescribed rows from this term on
    Courses done;                // courses done before this term, prior study first
    Courses prev;                // the previous term's courses (empty before the first term)
    Credit credit = 0;           // credit of the courses done
    Totals totals;               // set totals of the courses done, paired with the set limits
    Totals projected;            // the same with the commitments not yet taken counted ahead
    When term;                   // this term
    std::int64_t termsLeft = 0;  // terms left within the maximum duration
    Courses outstanding;         // commitments not yet taken
    std::int64_t depth = 0;      // terms since the first (no pass decides by it)
};

// The state of the term after s once `taken` is taken in s. The first pass
// also reserves credit for the other courses (`reserve`): it counts in the
// credit and stands among the courses done as a Dummy of that credit, and it
// comes off the allowance. Pure.
TermState nextTerm(const HP& hp, const TermState& s, const Courses& taken, std::optional<Credit> reserve);

// The follow-on courses of a term's courses (their `nexts`), in order,
// repeats kept.
Courses followOns(CourseSpan prev);

// What a plan starts from, before its first term.
struct RootInputs {
    Courses pool;
    Credit allowance = 0;
    Rows rows;
    Courses priors;       // prior study: done before the first term
    Courses commitments;  // counted ahead in the projected totals (prior study included)
    When start;
    std::int64_t termsLeft = 0;
    Courses outstanding;
};
// The state of the first term: the prior study done, its credit and set
// totals, nothing taken in a previous term. Pure.
TermState rootState(const HP& hp, RootInputs in);

// ---- first pass ----

struct G1SemsArgs {
    Courses pool;  // the priority pool less the follow-on courses
    Credit slack = 0;
    Courses prio;  // the term's committed priority courses
    Credit other = 0;
    Credit placeholder = 0;
    When term;
    Courses done;
    Credit creditAfter = 0;
    Totals totals;
    Totals projected;
    Courses outstanding;
    MutexCounters counters;
    // The search's course numbering, for the whole-term test as bit words
    // (absent: the test scans the lists).
    CourseIndex* index = nullptr;
};
// The term's first-pass alternatives (priority courses, reserve), on demand.
List<Choice1> g1semsH(const HP& hp, G1SemsArgs a);

struct G1Args {
    Env env;
    TermState st;
};
// g1plantsH, the first pass: the first-pass trees from the state of the
// first term (priority courses and reserved credit per term), on demand.
PPlants g1plantsH(G1Args a);
// futilePP: is the first-pass node futile (no children, or one dead end
// alone below it)?
bool futilePP(const PPlant& p);

// ---- second pass ----

struct G12Args {
    Env env;
    TermState st;
    PPlants level;  // the first-pass nodes of this term
};
// g12plants, the second pass: the plan trees that fill every reserve of the
// first-pass nodes with concrete courses, on demand.
Plants g12plants(G12Args a);

// ---- validation ----

// What a validation may assume about the courses that can still be added
// below its roots, so that it can decide nodes without expanding them: every
// course a selection below can hold is among `courses` (each at most once per
// plan) or among `extras` (placeholders, every occurrence listed); and every
// selection passes selok against the courses done above it.
struct Addable {
    Courses courses;
    Courses extras;
    // Every complete plan below the roots holds these (the commitments).
    Courses required;
};
struct Tally;  // the demand bookkeeping of one validation (tally.hpp)
struct ValidEnv {
    ValidEnv(Env e, Symtree s, std::optional<Addable> a = std::nullopt, bool earlyOn = true)
        : env(std::move(e)), symtab(std::move(s)), addable(std::move(a)), early(earlyOn) {}
    Env env;
    Symtree symtab;
    // Absent: nothing is known of what can be added, nodes are decided by
    // their children only.
    std::optional<Addable> addable;
    // Off: no early decision even with `addable` (the flags stay the same;
    // tests compare the two).
    bool early = true;
    // Made by vplantsH where the definition gives its rule as demands.
    std::shared_ptr<const Tally> tally;
};
// The nodes validated, dead ends dropped. A node's flag is its own
// `validBelow` (or, for an end node, `complete`): see validFlag.
Plants vplantsH(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done, Plants nodes);
// The flag of a validated node: validBelow of a Plant, complete of an end,
// false for a dead end.
bool validFlag(const Plant& p);

// ---- conversion and pruning of first-pass trees ----

// pp2p, pp2ps: a first-pass node (or level) as a plan node, the reserve
// as a Dummy of its credit and in the label.
Plant pp2p(const IsSet& isSet, const When& start, const PPlant& p);
Plants pp2ps(const IsSet& isSet, const When& start, const PPlants& ps);
// lPP: the level less the alternatives an earlier kept one dominates
// (longests mode).
PPlants lPP(PPlants level);
// pptrim: the node with lPP applied to every level below it.
PPlant pptrim(const IsSet& isSet, const When& start, const PPlant& p);

// ---- production counters (tests and benchmarks) ----

struct GenStats {
    std::uint64_t pplants = 0;   // first-pass nodes built
    std::uint64_t plants = 0;    // second-pass nodes built
    std::uint64_t vplants = 0;   // validated nodes built
    std::uint64_t levels1 = 0;   // first-pass levels examined
    std::uint64_t levels2 = 0;   // second-pass levels examined
    std::uint64_t flags = 0;     // validity flags computed
    std::uint64_t early = 0;     // of these, decided without asking the children
    std::uint64_t capped = 0;    // of these, decided only through the amounts of the sets inside a set
    std::uint64_t crowded = 0;   // of these, because those sets still need more than the set can take
    std::uint64_t pools2 = 0;       // second-pass pools worked out for a level below the first
    std::uint64_t candidates2 = 0;  // second-pass candidate lists worked out (one per level at most)
    std::uint64_t refutedKnown = 0;  // validity flags answered by a state remembered without a plan below
    std::uint64_t futileKnown = 0;   // first-pass nodes found futile or not by a state remembered
    std::uint64_t refutedKept = 0;   // states validation remembered without a plan below
    std::uint64_t futileKept = 0;    // states the first pass remembered the levels below of
};
// One set for the program (plain counts: generation runs on one thread at a
// time, as the trees do).
inline constinit GenStats gGenStats{};
inline GenStats& genStats() { return gGenStats; }

}  // namespace zor
