// The second pass as levels, and the node records of the two generators
// that walk them: the second pass alone (g12plants), and the second pass
// validated as it goes (vplantsH over a g12plants list). Internal to plan
// generation.
//
// Ownership:
// - A tree is its root record (Root): what the first term starts from, the
//   first-pass forest and, validated, the validation's environment. The root
//   list is the root's cell; it counts the root's handles (`refs`). The
//   first-pass node a node record is made from is kept by the children list
//   of its parent, which keeps that list while records made from the parent
//   are there (generate/firstkeep.hpp: a record is a user of its first-pass
//   node); a record of a list made aside keeps its own (keptFrom).
// - A node record (NodeRec for a term, LeafRec for an end or a dead end)
//   holds its node fields, its selection, the cell of its children list
//   (NodeRec) and the cell after it in its level. Its `up` is the record
//   whose courses precede its own (the node above it, or the root), and
//   counts as one of that record's `links`: the courses done above a node
//   are the chain of `up`s, so a record outlives its node part (handles) for
//   as long as records below it link to it. Handles point down, links up:
//   no cycle.
// - A LevelGen is the work of one level: the state of its term (credit, set
//   totals, ...), what it derives on demand (pool, candidates, done bits)
//   and where its generator stands. It is counted: the pending cell of its
//   level holds it (one cell at a time: the parent's children cell, then the
//   cell after the last node made), and so does every node of it whose
//   children are still to be made (they start from it), and the level below
//   it while that one may still derive from it. A level whose nodes are all
//   made and started goes; one that is needed again later is made again
//   from the chain of `up`s (it is a pure function of that chain).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "generate/generate.hpp"
#include "generate/noderec.hpp"
#include "generate/stepping.hpp"
#include "generate/tally.hpp"

namespace zor::levels {

struct LevelGen;

// The root of a tree (kinds SecondRoot, ValidRoot): cell 0 is the root list.
struct Root : PlantNode {
    plant_detail::RecordCell cell;
    Env env;          // the second pass's
    TermState start;  // the first term's state
    PPlants forest;   // the first-pass nodes of the first term
    // Validated trees: the validation's environment, the run of empty terms
    // above the roots and the courses done before them.
    std::shared_ptr<const ValidEnv> venv;
    std::int32_t run = 0;
    Courses vdone;
    std::int64_t termNames = 0;  // of the validation's term sequence

    // What the tree asks of its courses over and over, worked out once: per
    // catalogue course met, the set limits whose tests accept it and the
    // mutual-exclusion groups that count it, a bit each (`masks`: there are
    // at most 64 of either; else the tests are asked each time). The tests
    // are pure, so the answers are those of asking.
    struct Memberships {
        const Course* course = nullptr;
        std::uint64_t limits = 0;
        std::uint64_t groups = 0;
    };
    mutable std::vector<Memberships> byId;
    bool masks = false;
    const Memberships& membershipsOf(const Course& c) const {
        const auto id = static_cast<std::size_t>(c.id);
        if (c.id >= 0 && id < byId.size() && byId[id].course == &c) return byId[id];
        return membershipsSlow(c);
    }
    const Memberships& membershipsSlow(const Course& c) const;
    // The terms by depth as far as they were needed (the first term's first).
    mutable std::deque<When> terms;
    mutable std::vector<const When*> termRefs;  // terms' entries, found without the deque's arithmetic
    // The term `depth` terms after the first; nsy's error where there is none.
    const When& termAt(std::uint32_t depth) const {
        return depth < termRefs.size() ? *termRefs[depth] : termAtSlow(depth);
    }
    const When& termAtSlow(std::uint32_t depth) const;
    // Where the partitions' limits are (the first of each name), when every
    // name has one; else the shortfall is asked of tdiffsets, with its errors.
    std::vector<std::size_t> partitionAt;
    bool partitionsFound = false;

    // The bytes of one of its levels (LevelGen), and the totals each level keeps.
    std::size_t levelBytes = 0;
    std::uint32_t nTotals = 0;

