// Searches of the delivered definition without any valid plan answer
// without walking their trees: a course prescribed too late for the courses
// that need it, a maximum duration too short for the degree, a set limit
// out of reach. Each answers after a bounded number of nodes (no clock is
// read); and the two things validation is given for it, the set limits as
// credit demands and the courses that can still be added in time, change no
// tree.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "driver/session.hpp"
#include "generate/demandrule.hpp"
#include "rules/demands.hpp"
#include "rules/rules.hpp"
#include "support/delivered_search.hpp"
#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

const When kStart{"s1", 2019};
const IsSet kIsSet = [](Options o) { return o == Options::Windows; };

using support::BlockGrant;

// One configuration of the delivered definition, as the main loop hands it
// to a search (prior study, prescribed rows, set limits, the -d option, block
// credit).
struct Case {
    std::string name;
    std::vector<std::string> priors;
    std::vector<std::vector<SchemaItem>> rows;
    std::vector<SchemaLimit> limits;
    std::optional<std::int64_t> duration;
    std::vector<BlockGrant> blocks = {};
};

struct Searched {
    std::unique_ptr<Search> search;
    Env env;
    Plants second;
    explicit Searched(const Case& c) {
        search = std::make_unique<Search>(
            support::deliveredInputs({c.name, c.priors, {}, {}, c.rows, c.limits, c.duration, c.blocks}));
        env = searchEnv(*search, kIsSet);
        second = secondPassTrees(*search, env, kStart, firstPassTrees(*search, env, kStart));
    }
    Plants valid() const { return validTrees(*search, env, kStart, second); }
};

// What the search's second-pass trees can add below their roots.
Addable addableOfSearch(const Search& s) { return addableOf(s.prioverse(), s.secoverse(), s.selectionRows()); }

// What validation of the search's trees is told can still be added: what
// the trees can add less what comes too late, from both pools at once.
Addable inTimeOf(const Searched& run) {
    const Search& s = *run.search;
    return addableInTime(addableOfSearch(s), run.env, concatCourses(s.prioverse(), s.secoverse()),
                         Rows(s.selectionRows()), s.rulePriors(), kStart, s.maxDuration());
}

std::uint64_t nodesMade() {
    const GenStats& s = genStats();
    return s.pplants + s.plants + s.vplants;
}

TEST(NoPlan, EachFamilyAnswersWithinABoundedNumberOfNodes) {
    const std::vector<Case> cases = {
        {"COMP1100 in study period 10", {}, support::prescribedAt(10, "COMP1100"), {}, {}},
        {"COMP1100 in study period 8", {}, support::prescribedAt(8, "COMP1100"), {}, {}},
        {"ELEC1601 in study period 10", {}, support::prescribedAt(10, "ELEC1601"), {}, {}},
        {"DATA1001 in study period 11", {}, support::prescribedAt(11, "DATA1001"), {}, {}},
        // Before 48 credit units can be done at 8 a term, and a term after it.
        {"COMP3900A in study period 6", {}, support::prescribedAt(6, "COMP3900A"), {}, {}},
        {"COMP3900B in study period 7", {}, support::prescribedAt(7, "COMP3900B"), {}, {}},
        {"duration 4", {"Mathematics"}, {}, {}, 4},
        {"duration 7", {"Mathematics"}, {}, {}, 7},
        {"Applications at least 1000", {}, {}, {SchemaLimit{zorSetName(14), 1000, std::nullopt}}, {}},
        {"Applications at least 12", {"Mathematics"}, {}, {SchemaLimit{zorSetName(14), 12, std::nullopt}}, {}},
        {"Automation at least 24", {"Mathematics"}, {}, {SchemaLimit{zorSetName(15), 24, std::nullopt}}, {}},
        {"Options block of 5", {"COMP1100"}, {}, {}, {}, {{"Options", 5, {"COMP3420"}}}},
        {"Options block of 3", {}, {}, {}, {}, {{"Options", 3, {"COMP3420"}}}},
        {"Automation block of 5", {"COMP1100"}, {}, {}, {}, {{zorSetName(15), 5, {"COMP3420"}}}},
        {"Options block of 1", {"COMP1100"}, {}, {}, {}, {{"Options", 1, {"COMP3420"}}}},
        {"Options block of 5 after Mathematics", {"Mathematics"}, {}, {}, {}, {{"Options", 5, {"COMP3420"}}}},
        {"core block of 5", {"COMP1100"}, {}, {}, {}, {{"core", 5, {"COMP2300"}}}},
        {"core and Options blocks of 3", {}, {}, {}, {}, {{"core", 3, {"NETW3001"}}, {"Options", 3, {"COMP3420"}}}},
    };
    for (const Case& c : cases) {
        const std::uint64_t n0 = nodesMade();
        const std::uint64_t e0 = genStats().early;
        Searched run(c);
        std::size_t roots = 0, valid = 0;
        for (Plants l = run.valid(); !l.empty(); l = l.tail(), ++roots) valid += validFlag(l.head()) ? 1 : 0;
        EXPECT_EQ(valid, 0u) << c.name;
        // Every root is decided without its children: none at all, or each
        // decided early.
        EXPECT_EQ(genStats().early - e0, roots) << c.name;
        EXPECT_LT(nodesMade() - n0, 200000u) << c.name;
    }
}

