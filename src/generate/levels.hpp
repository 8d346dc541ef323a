// The second pass as levels: a level's state and generator, and how levels
// are made, examined and walked, for both generators (the second pass alone,
// g12plants, and the second pass validated as it goes, vplantsH over a
// g12plants list). Internal to plan generation.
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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generate/generate.hpp"
#include "generate/records.hpp"
#include "generate/root.hpp"
#include "generate/stepping.hpp"
#include "generate/tally.hpp"

namespace zor::levels {

// What the second pass finds next in a level.
struct Found {
    enum Kind { Over, Bad, End, Filling } kind = Over;
    std::string_view reason = {};   // Bad: a first-pass node's text or a constant, alive while it is used
    const PPlantI* from = nullptr;  // Filling: its first-pass node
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
    // How many set totals follow the record (totals()): the root's at the
    // first term, then never more than there are set limits (fillChildLevel,
    // levelmake.cpp), so it can be fewer than the root's. The room for them
    // is the root's nTotals all the same: the done bits start after it.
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
    Lazy<std::string> label;                     // every node's of the level
    const std::string_view* badLevel = nullptr;  // the level is this one dead end (not yet given)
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
    const PoolSet& poolSet();  // with Root::poolBits
    const Totals& projected();
    const Courses& candidates();
    // The candidates' memberships (Memberships), by candidate; with masks only.
    const std::vector<std::uint64_t>& candidateLimits();
    const std::vector<std::uint64_t>& candidateGroups();
    DoneBitsView bits();
    const DoneList& doneList() { return known; }
};

// What only a level that fills credit from the pool needs.
struct LevelGen::Derived : pool::Pooled {
    // The pool as positions of the first term's (Root::poolBits), or as a list.
    bool poolKnown = false;
    PoolSet poolSet{};
    std::optional<Courses> pool;
    std::optional<Totals> projected;
    std::optional<Courses> candidates;
    std::vector<std::uint64_t> candidateLimits, candidateGroups;
    // Done bits too long for the record.
    std::optional<DoneBits> bits;
    // Whose requisites the courses done settle (selok, for every filling).
    SettledRequisites settled;
};
// The level's derived values, made when first asked for.
LevelGen::Derived& derivedOf(LevelGen& l);

// A new level of the root, one count held by the caller (its storage from
// the pool, root.levelBytes of it).
LevelGen* newLevel(const Root& root);
// A key unique over the run, for what is remembered of a level elsewhere.
std::uint64_t nextSerial();

// A level's count, one more or one less (the last one: the level goes, and
// with it the counts it held of the levels above); and a counted handle.
void retainLevel(LevelGen* l) noexcept;
void releaseLevel(LevelGen* l) noexcept;
struct LevelCount {
    static void retain(LevelGen* l) noexcept { retainLevel(l); }
    static void release(LevelGen* l) noexcept { releaseLevel(l); }
};
using LevelGenRef = Counted<LevelGen, LevelCount>;

// The first term's level of a root, not yet examined.
LevelGenRef rootLevel(const Root& root);
// The level below node `n` of level `p` (its term already found), not yet
// examined.
LevelGenRef childLevel(LevelGen& p, const PlantNode* n);
// The same in `mem` (root.levelBytes of it, the caller's storage, which it
// gives back itself): the level's one count is the caller's.
LevelGen* childLevelIn(void* mem, LevelGen& p, const PlantNode* n);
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

// The courses done above a level's nodes as one list: second-pass (the
// root's start) or validation (the root's vdone) prior study first.
Courses chainCourses(const PlantNode* link, bool validation);
// courseElem(c, chainCourses(link, false)), without the list.
bool chainHolds(const PlantNode* link, const Course& c);

// (validrecords.cpp) The demands' totals below the node a validated level made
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

}  // namespace zor::levels
