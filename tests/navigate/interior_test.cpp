// The interior view over hand-built trees: its display, its moves with the
// outcome protocol between levels, its commands and the expunge dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "display/render.hpp"
#include "navigate/nav_support.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

// By default validity testing is off: a node's flag is then not consulted on arrival and 'x' may
// expunge, while passing true as reqValid brings in the auto-expunge and the refusal of 'x'.
NavSetup setupOf(std::function<Plants()> trees, std::set<Options> opts = {}, bool reqValid = false) {
    return handSetup(std::move(trees), std::move(opts), reqValid);
}

// Walks the whole level, so it produces any siblings the run left unproduced. A test that checks
// what a move leaves alone has to look at produced() or its counter instead of calling this.
std::vector<std::string> names(const NavResult& r) {
    std::vector<std::string> out;
    for (const Plant& p : r.level.list()) {
        const auto& sel = std::get<PlantI>(p->v).selection;
        // A node with an empty selection still gets an entry, an empty name, so positions in the
        // result match positions in the level and sel[0] is not read from an empty vector.
        out.push_back(sel.empty() ? "" : nameof(*sel[0]));
    }
    return out;
}

const std::string A = shown({{"AA100"}});
const std::string B = shown({{"BB100"}});
// The third tree of the fixture carries the label "lab C", which its display includes. Tests that
// build a CC100 node of their own with an empty label compare against shown without the second
// argument.
const std::string C = shown({{"CC100"}}, "lab C");

TEST(InteriorView, FirstDisplayThenQuitReturnsTheWholeLevel) {
    // The fixture's nodes are valid unless a test says otherwise, so testing A on arrival must
    // leave no trace on the screen and both modes share one expected text.
    for (bool reqValid : {false, true}) {
        Fixture f;
        NavRun r = runPiped(setupOf([&] { return f.trees(); }, {}, reqValid), "q");
        EXPECT_EQ(r.output, A + kPrompt + "... quit ...");
        ASSERT_TRUE(r.result);
        EXPECT_EQ(r.result->outcome, DPX::Dquit);
        // The run displayed A alone. B and C are expected as well because a quit hands back the
        // siblings to the right along with the node.
        EXPECT_EQ(names(*r.result), (std::vector<std::string>{"AA100", "BB100", "CC100"}));
    }
}

TEST(InteriorView, BasicModePromptAndLabelLine) {
    Fixture f;
    NavRun r = runPiped(setupOf([&] { return f.trees(); }, {Options::Disabled}), "66k");
    // Options::Disabled changes the prompt and not the displays: the same A, B and C texts serve
    // here and in the tests with the other prompt.
    EXPECT_EQ(r.output, A + kBasicPrompt + "... after ... " + B + kBasicPrompt + "... after ... " + C + kBasicPrompt +
                            "... kill ...");
    EXPECT_EQ(r.result->outcome, DPX::Dkill);
}

TEST(InteriorView, MovesAcrossTheLevel) {
    struct Case {
        std::string keys;
        std::vector<std::string> visited;
    };
    // In "666q" the third '6' finds nothing right of CC100 and redisplays it, so CC100 is listed
    // twice; '5' likewise shows the same node again. "6646q" goes right twice, back once and right
    // again, which checks that a node passed on the way left can be reached again.
    for (const Case& c : std::vector<Case>{{"666q", {"AA100", "BB100", "CC100", "CC100"}},
                                          {"64q", {"AA100", "BB100", "AA100"}},
                                          {"6646q", {"AA100", "BB100", "CC100", "BB100", "CC100"}},
                                          {"5q", {"AA100", "AA100"}}}) {
        Fixture f;
        NavRun r = runPiped(setupOf([&] { return f.trees(); }), c.keys);
        std::vector<std::string> got;
        for (const std::string& v : visited(r.output)) got.push_back(v);
        EXPECT_EQ(got, c.visited) << c.keys;
        // Moving shifts nodes from one side of the current node to the other. Whatever the path
        // and wherever it ends, the level handed back must have the same nodes in the same order.
        EXPECT_EQ(names(*r.result), (std::vector<std::string>{"AA100", "BB100", "CC100"})) << c.keys;
    }
}

