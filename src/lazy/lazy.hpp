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
// Memory: trees hold millions of cells, so a cell is as small as it can be.
// Cells come from the record pool (lazy/pool.hpp) and count their references
// themselves (no separate control block; the
// counts are plain integers: a tree is used by one thread at a time, and
// handed to another thread only across a join). A pending cell points to a
// record that holds its generator with the generator's captures inline; the
// record is released the moment the cell is produced, so a produced cell is
// just its head and its tail (or its value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "lazy/counted.hpp"
#include "lazy/pool.hpp"
#include "model/error.hpp"
#include "platform/interrupt.hpp"

namespace zor {

template <class T>
class Lazy;

// A record that keeps lazy cells (Lazy<T>::Slot members) together with what
// they are computed from: one allocation and one reference count for all of
// them. The Lazys handed out for its slots (Lazy<T>::in) own the record
// together; the last one to go deletes it. Create it with new; until the
// first Lazy takes it, its creator owns it.
class LazyRecord : public pool::Pooled {
public:
    LazyRecord() = default;
    LazyRecord(const LazyRecord&) = delete;
    LazyRecord& operator=(const LazyRecord&) = delete;
    virtual ~LazyRecord() = default;

private:
    template <class>
    friend class Lazy;
    std::uint32_t refs_ = 0;
};

// A value computed on first read and remembered. Copies share the value.
// A default-constructed Lazy has no value at all: reading it is an internal
// error (used for fields that only a later stage gives a value).
template <class T>
class Lazy {
    struct Thunk : pool::Pooled {
        virtual ~Thunk() = default;
        virtual T run() = 0;
    };
    template <class F>
    struct ThunkOf final : Thunk {
        explicit ThunkOf(F&& g) : f(std::move(g)) {}
        T run() override { return f(); }
        F f;
    };
    enum class State : std::uint8_t { Pending, Ready, Running };
    // Own: the cell counts its references. InRecord: the cell is a slot of
    // a LazyRecord, which counts them. Constant: never released, never counted.
    enum class Where : std::uint8_t { Own, InRecord, Constant };
    using Compute = T (*)(LazyRecord&);

    struct Cell : pool::Pooled {
        // References (Own), or the slot's distance from its record's start (InRecord).
        std::uint32_t count = 1;
        State state = State::Pending;
        Where where = Where::Own;
        union U {
            U() {}
            ~U() {}
            Thunk* thunk;      // pending, Own
            Compute compute;   // pending, InRecord
            T value;           // ready
        } u;
        Cell() = default;
        Cell(const Cell&) = delete;
        Cell& operator=(const Cell&) = delete;
        ~Cell() {
            if (state == State::Ready)
                u.value.~T();
            else if (where == Where::Own && state == State::Pending)
                delete u.thunk;
        }
    };

    // How a cell is counted: its own count, its record's, or not at all.
    struct CellCount {
        static void retain(Cell* c) noexcept { acquire(c); }
        static void release(Cell* c) noexcept { Lazy::release(c); }
    };

public:
    Lazy() = default;
    // The value of f(), computed on first read. f may be any callable; it is
    // kept (with its captures) until it succeeds, then released.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Lazy> && std::is_invocable_r_v<T, F&>)
    explicit Lazy(F f) {
        Cell* c = new Cell;
        try {
            c->u.thunk = new ThunkOf<F>(std::move(f));
        } catch (...) {
            c->state = State::Running;  // nothing to release
            delete c;
            throw;
        }
        cell_ = Handle::adopt(c);
    }
    static Lazy ready(T v) {
        Lazy l;
        l.cell_ = Handle::adopt(new Cell);
        try {
            new (&l.cell_->u.value) T(std::move(v));
        } catch (...) {
            l.cell_->state = State::Running;
            throw;  // l's destructor deletes the cell
        }
        l.cell_->state = State::Ready;
        return l;
    }
    // A ready value that is never released and never counted, so one such
    // Lazy may be shared by every tree on every thread (for constants).
    static Lazy constant(T v) {
        Lazy l = ready(std::move(v));
        l.cell_->where = Where::Constant;
        return l;
    }

    const T& get() const {
        if (!cell_) throw ZorError("lazy value read that was never given one");
        if (cell_->state == State::Ready) return cell_->u.value;
        return computeCell(cell_.get());
    }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    bool forced() const { return cell_ && cell_->state == State::Ready; }
    // Has this Lazy been given a value or a computation?
    explicit operator bool() const { return cell_ != nullptr; }

