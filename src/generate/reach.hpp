// What can still be reached below a first-pass level: a bound that tells,
// without expanding anything, that no end node lies at or below the level.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "generate/generate.hpp"
#include "rules/coursebits.hpp"

namespace zor {

// What one first-pass search remembers of the courses it meets: whether a
// course is a priority and which priority sets accept it. Not shared between
// threads.
class ReachMemo {
public:
    explicit ReachMemo(const GenEnv& env);
    // Can the bound be asked at all (every priority set name has a limit)?
    bool usable() const { return usable_; }
    // The positions in the set limits of the priority set names, in order.
    const std::vector<std::size_t>& limits() const { return limits_; }
    struct Info {
        bool prio = false;
        std::uint32_t sets = 0;  // bit k: accepted by limits()[k]
        int number = -1;         // in the search's course numbering (-1: none)
        CourseBits listed;       // the numbers of what it lists as incompatible
    };
    const Info& of(const Course& c);
    CourseIndex& index() { return *index_; }

private:
    const HP* hp_;
    CourseIndex* index_;
    bool usable_ = false;
    std::vector<std::size_t> limits_;
    std::unordered_map<const Course*, Info> info_;
};

// True only where no end node can be at or below the level of state t in the
// first pass: a priority set's minimum or an outstanding commitment that the
// courses still within reach cannot meet. Every priority course taken from t
// on comes from the pool, the prescribed rows or the follow-on courses of
// priority courses; it must pass the whole-term test, so it is compatible
// with what is done and with every commitment still to be taken, and its
// requisites hold over courses done or taken. False says nothing.
bool hopelessLevel(ReachMemo& memo, const HP& hp, const TermState& t);

}  // namespace zor