TEST(InteriorView, RefusedMovesWithAndWithoutWindows) {
    Fixture f;
    NavRun plain = runPiped(setupOf([&] { return f.trees(); }), "4666q");
    // Without Windows a refused '4' gives just its message and a new prompt, but a refused '6'
    // shows the node again, as C is here after the third '6'.
    EXPECT_EQ(plain.output, A + kPrompt + "... before ... NO MORE - that was the start" + kPrompt + "... after ... " + B +
                                kPrompt + "... after ... " + C + kPrompt +
                                "... after ... NO MORE - that was the end - redisplaying ..." + C + kPrompt +
                                "... quit ...");
    NavRun top = runPiped(setupOf([&] { return f.trees(); }), "8q");
    EXPECT_EQ(top.output, A + kPrompt + "... above ... NO MORE - that was the top" + kPrompt + "... quit ...");
    // With Windows each refusal is followed by a redisplay. '5' has no message of its own, hence
    // the two runs of dots before "redisplaying".
    NavRun win = runPiped(setupOf([&] { return f.trees(); }, {Options::Windows}), "485q");
    EXPECT_EQ(win.output, A + kPrompt + "... before ... NO MORE - that was the start ... redisplaying ..." + A + kPrompt +
                              "... above ... NO MORE - that was the top ... redisplaying ..." + A + kPrompt +
                              "... ... redisplaying ..." + A + kPrompt + "... quit ...");
}

TEST(InteriorView, DownAndUpRebuildsTheNodeAndEntersItsFirstChild) {
    Fixture f;
    // '2' enters AA201, '6' moves to AA202, '8' goes back to A, and the second '2' lands on AA201
    // again: the place held in the level below is not remembered once that level is left.
    NavRun r = runPiped(setupOf([&] { return f.trees(); }), "2682q");
    const std::string a1 = shown({{"AA100"}, {"AA201"}}), a2 = shown({{"AA100"}, {"AA202"}});
    EXPECT_EQ(r.output, A + kPrompt + "... down ..." + a1 + kPrompt + "... after ... " + a2 + kPrompt + "... above ..." +
                            A + kPrompt + "... down ..." + a1 + kPrompt + "... quit ...");
    // The quit from below comes up through every level with its level rebuilt.
    EXPECT_EQ(r.result->outcome, DPX::Dquit);
    EXPECT_EQ(names(*r.result), (std::vector<std::string>{"AA100", "BB100", "CC100"}));
    const Plant top = r.result->level.list().head();
    // The final quit was given at AA201, after AA202 had been visited and left. Both must still be
    // among A's children once the levels are rebuilt on the way up.
    EXPECT_EQ(std::get<PlantI>(top->v).children.size(), 2u);
}

TEST(InteriorView, AKillBelowKeepsTheOrderOfEveryLevel) {
    Fixture f;
    // '6' '6' reaches C, '2' its first child and the next '6' the second, where 'k' ends the run.
    // The kill thus comes from a node with a left sibling, which must be put back in front of it.
    NavRun r = runPiped(setupOf([&] { return f.trees(); }), "662" "6k");
    EXPECT_EQ(r.result->outcome, DPX::Dkill);
    EXPECT_EQ(names(*r.result), (std::vector<std::string>{"AA100", "BB100", "CC100"}));
    // C's level below, as the kill left it: C1 then C2.
    const Plant c = r.result->level.list().at(2).value();
    std::vector<std::string> below;
    for (const Plant& p : std::get<PlantI>(c->v).children) below.push_back(nameof(*std::get<PlantI>(p->v).selection[0]));
    EXPECT_EQ(below, (std::vector<std::string>{"CC201", "CC202"}));
}