    // A cell that lives inside a LazyRecord: its value is compute(record),
    // computed on first read of a Lazy handed out for it (see in).
    class Slot : Cell {
    public:
        explicit Slot(Compute c) {
            this->where = Where::InRecord;
            this->count = 0;
            this->u.compute = c;
        }

    private:
        friend class Lazy;
    };
    // A Lazy over `slot`, a member of `record`; it shares the ownership of
    // the whole record.
    static Lazy in(LazyRecord& record, Slot& slot) {
        Cell& c = slot;
        c.count = static_cast<std::uint32_t>(reinterpret_cast<char*>(&c) - reinterpret_cast<char*>(&record));
        ++record.refs_;
        Lazy l;
        l.cell_ = Handle::adopt(&c);
        return l;
    }

    // Bytes of one cell's own record (a pending cell's computation comes on
    // top, until it succeeds); for benchmarks and tests.
    static constexpr std::size_t cellRecordSize() { return sizeof(Cell); }

    // A Lazy kept as one word, for handles that keep either a Lazy or
    // something else in a word: the word is even (0: no value at all), and
    // the count goes with it. The operations below read and copy such a word
    // as get, forced and the copy constructor do.
    static std::uintptr_t intoWord(Lazy l) noexcept { return reinterpret_cast<std::uintptr_t>(l.cell_.take()); }
    static const T& getWord(std::uintptr_t w) {
        Cell* c = reinterpret_cast<Cell*>(w);
        if (!c) throw ZorError("lazy value read that was never given one");
        if (c->state == State::Ready) return c->u.value;
        return computeCell(c);
    }
    static bool forcedWord(std::uintptr_t w) noexcept {
        const Cell* c = reinterpret_cast<const Cell*>(w);
        return c && c->state == State::Ready;
    }
    static std::uintptr_t copyWord(std::uintptr_t w) noexcept {
        acquire(reinterpret_cast<Cell*>(w));
        return w;
    }
    static void dropWord(std::uintptr_t w) noexcept { release(reinterpret_cast<Cell*>(w)); }

private:
    static LazyRecord* recordOf(Cell* c) {
        return reinterpret_cast<LazyRecord*>(reinterpret_cast<char*>(c) - c->count);
    }
    static void acquire(Cell* c) noexcept {
        if (!c) return;
        switch (c->where) {
            case Where::Own: ++c->count; break;
            case Where::InRecord: ++recordOf(c)->refs_; break;
            case Where::Constant: break;
        }
    }
    static void release(Cell* c) noexcept {
        if (!c) return;
        switch (c->where) {
            case Where::Own:
                if (--c->count == 0) delete c;
                break;
            case Where::InRecord: {
                LazyRecord* r = recordOf(c);
                if (--r->refs_ == 0) delete r;
                break;
            }
            case Where::Constant: break;
        }
    }

    static const T& computeCell(Cell* c) {
        // Keeps the cell alive through the computation whatever the
        // computation does to the Lazy objects that share it.
        if (c->state == State::Running) throw ZorError("lazy value read while it is being computed");
        acquire(c);
        struct Keep {
            Cell* c;
            ~Keep() { release(c); }
        } keep{c};
        c->state = State::Running;
        if (c->where == Where::InRecord) {
            const Compute f = c->u.compute;
            try {
                new (&c->u.value) T(f(*recordOf(c)));
            } catch (...) {
                c->u.compute = f;
                c->state = State::Pending;
                throw;
            }
            c->state = State::Ready;
            return c->u.value;
        }
        Thunk* t = c->u.thunk;
        try {
            new (&c->u.value) T(t->run());
        } catch (...) {
            // The computation stays: the next read runs it again.
            c->u.thunk = t;
            c->state = State::Pending;
            throw;
        }
        c->state = State::Ready;
        // The computation and what it captured die here, after the value is
        // in place, so their destructors see a settled cell.
        delete t;
        return c->u.value;
    }

