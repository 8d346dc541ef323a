// The memo of one first-pass search's reach bound: what it knows of each
// course it meets (see reach.hpp for the bound).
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

}  // namespace zor
