// The running totals of a validation whose completion rule is given as
// credit demands, and their two verdicts on a node: complete (an end whose
// courses done meet every demand) and hopeless (no plan below can meet
// them). Internal to plan generation: validation keeps a block of totals per
// level and asks the verdicts of it instead of the rule.
//
// What "hopeless" promises: where it answers Plain or Capped for the block
// of a node's courses done, no complete plan below that node meets every
// demand, provided what the validation was told can still be added
// (Addable) holds: every course a selection below holds is among the
// addable courses (each at most once per plan) or the extras, and it passes
// selok against the courses done above it. Open promises nothing: the node
// is decided by its children. The verdicts are pure functions of the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "generate/coursememo.hpp"
#include "generate/generate.hpp"

namespace zor {

// The demand bookkeeping of one validation: the demands, and where the
// caller says what can still be added, what the courses still open could
// add to each set at most.
//
// A block of running totals (`bytes` bytes) holds the bits of the addable
// courses gone, then per demand the total of the courses done, then per
// demand the credit the courses still open could add. Where every sum
// provably stays within 16 or 32 bits the totals take that many bits each;
// otherwise 64, with the saturating sums of the credit rules.
struct Tally {
    // ---- what validation asks ----

    std::size_t bytes = 0;  // of a block of running totals: the room validation keeps for one

    // The block after `courses` are done after the block `above` (null: at
    // the roots), written to `out` (room for `bytes`). False where a total
    // leaves the narrow range after all (the node then goes without totals,
    // and so does everything below it).
    bool fillBlock(unsigned char* out, const unsigned char* above, CourseSpan courses) const;
    // Do the courses done of this block meet every demand?
    bool completeBlock(const unsigned char* b) const;

    // No plan below a node whose courses done have these totals can meet
    // the demands: a total is already past an upper amount that nothing can
    // lower, or cannot reach its lower amount with all the open credit
    // (Plain), or not with what the sets inside its set can take in a
    // complete plan (Capped), or the sets inside a set still need more
    // credit than the set's upper amount leaves it (Crowded, through the
    // sets' amounts too). Open: not known (always where the early decision
    // is off or the addable courses are not known).
    enum class Verdict { Open, Plain, Capped, Crowded };
    Verdict hopelessBlock(const unsigned char* b) const;

    // One demand of the nesting (see `forest`), with the smallest demand
    // whose set holds its set. Named here for the steps that make the
    // bookkeeping; the nesting itself stays private.
    struct Nest {
        std::uint32_t d = 0;
        std::uint32_t parent = 0;  // the demand, or the number of demands for none
        // The amount (clamped to +-2^40) where it bounds the total from
        // below, from above; else far beyond any reach.
        Credit lowest = 0, highest = 0;
    };

private:
    // The bookkeeping, made by makeTally and read by the verdicts alone.
    friend std::shared_ptr<const Tally> makeTally(const ValidEnv& v, const Courses& root);

    const std::vector<CreditDemand>* demands = nullptr;  // the definition's (the environment keeps it)
    std::size_t count = 0;
    bool bounded = false;  // early decision on, and the addable courses known
    // Bytes per total: 2 or 4 where no sum can leave that range (the sums are
    // then exact, never saturated), else 8.
    std::size_t width = 8;
    bool narrow = false;  // width below 8
    // The demands' sets nest (any two are disjoint or one holds the other),
    // so a set's open credit is bounded through the amounts of the demands
    // inside it.
    bool nested = false;
    std::uint64_t above = 0;  // bit d: a total past demand d's upper amount can never come down again
    std::uint64_t below = 0;  // bit d: demand d has a lower amount and its open credit is a true bound
    std::size_t words = 0;    // bitset words of the addable courses gone
    Courses addable;
    std::vector<Credit> open0;           // per demand: the credit all addable courses and extras could add
    std::vector<Credit> gain;            // per addable course and demand: its credit in the set, if positive
    std::vector<std::uint64_t> gainSets;  // per addable course: the demands with a gain
    // Every demand after those inside its set (where `nested`).
    std::vector<Nest> forest;
    // The courses every complete plan below the roots holds (the required
    // ones, and the requisites that every way into one of them names), as
    // far as they are addable: each still to come while it is not gone,
    // with its credit in the smallest demand's set that holds it (`count`:
    // none), where `nested`.
    struct Forced {
        std::uint32_t index = 0;
        Credit credit = 0;
        std::uint32_t innermost = 0;
    };
    std::vector<Forced> forced;
    // The entries of `courses` (every complete plan holds them) that are
    // addable, for `forced`: made once the nesting is known.
    std::vector<Forced> forcedOf(const Courses& courses) const;
    // Some course that every complete plan holds can be held by no selection
    // below the roots: there is no complete plan at all.
    bool unreachable = false;

    // What one course does to the bookkeeping, found once per course object.
    struct Effect {
        std::uint64_t sets = 0;  // bit d: the course is in demand d's set
        std::int64_t index = -1;  // its place among the addable courses
        std::uint32_t shutFrom = 0, shutTo = 0;  // in `shuts`: the addable courses it rules out
    };
    // The addable courses that courses rule out, a run per course (an
    // addable course's first, then the others' as they are learnt).
    mutable std::vector<std::uint32_t> shuts;
    std::vector<std::uint32_t> addableShut;  // per addable course: its first entry in `shuts` (one more: the end)
    mutable CourseMemo<Effect> effects;      // per course object met

    // The entry of a course, learnt on first sight; it holds as long as the
    // tally does.
    const Effect& of(const Course& c) const;
    // The entry of a course not met before; one outside the addable courses
    // gets a run of `shuts` of its own.
    Effect learn(const Course& c) const;

    Credit total(const unsigned char* b, std::size_t d) const;
    template <class S>
    S* totalsIn(const unsigned char* b) const;
    template <class S>
    bool fill(unsigned char* out, const unsigned char* above, CourseSpan courses) const;
    template <class S>
    void goneCourse(std::uint64_t* gone, S* open, std::size_t i) const;
    template <class S>
    Verdict hopelessAt(const unsigned char* b) const;
    template <class S>
    Verdict throughTheNesting(const std::uint64_t* gone, const S* tot, const S* open) const;
};

// The bookkeeping of a validation over roots whose courses done are `root`
// (absent where the definition gives no demands, or more than 64).
std::shared_ptr<const Tally> makeTally(const ValidEnv& v, const Courses& root);

}  // namespace zor
