// On-demand, remembered values and lists: the stuff plan trees are made of.
//
// The plan space is far too large to build, so trees exist only as far as a
// consumer has asked. A CTRL-C may land in the middle of any computation: an
// interrupted cell goes back to "not yet computed" with its generator intact,
// so asking again yields exactly what an uninterrupted run yields. Generators
// must therefore be re-runnable: they read their inputs only through
// remembered values and lists and keep no progress in mutable state.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/Zor_Lib.hpp"
#include "platform/interrupt.hpp"

namespace zor {

// A value computed on first read and remembered.
template <class T>
class Lazy {
public:
    Lazy() = default;
    explicit Lazy(std::function<T()> thunk) : cell_(std::make_shared<Cell>()) {
        cell_->thunk = std::move(thunk);
    }
    static Lazy ready(T v) {
        Lazy l;
        l.cell_ = std::make_shared<Cell>();
        l.cell_->value.emplace(std::move(v));
        l.cell_->state = State::Done;
        return l;
    }

    const T& get() const {
        Cell& c = *cell_;
        if (c.state == State::Done) return *c.value;
        if (c.state == State::Running) throw ZorError("lazy value read while it is being computed");
        c.state = State::Running;
        try {
            c.value.emplace(c.thunk());
        } catch (...) {
            c.state = State::Pending;
            throw;
        }
        c.state = State::Done;
        c.thunk = nullptr;  // release everything the computation captured
        return *c.value;
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    bool forced() const { return cell_ && cell_->state == State::Done; }
    explicit operator bool() const { return cell_ != nullptr; }

private:
    enum class State : unsigned char { Pending, Running, Done };
    struct Cell {
        State state = State::Pending;
        std::function<T()> thunk;
        std::optional<T> value;
    };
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
    static List lazy(Gen g) {
        List l(std::make_shared<Node>());
        l.node_->gen = std::move(g);
        return l;
    }
    // A list computed as a whole on first demand.
    static List delay(std::function<List()> f) {
        return lazy([f = std::move(f)]() { return f().step(); });
    }
    static List cons(T head, List tail) {
        List l(std::make_shared<Node>());
        l.node_->state = State::Cons;
        l.node_->head.emplace(std::move(head));
        l.node_->tail = std::move(tail.node_);
        return l;
    }
    static List fromVector(std::vector<T> v) { return prepend(std::move(v), List()); }
    static List prepend(std::vector<T> v, List tail) {
        for (std::size_t i = v.size(); i-- > 0;) tail = cons(std::move(v[i]), std::move(tail));
        return tail;
    }

    bool empty() const { return force() == State::Nil; }
    const T& head() const {
        if (force() != State::Cons) throw ZorError("head of an empty list");
        return *node_->head;
    }
    List tail() const {
        if (force() != State::Cons) throw ZorError("tail of an empty list");
        return List(node_->tail);
    }
    // Has the first cell been produced (so that reading it costs nothing)?
    bool produced() const { return node_->state == State::Nil || node_->state == State::Cons; }

    // Re-yields this list's first cell as a generator step (forces it).
    Step<T> step() const {
        if (force() == State::Nil) return Step<T>::nil();
        return Step<T>::of(*node_->head, List(node_->tail));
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

private:
    enum class State : unsigned char { Pending, Running, Nil, Cons };
    struct Node {
        State state = State::Pending;
        Gen gen;
        std::optional<T> head;
        NodeP tail;
        // A long produced chain is released iteratively, never by recursion.
        ~Node() {
            NodeP t = std::move(tail);
            while (t && t.use_count() == 1) {
                NodeP next = std::move(t->tail);
                t.reset();
                t = std::move(next);
            }
        }
    };
    explicit List(NodeP n) : node_(std::move(n)) {}

    static const NodeP& nilNode() {
        static const NodeP nil = [] {
            auto n = std::make_shared<Node>();
            n->state = State::Nil;
            return n;
        }();
        return nil;
    }

    State force() const {
        Node& n = *node_;
        if (n.state == State::Nil || n.state == State::Cons) return n.state;
        if (n.state == State::Running) throw ZorError("lazy list cell forced while it is being produced");
        platform::poll();
        n.state = State::Running;
        Step<T> s;
        try {
            s = n.gen();
        } catch (...) {
            n.state = State::Pending;
            throw;
        }
        if (s.cons) {
            n.head.emplace(std::move(s.cons->first));
            n.tail = std::move(s.cons->second.node_);
            n.state = State::Cons;
        } else {
            n.state = State::Nil;
        }
        n.gen = nullptr;  // release what the generator captured
        return n.state;
    }

    NodeP node_;
};

// ---- lazy operations; none of them forces anything until asked ----

template <class T, class F>
auto lmap(List<T> xs, F f) -> List<std::invoke_result_t<F&, const T&>> {
    using U = std::invoke_result_t<F&, const T&>;
    return List<U>::lazy([xs = std::move(xs), f = std::move(f)]() mutable -> Step<U> {
        if (xs.empty()) return Step<U>::nil();
        return Step<U>::of(f(xs.head()), lmap(xs.tail(), f));
    });
}

// Keeps the elements the test accepts. Skipping a long run of rejected
// elements is a loop, so it never deepens the stack.
template <class T, class P>
List<T> lfilter(List<T> xs, P p) {
    return List<T>::lazy([xs = std::move(xs), p = std::move(p)]() -> Step<T> {
        for (List<T> l = xs; !l.empty(); l = l.tail()) {
            if (p(l.head())) return Step<T>::of(l.head(), lfilter(l.tail(), p));
            platform::poll();
        }
        return Step<T>::nil();
    });
}

template <class T>
List<T> lappend(List<T> a, List<T> b) {
    return List<T>::lazy([a = std::move(a), b = std::move(b)]() -> Step<T> {
        if (a.empty()) return b.step();
        return Step<T>::of(a.head(), lappend(a.tail(), b));
    });
}

// Concatenation of a list of lists; runs of empty inner lists are skipped in a loop.
template <class T>
List<T> lconcat(List<List<T>> xss) {
    return List<T>::lazy([xss = std::move(xss)]() -> Step<T> {
        for (List<List<T>> l = xss; !l.empty(); l = l.tail()) {
            const List<T>& inner = l.head();
            if (!inner.empty()) return Step<T>::of(inner.head(), lappend(inner.tail(), lconcat(l.tail())));
            platform::poll();
        }
        return Step<T>::nil();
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
    return List<T>::lazy([s = std::move(s), step = std::move(step)]() -> Step<T> {
        std::optional<std::pair<T, S>> r = step(std::as_const(s));
        if (!r) return Step<T>::nil();
        return Step<T>::of(std::move(r->first), lunfold<T>(std::move(r->second), step));
    });
}

}  // namespace zor
