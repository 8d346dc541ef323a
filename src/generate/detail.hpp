// Internal helpers shared by the generator's translation units.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "generate/generate.hpp"

namespace zor::gen {

// A list computed as a whole on first demand; the computed list is
// remembered even when producing its first cell is interrupted, so the
// function runs at most once to completion.
// (List::delay with the function held directly in the generator: one
// allocation less per list.)
template <class T, class F>
List<T> memoDelay(F f) {
    return List<T>::lazy([f = std::move(f), got = std::optional<List<T>>()]() mutable -> Step<T> {
        if (!got) got.emplace(f());
        return got->step();
    });
}

template <class T>
List<T> single(T x) {
    return List<T>::cons(std::move(x), List<T>());
}

inline Courses concat(const Courses& a, const Courses& b) {
    Courses out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// xsofarsP(t, lims, c) in place: the totals paired with a limit, each
// advanced by the course's credit when the course is in the limit's set.
inline void advanceBy(Totals& t, const std::vector<SetLimit>& lims, const Course& c) {
    if (t.size() > lims.size()) t.resize(lims.size());
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t2of4(lims[i])(c)) t[i] = addCredit(t[i], credit(c));
}

inline Totals advance(Totals t, const std::vector<SetLimit>& lims, const Courses& cs) {
    for (CourseRef c : cs) advanceBy(t, lims, *c);
    return t;
}

// The totals advanced by the courses that are not among the exempt ones.
inline Totals advanceExcept(Totals t, const std::vector<SetLimit>& lims, const Courses& cs, const Courses& exempt) {
    for (CourseRef c : cs)
        if (!courseElem(*c, exempt)) advanceBy(t, lims, *c);
    return t;
}

// xs with every element mapped by f, keeping only the results that pass
// keep: one cell per kept result. The generator moves past rejected elements
// for good (the functions are pure), so an interrupted search resumes after
// them.
template <class U, class T, class F, class K>
List<U> mapFilter(List<T> xs, std::shared_ptr<const std::pair<F, K>> fk) {
    return List<U>::lazy([xs = std::move(xs), fk = std::move(fk)]() mutable -> Step<U> {
        for (;;) {
            if (xs.empty()) return Step<U>::nil();
            U y = fk->first(xs.head());
            if (fk->second(y)) return Step<U>::of(std::move(y), mapFilter<U>(xs.tail(), fk));
            xs = xs.tail();
            platform::poll();
        }
    });
}
template <class U, class T, class F, class K>
List<U> lmapFilter(List<T> xs, F f, K keep) {
    return mapFilter<U>(std::move(xs), std::make_shared<const std::pair<F, K>>(std::move(f), std::move(keep)));
}

// The concatenation of f(x) for every x of xs, one cell per element: the
// position in the outer list and in the current inner list move on together.
template <class U, class T, class F>
List<U> flatFrom(List<T> outer, List<U> inner, std::shared_ptr<const F> f) {
    return List<U>::lazy([outer = std::move(outer), inner = std::move(inner), f = std::move(f)]() mutable -> Step<U> {
        for (;;) {
            if (!inner.empty()) {
                U head = inner.head();
                return Step<U>::of(std::move(head), flatFrom<U>(outer, inner.tail(), f));
            }
            if (outer.empty()) return Step<U>::nil();
            // The inner list of an element is built once: the outer list
            // moves past the element only together with it.
            List<U> next = (*f)(outer.head());
            inner = std::move(next);
            outer = outer.tail();
            platform::poll();
        }
    });
}
template <class U, class T, class F>
List<U> lflatMap(List<T> xs, F f) {
    return flatFrom<U>(std::move(xs), List<U>(), std::make_shared<const F>(std::move(f)));
}

inline const Lazy<bool>& falseFlag() {
    static const Lazy<bool> f = Lazy<bool>::ready(false);
    return f;
}

inline const Lazy<std::string>& emptyLabel() {
    static const Lazy<std::string> e = Lazy<std::string>::ready(std::string());
    return e;
}

}  // namespace zor::gen