// The first `count` valid plans, depth first, as text.
void firstPlans(const Plants& level, std::string path, std::size_t& left, std::string& out) {
    for (Plants l = level; !l.empty() && left > 0; l = l.tail()) {
        const Plant& p = l.head();
        if (!validFlag(p)) continue;
        if (const auto* n = std::get_if<PlantI>(&p->v)) {
            std::string here = path + "[";
            for (CourseRef c : n->selection) here += nameof(*c) + " ";
            firstPlans(n->children, here + "]", left, out);
        } else {
            out += path + "\n";
            --left;
        }
    }
}

// The courses out of time leave the addable courses, and the validated
// trees are the same with them and without.
TEST(NoPlan, CoursesOutOfTimeChangeNoTree) {
    const std::vector<Case> cases = {
        {"standard", {"Mathematics", "Media"}, {}, {}, {}},
        {"ISYS2120 in study period 9", {}, support::prescribedAt(9, "ISYS2120"), {}, {}},
        {"DATA1001 in study period 7", {}, support::prescribedAt(7, "DATA1001"), {}, {}},
        {"MATH1061 in study period 6", {}, support::prescribedAt(6, "MATH1061"), {}, {}},
        {"Applications at least 4", {"Mathematics"}, {}, {SchemaLimit{zorSetName(14), 4, std::nullopt}}, {}},
    };
    std::size_t removed = 0;
    for (const Case& c : cases) {
        Searched run(c);
        const Addable all = addableOfSearch(*run.search);
        const Addable inTime = inTimeOf(run);
        removed += all.courses.size() - inTime.courses.size();
        for (CourseRef x : inTime.courses) EXPECT_TRUE(courseElem(*x, all.courses)) << c.name;
        auto venv = std::make_shared<const ValidEnv>(run.env, programSymtab(), all);
        const Plants plain = vplantsH(venv, 0, run.search->rulePriors(), run.second);
        std::string with, without;
        std::size_t left = 300;
        firstPlans(run.valid(), "", left, with);
        EXPECT_EQ(left, 0u) << c.name;
        left = 300;
        firstPlans(plain, "", left, without);
        EXPECT_EQ(with, without) << c.name;
    }
    EXPECT_GT(removed, 0u);
}

// A course prescribed too late takes the courses that need it out of what
// can be added: STAT2011 needs DATA1001 done and comes in spring only.
TEST(NoPlan, ALateCourseTakesItsDependantsOutOfTime) {
    Searched run({"DATA1001 in study period 11", {}, support::prescribedAt(11, "DATA1001"), {}, {}});
    const CourseRef stat = lkustc("STAT2011", programSymtab());
    EXPECT_TRUE(courseElem(*stat, addableOfSearch(*run.search).courses));
    EXPECT_FALSE(courseElem(*stat, inTimeOf(run).courses));
    Searched early({"DATA1001 in study period 2", {}, support::prescribedAt(2, "DATA1001"), {}, {}});
    EXPECT_TRUE(courseElem(*stat, inTimeOf(early).courses));
}

