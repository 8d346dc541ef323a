// The memo of one first-pass search's reach bound: what it knows of each
// course it meets (see reach.hpp for the bound).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "generate/coursememo.hpp"
#include "generate/generate.hpp"
#include "rules/coursebits.hpp"

namespace zor {

// What one first-pass search remembers of the courses it meets: whether a
// course is a priority, which priority sets accept it, and in which terms it
// is offered. Not shared between threads.
class ReachMemo {
public:
    explicit ReachMemo(const GenEnv& env);
    // Not copied: what the memo hands out points into its own storage.
    ReachMemo(const ReachMemo&) = delete;
    ReachMemo& operator=(const ReachMemo&) = delete;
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
    // How many levels a course prescribed before its requisites' credit
    // could be done gave up (reachcredit.hpp).
    std::uint64_t creditShut() const { return creditShut_; }
    void noteCreditShut() { ++creditShut_; }
    // The positions in the set limits of the priority set names, in order.
    const std::vector<std::size_t>& limits() const { return limits_; }
    // What the memo knows of a course from the moment it is met.
    struct Info {
        bool prio = false;
        std::uint32_t sets = 0;  // bit k: accepted by limits()[k]
        int number = -1;         // in the search's course numbering (-1: none)
        CourseBits listed;       // the numbers of what it lists as incompatible
        std::uint32_t place = 0;  // among the courses met, in order: where its Later is kept
    };
    static constexpr int kAnyTime = -2;
    static constexpr int kDepthUnknown = -1;
    static constexpr int kDepthWorking = -2;  // being worked out: met again within its own chain
    // What the memo works out of a course only once the counting of terms
    // asks, filled in place.
    struct Later {
        // Per term from the memo's first term on: 0 not yet asked, 1
        // offered, -1 not.
        std::vector<signed char> offer;
        // Where requisitesOf keeps the course's requisites in the memo's
        // one list of them, once asked.
        std::uint32_t reqsFrom = 0, reqsCount = 0;
        bool reqsKnown = false;
        // How many requisites deep the course stands, by the alternative
        // whose chain is shortest (or kDepthUnknown, kDepthWorking): the
        // order in which terms are best counted.
        int depth = kDepthUnknown;
    };
    // Inline: asked for every course at every level. A reference to it holds
    // for the memo's life.
    const Info& of(const Course& c) {
        return info_.of(c, [this](const Course& d, std::size_t place) { return made(d, place); });
    }
    // The part of a course's info (`in`) worked out as asked, for the one
    // kind of caller that fills it (the counting of terms and the memo's own
    // functions below). A reference to it holds for the memo's life.
    Later& later(const Info& in) {
        if (later_.size() <= in.place) later_.resize(in.place + 1);
        return later_[in.place];
    }
    CourseIndex& index() { return *index_; }
    // The term as one number: its year times the number of term names plus
    // its place among them; the term after it is the next number. Nothing
    // for a name outside the sequence or a year too far out to count in.
    std::optional<std::int64_t> termKey(const When& w) const;
    // Is the catalogue course c offered in the term of number `key`: 1 or -1.
    signed char offeredIn(const Course& c, std::int64_t key) const;
    // Where the answers for the `count` terms from the one of number `key`
    // on are remembered for the course whose later part is `part` (0: not
    // yet asked): the memo's, valid until the course's row grows (terms
    // after it asked), or, for terms the memo does not keep, `spare`.
    signed char* offerRow(Later& part, std::int64_t key, std::int64_t count, std::vector<signed char>& spare);
    // The requisite alternatives of c (whose later part is `part`) by course
    // number: per alternative the count of its prerequisites, their numbers,
    // the count of its co-requisites, their numbers; kAnyTime for a rule
    // over the credit done, -1 for a course that has no number. Valid until
    // another course's are first asked.
    std::span<const int> requisitesOf(const Course& c, Later& part) {
        if (!part.reqsKnown) noteRequisites(c, part);
        return {reqs_.data() + part.reqsFrom, part.reqsCount};
    }
    // The depth of c's chains of requisites (see Later::depth); a course
    // met again within its own chain counts 0.
    int depthOf(const Course& c, Later& part) { return part.depth >= 0 ? part.depth : depthSlow(c, part); }
    // Room for the bound's work (the counting of terms and the lists of a
    // level), kept from one level to the next.
    struct Scratch;
    Scratch& scratch() { return *scratch_; }

private:
    // The info of c, met for the first time at `place` among the courses.
    Info made(const Course& c, std::size_t place);
    void noteRequisites(const Course& c, Later& part);
    int depthSlow(const Course& c, Later& part);

    const HP* hp_;
    CourseIndex* index_;
    bool usable_ = false;
    bool terms_ = false;
    bool steps_ = false;
    std::uint64_t stepsShut_ = 0;
    std::uint64_t paceShut_ = 0;
    std::uint64_t creditShut_ = 0;
    std::vector<std::size_t> limits_;
    CourseMemo<Info> info_;
    std::deque<Later> later_;  // by Info::place, made as first asked
    std::vector<int> reqs_;   // every course's requisites by number, one after the other
    std::optional<std::int64_t> firstKey_;  // where the remembered offering terms start
    std::shared_ptr<Scratch> scratch_;
};

}  // namespace zor
