// What can still be reached below a first-pass level: a bound that tells,
// without expanding anything, that no end node lies at or below the level.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "generate/generate.hpp"
#include "rules/coursebits.hpp"

namespace zor {

// What one first-pass search remembers of the courses it meets: whether a
// course is a priority, which priority sets accept it, and in which terms it
// is offered. Not shared between threads.
class ReachMemo {
public:
    explicit ReachMemo(const GenEnv& env);
    // Can the bound be asked at all (every priority set name has a limit)?
    bool usable() const { return usable_; }
    // Are the terms left counted as well (the term names are distinct, so a
    // term is a position in the sequence and a year)?
    bool countsTerms() const { return terms_; }
    // Are the credit steps and the room the degree's credit leaves counted
    // as well?
    bool countsSteps() const { return steps_; }
    // How many levels the steps or the room gave up (the rest of the bound
    // leaving them open).
    std::uint64_t stepsShut() const { return stepsShut_; }
    void noteStepsShut() { ++stepsShut_; }
    // How many levels the pace of the terms gave up (the rest of the bound
    // leaving them open).
    std::uint64_t paceShut() const { return paceShut_; }
    void notePaceShut() { ++paceShut_; }
    // The positions in the set limits of the priority set names, in order.
    const std::vector<std::size_t>& limits() const { return limits_; }
    struct Info {
        bool prio = false;
        std::uint32_t sets = 0;  // bit k: accepted by limits()[k]
        int number = -1;         // in the search's course numbering (-1: none)
        CourseBits listed;       // the numbers of what it lists as incompatible
        // Remembered as asked. Per term from the memo's first term on: 0 not
        // yet asked, 1 offered, -1 not.
        mutable std::vector<signed char> offer;
        // Where requisitesOf keeps the course's requisites in the memo's
        // one list of them, once asked.
        mutable std::uint32_t reqsFrom = 0, reqsCount = 0;
        mutable bool reqsKnown = false;
        // How many requisites deep the course stands, by the alternative
        // whose chain is shortest (-1: not yet known): the order in which
        // terms are best counted.
        mutable int depth = -1;
    };
    static constexpr int kAnyTime = -2;
    // Inline: asked for every course at every level. A catalogue course is
    // found by its id (the object the id's slot was filled for).
    const Info& of(const Course& c) {
        const auto at = static_cast<std::size_t>(c.id);
        if (c.id >= 0 && at < byId_.size() && byId_[at].course == &c) return *byId_[at].info;
        return ofSlow(c);
    }
    CourseIndex& index() { return *index_; }
    // The term as one number: its year times the number of term names plus
    // its place among them; the term after it is the next number. Nothing
    // for a name outside the sequence or a year too far out to count in.
    std::optional<std::int64_t> termKey(const When& w) const;
    // Is the catalogue course c offered in the term of number `key`: 1 or -1.
    signed char offeredIn(const Course& c, std::int64_t key) const;
    // Where the answers for the `count` terms from the one of number `key`
    // on are remembered for the course whose info is `in` (0: not yet
    // asked): the memo's, valid until the course's row grows (terms after
    // it asked), or, for terms the memo does not keep, `spare`.
    signed char* offerRow(const Info& in, std::int64_t key, std::int64_t count, std::vector<signed char>& spare);
    // The requisite alternatives of c (whose info is `in`) by course
    // number: per alternative the count of its prerequisites, their numbers,
    // the count of its co-requisites, their numbers; kAnyTime for a rule
    // over the credit done, -1 for a course that has no number. Valid until
    // another course's are first asked.
    std::span<const int> requisitesOf(const Course& c, const Info& in) {
        if (!in.reqsKnown) noteRequisites(c, in);
        return {reqs_.data() + in.reqsFrom, in.reqsCount};
    }
    // The depth of c's chains of requisites (see Info::depth); a course
    // met again within its own chain counts 0.
    int depthOf(const Course& c, const Info& in) { return in.depth >= 0 ? in.depth : depthSlow(c, in); }
    // Room for the bound's work (the counting of terms and the lists of a
    // level), kept from one level to the next.
    struct Scratch;
    Scratch& scratch() { return *scratch_; }

private:
    const Info& ofSlow(const Course& c);
    void noteRequisites(const Course& c, const Info& in);
    int depthSlow(const Course& c, const Info& in);