    using Handle = Counted<Cell, CellCount>;
    Handle cell_;
};

template <class T>
class List;

// Element types whose records keep list cells of their own say so by
// specialising this: an intrusive list, where the cell after an element lives
// in the element's record (and a record may keep the first cell of another
// list), so that a long list costs no cell record per element. List then
// holds such a cell as an odd word and reads it through the specialisation's
// operations:
//   copy(w)     another count of the cell (the word to keep)
//   drop(w)     gives a count back
//   produced(w) has the cell been produced (reading it costs nothing)?
//   force(w)    produces the cell if need be; true when it holds an element
//   head(w)     the element of a produced cell that holds one
//   tail(w)     the list after it, counted
//   identity(w) equal for two words of the same cell
template <class T>
struct HostedCells {
    static constexpr bool enabled = false;
};
// The bit that marks such a word: cell records are aligned, so a cell's own
// address is even.
inline constexpr std::uintptr_t kHostedCellBit = 1;

// What a list generator yields: the end of the list, or a head and the rest.
template <class T>
struct Step {
    std::optional<std::pair<T, List<T>>> cons;
    static Step nil() { return Step{}; }
    static Step of(T head, List<T> tail) { return Step{std::make_pair(std::move(head), std::move(tail))}; }
};

// A persistent, shared, memoising lazy list. Copies share cells; each cell is
// produced at most once, when first asked for, and remembered. The empty list
// needs no cell at all. (Not a Counted handle: a cell that a record keeps is
// a word, and a copy of the record's own handle to it is another word, one
// that counts.)
template <class T>
class List {
    struct Gen_ : pool::Pooled {
        virtual ~Gen_() = default;
        virtual Step<T> run() = 0;
        // The list this cell begins, computed without producing it, where
        // the generator can tell (see aside).
        virtual std::optional<List> aside() { return std::nullopt; }
    };
    template <class F>
    struct GenOf final : Gen_ {
        explicit GenOf(F&& g) : f(std::move(g)) {}
        Step<T> run() override { return f(); }
        F f;
    };
    template <class F>
    struct PureOf final : Gen_ {
        explicit PureOf(F&& g) : f(std::move(g)) {}
        Step<T> run() override {
            if (!got) got.emplace(f());
            return got->step();
        }
        std::optional<List> aside() override { return got ? *got : f(); }
        F f;
        std::optional<List> got;
    };
    enum class State : std::uint8_t { Pending, Cons, Nil, Running };
    struct Node;
    struct Cons {
        T head;
        Node* tail;  // null: the empty list
    };
    struct Node : pool::Pooled {
        std::uint32_t refs = 1;
        State state = State::Pending;
        union U {
            U() {}
            ~U() {}
            Gen_* gen;  // pending (and while running)
            Cons c;     // produced, with an element
        } u;
        Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
    };

public:
    using Gen = std::function<Step<T>()>;

    // The empty list.
    List() = default;
    // A list whose cells come from the generator, the first when first asked
    // for. g may be any callable returning Step<T>; it is kept (with its
    // captures) until the cell is produced, then released.
    template <class F>
        requires std::is_invocable_r_v<Step<T>, F&>
    static List lazy(F g) {
        return pending<GenOf<F>>(std::move(g));
    }
    // A list computed as a whole on first demand. The computed list is
    // remembered even when producing its first cell is interrupted. Two pool
    // records are made for it: the cell, and the generator that holds f and
    // the list it gave (released once the cell is produced).
    template <class F>
    static List delay(F f) {
        return lazy([f = std::move(f), got = std::optional<List>()]() mutable -> Step<T> {
            if (!got) got.emplace(f());
            return got->step();
        });
    }
    // As delay, for a function that forces nothing another reader shares
    // (it only puts together lists already made): a reader may then ask for
    // the list aside, without producing the cell.
    template <class F>
    static List delayPure(F f) {
        return pending<PureOf<F>>(std::move(f));
    }
    static List cons(T head, List tail) {
        Node* n = new Node;
        try {
            new (&n->u.c) Cons{std::move(head), tail.node_};
        } catch (...) {
            delete n;
            throw;
        }
        tail.node_ = nullptr;
        n->state = State::Cons;
        return List(n);
    }
    static List fromVector(std::vector<T> v) { return prepend(std::move(v), List()); }
    static List prepend(std::vector<T> v, List tail) {
        for (std::size_t i = v.size(); i-- > 0;) tail = cons(std::move(v[i]), std::move(tail));
        return tail;
    }

    List(const List& o) : node_(acquired(o.node_)) {}
    List(List&& o) noexcept : node_(o.node_) { o.node_ = nullptr; }
    List& operator=(const List& o) {
        List t(o);
        std::swap(node_, t.node_);
        return *this;
    }
    List& operator=(List&& o) noexcept {
        std::swap(node_, o.node_);
        return *this;
    }
    ~List() { release(node_); }