TEST(InteriorView, MovesThatForceNothing) {
    // '4', '5', '8', 'k' and 'q' never ask for a right sibling, and moving
    // down passes the remaining children on unproduced.
    Fixture f;
    auto trees = [&] {
        // The flags are false on purpose: with validity testing off they must not matter.
        // forbidden() stands in both places a careless move could look, after A at the top and
        // after A's first child below.
        Plant a = interior(false, "", {f.a}, Plants::cons(f.leafy(f.a1), forbidden()));
        return Plants::cons(a, forbidden());
    };
    // "28q" and "2858q" leave the lower level and so rebuild A around children whose tail was not
    // produced; the rebuilding must not walk that tail either. "2k" does the same by way of an
    // outcome that passes upwards.
    for (const std::string keys : {"4q", "5k", "28q", "2k", "2858q"}) {
        NavRun r = runPiped(setupOf(trees), keys);
        EXPECT_EQ(r.error, "") << keys;
        ASSERT_TRUE(r.result) << keys;
        // Asks the list whether its first cell to the right exists yet. Listing the names would
        // produce that cell and defeat the check.
        EXPECT_FALSE(r.result->level.rights.produced()) << keys;
    }
    // Under validity testing too (the flags here are ready).
    std::function<Plants()> valid = [&] { return Plants::cons(interior(true, "", {f.a}, Plants::cons(f.leafy(f.a1), forbidden())), forbidden()); };
    // A ready true flag settles the arrival at once, so the search for a valid node further right
    // must not start, neither at A nor below it.
    NavRun r = runPiped(setupOf(valid, {}, true), "285k");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.result->outcome, DPX::Dkill);
}

TEST(InteriorView, MovingRightProducesOneSiblingAtATime) {
    Fixture f;
    auto produced = std::make_shared<ProductionCount>();
    // A is put in front of the counting list, so the counter covers just the siblings to its
    // right: one '6' must start one production, for B, and leave C alone.
    auto trees = [&, produced] {
        std::vector<Plant> more{interior(false, "", {f.b}, {f.leafy(f.b1)}), interior(false, "", {f.c}, {f.leafy(f.c1)})};
        return Plants::cons(interior(false, "", {f.a}, {f.leafy(f.a1)}), countingList(more, 0, produced));
    };
    *produced = {};
    NavRun r = runPiped(setupOf(trees), "6q");
    EXPECT_EQ(produced->started, 1);
    *produced = {};
    // The counter was set back before this run, so the 2 belongs to this run's two moves, one
    // production for B and one for C.
    runPiped(setupOf(trees), "66q");
    EXPECT_EQ(produced->started, 2);
}

TEST(InteriorView, AFlagIsComputedOnceWhateverTheMovesBackAndForth) {
    Fixture f;
    // Shared by every copy of the flag closures, so that evaluations are added up in one map
    // wherever the nodes holding the flags are copied to.
    auto computed = std::make_shared<std::map<std::string, int>>();
    // Makes a flag that is true and records each evaluation under its name. If a rebuilt node got
    // a fresh flag in place of the one already computed, its count would rise to 2.
    auto counted = [computed](const std::string& name) {
        return Lazy<bool>([computed, name] {
            ++(*computed)[name];
            return true;
        });
    };
    auto trees = [&] {
        return Plants::fromVector({interior(counted("A"), "", {f.a}, Plants::fromVector({interior(counted("A1"), "", {f.a1}, Plants::fromVector({bad("end")}))})),
                                   interior(counted("B"), "", {f.b}, Plants::fromVector({f.leafy(f.b1)}))});
    };
    // The keys arrive at B twice and at A again and again, go down to A1 three times, and end with
    // an 'x' that is refused under validity testing. Each named flag must still have been computed
    // once.
    NavRun r = runPiped(setupOf(trees, {}, true), "646455" "28" "2828" "xq");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(*computed, (std::map<std::string, int>{{"A", 1}, {"A1", 1}, {"B", 1}}));
}

