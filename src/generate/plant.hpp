// The two plan-tree types. A path from a root to an end node is one plan, one
// node per term. Trees exist only as far as a consumer has asked: children
// lists are lazy lists, and the fields a validation computes are lazy values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lazy/lazy.hpp"
#include "lazy/pool.hpp"
#include "model/Zor_Lib.hpp"
#include "model/showtext.hpp"

namespace zor {

// A term's courses, shared rather than copied by the nodes that show the
// term and by the courses-done chain below them. Reads as a course span
// (begin/end/size/[]); the empty selection (a null term) costs no
// allocation. The count and the courses are one pooled record with a plain
// count (trees are used by one thread at a time); a selection too long for
// the pool's largest size class takes its record from the heap.
class Selection {
    struct Head {
        std::uint32_t refs;
        std::uint32_t n;
    };
    static_assert(alignof(CourseRef) <= sizeof(Head));
    static std::size_t bytesFor(std::size_t n) { return sizeof(Head) + n * sizeof(CourseRef); }
    CourseRef* data_() const { return reinterpret_cast<CourseRef*>(r_ + 1); }

public:
    Selection() = default;
    Selection(CourseSpan cs) {
        if (cs.empty()) return;
        r_ = new (pool::allocate(bytesFor(cs.size()))) Head{1, static_cast<std::uint32_t>(cs.size())};
        std::copy(cs.begin(), cs.end(), data_());
    }
    Selection(const Courses& cs) : Selection(CourseSpan(cs)) {}
    Selection(const Selection& o) noexcept : r_(o.r_) {
        if (r_) ++r_->refs;
    }
    Selection(Selection&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Selection& operator=(const Selection& o) noexcept {
        if (r_ == o.r_) return *this;  // itself, or another holder of the same record
        if (o.r_) ++o.r_->refs;
        drop();
        r_ = o.r_;
        return *this;
    }
    Selection& operator=(Selection&& o) noexcept {
        std::swap(r_, o.r_);
        return *this;
    }
    ~Selection() { drop(); }

    CourseSpan get() const { return r_ ? CourseSpan(data_(), r_->n) : CourseSpan(); }
    operator CourseSpan() const { return get(); }
    // A list of its own, for the few readers that keep or change one.
    Courses list() const { return Courses(begin(), end()); }
    // The same as a list, for readers that keep one; explicit, so that no
    // reader copies the courses without saying so.
    explicit operator Courses() const { return list(); }
    const CourseRef* begin() const { return r_ ? data_() : nullptr; }
    const CourseRef* end() const { return r_ ? data_() + r_->n : nullptr; }
    const CourseRef* data() const { return begin(); }
    std::size_t size() const { return r_ ? r_->n : 0; }
    bool empty() const { return r_ == nullptr; }
    CourseRef operator[](std::size_t i) const { return data_()[i]; }
    // Whether the two share one record (copies of one selection).
    bool sameAs(const Selection& o) const { return r_ == o.r_; }

private:
    void drop() noexcept {
        if (r_ && --r_->refs == 0) pool::deallocate(r_, bytesFor(r_->n));
    }
    Head* r_ = nullptr;
};

// ---- second-pass tree (the one validated, navigated, rendered) ----

struct PlantNode;
using Plant = std::shared_ptr<const PlantNode>;
using Plants = List<Plant>;

// An interior node: one term of a plan.
struct PlantI {
    Lazy<bool> validBelow;
    Lazy<std::string> label;
    Selection selection;
    Plants children;
};

// The end of a complete plan. `complete` has no value until validation
// rebuilds the node; reading it before is an internal error.
struct EndPlant {
    Lazy<bool> complete;
    Credit totalCredit = 0;
    Lazy<SetCredits> setCredits;
};

struct BadPlant {
    std::string reason;
};

// A node whose validity test was interrupted; inner is always a PlantI node.
struct SPlant {
    Plant inner;
};

struct PlantNode {
    std::variant<PlantI, EndPlant, BadPlant, SPlant> v;
};

// ---- first-pass tree ----

struct PPlantNode;
using PPlant = std::shared_ptr<const PPlantNode>;
using PPlants = List<PPlant>;

struct PPlantI {
    std::string label;
    Courses prioSelection;
    Credit reserve = 0;
    PPlants children;
};

struct EndPPlant {
    Credit totalCredit = 0;
    SetCredits setTotals;
};

struct BadPPlant {
    std::string reason;
};

struct PPlantNode {
    std::variant<PPlantI, EndPPlant, BadPPlant> v;
};

// ---- node constructors, one per alternative, fields in their order ----

Plant mkPlant(Lazy<bool> validBelow, Lazy<std::string> label, Courses selection, Plants children);
Plant mkPlant(Lazy<bool> validBelow, Lazy<std::string> label, Selection selection, Plants children);
Plant mkEndPlant(Lazy<bool> complete, Credit totalCredit, Lazy<SetCredits> setCredits);
Plant mkBadPlant(std::string reason);
Plant mkSPlant(Plant inner);
PPlant mkPPlant(std::string label, Courses prioSelection, Credit reserve, PPlants children);
PPlant mkEndPPlant(Credit totalCredit, SetCredits setTotals);
PPlant mkBadPPlant(std::string reason);

// The completion flag of an end node that no validation has settled;
// reading it is an internal error.
Lazy<bool> unsetComplete();

// The flag of a node that no validation has marked yet (false), and the
// empty label; one shared constant each, so a node costs no allocation for them
// and copying them counts nothing.
inline const Lazy<bool>& falseFlag() {
    static const Lazy<bool> f = Lazy<bool>::constant(false);
    return f;
}
inline const Lazy<std::string>& emptyLabel() {
    static const Lazy<std::string> e = Lazy<std::string>::constant(std::string());
    return e;
}

}  // namespace zor
