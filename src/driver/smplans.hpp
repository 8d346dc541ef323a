// The plan-search driver: from a chosen configuration and its prior study to
// the first plan on the screen (or, in debug runs, to a count or a dump of
// the plans). One call of smplansH is one search.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/printfile.hpp"
#include "generate/plant.hpp"
#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"
#include "model/symtab.hpp"
#include "model/when.hpp"
#include "navigate/nav.hpp"

namespace zor {

// What one pass of the main loop (one search) gives back to it: how the
// navigation ended, and the print-file state to go on with.
using PassResult = std::pair<DPX, PrintFileState>;

// A consumer of plan trees: (validity flag, trees) to the search's outcome.
// The flag is true only for validated trees. It gets the only handle on the
// list, so a consumer that walks the whole list need not keep it.
using PlanConsumer = std::function<PassResult(bool validOnly, Plants trees)>;
// One of a search's tree lists, made when the selector has chosen it; the
// list is produced only as its consumer walks it.
using TreeSource = std::function<Plants()>;

// ---- the entry ----

// One search, in this order: with Debug the six commitment lines; the
// conflict check (a non-empty finding text is raised as a ZorError whose
// message is exactly that text); "Maximum duration (allowing for any prior
// credit): N", a flush and an empty line; then the run selector, whose
// consumer's outcome is returned unchanged. Every value derived from the
// arguments is computed when first needed, once, and again only when an
// interrupt cut its computation short. The end of input passes through: from
// a view as NavEndOfInput with the navigation's print-file state, from the
// driver's own prompts as it is (the state given still holds then). A
// UserInterrupt passes through except where the navigation start takes it.
PassResult smplansH(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                     const std::vector<std::vector<SchemaItem>>& rows, const Courses& priors, const Courses& blocks,
                     const std::string& confText, const PrintFileState& printFile, const When& start,
                     const std::vector<std::string>& somewheres, const std::vector<SchemaItem>& nowheres);

// ---- the debug lines ----

// The names of the list in list notation: ["A","B"], each name in the shared
// shown form of texts; a block shows its set name.
std::string nameListShow(const Courses& cs);

// ---- the run selector ----

enum class RunConsumer { Count, Dump, Navigate };
enum class RunTrees { FirstPass, SecondPass, Valid };  // FirstPass: converted to plan trees
struct RunChoice {
    RunConsumer consumer = RunConsumer::Navigate;
    RunTrees trees = RunTrees::Valid;
    bool validOnly = true;
    friend bool operator==(const RunChoice&, const RunChoice&) = default;
};

// Which consumer runs on which trees, by the options and the start year.
// Pure; a debug year that selects nothing is the ZorError "invalid year".
RunChoice runChoice(const IsSet& isSet, std::int64_t year);

// The chosen consumer applied to the chosen list. Looks at no tree itself.
PassResult pickRun(const IsSet& isSet, const When& start, const PlanConsumer& countPlans,
                    const PlanConsumer& dumpPlans, const PlanConsumer& navigatePlans, const TreeSource& firstPass,
                    const TreeSource& secondPass, const TreeSource& valid);

// ---- the debug consumers ----

// A count that never overflows: decimal, no separators.
class PlanCount {
public:
    PlanCount() = default;
    explicit PlanCount(std::uint64_t start);
    PlanCount& operator++();
    std::string str() const;

private:
    std::vector<std::uint64_t> limbs_;  // base 10^18, least significant first
};

// "Enter newline when ready to proceed: ", a line read, then "Number of
// (V)Plants: ... " flushed before the walk, the count and a line end. No
// interrupt handler. Returns (Dquit, the print-file state given).
PassResult countPlans(const PrintFileState& printFile, bool validOnly, Plants trees);
// The same pause, then every tree in the debug dump. Returns (Dquit, the
// print-file state given).
PassResult dumpPlans(const IsSet& isSet, const PrintFileState& printFile, bool validOnly, const Plants& trees);

// ---- the navigation start ----

// What navigatePlans takes over from the driver's call.
struct NavigateContext {
    IsSet isSet;
    Symtree symtab;
    std::string confText;
    PrintFileState printFile;
    When start;
    Courses rulePriors;
    std::shared_ptr<const HP> searchHP;
};

// Under Windows: "windows mode - enter newline when ready to proceed", a line
// read and ignored, the screen cleared. Then "Starting ..." flushed, and the
// navigation from the first tree (the others its right siblings) with three
// CTRL-C handlers in the navigator's chain, outermost first:
// - navigateStartAbort, from before the list is first forced: the line
//   " initial search for valid study plan aborted ..." on standard error and
//   (Dquit, the print-file state given);
// - dplantsAbort: " search for study plans aborted!" and (Dok, the print-file
//   state given);
// - dplantsSuspend, for the first navigation only: " search for initial
//   valid study plan suspended ..." and a restart at the first tree shown as
//   suspended, with the print-file state given. A first tree that is a lone
//   end node or a dead end cannot be shown suspended: it restarts as it is.
// An empty list gives (Dquit, the print-file state given) and nothing more.
PassResult navigatePlans(const NavigateContext& ctx, bool validOnly, const Plants& trees);

}  // namespace zor