TEST(InteriorView, AnEmptiedLevelDropsTheParentSilently) {
    // Under validity testing A's only child has no valid plan: the level
    // below empties, A is dropped and B is shown.
    Fixture f;
    auto trees = [&] {
        return Plants::fromVector({interior(true, "", {f.a}, {f.leafy(f.a1, false)}),
                                   interior(true, "", {f.b}, {f.leafy(f.b1)}),
                                   interior(true, "", {f.c}, {f.leafy(f.c1, false)})});
    };
    // '2' at A finds AA201 invalid and the level below empty, so A goes and B is shown; '4' is
    // refused because A is no longer to the left. '6' then reaches C, and '2' there empties C's
    // level too; with nothing right of C the view falls back left to B.
    NavRun r = runPiped(setupOf(trees, {}, true), "24" "62q");
    const std::string warning = "WARNING - should not be empty subtree after auto-expunge\n";
    EXPECT_EQ(r.output, A + kPrompt + "... down ..." + warning + B + kPrompt +
                            "... before ... NO MORE - that was the start" + kPrompt + "... after ... " + shown({{"CC100"}}) +
                            kPrompt + "... down ..." + warning + B + kPrompt + "... quit ...");
    EXPECT_EQ(r.errors, warning + warning);
    // C, the rightmost, went too: B is left alone.
    EXPECT_EQ(names(*r.result), (std::vector<std::string>{"BB100"}));
}

TEST(InteriorView, AChainOfEmptiedLevelsEmptiesTheTop) {
    Fixture f;
    auto trees = [&] { return Plants::fromVector({interior(true, "", {f.a}, {interior(true, "", {f.a1}, {f.leafy(f.a2, false)})})}); };
    // The second '2' arrives at the invalid node on the third level. That level empties, so its
    // parent goes, then A in turn, until nothing is left at the top. The run ends by itself with
    // Dok, which is why the keys hold no 'q'.
    NavRun r = runPiped(setupOf(trees, {}, true), "22");
    ASSERT_TRUE(r.result);
    EXPECT_TRUE(r.result->level.empty());
    EXPECT_EQ(r.result->outcome, DPX::Dok);
}

TEST(InteriorView, AutoExpungeOnArrival) {
    Fixture f;
    // The first node has no valid plan: nothing is printed for it.
    NavRun first = runPiped(setupOf([&] { return f.trees(false); }, {}, true), "4q");
    EXPECT_EQ(first.output, B + kPrompt + "... before ... NO MORE - that was the start" + kPrompt + "... quit ...");
    EXPECT_EQ(names(*first.result), (std::vector<std::string>{"BB100", "CC100"}));
    // The rightmost has none: its left neighbour is shown, with nothing to its right.
    NavRun last = runPiped(setupOf([&] { return f.trees(true, true, false); }, {}, true), "666q");
    EXPECT_EQ(visited(last.output), (std::vector<std::string>{"AA100", "BB100", "BB100", "BB100"}));
    EXPECT_NE(last.output.find("... after ... NO MORE - that was the end - redisplaying ..."), std::string::npos);
    // None at all: the warning and the empty level.
    NavRun none = runPiped(setupOf([&] { return Plants::fromVector({f.leafy(f.a, false)}); }, {}, true), "");
    EXPECT_EQ(none.output, "WARNING - should not be empty subtree after auto-expunge\n");
    EXPECT_TRUE(none.result->level.empty());
}

TEST(InteriorView, KeysWithoutACommand) {
    Fixture f;
    NavRun r = runPiped(setupOf([&] { return f.trees(); }), "rz3yq");
    // Two kinds of refusal. 'r' and 'y' are accepted as keys but have no command here, so they
    // give "... eh? ..." and a new prompt; 'z' and '3' are turned down while the key is being
    // read, giving "eh? " with the same prompt still waiting.
    EXPECT_EQ(r.output, A + kPrompt + "... eh? ..." + kPrompt + "eh? eh? ... eh? ..." + kPrompt + "... quit ...");
    // 'p' is a key only in debug mode; 'c' counts only there.
    NavRun p = runPiped(setupOf([&] { return f.trees(); }), "pcq");
    EXPECT_EQ(p.output, A + kPrompt + "eh? ... eh? ..." + kPrompt + "... quit ...");
}