    const HP* hp_;
    CourseIndex* index_;
    bool usable_ = false;
    bool terms_ = false;
    bool steps_ = false;
    std::uint64_t stepsShut_ = 0;
    std::uint64_t paceShut_ = 0;
    std::vector<std::size_t> limits_;
    std::unordered_map<const Course*, Info> info_;
    struct Slot {
        const Course* course = nullptr;
        const Info* info = nullptr;
    };
    std::vector<Slot> byId_;  // by catalogue id: the info of the object the slot was filled for
    std::vector<int> reqs_;   // every course's requisites by number, one after the other
    std::optional<std::int64_t> firstKey_;  // where the remembered offering terms start
    std::shared_ptr<Scratch> scratch_;
};

// True only where no end node can be at or below the level of state t in the
// first pass: a priority set's minimum or an outstanding commitment that the
// courses still within reach cannot meet, or, where the memo counts terms,
// the degree's credit that the terms left cannot hold; or, where it counts
// steps, a priority set's minimum that no total in the steps of the credit
// of the courses within reach meets below its maximum, or that needs more
// credit than the degree's still takes (the plan ends once its credit
// reaches the degree's; only a term's committed courses carry it further).
//
// Every priority course taken from t on comes from the pool, the prescribed
// rows or the follow-on courses of priority courses; it must pass the
// whole-term test, so it is compatible with what is done and with every
// commitment still to be taken, and its requisites hold over courses done or
// taken. Counting terms, a course is within reach only if it can be taken in
// one of the terms the plan can still take: a chosen course in a term it is
// offered in with its prerequisites done before, a prescribed one in its
// row's term, a follow-on course in the term after the course that brings
// it; so the chains of requisites among the priority courses and the terms
// in which they are offered bound the earliest term of each. The plan takes
// no term once its credit reaches the degree's, and every term adds at least
// the minimum per term (less its placeholders) or completes the degree: the
// terms left may be fewer than the maximum duration allows. False says
// nothing.
bool hopelessLevel(ReachMemo& memo, const HP& hp, const TermState& t);

// One term of a short priority set's pace through the terms (see
// hopelessLevel), counted from the level's: a term before the last adds
// `least` to `most` credit; the last adds its committed courses, which bring
// at most `commits`, and what the degree still takes, up to `most` in all;
// `gains` of the set's credit can come in it at the earliest, and `lasts` of
// that a last term can hold.
struct PaceTerm {
    std::int64_t least = 0, most = 0, commits = 0, gains = 0, lasts = 0;
};

// Can the terms, one after the other as `terms` has them, reach a last term
// that completes the degree (`left` credit from the level's on, 1 to 2048)
// and brings the set its `need`, the set gaining, in each term, at most the
// set credit come so far and a part of what the term adds that is a
// multiple of `step` (0: nothing)? `space`: room for the work, its contents
// not read. Pure otherwise.
bool paceMeets(const std::vector<PaceTerm>& terms, std::int64_t left, std::int64_t need, std::int64_t step,
               std::vector<std::int64_t>& space);

// The courses that no plan from state t can hold in the terms it has left,
// in either pass: of the pool (here every course either pass may choose),
// the courses of the rows and the follow-on courses of all these, those
// whose earliest term, bounded as above with every catalogue course
// followed, lies beyond the terms left. Empty where the memo does not count
// terms. Pure but for the memo.
Courses outOfTime(ReachMemo& memo, const TermState& t);

}  // namespace zor
