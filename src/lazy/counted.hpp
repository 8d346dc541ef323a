// One handle for the records that count their own holders (lazy cells,
// plan-tree nodes, links of courses done, levels of generation): a pointer
// whose copies share the record and count it, the last of which gives it
// back. What differs between kinds of record is how they are counted, and
// that is the policy; copying, moving, swapping and letting go are the same
// for all, and written once here. The counts are plain integers: a record
// is used by one thread at a time.
#pragma once

#include <cstddef>
#include <utility>

namespace zor {

// Policy: `static void retain(T* p) noexcept` counts one holder more and
// `static void release(T* p) noexcept` one less (the last one gives the
// record back); p is never null.
template <class T, class Policy>
class Counted {
public:
    Counted() noexcept = default;
    Counted(std::nullptr_t) noexcept {}  // NOLINT: implicit, as a null pointer
    Counted(const Counted& o) noexcept : p_(o.p_) {
        if (p_) Policy::retain(p_);
    }
    Counted(Counted&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Counted& operator=(const Counted& o) noexcept {
        Counted t(o);
        swap(t);
        return *this;
    }
    Counted& operator=(Counted&& o) noexcept {
        swap(o);
        return *this;
    }
    ~Counted() {
        if (p_) Policy::release(p_);
    }

    // Takes over one count of p: a record just made, or a count handed over.
    static Counted adopt(T* p) noexcept {
        Counted c;
        c.p_ = p;
        return c;
    }
    // A count of p of its own, for as long as the handle lives.
    static Counted share(T* p) noexcept {
        if (p) Policy::retain(p);
        return adopt(p);
    }
    // Hands the count over to the caller, leaving the handle empty.
    T* take() noexcept { return std::exchange(p_, nullptr); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void swap(Counted& o) noexcept { std::swap(p_, o.p_); }
    // The same record.
    friend bool operator==(const Counted& a, const Counted& b) noexcept { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

}  // namespace zor