TEST(InteriorView, CountInDebugMode) {
    Fixture f;
    auto trees = [&] {
        // AA201's branch holds one valid node. The other branch is marked invalid but has two
        // valid nodes below it, which shows whether a count stops at an invalid node.
        Plant ap = interior(true, "", {f.a1}, {endp()});
        Plant bp = interior(false, "", {f.b1}, {interior(true, "", {f.c1}, {endp()}), interior(true, "", {f.c2}, {endp()})});
        return Plants::fromVector({interior(true, "", {f.a}, {ap, bp}), interior(true, "", {f.b}, std::vector<Plant>{})});
    };
    // The 4 matches the interior nodes below A: its two children and the two nodes under the
    // second. Neither A itself nor the ends add to it.
    NavRun off = runPiped(setupOf(trees, {Options::Debug}), "cq");
    EXPECT_EQ(off.output, A + kPrompt + "... Number of (V)Plants: ... 4\n" + kPrompt + "... quit ...");
    // Under validity testing the invalid child is left out together with its two valid children,
    // so 1 remains below A. B has no children and gives 0.
    NavRun on = runPiped(setupOf(trees, {Options::Debug}, true), "c6cq");
    EXPECT_EQ(on.output, A + kPrompt + "... Number of (V)Plants: ... 1\n" + kPrompt + "... after ... " + B + kPrompt +
                             "... Number of (V)Plants: ... 0\n" + kPrompt + "... quit ...");
}

TEST(InteriorView, DumpAndConfiguration) {
    Fixture f;
    NavRun r = runPiped(setupOf([&] { return f.trees(); }, {Options::Debug}), "psq");
    // The expected dump comes from a second build of the trees, so the two are compared as text; a
    // node's dump must depend on its content alone.
    EXPECT_EQ(r.output, A + kPrompt + "... " + plantShow(f.trees().head()) + "\n" + kPrompt +
                            "... displaying configuration ...\nconfiguration: by hand\n" + kPrompt + "... quit ...");
    // With an empty configuration text the line it would stand on is still ended, so a blank line
    // is expected before the prompt.
    NavSetup empty = setupOf([&] { return f.trees(); });
    empty.confText = "";
    EXPECT_EQ(runPiped(empty, "sq").output, A + kPrompt + "... displaying configuration ...\n\n" + kPrompt + "... quit ...");
}

TEST(InteriorView, ANodeWithoutChildrenIsReportedAndKept) {
    // Also without the debug option: the message and a redisplay, not an error.
    CourseRef x = course("XY101"), y = course("XY102");
    auto trees = [&] { return Plants::fromVector({interior(true, "", {x, y}, std::vector<Plant>{})}); };
    const std::string node = shown({{"XY101", "XY102"}});
    const std::string report = "down ...message: \nempty Plant list in dpx below semester: [[XY101],[XY102]]";
    for (const std::set<Options>& opts : {std::set<Options>{}, std::set<Options>{Options::Debug}}) {
        NavRun r = runPiped(setupOf(trees, opts), "2q");
        // The node stays current and in the level. Without Windows the prompt follows the report
        // directly, with or without the debug option.
        EXPECT_EQ(r.output, node + kPrompt + "... " + report + kPrompt + "... quit ...");
    }
    // The Windows option adds the redisplay after the report, as it does for a refused move.
    NavRun win = runPiped(setupOf(trees, {Options::Windows}), "2q");
    EXPECT_EQ(win.output, node + kPrompt + "... " + report + " ... redisplaying ..." + node + kPrompt + "... quit ...");
}

TEST(InteriorView, ADeadEndBelowWithoutDebugIsReportedAndItsLevelEmpty) {
    // Its reason once, then the level below is empty: the node above it goes
    // and its right sibling is shown.
    Fixture f;
    NavRun r = runPiped(setupOf([&] { return f.trees(); }), "22q");
    EXPECT_EQ(r.error, "");
    // The reason "end" is printed where the display of the child would have been. The auto-expunge
    // warning is not expected: here the level empties at a dead end with validity testing off, not
    // in a search for a valid node.
    EXPECT_EQ(r.output, shown({{"AA100"}}) + kPrompt + "... down ..." + shown({{"AA100"}, {"AA201"}}) + kPrompt +
                            "... down ...\nBadPlant end\n\n" + shown({{"AA100"}, {"AA202"}}) + kPrompt + "... quit ...");
}

