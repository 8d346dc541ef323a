// The two plan-tree types. A path from a root to an end node is one plan, one
// node per term. Trees exist only as far as a consumer has asked: children
// lists are lazy lists, and the fields a validation computes are computed on
// first read.
//
// A plan node is one counted record from the record pool (lazy/pool.hpp),
// read through a `Plant` handle. Nodes made from parts (mkPlant and the
// others below) hold their fields as lazy values and lists of their own. The
// generators make records of their own kinds instead (generate/records.hpp):
// one record per node that holds the node's fields, its selection, the cell
// of its children list and the cell after it in its own level, and computes
// its flag and label itself. Both read the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "generate/words.hpp"
#include "lazy/counted.hpp"
#include "lazy/lazy.hpp"
#include "lazy/pool.hpp"
#include "model/course.hpp"
#include "model/credit.hpp"
#include "model/showtext.hpp"

namespace zor {

// A term's courses, shared rather than copied by the nodes that show the
// term and by the courses-done chain below them. Reads as a course span
// (begin/end/size/[]); the empty selection (a null term) costs no
// allocation. The count and the courses are one pooled record with a plain
// count (trees are used by one thread at a time); a selection too long for
// the pool's largest size class takes its record from the heap.
//
// A generator's node keeps its selection inside its own record (`inRecord`):
// the node's handle to it counts nothing, and a copy made from it is a
// record of its own (the courses are copied), so that no copy depends on the
// node's record; that is why it is not a Counted handle.
class Selection {
    struct Head {
        std::uint32_t refs;  // kInRecord: kept inside a node's record, not counted
        std::uint32_t n;
    };
    static constexpr std::uint32_t kInRecord = 0xffffffffU;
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
    Selection(const Selection& o) : r_(o.r_) {
        if (r_ == nullptr) return;
        if (r_->refs == kInRecord) {
            r_ = nullptr;
            *this = Selection(o.get());
        } else {
            ++r_->refs;
        }
    }
    Selection(Selection&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Selection& operator=(const Selection& o) {
        if (r_ == o.r_ && (r_ == nullptr || r_->refs != kInRecord)) return *this;  // another holder of the same record
        Selection t(o);
        std::swap(r_, t.r_);
        return *this;
    }
    Selection& operator=(Selection&& o) noexcept {
        std::swap(r_, o.r_);
        return *this;
    }
    ~Selection() { drop(); }

    // Bytes a selection of n courses takes inside a node's record, and the
    // selection made there (mem aligned for a pointer); the record gives the
    // storage back itself.
    static constexpr std::size_t inRecordBytes(std::size_t n) { return sizeof(Head) + n * sizeof(CourseRef); }
    static Selection inRecord(void* mem, CourseSpan cs) {
        Selection s;
        if (cs.empty()) return s;
        s.r_ = new (mem) Head{kInRecord, static_cast<std::uint32_t>(cs.size())};
        std::copy(cs.begin(), cs.end(), s.data_());
        return s;
    }
    // The n courses of a selection made by inRecord at mem.
    static CourseSpan inRecordView(const void* mem, std::size_t n) {
        return CourseSpan(reinterpret_cast<const CourseRef*>(static_cast<const Head*>(mem) + 1), n);
    }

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
        if (r_ && r_->refs != kInRecord && --r_->refs == 0) pool::deallocate(r_, bytesFor(r_->n));
    }
    Head* r_ = nullptr;
};

// ---- second-pass tree (the one validated, navigated, rendered) ----

struct PlantNode;

// How a plan node is counted: its handles and the list cells it keeps.
struct PlantCount {
    static void retain(const PlantNode* p) noexcept;
    static void release(const PlantNode* p) noexcept;  // the last one: the node goes (dropNode)
};
// A counted handle to a plan node (null: no node). Copies share the node;
// the node goes when its last handle (or list cell) goes.
using Plant = Counted<const PlantNode, PlantCount>;
using Plants = List<Plant>;

// A plan node's records keep the cells of the lists they belong to
// (plant.cpp); the word of such a cell names the record and the cell
// (generate/words.hpp).
template <>
struct HostedCells<Plant> {
    static constexpr bool enabled = true;
    static std::uintptr_t copy(std::uintptr_t w) noexcept;
    static void drop(std::uintptr_t w) noexcept;
    static bool produced(std::uintptr_t w) noexcept;
    static bool force(std::uintptr_t w);
    static const Plant& head(std::uintptr_t w) noexcept;
    static std::uintptr_t tail(std::uintptr_t w) noexcept;
    static std::uintptr_t identity(std::uintptr_t w) noexcept { return plant_detail::countedCellWord(w); }

private:
    static bool produce(std::uintptr_t w);  // a cell not yet produced
};

// For a list whose first cell a generator's record keeps and has not yet
// produced: an equal list made aside, from the level made again from the
// chain of courses above the record, whose records only the caller holds (it
// lets go of each as it moves on) and whose levels read the first-pass lists
// made anew (PPlantsAgain), so that nothing of what it reads stays in the
// tree. The record and its cell stay as they are. Nothing for any other list.
std::optional<Plants> madeAside(const Plants& list);
// Lets go of what the lists made aside keep for the next ones (the
// first-pass lists they have read); a walk that takes lists aside calls it
// when it ends.
void letGoOfMadeAside() noexcept;

// A node field computed on first read and remembered: the value of a lazy
// value of its own (a node made from parts), or a value that the node's
// record computes and keeps (a generator's node; a copy of such a field, in
// a node rebuilt from it, keeps that record). Reading a field that was never
// given a value is an internal error. (Not a Counted handle: its word is of
// one of two kinds, and a copy of a record's own handle is another word, one
// that counts.)
template <class T>
class PlantField {
public:
    PlantField() = default;
    PlantField(Lazy<T> l) noexcept : w_(Lazy<T>::intoWord(std::move(l))) {}  // NOLINT: implicit, as the Lazy
    PlantField(const PlantField& o) noexcept : w_(copyOf(o.w_)) {}
    PlantField(PlantField&& o) noexcept : w_(o.w_) { o.w_ = 0; }
    PlantField& operator=(PlantField o) noexcept {
        std::swap(w_, o.w_);
        return *this;
    }
    ~PlantField() { dropOf(w_); }

