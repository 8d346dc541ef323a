// Sets of catalogue courses as bit words, for the tests that plan generation
// asks over and over with one side fixed (the whole-term consistency of a
// selection after the same courses done).
//
// Catalogue courses are numbered per search as they are first met; courses
// equal by name share their number, so a bit test answers exactly what a
// scan with courseEq answers. Placeholders, blocks and reserves (Dummy) have
// no number: they equal nothing, and a block stands for its basis courses,
// whose numbers it contributes where membership is asked.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rules/rules.hpp"

namespace zor {

// A set of course numbers. Words missing at the end are zero.
using CourseBits = std::vector<std::uint64_t>;

// Inline: these sit in the innermost loops of plan generation.
inline void setBit(CourseBits& b, int i) {
    const auto w = static_cast<std::size_t>(i) / 64;
    if (b.size() <= w) b.resize(w + 1, 0);
    b[w] |= std::uint64_t{1} << (static_cast<unsigned>(i) % 64);
}
inline bool hasBit(std::span<const std::uint64_t> b, int i) {
    const auto w = static_cast<std::size_t>(i) / 64;
    return w < b.size() && ((b[w] >> (static_cast<unsigned>(i) % 64)) & 1U) != 0;
}
inline bool hasBit(const CourseBits& b, int i) { return hasBit(std::span<const std::uint64_t>(b), i); }
// Do the two sets share a number?
inline bool meets(const CourseBits& a, const CourseBits& b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if ((a[i] & b[i]) != 0) return true;
    return false;
}
// a := a or b.
inline void unite(CourseBits& a, const CourseBits& b) {
    if (a.size() < b.size()) a.resize(b.size(), 0);
    for (std::size_t i = 0; i < b.size(); ++i) a[i] |= b[i];
}

// The numbering of one search. Not shared between threads; numbers once
// given never change.
class CourseIndex {
public:
    // The number of a catalogue course (kind Course), -1 for every other kind.
    int of(const Course& c) {
        if (c.kind != CourseKind::Course) return -1;
        if (const Known* k = known(c)) return k->number;
        return ofSlow(c);
    }
    // The numbers of the catalogue courses that c lists as incompatible
    // (every kind has the list; entries of other kinds equal nothing).
    const CourseBits& listed(const Course& c) {
        if (const Known* k = known(c); k != nullptr && k->listed >= 0)
            return listed_[static_cast<std::size_t>(k->listed)];
        return listedSlow(c);
    }
    // How many numbers have been given.
    std::size_t size() const { return names_.size(); }

    // A catalogue course's requisite alternatives with the numbers of their
    // named items worked out (numbers given as they are met): each
    // alternative's prerequisite items, then its co-requisite items; a
    // credit-ruled item is kept as it is. Null for a course that has no slot
    // here (its items are read as they are).
    struct ReqItem {
        int number = -1;                 // a named item's (-1: not a catalogue course)
        const PCitem* rule = nullptr;    // a credit-ruled item
    };
    struct Alternative {
        std::uint32_t from = 0, preEnd = 0, end = 0;  // in items()
    };
    struct Requisites {
        std::uint32_t from = 0, to = 0;  // in alternatives()
    };
    const Requisites* requisites(const Course& c) {
        if (const Known* k = known(c); k != nullptr && k->reqs >= 0)
            return &reqs_[static_cast<std::size_t>(k->reqs)];
        return requisitesSlow(c);
    }
    const ReqItem* items() const { return items_.data(); }
    const Alternative* alternatives() const { return alts_.data(); }

private:
    struct Known {
        const Course* course = nullptr;  // the object the slot was filled for
        int number = -1;
        int listed = -1;  // slot in listed_, -1 until asked
        int reqs = -1;    // slot in reqs_, -1 until asked
    };
    const Requisites* requisitesSlow(const Course& c);
    std::vector<ReqItem> items_;
    std::vector<Alternative> alts_;
    std::vector<Requisites> reqs_;
    // The slot of c where it is filled for c itself.
    const Known* known(const Course& c) const {
        if (c.id < 0 || static_cast<std::size_t>(c.id) >= byId_.size()) return nullptr;
        const Known& k = byId_[static_cast<std::size_t>(c.id)];
        return k.course == &c ? &k : nullptr;
    }
    int ofSlow(const Course& c);
    const CourseBits& listedSlow(const Course& c);
    int byName(const std::string& name);
    Known* slot(const Course& c);
    std::unordered_map<std::string, int> names_;
    std::vector<Known> byId_;  // by catalogue id
    std::vector<CourseBits> listed_;
    CourseBits scratch_;
};

// The numbers that stand for c where membership or incompatibility is asked:
// its own for a catalogue course, its basis courses' for a block, none else.
void addStanding(CourseIndex& ix, CourseBits& b, const Course& c);

// What selok needs to know of the courses done, worked out once for many
// selections after them.
struct DoneBits {
    CourseBits standing;  // addStanding of every course done
    CourseBits listed;    // union of what the courses done list as incompatible
};
// The same bits kept elsewhere (a record that holds them in place).
struct DoneBitsView {
    std::span<const std::uint64_t> standing;
    std::span<const std::uint64_t> listed;
    DoneBitsView() = default;
    DoneBitsView(std::span<const std::uint64_t> s, std::span<const std::uint64_t> l) : standing(s), listed(l) {}
    DoneBitsView(const DoneBits& db) : standing(db.standing), listed(db.listed) {}  // NOLINT: a view of it
};
DoneBits doneBits(CourseIndex& ix, const Courses& done);
// db := doneBits of the courses db stands for followed by more.
void addDone(CourseIndex& ix, DoneBits& db, CourseSpan more);

// The courses done as one list, for the requisites that sum credit: made
// only when one asks.
class DoneList {
public:
    virtual const Courses& list() const = 0;

protected:
    ~DoneList() = default;
};

// Which courses' requisites the courses done settle, for many selections
// after the same courses done: one of a course's alternatives names only
// catalogue courses and all of them are done, so it holds whatever the
// selection adds (the other items are pure tests: not asking them changes
// no answer). Learnt by catalogue id as courses are met.
struct SettledRequisites {
    static constexpr std::size_t kWords = 8;
    std::uint64_t asked[kWords] = {};
    std::uint64_t holds[kWords] = {};
};

// selok(done, x) with the side of the courses done worked out ahead (db =
// doneBits(ix, done)): the same answer and the same errors, in the same order.
// `settled`, where given, is kept for these courses done from call to call.
bool selok(CourseIndex& ix, const DoneList& done, DoneBitsView db, const Courses& x,
           SettledRequisites* settled = nullptr);
bool selok(CourseIndex& ix, const Courses& done, DoneBitsView db, const Courses& x,
           SettledRequisites* settled = nullptr);
// eachP(done, alts) with the same side worked out ahead: the same answer.
bool eachP(CourseIndex& ix, const DoneList& done, DoneBitsView db, const std::vector<PC>& alts);
// The same for c's prerequisites (pcs(c)), through its compiled requisites.
bool eachP(CourseIndex& ix, const DoneList& done, DoneBitsView db, const Course& c);

}  // namespace zor