    bool empty() const { return !isCons(); }
    const T& head() const {
        if (!isCons()) throw ZorError("head of an empty list");
        if constexpr (Hosted::enabled)
            if (hosted(node_)) return Hosted::head(word(node_));
        return node_->u.c.head;
    }
    List tail() const {
        if (!isCons()) throw ZorError("tail of an empty list");
        if constexpr (Hosted::enabled)
            if (hosted(node_)) return List(cellOf(Hosted::tail(word(node_))));
        return List(acquired(node_->u.c.tail));
    }
    // Has the first cell been produced (so that reading it costs nothing)?
    bool produced() const {
        if constexpr (Hosted::enabled)
            if (hosted(node_)) return Hosted::produced(word(node_));
        return !node_ || node_->state == State::Cons || node_->state == State::Nil;
    }

    // For a list whose first cell is not yet produced and was made by
    // delayPure: the list the cell begins, as its function gives it (run
    // again unless it has run before); the cell stays as it is. Else nothing.
    std::optional<List> aside() const {
        if (hosted(node_) || node_ == nullptr || node_->state != State::Pending) return std::nullopt;
        return node_->u.gen->aside();
    }

    // Re-yields this list's first cell as a generator step (forces it).
    Step<T> step() const {
        if (!isCons()) return Step<T>::nil();
        if constexpr (Hosted::enabled)
            if (hosted(node_)) return Step<T>::of(Hosted::head(word(node_)), List(cellOf(Hosted::tail(word(node_)))));
        return Step<T>::of(node_->u.c.head, List(acquired(node_->u.c.tail)));
    }

    // A list whose first cell a record keeps (an odd word, see HostedCells);
    // the count the word carries goes with it.
    static List ofHosted(std::uintptr_t w) noexcept { return List(cellOf(w)); }
    // The word of the first cell where a record keeps it, else 0.
    std::uintptr_t hostedWord() const noexcept { return hosted(node_) ? word(node_) : 0; }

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
    bool sameAs(const List& o) const { return identity(node_) == identity(o.node_); }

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

    // Bytes of one cell's own record (a pending cell's generator comes on
    // top, until the cell is produced); for benchmarks and tests.
    static constexpr std::size_t cellRecordSize() { return sizeof(Node); }

private:
    using Hosted = HostedCells<T>;
    explicit List(Node* n) : node_(n) {}
    // A list of one pending cell whose generator is a G made of f.
    template <class G, class F>
    static List pending(F f) {
        Node* n = new Node;
        try {
            n->u.gen = new G(std::move(f));
        } catch (...) {
            delete n;
            throw;
        }
        return List(n);
    }
    // Is n a cell that a record keeps (an odd word)?
    static bool hosted(const Node* n) noexcept {
        if constexpr (Hosted::enabled) return (reinterpret_cast<std::uintptr_t>(n) & kHostedCellBit) != 0;
        else return false;
    }
    static std::uintptr_t word(const Node* n) noexcept { return reinterpret_cast<std::uintptr_t>(n); }
    static Node* cellOf(std::uintptr_t w) noexcept { return reinterpret_cast<Node*>(w); }
    static std::uintptr_t identity(const Node* n) noexcept {
        if constexpr (Hosted::enabled)
            if (hosted(n)) return Hosted::identity(word(n));
        return word(n);
    }
    static Node* acquired(Node* n) noexcept {
        if constexpr (Hosted::enabled)
            if (hosted(n)) return cellOf(Hosted::copy(word(n)));
        if (n) ++n->refs;
        return n;
    }

    // A long produced chain is released in a loop, never by recursion: each
    // cell that only the chain owns is unlinked before it dies.
    static void release(Node* n) {
        if constexpr (Hosted::enabled)
            if (hosted(n)) {
                Hosted::drop(word(n));
                return;
            }
        if (n && --n->refs == 0) releaseChain(n);
    }
    // A plain cell whose count just went to zero, and the chain after it as
    // far as only the chain owns it (out of line: most releases only count).
    [[gnu::noinline]] static void releaseChain(Node* n) {
        for (;;) {
            Node* next = nullptr;
            if (n->state == State::Cons) {
                next = n->u.c.tail;
                n->u.c.head.~T();
            } else if (n->state == State::Pending) {
                delete n->u.gen;
            }
            delete n;
            if constexpr (Hosted::enabled)
                if (hosted(next)) {
                    Hosted::drop(word(next));
                    return;
                }
            if (!next || --next->refs != 0) return;
            n = next;
        }
    }

    // Forces the first cell; true when it holds an element.
    bool isCons() const {
        if constexpr (Hosted::enabled)
            if (hosted(node_)) return Hosted::force(word(node_));
        if (!node_) return false;
        switch (node_->state) {
            case State::Cons: return true;
            case State::Nil: return false;
            default: return produce();
        }
    }