    // The first term's pool by position, where it holds at most 64 *
    // kPoolWords catalogue courses with names of their own (`poolBits`): a
    // level's pool is then a set of positions, in the pool's order, and what
    // remincs takes away for a course is a set of positions too (the course
    // itself, what it lists as incompatible and what lists it).
    static constexpr std::size_t kPoolWords = 4;
    using PoolSet = std::array<std::uint64_t, kPoolWords>;
    bool poolBits = false;
    std::vector<int> poolNumber;  // by position: the course's number in the search's index
    mutable std::vector<PoolSet> removes;          // by catalogue id
    mutable std::vector<const Course*> removesFor;  // the object each was worked out for
    // The positions remincs takes away for c (a catalogue course).
    const PoolSet& removesOf(const Course& c) const;
    // Is the course at a position offered in the term `depth` terms after the first?
    bool offeredAt(std::size_t pos, std::uint32_t depth) const {
        const std::uint64_t bit = std::uint64_t{1} << (pos % 64);
        if (depth < offeredKnown.size() && (offeredKnown[depth][pos / 64] & bit) != 0)
            return (offeredYes[depth][pos / 64] & bit) != 0;
        return offeredAtSlow(pos, depth);
    }
    bool offeredAtSlow(std::size_t pos, std::uint32_t depth) const;
    mutable std::vector<PoolSet> offeredKnown, offeredYes;  // by depth

    // Made by the generators' entries: the start, the environment and the forest given.
    void setUp();
};

// A node record for a term (kinds SecondI, ValidI): cell 0 is its children,
// cell 1 the rest of its level. Its selection follows the record (and, for a
// validated node with a label of its level, that label's handle after it).
struct NodeRec : PlantNode {
    plant_detail::RecordCell kids;
    plant_detail::RecordCell next;
    const PlantNode* up = nullptr;  // a link of the record above (see the header)
    const PPlantI* from = nullptr;  // the first-pass node of the filling (see the header; or keptFrom)
};

// A node record for an end or a dead end (kinds SecondEnd, ValidEnd): cell 1
// is the rest of its level (cell 0 is not used).
struct LeafRec : PlantNode {
    const PlantNode* up = nullptr;          // a link of the record above (ValidEnd only); where cell 0 would be
    plant_detail::RecordCell next;
    mutable SetCredits* sets = nullptr;     // ValidEnd: the per-set totals once read
};

// The cells where plant_detail::cellAt finds them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(NodeRec, kids) == sizeof(PlantNode));
static_assert(offsetof(NodeRec, next) == sizeof(PlantNode) + sizeof(Plant));
static_assert(offsetof(LeafRec, next) == sizeof(PlantNode) + sizeof(Plant));
static_assert(offsetof(Root, cell) == sizeof(PlantNode));
#pragma GCC diagnostic pop

// A new root record of the kind (SecondRoot, ValidRoot) and the list that
// is its cell, which owns it from here on: filled in and set up after this,
// a root whose making fails goes with that list.
Plants newRoot(plant_detail::Kind kind, Root*& made);

inline bool isRoot(const PlantNode* p) {
    return p->kind == plant_detail::SecondRoot || p->kind == plant_detail::ValidRoot;
}

// What the second pass finds next in a level.
struct Found {
    enum Kind { Over, Bad, End, Filling } kind = Over;
    const std::string* reason = nullptr;  // Bad
    const PPlantI* from = nullptr;        // Filling: its first-pass node
};

// What the level values require of a term; absent where nothing is required.
struct Required : pool::Pooled {
    std::vector<CoursePred> rowTests;
    Courses followOns;
    Courses requiredNow;
    Courses requiredOthers;
};

// Where the fillings of one first-pass node that leaves credit to fill
// stand: the walk (worked out when the node is reached) and its cursor. (A
// node that leaves none has one filling, its fixed courses, which is tested
// at once.)
struct Fill {
    const PPlantI* from = nullptr;
    LedSubsets walk;
    LedSubsets::Cursor at;
};

// One level of generation: its state and its generator (the navigator's
// levels are another thing). Its set totals and its done bits follow the
// record, and then, in a validated tree, the demands' totals
// (Root::levelBytes says how many bytes in all).
struct LevelGen {
    static constexpr std::size_t kBitWords = 4;  // done bits kept in the record, per kind