    const T& get() const;
    const T& operator*() const { return get(); }
    // Has it been computed (so that reading it costs nothing)?
    bool forced() const;
    // Has it been given a value or a computation?
    explicit operator bool() const noexcept { return w_ != 0; }

    // The field that `node`'s record computes; `own`: the handle inside that
    // record itself, which counts nothing.
    static PlantField ofRecord(const PlantNode* node, bool own) noexcept;

private:
    static std::uintptr_t copyOf(std::uintptr_t w) noexcept;
    static void dropOf(std::uintptr_t w) noexcept;
    // A Lazy's word, or a record's (generate/words.hpp: a field word).
    std::uintptr_t w_ = 0;
};

// An interior node: one term of a plan.
struct PlantI {
    PlantField<bool> validBelow;
    PlantField<std::string> label;
    Selection selection;
    Plants children;
};

// The end of a complete plan. `complete` has no value until validation
// rebuilds the node; reading it before is an internal error.
struct EndPlant {
    PlantField<bool> complete;
    Credit totalCredit = 0;
    PlantField<SetCredits> setCredits;
};

struct BadPlant {
    std::string reason;
};

// A node whose validity test was interrupted; inner is always a PlantI node.
struct SPlant {
    Plant inner;
};

// What every node record starts with: its counts and its kind.
struct PlantRec {
    // Handles to the node: Plant handles and the list cells it keeps.
    mutable std::uint32_t refs = 1;
    // Links of the level below a generator's node to the courses it holds
    // (generate/levels.hpp); the record outlives its node while there are
    // any. Zero for nodes made from parts.
    mutable std::uint32_t links = 0;
    std::uint8_t kind = 0;  // plant_detail::Kind
    // The state of the cells it keeps: plant_detail::CellState, two bits a
    // cell (generate/words.hpp).
    mutable std::uint8_t cells = 0;
    // Of a record that computes a bool field (its flag, or an end's
    // completion): the field's plant_detail::FieldState, so that a computed
    // one is read in place.
    mutable std::uint8_t field : 2 = 0;
    // Of a validated term (kind ValidI), fixed when it is made:
    std::uint8_t tooMany : 1 = 0;    // an empty term after too many of them: no plan below it
    std::uint8_t nullTerm : 1 = 0;   // its selection is empty
    std::uint8_t verdict : 2 = 0;    // the running totals' Tally::Verdict below it
    std::uint8_t withLabel : 1 = 0;  // keeps a handle to its level's label (after its selection)
    // and once its flag is computed: no plan below, and it let go of the
    // children (some) that its flag walked.
    mutable std::uint8_t letGo : 1 = 0;
    // A generator's record made for a list made aside (see madeAside): it
    // keeps what the tree would keep for it.
    std::uint8_t aside : 1 = 0;
    // By kind (the number of courses of its selection, for a term's record).
    std::int32_t extra = 0;
};

// The counts, the kind and every state bit a record has fit in 16 bytes.
static_assert(sizeof(PlantRec) == 16);

struct PlantNode : PlantRec {
    std::variant<PlantI, EndPlant, BadPlant, SPlant> v;
};

namespace plant_detail {

// The kinds of node records. Each kind but `Made` belongs to a generator,
// which says in a KindOps (noderec.hpp) how its records go, how their cells
// are produced and how their fields are computed.
enum Kind : std::uint8_t { Made, SecondI, SecondEnd, ValidI, ValidEnd, SecondRoot, ValidRoot, kKinds };

// The node's last handle went: the node goes (by its kind), and everything
// that only it held, without recursion.
void dropNode(const PlantNode* p) noexcept;

// The value and the state of the field that a record computes.
const bool& recordFlag(const PlantNode* p);
bool recordFlagForced(const PlantNode* p) noexcept;
const std::string& recordLabel(const PlantNode* p);
bool recordLabelForced(const PlantNode* p) noexcept;
const SetCredits& recordSets(const PlantNode* p);
bool recordSetsForced(const PlantNode* p) noexcept;

template <class T>
const T& recordField(const PlantNode* p) {
    if constexpr (std::is_same_v<T, bool>) return recordFlag(p);
    else if constexpr (std::is_same_v<T, std::string>) return recordLabel(p);
    else return recordSets(p);
}
template <class T>
bool recordFieldForced(const PlantNode* p) noexcept {
    if constexpr (std::is_same_v<T, bool>) return recordFlagForced(p);
    else if constexpr (std::is_same_v<T, std::string>) return recordLabelForced(p);
    else return recordSetsForced(p);
}

}  // namespace plant_detail

inline void PlantCount::retain(const PlantNode* p) noexcept { ++p->refs; }
inline void PlantCount::release(const PlantNode* p) noexcept {
    if (--p->refs == 0) plant_detail::dropNode(p);
}

namespace plant_detail {
// Where a record keeps its cells: every kind that keeps any has cell 0 right
// after its node part and cell 1 right after that (records.hpp and root.hpp
// check their records), so that a cell is found without asking the kind. A
// cell that holds its head holds it as its first member.
inline const unsigned char* cellAddress(const PlantNode* p, unsigned which) noexcept {
    return reinterpret_cast<const unsigned char*>(p) + sizeof(PlantNode) + which * sizeof(Plant);
}
inline CellState cellStateOf(std::uintptr_t w) noexcept { return cellStateIn(hostOf(w)->cells, cellOfWord(w)); }
}  // namespace plant_detail

inline std::uintptr_t HostedCells<Plant>::copy(std::uintptr_t w) noexcept {
    ++plant_detail::hostOf(w)->refs;
    return plant_detail::countedCellWord(w);
}
inline void HostedCells<Plant>::drop(std::uintptr_t w) noexcept {
    if (plant_detail::isOwnCellWord(w)) return;
    const PlantNode* p = plant_detail::hostOf(w);
    if (--p->refs == 0) plant_detail::dropNode(p);
}
inline bool HostedCells<Plant>::produced(std::uintptr_t w) noexcept {
    return plant_detail::isProduced(plant_detail::cellStateOf(w));
}
inline bool HostedCells<Plant>::force(std::uintptr_t w) {
    using plant_detail::CellState;
    const CellState s = plant_detail::cellStateOf(w);
    if (s == CellState::Cons) return true;
    if (s == CellState::Nil) return false;
    return produce(w);
}
inline const Plant& HostedCells<Plant>::head(std::uintptr_t w) noexcept {
    using namespace plant_detail;
    return *reinterpret_cast<const Plant*>(cellAddress(hostOf(w), cellOfWord(w)));
}
inline std::uintptr_t HostedCells<Plant>::tail(std::uintptr_t w) noexcept {
    const PlantNode* next = head(w).get();
    ++next->refs;
    return plant_detail::cellWord(next, 1);
}

template <class T>
const T& PlantField<T>::get() const {
    using namespace plant_detail;
    if (isRecordFieldWord(w_)) {
        const PlantNode* node = fieldRecordOf(w_);
        if constexpr (std::is_same_v<T, bool>) {
            static constexpr bool no = false, yes = true;
            if (node->field == kFieldYes) return yes;
            if (node->field == kFieldNo) return no;
        }
        return recordField<T>(node);
    }
    return Lazy<T>::getWord(w_);
}
template <class T>
bool PlantField<T>::forced() const {
    using namespace plant_detail;
    if (isRecordFieldWord(w_)) return recordFieldForced<T>(fieldRecordOf(w_));
    return Lazy<T>::forcedWord(w_);
}
template <class T>
PlantField<T> PlantField<T>::ofRecord(const PlantNode* node, bool own) noexcept {
    PlantField f;
    if (!own) ++node->refs;
    f.w_ = plant_detail::fieldWord(node, own);
    return f;
}
template <class T>
std::uintptr_t PlantField<T>::copyOf(std::uintptr_t w) noexcept {
    using namespace plant_detail;
    if (!isRecordFieldWord(w)) return Lazy<T>::copyWord(w);
    const PlantNode* node = fieldRecordOf(w);
    ++node->refs;
    return fieldWord(node, false);
}
template <class T>
void PlantField<T>::dropOf(std::uintptr_t w) noexcept {
    using namespace plant_detail;
    if (!isRecordFieldWord(w)) return Lazy<T>::dropWord(w);
    if (isOwnFieldWord(w)) return;
    const PlantNode* node = fieldRecordOf(w);
    if (--node->refs == 0) dropNode(node);
}

// ---- first-pass tree ----

struct PPlantNode;
using PPlant = std::shared_ptr<const PPlantNode>;
using PPlants = List<PPlant>;

struct PPlantI;
class StateKey;  // generate/statekey.hpp
// How a first-pass node's children are made anew: a list equal to its
// `children()`, of new nodes, that the tree does not remember (a walk that
// must not keep what it reads takes them so; so does the node itself where
// it has let go of its list). Pure.
struct PPlantsAgain {
    virtual ~PPlantsAgain() = default;
    virtual PPlants of(const PPlantI& node) const = 0;
    // The same for a walk made aside: nothing below asks or tells what the
    // tree remembers of states, so that such a walk leaves the tree and its
    // memory as they were.
    virtual PPlants aside(const PPlantI& node) const { return of(node); }
    // Appends to k the key of the state the node's children are made from,
    // so that nodes of one tree with equal keys have equal children; false
    // (nothing written) where the tree keeps no keys. `coursesAhead`: the
    // node's courses are not written, the key having them just before (as
    // the selection that they lead).
    virtual bool writeBelow(const PPlantI& /*node*/, StateKey& /*k*/, bool /*coursesAhead*/) const { return false; }
    // The tree such keys belong to (null: none).
    virtual const void* keyTree() const { return nullptr; }
    // Does such a key write the courses done as a set (doneReadAsSet)?
    virtual bool doneAsSet() const { return false; }
};

class KeepRing;  // generate/firstkeep.hpp

// The children of a first-pass node as the node keeps them: remembered while
// second-pass nodes made from the node may read them, and for a while after
// (generate/firstkeep.hpp); then let go of, and made anew if asked for again.
// Moving it moves the list and the ring; a node's own bookkeeping starts
// when the node is in its tree.
struct KeptChildren {
    PPlants list;
    KeepRing* ring = nullptr;  // the tree's, where the list may be let go of (null: it stays)
    std::uint32_t users = 0;   // second-pass nodes made from the node, still there
    std::int32_t slot = -1;    // its place in the ring (-1: none)
    bool gone = false;         // let go of: `list` is empty until asked for again
    // Known not to be empty, made or not: the filter of the node's level
    // found the node not futile.
    bool nonEmpty = false;

