// On-demand, remembered values and lists: the stuff plan trees are made of.
//
// The plan space is far too large to build, so trees exist only as far as a
// consumer has asked. A CTRL-C may land in the middle of any computation: an
// interrupted cell goes back to "not yet computed" with its generator intact,
// so asking again yields exactly what an uninterrupted run yields. Generators
// must therefore be re-runnable: they read their inputs only through
// remembered values and lists and keep no progress in mutable state (the
// combinators below keep progress only where it is monotone and safe: a
// filter remembers which elements it has already rejected).
//
// Memory: a produced cell holds only its head and its tail; the generator of a
// pending cell shares the cell's storage (a variant), so a produced cell does
// not carry an empty std::function around.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "model/Zor_Lib.hpp"
#include "platform/interrupt.hpp"

namespace zor {

// A value computed on first read and remembered. Copies share the value.
// A default-constructed Lazy has no value at all: reading it is an internal
// error (used for fields that only a later stage gives a value).
template <class T>
class Lazy {
public:
    using Thunk = std::function<T()>;

    Lazy() = default;
    explicit Lazy(Thunk thunk) : cell_(std::make_shared<Cell>(std::in_place_index<0>, std::move(thunk))) {}
    static Lazy ready(T v) {
        Lazy l;
        l.cell_ = std::make_shared<Cell>(std::in_place_index<1>, std::move(v));
        return l;
    }

    const T& get() const {
        if (!cell_) throw ZorError("lazy value read that was never given one");
        if (const T* v = std::get_if<1>(&cell_->v)) return *v;
        return compute();
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    bool forced() const { return cell_ && cell_->v.index() == 1; }
    // Has this Lazy been given a value or a computation?
    explicit operator bool() const { return cell_ != nullptr; }

private:
    struct Running {};

public:
    // One cell's record. Values computed from the same inputs can keep their
    // cells in one allocation together with those inputs: the owner embeds
    // the cells and hands out Lazys that share its ownership (see sharing).
    struct Cell {
        template <class... A>
        explicit Cell(A&&... a) : v(std::forward<A>(a)...) {}
        Cell(const Cell&) = delete;
        Cell& operator=(const Cell&) = delete;
        // The computation until it succeeds, then the value; while the
        // computation runs it lives on the stack of the read that runs it.
        std::variant<Thunk, T, Running> v;
    };
    // A Lazy over a cell that lives inside a larger shared object; `cell`
    // is an aliasing pointer that owns that object.
    static Lazy sharing(std::shared_ptr<Cell> cell) {
        Lazy l;
        l.cell_ = std::move(cell);
        return l;
    }

    // Bytes of one cell's own record (the shared-pointer control block and
    // the thunk's captures come on top); for benchmarks and tests.
    static constexpr std::size_t cellRecordSize() { return sizeof(Cell); }

private:

    const T& compute() const {
        // Keeps the cell alive through the computation whatever the thunk does
        // to the Lazy objects that share it.
        std::shared_ptr<Cell> keep = cell_;
        Cell& c = *keep;
        if (c.v.index() == 2) throw ZorError("lazy value read while it is being computed");
        Thunk thunk = std::move(*std::get_if<0>(&c.v));
        c.v.template emplace<2>();
        // Moving a std::function never throws, so the thunk always gets back
        // into the cell when the computation fails: the next read runs it again.
        try {
            c.v.template emplace<1>(thunk());
        } catch (...) {
            c.v.template emplace<0>(std::move(thunk));
            throw;
        }
        // The thunk and what it captured die here, after the value is in
        // place, so their destructors see a settled cell.
        return *std::get_if<1>(&c.v);
    }

    std::shared_ptr<Cell> cell_;
};

template <class T>
class List;

// What a list generator yields: the end of the list, or a head and the rest.
template <class T>
struct Step {
    std::optional<std::pair<T, List<T>>> cons;
    static Step nil() { return Step{}; }
    static Step of(T head, List<T> tail) { return Step{std::make_pair(std::move(head), std::move(tail))}; }
};

// A persistent, shared, memoising lazy list. Copies share cells; each cell is
// produced at most once, when first asked for, and remembered.
template <class T>
class List {
    struct Node;
    using NodeP = std::shared_ptr<Node>;

public:
    using Gen = std::function<Step<T>()>;