// ---- expunge ----

const std::string kAsk = "expunging - are you sure? (y for yes, anything else for no):";

TEST(InteriorExpunge, RefusedUnderValidityTesting) {
    Fixture f;
    NavRun r = runPiped(setupOf([&] { return f.trees(); }, {}, true), "xq");
    // The refusal comes before any question, so the 'q' is read as a command and not as an answer.
    // The node is redisplayed even without Windows.
    EXPECT_EQ(r.output, A + kPrompt + "... can't expunge required valid plan ... redisplaying ..." + A + kPrompt + "... quit ...");
    EXPECT_EQ(names(*r.result), (std::vector<std::string>{"AA100", "BB100", "CC100"}));
}

TEST(InteriorExpunge, Declined) {
    Fixture f;
    // 'n' and the capital 'Y' are not accepted as keys and the question keeps waiting. The second
    // 'x' is accepted, is not 'y', and so declines; it is used up as the answer and does not ask
    // again.
    NavRun plain = runPiped(setupOf([&] { return f.trees(); }), "xnYxq");
    EXPECT_EQ(plain.output, A + kPrompt + "... " + kAsk + "eh? eh? ... not expunging" + kPrompt + "... quit ...");
    // The '6' declines and is spent on that: the view stays at A instead of moving right.
    NavRun win = runPiped(setupOf([&] { return f.trees(); }, {Options::Windows}), "x6q");
    EXPECT_EQ(win.output, A + kPrompt + "... " + kAsk + "... not expunging ... redisplaying ..." + A + kPrompt + "... quit ...");
    // 'p' is an accepted key in debug mode and so declines at once. Without debug, in the run
    // after this, it gets "eh? " and the following 'x' declines.
    NavRun debugP = runPiped(setupOf([&] { return f.trees(); }, {Options::Debug}), "xpq");
    EXPECT_EQ(debugP.output, A + kPrompt + "... " + kAsk + "... not expunging" + kPrompt + "... quit ...");
    NavRun plainP = runPiped(setupOf([&] { return f.trees(); }), "xpxq");
    EXPECT_EQ(plainP.output, A + kPrompt + "... " + kAsk + "eh? ... not expunging" + kPrompt + "... quit ...");
    EXPECT_EQ(names(*plainP.result), (std::vector<std::string>{"AA100", "BB100", "CC100"}));
}

TEST(InteriorExpunge, ConfirmedMovesRightElseLeftElseEmptiesTheLevel) {
    Fixture f;
    // A right sibling is preferred, so B is shown after A goes. The '4' then proves that A has not
    // been kept on the left.
    NavRun right = runPiped(setupOf([&] { return f.trees(); }), "xy4q");
    EXPECT_EQ(right.output, A + kPrompt + "... " + kAsk + " ... expunging ... expunged! ... after ..." + B + kPrompt +
                                "... before ... NO MORE - that was the start" + kPrompt + "... quit ...");
    EXPECT_EQ(names(*right.result), (std::vector<std::string>{"BB100", "CC100"}));

    // C is the rightmost, so its left neighbour B becomes current with an empty right side, which
    // the refused '6' confirms.
    NavRun left = runPiped(setupOf([&] { return f.trees(); }), "66xy6q");
    EXPECT_NE(left.output.find(kAsk + " ... expunging ... expunged! (leftwards - none to the right)" + B), std::string::npos);
    EXPECT_NE(left.output.find("... after ... NO MORE - that was the end - redisplaying ..." + B), std::string::npos);
    EXPECT_EQ(names(*left.result), (std::vector<std::string>{"AA100", "BB100"}));

    // Taking just the head of the fixture's trees gives a level of one node. Expunging it leaves
    // nowhere to go, so the run returns Dok without another key.
    NavRun only = runPiped(setupOf([&] { return Plants::fromVector({f.trees().head()}); }), "xy");
    EXPECT_EQ(only.output, A + kPrompt + "... " + kAsk + " ... expunging ... expunged! (leftwards - none to the right)");
    ASSERT_TRUE(only.result);
    EXPECT_TRUE(only.result->level.empty());
    EXPECT_EQ(only.result->outcome, DPX::Dok);

    // The only child of A expunged below: A is dropped in turn.
    NavRun below = runPiped(setupOf([&] { return Plants::fromVector({interior(true, "", {f.a}, {f.leafy(f.a1)}), f.trees().tail().head()}); }),
                            "2xyq");
    EXPECT_EQ(visited(below.output), (std::vector<std::string>{"AA100", "AA201", "BB100"}));
    EXPECT_EQ(names(*below.result), (std::vector<std::string>{"BB100"}));
}

