// A stack that keeps a run of repeated records in the room of one block.
//
// A navigation that presses the same keys over and over at one node installs
// the same CTRL-C handlers over and over, and each stays in force. Records
// that recover alike need not be kept twice: the stack holds a block of them
// once and counts how far the run repeats it. What the stack stands for (its
// records, in order, and how many) is exactly what pushing every record would
// give; only the records kept differ.
//
// A stack is a list of runs over one store of records, oldest first. A run
// stands for `count` records: its block (`period` records of the store)
// repeated, then a leading part of it. A run whose count is its period holds
// each of its records once (records pushed one by one land there); a longer
// run repeats. Only the newest run grows or shrinks, so the store changes at
// its end only.
//
// A new record alike to the one the newest run would repeat next only adds
// to its count. Otherwise, when the newest records are two copies of a block
// of up to kMaxPeriod records and the new one would begin a third, the two
// copies become one run. Of several such blocks the longest is taken: a
// shorter one may be the false start of a longer repetition and soon break
// off, while within a repetition a block at least as long as the
// repetition's own is made of whole copies of it and never breaks off. So a
// repetition of up to kMaxPeriod records holds a bounded room however long
// it goes on. "Alike" must be symmetric: either of two alike records may be
// the one kept.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace zor {

// The longest block a run repeats: more than the handlers of any few keys
// pressed in turn at one node ('4' and '6' in turn install three).
inline constexpr std::size_t kMaxPeriod = 12;

// One run: store[begin, begin + period) repeated for `count` records.
struct Run {
    std::size_t begin = 0;
    std::size_t period = 0;
    std::size_t count = 0;  // at least period
};

template <class T>
struct RunStack {
    std::deque<T> store;    // the records kept, oldest first (a deque: no copying as it grows)
    std::vector<Run> runs;  // oldest first; the newest one's block ends the store
    std::size_t size = 0;   // the records the stack stands for
};

// The record `k` places below the newest (0: the newest). k < s.size.
template <class T>
const T& fromTop(const RunStack<T>& s, std::size_t k) {
    for (auto r = s.runs.rbegin();; ++r) {
        if (k < r->count) return s.store[r->begin + (r->count - 1 - k) % r->period];
        k -= r->count;
    }
}

// The newest record. The stack must not be empty.
template <class T>
const T& newest(const RunStack<T>& s) {
    return fromTop(s, 0);
}

// Drops records from the top until the stack stands for n (n <= s.size).
// Records no run stands for any more leave the store at once, with all they
// hold.
template <class T>
void truncate(RunStack<T>& s, std::size_t n) {
    while (s.size > n) {
        Run& top = s.runs.back();
        const std::size_t drop = std::min(top.count, s.size - n);
        top.count -= drop;
        s.size -= drop;
        if (top.count == 0) {
            s.store.resize(top.begin);
            s.runs.pop_back();
        } else if (top.count < top.period) {
            s.store.resize(top.begin + top.count);
            top.period = top.count;
        }
    }
}

// Takes the newest record off. Where a run still stands for it below, the
// caller gets a copy, so the kept record stays whole for the next time it is
// taken. The stack must not be empty.
template <class T>
T pop(RunStack<T>& s) {
    const Run& top = s.runs.back();
    T& at = s.store[top.begin + (top.count - 1) % top.period];
    T x = top.count > top.period ? T(at) : T(std::move(at));
    truncate(s, s.size - 1);
    return x;
}

namespace runstack_detail {

// The newest records, at most two blocks' worth: at[i] is the record i
// places below the newest.
template <class T>
struct Recent {
    std::array<const T*, 2 * kMaxPeriod> at{};
    std::size_t n = 0;
};

template <class T>
Recent<T> recentOf(const RunStack<T>& s) {
    Recent<T> r;
    for (auto run = s.runs.rbegin(); run != s.runs.rend() && r.n < r.at.size(); ++run)
        for (std::size_t i = run->count; i-- > 0 && r.n < r.at.size();)
            r.at[r.n++] = &s.store[run->begin + i % run->period];
    return r;
}

// The longest block (up to kMaxPeriod) of which the newest records are two
// copies, with x alike to the block's first record; 0 when there is none.
template <class T, class Alike>
std::size_t periodEnding(const Recent<T>& recent, const T& x, const Alike& alike) {
    const auto& r = recent.at;
    for (std::size_t p = recent.n / 2; p > 0; --p) {
        if (!alike(*r[p - 1], x)) continue;
        std::size_t i = 0;
        while (i < p && alike(*r[i], *r[i + p])) ++i;
        if (i == p) return p;
    }
    return 0;
}

}  // namespace runstack_detail

// Puts x on top. With `fold`, x is counted rather than kept where a record
// alike to it (alike(kept, x): either stands for the other) is kept already;
// without, every record is kept.
template <class T, class Alike>
void push(RunStack<T>& s, T x, const Alike& alike, bool fold) {
    if (fold && !s.runs.empty()) {
        Run& top = s.runs.back();
        if (top.count > top.period && alike(s.store[top.begin + top.count % top.period], x)) {
            ++top.count;
            ++s.size;
            return;
        }
        const runstack_detail::Recent<T> recent = runstack_detail::recentOf(s);
        if (const std::size_t p = runstack_detail::periodEnding(recent, x, alike)) {
            // The newer copy of the block stays, oldest first; x is its third.
            std::vector<T> block;
            for (std::size_t i = p; i-- > 0;) block.push_back(*recent.at[i]);
            const std::size_t base = s.size - 2 * p;
            truncate(s, base);
            const std::size_t begin = s.store.size();
            for (T& r : block) s.store.push_back(std::move(r));
            s.runs.push_back(Run{begin, p, 2 * p + 1});
            s.size = base + 2 * p + 1;
            return;
        }
    }
    if (s.runs.empty() || s.runs.back().count > s.runs.back().period) s.runs.push_back(Run{s.store.size(), 0, 0});
    s.store.push_back(std::move(x));
    ++s.runs.back().period;
    ++s.runs.back().count;
    ++s.size;
}

}  // namespace zor
