// What a search works out once per course it meets and asks for again and
// again: the set limits and exclusion groups that count a course, what it
// takes away from a pool, what it adds to the demands' totals, what the
// reach bound knows of it.
#pragma once

#include <cstddef>
#include <deque>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/course.hpp"

namespace zor {

// Where a memo keeps a catalogue course's value, untyped: the slots and the
// address map are then the same types in every memo, which share their code.
struct CourseMemoSlot {
    const Course* course = nullptr;
    const void* value = nullptr;
};

// A value per course object, worked out on first asking (by a function that
// is pure for that object) and kept for the memo's life: a reference to it
// holds as long as the memo does. A catalogue course is found by its id (an
// index and a compare); any other object (a placeholder, a block, an object
// made at run time, a second object with the same id, which may list other
// courses) by its address.
template <class V>
class CourseMemo {
public:
    // The value for c, made by `make(c)` the first time c is met; or by
    // `make(c, place)`, told the place the value takes among the memo's
    // values (0, 1, ... in the order made): a key under which its user may
    // keep, apart, what it works out of c only later. `make` asks nothing of
    // the memo.
    template <class Make>
    const V& of(const Course& c, Make&& make) {
        if (c.id >= 0) {
            const auto id = static_cast<std::size_t>(c.id);
            if (id < byId_.size() && byId_[id].course == &c) return *static_cast<const V*>(byId_[id].value);
        }
        return first(c, make);
    }
    // How many values it holds.
    std::size_t size() const noexcept { return values_.size(); }

private:
    using Slot = CourseMemoSlot;
    template <class Make>
    [[gnu::noinline]] const V& first(const Course& c, Make& make) {
        const auto found = byAddress_.find(&c);
        if (found != byAddress_.end()) return *static_cast<const V*>(found->second);
        // Made and placed before it is named anywhere: a failure leaves the
        // memo as it was.
        V v = [&] {
            if constexpr (std::is_invocable_v<Make&, const Course&, std::size_t>) return make(c, values_.size());
            else return make(c);
        }();
        if (c.id >= 0) {
            const auto id = static_cast<std::size_t>(c.id);
            if (byId_.size() <= id) byId_.resize(id + 1);
            if (byId_[id].course == nullptr) {
                values_.push_back(std::move(v));
                byId_[id] = Slot{&c, &values_.back()};
                return values_.back();
            }
        }
        byAddress_.reserve(byAddress_.size() + 1);
        values_.push_back(std::move(v));
        byAddress_.emplace(&c, &values_.back());
        return values_.back();
    }

    std::deque<V> values_;  // in place for the memo's life
    std::vector<Slot> byId_;
    std::unordered_map<const Course*, const void*> byAddress_;
};

}  // namespace zor
