// Internal helpers shared by the generator's translation units.
#pragma once

#include <functional>
#include <utility>

#include "generate/generate.hpp"

namespace zor::gen {

// A list computed as a whole on first demand; the computed list is
// remembered even when producing its first cell is interrupted, so the
// function runs at most once to completion.
template <class T, class F>
List<T> memoDelay(F f) {
    return List<T>::delay(std::function<List<T>()>(std::move(f)));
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

inline Totals advance(Totals t, const std::vector<SetLimit>& lims, const Courses& cs) {
    for (CourseRef c : cs) t = xsofarsP(t, lims, *c);
    return t;
}

// The totals advanced by the courses that are not among the exempt ones.
inline Totals advanceExcept(Totals t, const std::vector<SetLimit>& lims, const Courses& cs, const Courses& exempt) {
    for (CourseRef c : cs)
        if (!courseElem(*c, exempt)) t = xsofarsP(t, lims, *c);
    return t;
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
