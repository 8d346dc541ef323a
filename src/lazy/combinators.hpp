// Lazy-list combinators that plan generation builds its levels with, beside
// the general ones of lazy/lazy.hpp. Each keeps the promise of that header:
// an interrupt at any poll leaves the list resumable, and asking again yields
// what an uninterrupted run yields.
#pragma once

#include <memory>
#include <utility>

#include "lazy/lazy.hpp"
#include "platform/interrupt.hpp"

namespace zor {

// List::delay under the name the first pass builds its levels with: a list
// computed as a whole on first demand, remembered even when producing its
// first cell is interrupted, so the function runs at most once to completion.
// Being List::delay, it costs the same: two pool records.
template <class T, class F>
List<T> memoDelay(F f) {
    return List<T>::delay(std::move(f));
}

// The list of one element.
template <class T>
List<T> single(T x) {
    return List<T>::cons(std::move(x), List<T>());
}

namespace lazy_detail {

template <class U, class T, class F, class K>
List<U> mapFilterCells(List<T> xs, Shared<std::pair<F, K>> fk) {
    return List<U>::lazy([xs = std::move(xs), fk = std::move(fk)]() mutable -> Step<U> {
        for (;;) {
            if (xs.empty()) return Step<U>::nil();
            U y = fk->fn.first(xs.head());
            if (fk->fn.second(y)) return Step<U>::of(std::move(y), mapFilterCells<U>(xs.tail(), fk));
            xs = xs.tail();
            platform::poll();
        }
    });
}

}  // namespace lazy_detail

// xs with every element mapped by f, keeping only the results that pass
// keep: one cell per kept result. The generator moves past rejected elements
// for good (the functions are pure), so an interrupted search resumes after
// them.
template <class U, class T, class F, class K>
List<U> lmapFilter(List<T> xs, F f, K keep) {
    return lazy_detail::mapFilterCells<U>(std::move(xs),
                                          lazy_detail::shared(std::make_pair(std::move(f), std::move(keep))));
}

}  // namespace zor