// Block credit whose credit steps never meet the degree's exact totals, by
// the real program: each answers that there is no plan and is back at the
// configuration prompt; with an even block the same search shows a plan.
TEST(NoPlan, OddBlockCreditIsAnsweredAtTheConfigurationPrompt) {
    support::TempDir tmp("trevanic_no_plan");
    std::ofstream(tmp.dir() + "/t.dds") << "#newschema C0 #priors COMP1100 #block Options 4 COMP3420\n"
                                           "#schema C1 #extends C0 #block Options 5\n"
                                           "#newschema C2 #block Automation 3 COMP3420\n"
                                           "#newschema C3 #priors COMP1100 #block core 5 COMP2300\n";
    const std::string prompt = "CTRL-C to abort)? ";
    const std::string warning = "WARNING - should not be empty subtree after auto-expunge\n";
    // Where the first pass already gives up every root's children there are
    // no roots to walk, and nothing to warn of.
    const std::vector<std::pair<std::string, bool>> cases = {{"C1", true}, {"C2", true}, {"C3", false}};
    for (const auto& [name, roots] : cases) {
        const testing::ProgramRun r = testing::runProgram(std::string(TREVANIC_TEST_BIN_DIR) + "/trevanic_advanced",
                                                          {"t.dds", "-c", "-ts1", "-y2019"}, "y\n" + name + "\n",
                                                          tmp.dir(), 120, "trevanic");
        ASSERT_FALSE(r.timedOut) << name;
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_NE(r.out.find("Configuration ... " + name + "\n"), std::string::npos) << name;
        // No plan shown: straight from the start of the search back to the prompt.
        EXPECT_NE(r.out.find("Starting ...\nChoose a Study Plan Configuration"), std::string::npos) << name << r.out;
        EXPECT_EQ(r.out.find("Next? "), std::string::npos) << name;
        EXPECT_EQ(r.err.find(warning) != std::string::npos, roots) << name << r.err;
        EXPECT_EQ(r.out.rfind(prompt), r.out.size() - prompt.size()) << name;
    }
    const testing::ProgramRun even = testing::runProgram(std::string(TREVANIC_TEST_BIN_DIR) + "/trevanic_advanced",
                                                         {"t.dds", "-c", "-ts1", "-y2019"}, "y\nC0\n", tmp.dir(),
                                                         120, "trevanic");
    EXPECT_NE(even.out.find("Next? "), std::string::npos) << even.out;
}

// Validation is told only where no plan can meet the rule: with an even
// block, or no demands, the definition stays; with an odd one, the rule it
// gets meets nothing, as the original meets nothing of what can be added.
TEST(NoPlan, StepsDecidedOnlyWhereNoPlanMeetsTheRule) {
    Searched even({"even", {"COMP1100"}, {}, {}, {}, {{"Options", 4, {"COMP3420"}}}});
    Searched odd({"odd", {"COMP1100"}, {}, {}, {}, {{"Options", 5, {"COMP3420"}}}});
    const Addable a = addableOfSearch(*even.search), b = addableOfSearch(*odd.search);
    EXPECT_EQ(withStepsDecided(even.env->hp, even.search->rulePriors(), a), even.env->hp);
    const std::shared_ptr<const HP> told = withStepsDecided(odd.env->hp, odd.search->rulePriors(), b);
    ASSERT_NE(told, odd.env->hp);
    ASSERT_TRUE(told->demands.has_value());
    EXPECT_EQ(told->demands->size(), 1u);
    for (const Courses& cs : {Courses{}, odd.search->rulePriors(), b.courses}) {
        EXPECT_FALSE(told->valid(cs));
        EXPECT_FALSE(meetsDemands(*told->demands, cs));
    }
    HP plain = *odd.env->hp;
    plain.demands.reset();
    const auto p = std::make_shared<const HP>(plain);
    EXPECT_EQ(withStepsDecided(p, odd.search->rulePriors(), b), p);
    // The plans of the even block are the same with the switch on and off.
    auto off = std::make_shared<GenEnv>(*even.env);
    off->termsBound = false;
    const Plants second = secondPassTrees(*even.search, off, kStart, firstPassTrees(*even.search, off, kStart));
    std::string with, without;
    std::size_t left = 200;
    firstPlans(even.valid(), "", left, with);
    EXPECT_EQ(left, 0u);
    left = 200;
    firstPlans(validTrees(*even.search, off, kStart, second), "", left, without);
    EXPECT_EQ(with, without);
}

}  // namespace
}  // namespace zor