    // The empty list.
    List() : node_(nilNode()) {}
    // A list whose cells come from the generator, the first when first asked for.
    static List lazy(Gen g) { return List(std::make_shared<Node>(std::in_place_index<0>, std::move(g))); }
    // A list computed as a whole on first demand. The computed list is
    // remembered even when producing its first cell is interrupted.
    static List delay(std::function<List()> f) {
        return lazy([f = std::move(f), got = std::optional<List>()]() mutable -> Step<T> {
            if (!got) got.emplace(f());
            return got->step();
        });
    }
    static List cons(T head, List tail) {
        return List(std::make_shared<Node>(std::in_place_index<1>, std::move(head), std::move(tail.node_)));
    }
    static List fromVector(std::vector<T> v) { return prepend(std::move(v), List()); }
    static List prepend(std::vector<T> v, List tail) {
        for (std::size_t i = v.size(); i-- > 0;) tail = cons(std::move(v[i]), std::move(tail));
        return tail;
    }

    bool empty() const { return !isCons(); }
    const T& head() const {
        if (!isCons()) throw ZorError("head of an empty list");
        return std::get_if<1>(&node_->v)->head;
    }
    List tail() const {
        if (!isCons()) throw ZorError("tail of an empty list");
        return List(std::get_if<1>(&node_->v)->tail);
    }
    // Has the first cell been produced (so that reading it costs nothing)?
    bool produced() const { return node_->v.index() == 1 || node_->v.index() == 2; }

    // Re-yields this list's first cell as a generator step (forces it).
    Step<T> step() const {
        if (!isCons()) return Step<T>::nil();
        const Cons& c = *std::get_if<1>(&node_->v);
        return Step<T>::of(c.head, List(c.tail));
    }

    // Element i (0-based) or nothing; forces up to it.
    std::optional<T> at(std::size_t i) const {
        List l = *this;
        for (; i > 0 && !l.empty(); --i) l = l.tail();
        if (l.empty()) return std::nullopt;
        return l.head();
    }
    // Up to n elements from the front (all when n is absent).
    std::vector<T> take(std::optional<std::size_t> n = std::nullopt) const {
        std::vector<T> out;
        for (List l = *this; (!n || out.size() < *n) && !l.empty(); l = l.tail()) out.push_back(l.head());
        return out;
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (List l = *this; !l.empty(); l = l.tail()) ++n;
        return n;
    }
    // Identity of the underlying cell (two lists are the same list).
    bool sameAs(const List& o) const { return node_ == o.node_; }

    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(List l) : l_(std::move(l)), end_(l_.empty()) {}
        const T& operator*() const { return l_.head(); }
        const T* operator->() const { return &l_.head(); }
        iterator& operator++() {
            l_ = l_.tail();
            end_ = l_.empty();
            return *this;
        }
        bool operator==(const iterator& o) const { return end_ && o.end_; }
        bool operator!=(const iterator& o) const { return !(*this == o); }

    private:
        List l_;
        bool end_ = true;
    };
    iterator begin() const { return iterator(*this); }
    iterator end() const { return iterator(); }

    // Bytes of one cell's own record (the shared-pointer control block and
    // the generator's captures come on top); for benchmarks and tests.
    static constexpr std::size_t cellRecordSize() { return sizeof(Node); }

private:
    struct Cons {
        Cons(T h, NodeP t) : head(std::move(h)), tail(std::move(t)) {}
        T head;
        NodeP tail;
    };
    struct Nil {};
    struct Running {};
    struct Node {
        template <class... A>
        explicit Node(A&&... a) : v(std::forward<A>(a)...) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        // A long produced chain is released iteratively, never by recursion:
        // each cell that only this chain owns is unlinked before it dies.
        ~Node() {
            Cons* c = std::get_if<1>(&v);
            if (!c) return;
            NodeP t = std::move(c->tail);
            while (t && t.use_count() == 1) {
                NodeP next;
                if (Cons* tc = std::get_if<1>(&t->v)) next = std::move(tc->tail);
                t.reset();
                t = std::move(next);
            }
        }
        // Pending (the generator), produced, the end, or being produced.
        std::variant<Gen, Cons, Nil, Running> v;
    };
    explicit List(NodeP n) : node_(std::move(n)) {}

    static const NodeP& nilNode() {
        static const NodeP nil = std::make_shared<Node>(std::in_place_index<2>);
        return nil;
    }

    // Forces the first cell; true when it holds an element.
    bool isCons() const {
        switch (node_->v.index()) {
            case 1: return true;
            case 2: return false;
            default: return produce();
        }
    }

