// The lone end node's view: every key, the print block, the completion
// verdict of unvalidated trees and CTRL-C at the node.
#include <gtest/gtest.h>

#include "navigate/nav_support.hpp"
#include "support/nav_levels.hpp"
#include "support/tempdir.hpp"

namespace zor::navtest {
namespace {

const SetCredits kSets{{"A", 12}, {"B", 0}};
const std::string kList = "[(\"A\",12),(\"B\",0)]";
const std::string kEnd = "\nEnd: 64 " + kList + "\n\n";
const std::string kComplete = "\nComplete: #64 " + kList + "\n\n";

// An end node whose flag must not be read (unvalidated trees leave it unset).
Plant unsetEnd(SetCredits sc = kSets) {
    return mkEndPlant(forbiddenFlag(), 64, Lazy<SetCredits>::ready(std::move(sc)));
}

NavSetup leafSetup(bool reqValid, std::set<Options> opts = {}, Plant node = nullptr) {
    if (!node) node = reqValid ? endp(64, kSets, true) : unsetEnd();
    return handSetup([node] { return Plants::fromVector({node}); }, std::move(opts), reqValid);
}

TEST(LeafView, EveryKeyGolden) {
    MarkedSuspendedView v;  // 'h' writes <help>
    struct Case {
        std::string keys;
        std::set<Options> opts;
        std::string after;  // what follows the first prompt, before the final "... ... quit ..."
    };
    const std::string X = "... ... ";
    const std::vector<Case> cases{
        {"2", {}, X + "below ... NO MORE - that was the bottom - redisplaying ..." + kEnd + kPrompt},
        {"4", {}, X + "before ... NO MORE - that was the start - redisplaying ..." + kEnd + kPrompt},
        {"6", {}, X + "after ... NO MORE - that was the end - redisplaying ..." + kEnd + kPrompt},
        {"8", {}, X + "above ... NO MORE - that was the top - redisplaying ..." + kEnd + kPrompt},
        {"5", {}, X + "redisplaying ...End: 64 " + kList + "\n\n" + kPrompt},
        {"c", {}, X + "eh? ..." + kPrompt},
        {"c", {Options::Debug}, X + "Number of (V)Plants: ... 1\n" + kPrompt},
        {"p", {Options::Debug}, X + "eh? ..." + kPrompt},
        {"p", {}, "eh? "},
        {"h", {}, X + "<help>" + kPrompt},
        {"s", {}, X + "displaying configuration ...\nconfiguration: by hand\n" + kPrompt},
        {"7", {}, X + "eh? ..." + kPrompt},
        {"9", {}, X + "eh? ..." + kPrompt},
        {"r", {}, X + "eh? ..." + kPrompt},
        {"x", {}, X + "eh? ..." + kPrompt},
        {"y", {}, X + "eh? ..." + kPrompt},
        {"/", {}, X + "eh? ..." + kPrompt},
        {"\\", {}, X + "eh? ..." + kPrompt},
        {"a", {}, "eh? "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        NavRun r = runPiped(leafSetup(false, c.opts), c.keys + "q");
        ASSERT_TRUE(r.result) << r.error;
        EXPECT_EQ(r.output, kEnd + kPrompt + c.after + X + "quit ...");
        EXPECT_EQ(r.result->outcome, DPX::Dquit);
        EXPECT_EQ(levelOf(r.result->level), "end");
    }
    NavRun k = runPiped(leafSetup(false), "k");
    EXPECT_EQ(k.output, kEnd + kPrompt + X + "kill ...");
    EXPECT_EQ(k.result->outcome, DPX::Dkill);
    EXPECT_EQ(levelOf(k.result->level), "end");
}

TEST(LeafView, ValidatedHeadingsAndTheSkippedIncompleteNode) {
    NavRun r = runPiped(leafSetup(true), "52q");
    EXPECT_EQ(r.output, kComplete + kPrompt + "... ... redisplaying ...End: 64 " + kList + "\n\n" + kPrompt +
                            "... ... below ... NO MORE - that was the bottom - redisplaying ..." + kComplete + kPrompt +
                            "... ... quit ...");
    NavRun skip = runPiped(leafSetup(true, {}, endp(64, kSets, false)), "");
    EXPECT_EQ(skip.output, "\n");
    ASSERT_TRUE(skip.result);
    EXPECT_TRUE(skip.result->level.empty());
    EXPECT_EQ(skip.result->outcome, DPX::Dok);
    NavRun none = runPiped(leafSetup(false, {}, unsetEnd({})), "5q");
    EXPECT_EQ(none.output, "\nEnd: 64 []\n\n" + kPrompt + "... ... redisplaying ...End: 64 []\n\n" + kPrompt +
                               "... ... quit ...");
}

TEST(LeafView, WindowsClearsForEveryKeyAndBasicModeHasTheLongPrompt) {
    NavRun w = runPiped(leafSetup(false, {Options::Windows}), "sq");
    EXPECT_EQ(w.output, kEnd + kPrompt + "... ... displaying configuration ...\nconfiguration: by hand\n" + kPrompt +
                            "... ... quit ...");
    NavRun b = runPiped(leafSetup(false, {Options::Disabled}), "q");
    EXPECT_EQ(b.output, kEnd + kBasicPrompt + "... ... quit ...");
}

const std::string kRule(42, '=');

TEST(LeafView, PrintWritesTheTotalsBlockAndKeepsTheFileOpen) {
    support::TempDir dir("leaf-print");
    support::InDir in(dir.dir());
    NavRun r = runPiped(leafSetup(true), "f\nf8q");
    ASSERT_TRUE(r.result) << r.error;
    const std::string ask =
        "replace default study plan report file name (trevanic.txt: enter new name; or newline to retain)? ";
    const std::string printed = "printing plan to trevanic.txt ...... done\n";
    EXPECT_EQ(r.output, kComplete + kPrompt + "... ... " + ask + printed + kComplete + kPrompt + "... ... " + printed +
                            kComplete + kPrompt + "... ... above ... NO MORE - that was the top - redisplaying ..." +
                            kComplete + kPrompt + "... ... quit ...");
    ASSERT_TRUE(std::holds_alternative<PrintOpened>(*r.result->printFile));
    const std::string block = kRule + "\nconfiguration: by hand\nComplete: #64 total (incl. any prior study)\n"
                              "From course/unit sets:\n... A: #12\n... B: #0\n\n";
    const std::string file = support::readFile(dir.path("trevanic.txt"));
    EXPECT_EQ(file.rfind("Saving study plan reports to: trevanic.txt\n", 0), 0u);
    // The header ends with the rule and the configuration: twice in a row with the block's own.
    const std::string tail = kRule + "\nconfiguration: by hand\n" + block + block;
    ASSERT_GE(file.size(), tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

TEST(LeafView, AnUnvalidatedNodeIsPrintedWithTheVerdictOfTheCompletionRule) {
    // The flag was never set (reading it would fail): the completion rule is
    // asked about the prior study, which is the whole plan.
    support::TempDir dir("leaf-verdict");
    support::InDir in(dir.dir());
    for (bool holds : {true, false}) {
        SCOPED_TRACE(holds);
        NavSetup setup = leafSetup(false, {}, unsetEnd({}));
        CourseRef prior = course("PR100");
        setup.rulePriors = {prior};
        HP hp = *setup.hp;
        hp.valid = [prior, holds](const Courses& cs) { return cs.size() == 1 && cs[0] == prior && holds; };
        hp.demands.reset();
        setup.hp = std::make_shared<const HP>(std::move(hp));
        const std::string name = holds ? "yes.txt" : "no.txt";
        NavRun r = runPiped(setup, "f" + name + "\nq");
        ASSERT_TRUE(r.result) << r.error;
        const std::string file = support::readFile(dir.path(name));
        const std::string block = kRule + "\nconfiguration: by hand\n" + (holds ? "Complete: " : "Invalid: ") +
                                  "#64 total (incl. any prior study)\n\n";
        ASSERT_GE(file.size(), block.size());
        EXPECT_EQ(file.substr(file.size() - block.size()), block);
    }
}

TEST(LeafView, CtrlCAtTheNodeShowsItAgain) {
    // Without this view's own answer the driver's handler would show the
    // node suspended, which ends the run ("misapplied Splant") for an end
    // node. At the key prompt and at the print file's name prompt.
    const NavSetup setup = leafSetup(false);
    PtyRun r = runPty(setup, {PtyStep::waitFor(kPrompt), PtyStep::ctrlC(), PtyStep::waitFor(kPrompt),
                              PtyStep::keys("f"), PtyStep::waitFor("retain)? "), PtyStep::ctrlC(),
                              PtyStep::waitFor(kPrompt), PtyStep::keys("q")});
    ASSERT_TRUE(r.ok) << r.screen;
    EXPECT_EQ(r.screen, kEnd + kPrompt + kEnd + kPrompt + "... ... " +
                            "replace default study plan report file name (trevanic.txt: enter new name; or newline to "
                            "retain)? ^C" +  // the terminal echoes the press in line mode
                            kEnd + kPrompt + "... ... quit ...");
    EXPECT_EQ(r.report, "result Dquit 1");
}

}  // namespace
}  // namespace zor::navtest