// ---- print ----

class InteriorPrint : public ::testing::Test {
protected:
    support::TempDir dir_{"nav_print"};
    // Built from dir_ and therefore declared after it; members are destroyed in reverse order, so
    // this one goes before the directory it refers to.
    support::InDir in_{dir_.dir()};
    // The file without its date line.
    static std::string undated(const std::string& text) {
        // Keeps the first line, puts a marker in place of the second and goes on from the second
        // line's own newline. A text with fewer than two newlines makes substr throw
        // std::out_of_range, so a file cut short fails the test.
        const std::size_t first = text.find('\n');
        const std::size_t second = text.find('\n', first + 1);
        return text.substr(0, first + 1) + "<date>" + text.substr(second);
    }
};

const std::string kAskName =
    "replace default study plan report file name (trevanic.txt: enter new name; or newline to retain)? ";
// Holds the marker that undated puts in place of the date. It is expected once per file, however
// many plans follow.
const std::string kHeading = "Saving study plan reports to: trevanic.txt\n<date>\n\n"
                             "==========================================\nconfiguration: by hand\n";

TEST_F(InteriorPrint, FirstPrintAsksThenTheFileIsKeptEverywhere) {
    Fixture f;
    // The newline after the first 'f' answers the name question and keeps the default. The later
    // three prints, at A, at AA201 and at A again, must not ask.
    NavRun r = runPiped(setupOf([&] { return f.trees(); }), "f\nf2f8fq");
    const std::string a1 = shown({{"AA100"}, {"AA201"}});
    EXPECT_EQ(r.output, A + kPrompt + "... " + kAskName + "printing plan to trevanic.txt ...... done" + A + kPrompt +
                            "... printing plan to trevanic.txt ...... done" + A + kPrompt + "... down ..." + a1 + kPrompt +
                            "... printing plan to trevanic.txt ...... done" + a1 + kPrompt + "... above ..." + A + kPrompt +
                            "... printing plan to trevanic.txt ...... done" + A + kPrompt + "... quit ...");
    const std::string top = "-----\nPlan:\n-----\n2019/s1: [AA100] \nIncomplete\n\n";
    const std::string deep = "-----\nPlan:\n-----\n2019/s1: [AA100] \n2019/s2: [AA201] \nIncomplete\n\n";
    // Four prints, in the order of the keys. The one made below lists the path from the first
    // semester down to AA201, not just the current node.
    EXPECT_EQ(undated(support::readFile("trevanic.txt")), kHeading + top + top + deep + top);
    ASSERT_TRUE(std::holds_alternative<PrintOpened>(*r.result->printFile));
    EXPECT_EQ(std::get<PrintOpened>(*r.result->printFile).fileName, "trevanic.txt");
}

