// The two plan-tree types. A path from a root to an end node is one plan, one
// node per term. Trees exist only as far as a consumer has asked: children
// lists are lazy lists, and the fields a validation computes are lazy values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lazy/lazy.hpp"
#include "model/Zor_Lib.hpp"
#include "model/showtext.hpp"

namespace zor {

// A term's courses, shared rather than copied by the nodes that show the
// term and by the courses-done chain below them. Reads as a const Courses;
// the empty selection (a null term) costs no allocation. The courses and
// their count are one pooled record with a plain count (trees are used by
// one thread at a time).
class Selection {
    struct Rec : pool::Pooled {
        explicit Rec(Courses c) : cs(std::move(c)) {}
        std::uint32_t refs = 1;
        const Courses cs;
    };

public:
    Selection() = default;
    Selection(Courses cs) {
        if (!cs.empty()) r_ = new Rec(std::move(cs));
    }
    Selection(const Selection& o) : r_(o.r_) {
        if (r_) ++r_->refs;
    }
    Selection(Selection&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Selection& operator=(const Selection& o) {
        Selection t(o);
        std::swap(r_, t.r_);
        return *this;
    }
    Selection& operator=(Selection&& o) noexcept {
        std::swap(r_, o.r_);
        return *this;
    }
    ~Selection() {
        if (r_ && --r_->refs == 0) delete r_;
    }

    const Courses& get() const { return r_ ? r_->cs : none(); }
    operator const Courses&() const { return get(); }
    Courses::const_iterator begin() const { return get().begin(); }
    Courses::const_iterator end() const { return get().end(); }
    std::size_t size() const { return get().size(); }
    bool empty() const { return r_ == nullptr; }
    CourseRef operator[](std::size_t i) const { return get()[i]; }

private:
    static const Courses& none() {
        static const Courses e;
        return e;
    }
    Rec* r_ = nullptr;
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