    std::uint32_t refs = 1;
    std::uint64_t serial = 0;  // unique to this level over the whole run (lastBelow's key)
    bool examined = false;  // its level values are worked out (a level of the tree, not one made again)
    bool tallied = false;   // (validated) the demands' totals after the courses done follow the record
    bool bitsKnown = false;
    std::uint8_t nStanding = 0, nListed = 0;  // done bits in the record: words of each
    std::uint32_t nTotals = 0;
    const Root* root = nullptr;
    const PlantNode* link = nullptr;  // a link: the record whose courses came last (the root: none yet)
    LevelGen* up = nullptr;           // counted: the level above, until what is derived from it is known
    std::uint32_t depth = 0;          // terms since the first
    std::int32_t run = 0;             // (validated) empty terms just above it
    Credit credit = 0;
    const When* term = nullptr;       // the root's
    Courses outstanding;
    // Level values.
    std::unique_ptr<const Required> required;
    Lazy<std::string> label;                // every node's of the level
    const std::string* badLevel = nullptr;  // the level is this one dead end (not yet given)
    // Made aside (see madeAside): its records, and the levels below them,
    // read the first-pass lists made anew (asideChildren), which the tree
    // does not keep; `current` keeps the first-pass node its records are
    // made from.
    bool aside = false;
    PPlant current;
    // The generator.
    PPlants rest;               // the first-pass nodes not yet started
    std::optional<Fill> fill;   // the first-pass node whose fillings are being walked
    std::uint64_t given = 0;    // nodes made of what it found (where it stands, for a list made aside)
    // Derived on demand.
    struct Derived;
    std::unique_ptr<Derived> derived;
    struct KnownDone final : DoneList {
        LevelGen* level = nullptr;
        mutable std::optional<Courses> made;
        const Courses& list() const override;
    } known;

    explicit LevelGen(const Root& r);
    LevelGen(const LevelGen&) = delete;
    LevelGen& operator=(const LevelGen&) = delete;
    ~LevelGen();

    std::span<Credit> totalsSpan() { return {reinterpret_cast<Credit*>(this + 1), nTotals}; }
    std::span<const Credit> totals() const { return {reinterpret_cast<const Credit*>(this + 1), nTotals}; }
    std::uint64_t* bitWords() {
        return reinterpret_cast<std::uint64_t*>(reinterpret_cast<Credit*>(this + 1) + root->nTotals);
    }
    const std::uint64_t* bitWords() const {
        return reinterpret_cast<const std::uint64_t*>(reinterpret_cast<const Credit*>(this + 1) + root->nTotals);
    }
    unsigned char* tallyBytes() { return reinterpret_cast<unsigned char*>(bitWords() + 2 * kBitWords); }
    const unsigned char* tallyBytes() const {
        return reinterpret_cast<const unsigned char*>(bitWords() + 2 * kBitWords);
    }

