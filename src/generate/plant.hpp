// The two plan-tree types. A path from a root to an end node is one plan, one
// node per term. Trees exist only as far as a consumer has asked: children
// lists are lazy lists, and the fields a validation computes are lazy values.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lazy/lazy.hpp"
#include "model/Zor_Lib.hpp"

namespace zor {

using SetCredits = std::vector<std::pair<std::string, Credit>>;

// A term's courses, shared rather than copied by the nodes that show the
// term and by the courses-done chain below them. Reads as a const Courses;
// the empty selection (a null term) costs no allocation.
class Selection {
public:
    Selection() = default;
    Selection(Courses cs) {
        if (!cs.empty()) p_ = std::make_shared<const Courses>(std::move(cs));
    }
    const Courses& get() const { return p_ ? *p_ : none(); }
    operator const Courses&() const { return get(); }
    Courses::const_iterator begin() const { return get().begin(); }
    Courses::const_iterator end() const { return get().end(); }
    std::size_t size() const { return get().size(); }
    bool empty() const { return !p_; }
    CourseRef operator[](std::size_t i) const { return get()[i]; }

private:
    static const Courses& none() {
        static const Courses e;
        return e;
    }
    std::shared_ptr<const Courses> p_;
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

}  // namespace zor