    KeptChildren() = default;
    explicit KeptChildren(PPlants l, KeepRing* r) noexcept : list(std::move(l)), ring(r) {}
    KeptChildren(KeptChildren&& o) noexcept
        : list(std::move(o.list)), ring(o.ring), gone(o.gone), nonEmpty(o.nonEmpty) {}
    KeptChildren(const KeptChildren&) = delete;
    KeptChildren& operator=(const KeptChildren&) = delete;
    KeptChildren& operator=(KeptChildren&&) = delete;
    ~KeptChildren();
};

struct PPlantI {
    std::string label;
    Courses prioSelection;
    Credit reserve = 0;
    // Null for nodes put together from parts.
    std::shared_ptr<const PPlantsAgain> again;
    // Last, so that it goes before `again`, which keeps the tree's ring.
    mutable KeptChildren kept;

    // The alternatives of the next term: the list kept, or an equal one made
    // anew where it was let go of (which may fail as making it may).
    const PPlants& children() const { return kept.gone ? childrenAgain() : kept.list; }

private:
    const PPlants& childrenAgain() const;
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

Plant mkPlant(PlantField<bool> validBelow, PlantField<std::string> label, Courses selection, Plants children);
Plant mkPlant(PlantField<bool> validBelow, PlantField<std::string> label, Selection selection, Plants children);
Plant mkEndPlant(PlantField<bool> complete, Credit totalCredit, PlantField<SetCredits> setCredits);
Plant mkBadPlant(std::string reason);
Plant mkSPlant(Plant inner);
// `ring`: where the tree lets go of the node's children (with `again`,
// which makes them anew); null for a node that keeps them.
PPlant mkPPlant(std::string label, Courses prioSelection, Credit reserve, PPlants children,
               std::shared_ptr<const PPlantsAgain> again = {}, KeepRing* ring = nullptr);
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
// A flag settled when its node is made, one shared constant each way.
inline const Lazy<bool>& settledFlag(bool v) {
    static const Lazy<bool> yes = Lazy<bool>::constant(true), no = Lazy<bool>::constant(false);
    return v ? yes : no;
}
inline const Lazy<std::string>& emptyLabel() {
    static const Lazy<std::string> e = Lazy<std::string>::constant(std::string());
    return e;
}

}  // namespace zor