    const HP& hp() const { return *root->env->hp; }
    const Required* req() const { return required.get(); }
    // The courses of the previous term (the first term: the root's).
    CourseSpan prev() const;
    // Derived on demand.
    const Courses& pool();
    const Root::PoolSet& poolSet();  // with Root::poolBits
    const Totals& projected();
    const Courses& candidates();
    // The candidates' memberships (Root::Memberships), by candidate; with masks only.
    const std::vector<std::uint64_t>& candidateLimits();
    const std::vector<std::uint64_t>& candidateGroups();
    DoneBitsView bits();
    const DoneList& doneList() { return known; }
};

// A counted handle to a level.
void retain(LevelGen* l) noexcept;
void release(LevelGen* l) noexcept;
struct LevelCount {
    static void retain(LevelGen* l) noexcept { levels::retain(l); }
    static void release(LevelGen* l) noexcept { levels::release(l); }
};
using LevelGenRef = Counted<LevelGen, LevelCount>;

// The first term's level of a root, not yet examined.
LevelGenRef rootLevel(const Root& root);
// The level below node `n` of level `p` (its term already found), not yet
// examined.
LevelGenRef childLevel(LevelGen& p, const PlantNode* n);
// Works out the level values of a level whose first-pass nodes are `rest`
// (not empty); a level that fails its tests becomes one dead end.
void examine(LevelGen& l, PPlants rest);
// The level in which node `n` was made, made again from the chain.
LevelGenRef levelOf(const NodeRec* n);

// The next node of the level, its selection (Filling) in `sel`; the level
// moves past it for good. Interrupts land only where the level has moved
// past all it has done.
Found nextNode(LevelGen& l, Courses& sel);
// Has the level given all its nodes (known without producing anything)?
bool knownOver(const LevelGen& l);

// The first-pass children of `from` as a level made aside reads them: a list
// made anew (PPlantsAgain), which the tree does not keep; the most recently
// read are kept for the next readers, a bounded number of them (the nodes
// of a first-pass level are the nodes of many second-pass levels, one per
// filling of the node above). The node's own list where it cannot be made
// anew. `keep` (if any) keeps `from`; else `holder`, the tree's record made
// from it, does (through its chain of records above, each a user of its
// first-pass node: generate/firstkeep.hpp), and is linked while the list is kept.
PPlants asideChildren(const PPlantI& from, const PPlant* keep, const PlantNode* holder);
// Lets go of the lists asideChildren keeps.
void letGoOfAsideChildren() noexcept;

// The courses done above a level's nodes as one list: second-pass (the
// root's start) or validation (the root's vdone) prior study first.
Courses chainCourses(const PlantNode* link, bool validation);
// courseElem(c, chainCourses(link, false)), without the list.
bool chainHolds(const PlantNode* link, const Course& c);

// (validate.cpp) The demands' totals below the node a validated level made
// last, which its early decision worked out: a pure function of the level's
// totals (the level's serial says which) and the node's courses, so that the
// node's own level, made soon after, takes them over. Per thread.
struct BelowTally {
    std::uint64_t serial = 0;  // 0: none
    Courses courses;
    std::vector<unsigned char> bytes;
    bool fits = false;
};
BelowTally& lastBelow();

// (validate.cpp) The records of a validated tree: the node for a filling or
// an end that level `l` found.
Plant validNode(LevelGen& l, CourseSpan sel, const PPlantI* from);
Plant validEnd(LevelGen& l);

// Produces cell `which` of record `p` (a root or a node record) as the
// generator of its kind: the first node of the level below it, or the next
// of its level.
void produceCell(const PlantNode* p, unsigned which);

// (second.cpp) What the kinds of both generators share: the bytes of a node
// record with n courses (and a label handle after them), the cells of node,
// leaf and root records and what they hold, and how a root goes.
std::size_t nodeRecordBytes(std::size_t n, bool withLabel, bool aside);
void dropCells(NodeRec* n) noexcept;
void dropCells(LeafRec* n) noexcept;
void dropRoot(PlantNode* p) noexcept;
const PlantNode* freeRoot(PlantNode* p) noexcept;
// The courses of a node record (its selection, kept after the record).
inline CourseSpan coursesOf(const PlantNode* p) {
    return Selection::inRecordView(static_cast<const NodeRec*>(p) + 1, static_cast<std::size_t>(p->extra));
}
// A node record of a level made aside keeps the first-pass node it was made
// from (in the tree, its parent's list keeps it): a handle right after its selection.
inline PPlant* keptFrom(const NodeRec* n) {
    auto* at = reinterpret_cast<unsigned char*>(const_cast<NodeRec*>(n) + 1) +
               Selection::inRecordBytes(static_cast<std::size_t>(n->extra));
    return reinterpret_cast<PPlant*>(at);
}

}  // namespace zor::levels
