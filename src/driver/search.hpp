// The values of one plan search: prior study, commitments, course pools,
// the commitment conflicts and the maximum duration, each computed when first
// needed and remembered for the search; and the root calls of the generators
// that start from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generate/demandrule.hpp"
#include "generate/generate.hpp"
#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/credit.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"
#include "model/symtab.hpp"
#include "model/when.hpp"
#include "rules/lists.hpp"

namespace zor {

// What the main loop hands a search.
struct SearchInputs {
    std::shared_ptr<const HP> hp;  // the definition carrying the configuration's set limits
    Symtree symtab;
    std::vector<std::vector<SchemaItem>> rows;  // prescribed entries, one row per study period
    Courses priors;                             // catalogue courses, configuration order
    Courses blocks;                             // one BlockC per block, kept in `courses`
    std::vector<std::string> somewhereNames;
    std::vector<SchemaItem> nowhereItems;
    // Where the values made for this search alone live: its blocks, and the
    // placeholders the search resolves (a search without one makes its own).
    // The search holds it, and so does every generator environment made from
    // the search, so they go when the search and its plan trees are gone.
    std::shared_ptr<CourseArena> courses;
};

// Placeholder credit of the rows (each placeholder counting at most minCPS)
// less the credit already earned.
Credit creditAdjustOf(const std::vector<Row>& rows, Credit minCPS, Credit priorCredit);
// The greatest number of terms a plan may take. Divides in floating point;
// a zero divisor is an error, a result beyond the 64-bit range saturates.
std::int64_t maxDurationOf(const HP& hp, Credit creditAdjust);

// Does some member of the list stand among the incompatible courses of a member?
bool mutualIncs(const Courses& xs);
// Is some member of the list matched by a forbidden item?
bool inNowheres(const Courses& xs, const std::vector<Item>& nowheres);
// The findings that leave no plan possible (empty: none).
std::string conflictsOf(const Courses& priorStudy, const Courses& courseSelection, const Courses& somewheres,
                        const Courses& committedStudy, const std::vector<Item>& nowheres);

// One search. Every value is computed on first use, at most once; an
// interrupted computation is computed again at the next use.
class Search {
public:
    explicit Search(SearchInputs in);
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    const SearchInputs& inputs() const { return in_; }

    const Courses& blockExempts() const { return blockExempts_.get(); }
    const Courses& rulePriors() const { return rulePriors_.get(); }
    Credit priorCredit() const { return priorCredit_.get(); }
    const Courses& priorStudy() const { return priorStudy_.get(); }
    const std::vector<Item>& nowheres() const { return nowheres_.get(); }
    const Courses& somewheres() const { return somewheres_.get(); }
    const std::shared_ptr<const HP>& searchHP() const { return searchHP_.get(); }

    const std::vector<Row>& selectionRows() const { return selectionRows_.get(); }
    const Courses& courseSelection() const { return courseSelection_.get(); }
    const Courses& doneOrSelected() const { return doneOrSelected_.get(); }
    const Courses& committedStudy() const { return committedStudy_.get(); }
    const Courses& genCommitments() const { return genCommitments_.get(); }
    const Courses& gen1Commitments() const { return gen1Commitments_.get(); }
    const Courses& ruleCommitments() const { return ruleCommitments_.get(); }
    const Courses& openCourses() const { return openCourses_.get(); }
    const Courses& prioverse() const { return prioverse_.get(); }
    const Courses& secoverse() const { return secoverse_.get(); }

    const std::string& commitmentConflicts() const { return conflicts_.get(); }
    Credit creditAdjust() const { return creditAdjust_.get(); }
    std::int64_t maxDuration() const { return maxDuration_.get(); }

private:
    SearchInputs in_;
    Lazy<Courses> blockExempts_, rulePriors_, priorStudy_, somewheres_;
    Lazy<Credit> priorCredit_;
    Lazy<std::vector<Item>> nowheres_;
    Lazy<std::shared_ptr<const HP>> searchHP_;
    Lazy<std::vector<Row>> selectionRows_;
    Lazy<Courses> courseSelection_, doneOrSelected_, committedStudy_, genCommitments_, gen1Commitments_,
        ruleCommitments_, openCourses_, prioverse_, secoverse_;
    Lazy<std::string> conflicts_;
    Lazy<Credit> creditAdjust_;
    Lazy<std::int64_t> maxDuration_;
};

// ---- the generators' root calls for a search ----

// The generators' shared environment: the search definition and the options.
Env searchEnv(const Search& s, const IsSet& isSet);
// The state of a plan's first term in one pass: the first pass chooses from
// the priority pool with the other courses' credit as its allowance and the
// maximum duration as its terms; the second from the other courses. `hp` is
// the environment's definition (the search definition).
enum class Pass { First, Second };
TermState rootTermState(const Search& s, const HP& hp, const When& start, Pass pass);
// The first pass's root list; in longests mode (Longests with PowerUser)
// pruned at every level.
PPlants firstPassTrees(const Search& s, const Env& env, const When& start);
Plants secondPassTrees(const Search& s, const Env& env, const When& start, PPlants firstPass);
// The second-pass trees validated in the environment made of the search's
// values (validationEnv); nodes that cannot hold a complete plan are decided
// without expanding them.
Plants validTrees(const Search& s, const Env& env, const When& start, Plants secondPass);

}  // namespace zor