    bool produce() const {
        // Keeps the cell alive while its generator runs and is released,
        // whatever the generator does to the List objects that share it.
        NodeP keep = node_;
        Node& n = *keep;
        if (n.v.index() == 3) throw ZorError("lazy list cell forced while it is being produced");
        platform::poll();
        // While the generator runs it lives here and the cell is marked
        // running. Moving a std::function never throws, so on any failure the
        // generator (with whatever progress it keeps) goes back into the cell:
        // still pending, resumable.
        Gen gen = std::move(*std::get_if<0>(&n.v));
        n.v.template emplace<3>();
        try {
            Step<T> s = gen();
            // Head and tail move out of the step into the cell before the
            // generator is released: the generator may hold the only other
            // reference to what it returned.
            if (s.cons)
                n.v.template emplace<1>(std::move(s.cons->first), std::move(s.cons->second.node_));
            else
                n.v.template emplace<2>();
        } catch (...) {
            n.v.template emplace<0>(std::move(gen));
            throw;
        }
        // gen, and everything it captured, is released on return.
        return n.v.index() == 1;
    }

    NodeP node_;
};

// ---- lazy operations; none of them forces anything until asked ----
//
// The user function is shared by all cells of the result rather than copied
// into each.

namespace lazy_detail {

template <class U, class T, class F>
List<U> mapCells(List<T> xs, std::shared_ptr<F> f) {
    return List<U>::lazy([xs = std::move(xs), f = std::move(f)]() -> Step<U> {
        if (xs.empty()) return Step<U>::nil();
        return Step<U>::of((*f)(xs.head()), mapCells<U>(xs.tail(), f));
    });
}

template <class T, class P>
List<T> filterCells(List<T> xs, std::shared_ptr<P> p) {
    return List<T>::lazy([xs = std::move(xs), p = std::move(p)]() mutable -> Step<T> {
        // Skipping a long run of rejected elements is a loop, so it never
        // deepens the stack. The generator moves past each rejected element
        // for good: an interrupted search resumes after the elements already
        // rejected (the test is pure, so asking it again would only repeat
        // work), and those elements are released as the search goes.
        for (;;) {
            if (xs.empty()) return Step<T>::nil();
            if ((*p)(xs.head())) return Step<T>::of(xs.head(), filterCells(xs.tail(), p));
            xs = xs.tail();
            platform::poll();
        }
    });
}

template <class T, class S, class F>
List<T> unfoldCells(S s, std::shared_ptr<F> step) {
    return List<T>::lazy([s = std::move(s), step = std::move(step)]() -> Step<T> {
        std::optional<std::pair<T, S>> r = (*step)(s);
        if (!r) return Step<T>::nil();
        return Step<T>::of(std::move(r->first), unfoldCells<T>(std::move(r->second), step));
    });
}

}  // namespace lazy_detail

template <class T, class F>
auto lmap(List<T> xs, F f) -> List<std::remove_cvref_t<std::invoke_result_t<F&, const T&>>> {
    using U = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
    return lazy_detail::mapCells<U>(std::move(xs), std::make_shared<F>(std::move(f)));
}

// Keeps the elements the test accepts.
template <class T, class P>
List<T> lfilter(List<T> xs, P p) {
    return lazy_detail::filterCells(std::move(xs), std::make_shared<P>(std::move(p)));
}

// a followed by b. When one side is known to be empty already, the result is
// the other list itself.
template <class T>
List<T> lappend(List<T> a, List<T> b) {
    if (a.produced() && a.empty()) return b;
    if (b.produced() && b.empty()) return a;
    return List<T>::lazy([a = std::move(a), b = std::move(b)]() -> Step<T> {
        if (a.empty()) return b.step();
        return Step<T>::of(a.head(), lappend(a.tail(), b));
    });
}

// Concatenation of a list of lists; runs of empty inner lists are skipped in
// a loop, and the generator moves past them for good (as in lfilter).
template <class T>
List<T> lconcat(List<List<T>> xss) {
    return List<T>::lazy([xss = std::move(xss)]() mutable -> Step<T> {
        for (;;) {
            if (xss.empty()) return Step<T>::nil();
            const List<T>& inner = xss.head();
            if (!inner.empty()) return Step<T>::of(inner.head(), lappend(inner.tail(), lconcat(xss.tail())));
            xss = xss.tail();
            platform::poll();
        }
    });
}

template <class T, class F>
auto lconcatMap(List<T> xs, F f) {
    return lconcat(lmap(std::move(xs), std::move(f)));
}

// A list produced by repeated steps from an immutable state: step(s) gives
// nothing at the end, or the next element and the state after it.
template <class T, class S, class F>
List<T> lunfold(S s, F step) {
    return lazy_detail::unfoldCells<T>(std::move(s), std::make_shared<F>(std::move(step)));
}

}  // namespace zor