TEST_F(InteriorPrint, AQuitFromBelowCarriesTheFileOpenedThereUp) {
    CourseRef x = course("XY101"), y = course("XY102"), z = course("XY103");
    auto trees = [=] {
        Plant deep = interior(true, "", {z}, {bad("end")});
        return Plants::fromVector({interior(true, "", {x}, {interior(true, "", {y}, {deep})})});
    };
    // The file is opened on the third level, while both levels above went down with no file open.
    // Each must take over the state that comes back with the quit, or the result would still say
    // unopened.
    NavRun r = runPiped(setupOf(trees), "22f\nq");
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.result->outcome, DPX::Dquit);
    ASSERT_TRUE(std::holds_alternative<PrintOpened>(*r.result->printFile));
    EXPECT_EQ(undated(support::readFile("trevanic.txt")),
              kHeading + "-----\nPlan:\n-----\n2019/s1: [XY101] \n2019/s2: [XY102] \n2020/s1: [XY103] \nIncomplete\n\n");
}

TEST_F(InteriorPrint, DebugWritesTheLabelFirst) {
    Fixture f;
    runPiped(setupOf([&] { return f.trees(); }, {Options::Debug}), "f\n66fq");
    // A's label is empty and leaves a blank line before its plan, while C's plan is preceded by
    // "lab C".
    EXPECT_EQ(undated(support::readFile("trevanic.txt")), kHeading + "\n-----\nPlan:\n-----\n2019/s1: [AA100] \nIncomplete\n\n" +
                                                  "lab C\n-----\nPlan:\n-----\n2019/s1: [CC100] \nIncomplete\n\n");
}

TEST_F(InteriorPrint, AFileThatCannotBeCreatedLeavesTheSessionAtTheNode) {
    Fixture f;
    // The path names directories that do not exist in the fresh working directory. The newline
    // ends the name, so 'q' must still reach the prompt as a command afterwards.
    NavRun r = runPiped(setupOf([&] { return f.trees(); }), "fno/such/dir.txt\nq");
    EXPECT_EQ(r.error, "");
    ASSERT_TRUE(r.result);
    EXPECT_TRUE(std::holds_alternative<PrintUnopened>(*r.result->printFile));
    // Looks for the file name alone, which leaves the wording of the failure message open.
    EXPECT_NE(r.output.find("no/such/dir.txt"), std::string::npos);
    EXPECT_EQ(r.output.substr(r.output.size() - (kPrompt + "... quit ...").size()), kPrompt + "... quit ...");
}

TEST_F(InteriorPrint, EndOfInputAtTheNamePromptPassesThrough) {
    Fixture f;
    // The input stops at the name question, not at the command prompt; the end must come out of
    // the navigator from there too.
    NavRun r = runPiped(setupOf([&] { return f.trees(); }), "f");
    EXPECT_TRUE(r.endOfInput);
}

TEST_F(InteriorPrint, TheEndOfInputCarriesThePrintFileStateOfTheViewItEndsIn) {
    // The state the innermost view runs with, whatever the levels above it
    // hold: a file opened below is told from below, and from above once the
    // level below has handed it up.
    struct Case {
        std::string keys;
        bool open;
    };
    const std::vector<Case> cases = {
        {"", false},      // the first prompt
        {"f", false},     // the name question: nothing is open yet
        {"f\n", true},    // the prompt after the print
        {"2f\n", true},   // below, the level above still holding the state before the print
        {"2f\n8", true},  // back above, with the state the level below returned
        {"2f\n86", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        // None of the key strings quits, so each run stops for want of input. In "2f\n8" the file
        // is opened at AA201 and '8' carries its state up to A, where the input then ends.
        NavRun r = runPiped(setupOf([&] { return f.trees(); }), c.keys);
        ASSERT_TRUE(r.endedWith) << c.keys;
        if (c.open) {
            ASSERT_TRUE(std::holds_alternative<PrintOpened>(*r.endedWith)) << c.keys;
            // The first print has also written the configuration heading, and the state records
            // that.
            EXPECT_TRUE(std::get<PrintOpened>(*r.endedWith).configWritten) << c.keys;
        } else {
            ASSERT_TRUE(std::holds_alternative<PrintUnopened>(*r.endedWith)) << c.keys;
            // Until a file is opened the state holds the stem of the default name, without the
            // ".txt" the question shows.
            EXPECT_EQ(std::get<PrintUnopened>(*r.endedWith).stem, "trevanic") << c.keys;
        }
    }
}

}  // namespace
}  // namespace zor
