// A state of a search written as a key: the words a memo of decided states
// compares whole, and their hash. Who writes a key says what it holds;
// here is only how courses and sets of them are written. Internal to plan
// generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "generate/coursememo.hpp"
#include "generate/generate.hpp"
#include "model/course.hpp"

namespace zor {

// Numbers for the course objects one search meets, dense from 0 in the
// order they are met. By object, not by name: two objects of one name may
// differ in what a reader reads of them, so they are two courses here.
class KeyNumbers {
public:
    std::uint32_t of(const Course& c) {
        if (!memo_) memo_ = std::make_unique<CourseMemo<std::uint32_t>>();
        return memo_->of(c, [](const Course&, std::size_t place) { return static_cast<std::uint32_t>(place); });
    }

private:
    // Made on the first key: every tree root holds one, and most never
    // write a key (an empty memo already takes a few allocations).
    std::unique_ptr<CourseMemo<std::uint32_t>> memo_;
};

// A key being written: words appended in the writer's order.
class StateKey {
public:
    void clear() noexcept { words_.clear(); }
    void word(std::uint64_t w) { words_.push_back(w); }
    // Small numbers, each in the bits given for it (at most 32), packed into
    // as few words as they fill, in order; where one does not fit its bits,
    // each takes a word of its own instead. Either way equal fields write
    // equal words, and the two forms never meet (the top bit tells them apart).
    struct Field {
        std::uint64_t value;
        unsigned bits;
    };
    void fields(std::initializer_list<Field> fs);
    // Course numbers, two a word.
    void numbers(std::span<const std::uint32_t> ns);
    // `n` more words, zero, for the writer to fill in place (valid until the
    // next write).
    std::uint64_t* more(std::size_t n) {
        words_.resize(words_.size() + n, 0);
        return words_.data() + (words_.size() - n);
    }
    std::span<const std::uint64_t> words() const noexcept { return words_; }
    // Of the words written; equal keys hash alike.
    std::uint64_t hash() const noexcept;

private:
    std::vector<std::uint64_t> words_;
};

// May a key write the courses done as a set, and the reserves among them by
// their total? Yes where every credit-ruled requisite item of these courses,
// and of the follow-on courses they bring (closed under nexts), reads only
// the total credit of the courses done (PCitem::creditOnly): every other
// reader of the courses done (requisites by name, incompatibilities, set
// totals) asks only which courses are there. No, the key keeps the order.
bool doneReadAsSet(std::span<const CourseRef> courses);
// The same for a tree that chooses from `pool` and keeps to the prescribed
// `rows`: its pool's courses and the rows'.
bool doneReadAsSet(const Courses& pool, const Rows& rows);

// Adds number n to a set of bits (grown as needed).
inline void addNumber(std::vector<std::uint64_t>& set, std::uint32_t n) {
    const std::size_t w = n / 64;
    if (set.size() <= w) set.resize(w + 1, 0);
    set[w] |= std::uint64_t{1} << (n % 64);
}

}  // namespace zor