    [[gnu::noinline]] bool produce() const {
        Node* n = node_;
        if (n->state == State::Running) throw ZorError("lazy list cell forced while it is being produced");
        platform::poll();
        // Keeps the cell alive while its generator runs and is released,
        // whatever the generator does to the List objects that share it.
        ++n->refs;
        struct Keep {
            Node* n;
            ~Keep() { release(n); }
        } keep{n};
        // While the generator runs the cell is marked running; on any
        // failure it goes back to pending with its generator (and whatever
        // progress it keeps): resumable.
        Gen_* g = n->u.gen;
        n->state = State::Running;
        try {
            Step<T> s = g->run();
            // Head and tail move out of the step into the cell before the
            // generator is released: the generator may hold the only other
            // reference to what it returned.
            if (s.cons) {
                new (&n->u.c) Cons{std::move(s.cons->first), s.cons->second.node_};
                s.cons->second.node_ = nullptr;
                n->state = State::Cons;
            } else {
                n->state = State::Nil;
            }
        } catch (...) {
            n->u.gen = g;
            n->state = State::Pending;
            throw;
        }
        // The generator, and everything it captured, is released now that
        // the cell is settled.
        delete g;
        return n->state == State::Cons;
    }

    Node* node_ = nullptr;
};

// ---- lazy operations; none of them forces anything until asked ----
//
// The user function is shared by all cells of the result rather than copied
// into each.

namespace lazy_detail {

// A function shared by the generators of all cells of one result: one
// pooled record with a plain count (no atomic counting per cell).
template <class F>
struct SharedFn : pool::Pooled {
    explicit SharedFn(F&& g) : fn(std::move(g)) {}
    std::uint32_t refs = 1;
    F fn;
};
struct SharedCount {
    template <class F>
    static void retain(SharedFn<F>* r) noexcept {
        ++r->refs;
    }
    template <class F>
    static void release(SharedFn<F>* r) noexcept {
        if (--r->refs == 0) delete r;
    }
};
template <class F>
using Shared = Counted<SharedFn<F>, SharedCount>;
template <class F>
Shared<F> shared(F f) {
    return Shared<F>::adopt(new SharedFn<F>(std::move(f)));
}

template <class U, class T, class F>
List<U> mapCells(List<T> xs, Shared<F> f) {
    return List<U>::lazy([xs = std::move(xs), f = std::move(f)]() -> Step<U> {
        if (xs.empty()) return Step<U>::nil();
        return Step<U>::of(f->fn(xs.head()), mapCells<U>(xs.tail(), f));
    });
}

template <class T, class P>
List<T> filterCells(List<T> xs, Shared<P> p) {
    return List<T>::lazy([xs = std::move(xs), p = std::move(p)]() mutable -> Step<T> {
        // Skipping a long run of rejected elements is a loop, so it never
        // deepens the stack. The generator moves past each rejected element
        // for good: an interrupted search resumes after the elements already
        // rejected (the test is pure, so asking it again would only repeat
        // work), and those elements are released as the search goes.
        for (;;) {
            if (xs.empty()) return Step<T>::nil();
            if (p->fn(xs.head())) return Step<T>::of(xs.head(), filterCells(xs.tail(), p));
            xs = xs.tail();
            platform::poll();
        }
    });
}

template <class T, class S, class F>
List<T> unfoldCells(S s, Shared<F> step) {
    return List<T>::lazy([s = std::move(s), step = std::move(step)]() -> Step<T> {
        std::optional<std::pair<T, S>> r = step->fn(s);
        if (!r) return Step<T>::nil();
        return Step<T>::of(std::move(r->first), unfoldCells<T>(std::move(r->second), step));
    });
}

}  // namespace lazy_detail

template <class T, class F>
auto lmap(List<T> xs, F f) -> List<std::remove_cvref_t<std::invoke_result_t<F&, const T&>>> {
    using U = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
    return lazy_detail::mapCells<U>(std::move(xs), lazy_detail::shared(std::move(f)));
}

// Keeps the elements the test accepts.
template <class T, class P>
List<T> lfilter(List<T> xs, P p) {
    return lazy_detail::filterCells(std::move(xs), lazy_detail::shared(std::move(p)));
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
    return lazy_detail::unfoldCells<T>(std::move(s), lazy_detail::shared(std::move(step)));
}

}  // namespace zor
