// The last-period view over hand-built trees: its two displays, the silent
// skip of last periods without a valid plan, the level handed back by each
// way out, the hand-over to search and surge, the expunge's cases, printing
// (including a name under which no file can be made), what the view leaves
// uncomputed, and a long session at one level on a small stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navigate/view_last_support.hpp"
#include "support/nav_golden.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

struct Courses4 {
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100"), d = course("DD100"), e = course("EE100");
    CourseRef p = course("PR100", 12);
};

TEST(LastView, DisplayWithoutValidityTesting) {
    Courses4 k;
    struct Case {
        std::string what;
        Plant node;
        Courses priors;
        Credit need;
        std::string want;
    };
    const std::vector<Case> cases{
        {"empty label, empty set list, rule not met", lastp(k.a, forbiddenFlag(), 24), {}, 30,
         shownOff({{"AA100"}}, false, "24 []")},
        {"label and set credits, rule met by the plan alone",
         interior(forbiddenFlag(), "lab", {k.a, k.b}, Plants::fromVector({endp(12, {{"core", 12}, {"Opt\"x", 0}})})), {}, 12,
         shownOff({{"AA100", "BB100"}}, true, "12 [(\"core\",12),(\"Opt\\\"x\",0)]", "lab")},
        {"the prior study completes the rule", lastp(k.a, forbiddenFlag(), 18), {k.p}, 18, shownOff({{"AA100"}}, true, "18 []")},
        {"a negative credit", lastp(k.a, forbiddenFlag(), -3), {}, 99, shownOff({{"AA100"}}, false, "-3 []")},
    };
    for (const Case& c : cases) {
        NavSetup setup = handSetup([n = c.node] { return Plants::cons(n, forbidden()); }, {}, false);
        setup.hp = hpWithRule(c.need);
        setup.rulePriors = c.priors;
        NavRun r = runPiped(setup, "q");
        EXPECT_EQ(r.output, c.want + kPrompt + "... quit ...") << c.what;
        EXPECT_EQ(r.error, "") << c.what;
        ASSERT_TRUE(r.result) << c.what;
        EXPECT_EQ(r.result->outcome, DPX::Dquit);
    }
}

TEST(LastView, DisplayOfAValidPlan) {
    Courses4 k;
    struct Case {
        std::string what;
        Plant node;
        std::string pre, post;
        std::string want;
    };
    // The end node's completion flag is false throughout: it is never read.
    auto with = [&](const std::string& label, SetCredits sc) {
        return interior(true, label, {k.a}, Plants::fromVector({endp(30, std::move(sc), false)}));
    };
    const std::vector<Case> cases{
        {"empty label, no sets", with("", {}), "#", "", shownValid({{"AA100"}}, "Complete: #30 total (incl. any prior study)\n")},
        {"a label of blanks, sets with a zero", with("  ", {{"core", 24}, {"Options", 0}}), "#", " cp",
         shownValid({{"AA100"}},
                    "Complete: #30 cp total (incl. any prior study)\nFrom course/unit sets:\n... core: #24 cp\n... Options: #0 cp\n",
                    "  ")},
        {"no credit texts", with("L", {{"x", -2}}), "", "",
         shownValid({{"AA100"}}, "Complete: 30 total (incl. any prior study)\nFrom course/unit sets:\n... x: -2\n", "L")},
    };
    for (const Case& c : cases) {
        NavSetup setup = handSetup([n = c.node] { return Plants::cons(n, forbidden()); }, {}, true);
        setup.hp = hpWithRule(0, c.pre, c.post);
        NavRun r = runPiped(setup, "q");
        EXPECT_EQ(r.output, c.want + kPrompt + "... quit ...") << c.what;
        EXPECT_EQ(r.error, "") << c.what;
    }
}

TEST(LastView, APlanOfSeveralTermsIsListedFirstTermFirst) {
    Courses4 k;
    auto trees = [&] { return Plants::fromVector({interior(true, "", {k.a}, {interior(true, "", {k.b, k.c}, {lastp(k.d)})})}); };
    NavRun r = runPiped(handSetup(trees, {}, true), "22q");
    const std::string tail = shownValid({{"AA100"}, {"BB100", "CC100"}, {"DD100"}}, "Complete: #24 total (incl. any prior study)\n") +
                             kPrompt + "... quit ...";
    ASSERT_GE(r.output.size(), tail.size());
    EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail);
}

// ---- the silent skip ----

// A flag that is what the completion rule says of the node's plan, counted.
Lazy<bool> ruleFlag(const HP& hp, Courses plan, std::shared_ptr<int> computed) {
    return Lazy<bool>([valid = hp.valid, plan = std::move(plan), computed]() {
        ++*computed;
        return valid(plan);
    });
}

TEST(LastView, LastPeriodsThatFailTheCompletionRuleAreSkippedSilently) {
    // Below AA100 (6 credit) the alternatives add 6, 12, 18 and 24 credit:
    // with a rule of 24 the first two fail. The view shows the third with
    // nothing printed for the others; they are gone from the level.
    Courses4 k;
    auto hp = hpWithRule(24);
    auto computed = std::make_shared<int>(0);
    CourseRef x6 = course("XA6", 6), x12 = course("XB12", 12), x18 = course("XC18", 18), x24 = course("XD24", 24);
    auto trees = [&] {
        std::vector<Plant> kids;
        for (CourseRef c : {x6, x12, x18, x24}) kids.push_back(lastp(c, ruleFlag(*hp, {k.a, c}, computed), 6 + credit(*c)));
        return Plants::fromVector({interior(true, "", {k.a}, Plants::fromVector(kids))});
    };
    NavSetup setup = handSetup(trees, {}, true);
    setup.hp = hp;
    NavRun r = runPiped(setup, "2" "4" "6" "4" "8" "q");
    const std::string third = shownValid({{"AA100"}, {"XC18"}}, "Complete: #24 total (incl. any prior study)\n");
    const std::string fourth = shownValid({{"AA100"}, {"XD24"}}, "Complete: #30 total (incl. any prior study)\n");
    const std::string top = shown({{"AA100"}});
    EXPECT_EQ(r.output, top + kPrompt + "... down ..." + third + kPrompt + "... before ... NO MORE - that was the start" + kPrompt +
                            "... after ... " + fourth + kPrompt + "... before ..." + third + kPrompt + "... above ..." + top +
                            kPrompt + "... quit ...");
    EXPECT_EQ(r.errors, "");
    // Each flag computed once although the third node was shown three times.
    EXPECT_EQ(*computed, 4);
    // The level handed up holds only the two valid alternatives.
    ASSERT_TRUE(r.result);
    const Plants kids = navnode::children(r.result->level.list().head());
    EXPECT_EQ(names(kids), "XC18 XD24 ");
}

TEST(LastView, SkipsToTheRightThenBackToTheNearestLeftAndEmptiesALevel) {
    Courses4 k;
    struct Case {
        std::string what;
        std::vector<bool> valid;  // the top level, A first
        std::string keys;
        std::string want;         // nodes shown, in order
        std::string level;        // what the result's level holds
        bool warning = false;
    };
    const std::vector<Case> cases{
        // A valid, then B and C invalid: from A, '6' drops both and comes
        // back to A, now without right siblings.
        {"a run of invalid ones to the right", {true, false, false}, "66q", "AA100 AA100 AA100 ", "AA100 "},
        // Only left siblings: the nearest is entered, the rest to its left.
        {"left siblings only", {true, true, false}, "66q", "AA100 BB100 BB100 ", "AA100 BB100 "},
        // Nothing valid at all: the warning and the empty level.
        {"nothing valid", {false, false, false}, "", "", "", true},
    };
    for (const Case& c : cases) {
        std::vector<CourseRef> cs{k.a, k.b, k.c};
        std::vector<Plant> top;
        for (std::size_t i = 0; i < c.valid.size(); ++i) top.push_back(lastp(cs[i], c.valid[i]));
        NavSetup setup = handSetup([top] { return Plants::fromVector(top); }, {}, true);
        setup.hp = hpWithRule(0);
        setup.adjust = [](NavState& s) {
            s.searchDefault = searchDefaultOf("fragment");
        };
        NavRun r = runPiped(setup, c.keys);
        ASSERT_TRUE(r.result) << c.what;
        std::string seen;
        for (std::size_t at = r.output.find("Complete:"); at != std::string::npos; at = r.output.find("Complete:", at + 1)) {
            const std::size_t lineStart = r.output.rfind('\n', r.output.rfind('\n', at) - 1) + 1;
            seen += r.output.substr(lineStart + 10, 5) + " ";
        }
        EXPECT_EQ(seen, c.want) << c.what << "\n" << r.output;
        EXPECT_EQ(names(r.result->level.list()), c.level) << c.what;
        if (c.warning) {
            EXPECT_EQ(r.output, "WARNING - should not be empty subtree after auto-expunge\n");
            EXPECT_EQ(r.errors, r.output);
            EXPECT_TRUE(r.result->level.empty());
            EXPECT_EQ(r.result->outcome, DPX::Dok);
            ASSERT_TRUE(r.result->searchDefault);
            EXPECT_EQ(*r.result->searchDefault, "fragment");
        } else {
            EXPECT_EQ(r.errors, "") << c.what;
        }
    }
}

TEST(LastView, AnEmptiedLevelBelowDropsItsParent) {
    // Under A every last period fails; A's flag (true by hand) is not asked
    // again: A goes without a word and B is shown.
    Courses4 k;
    auto trees = [&] {
        return Plants::fromVector({interior(true, "", {k.a}, {lastp(k.c, false), lastp(k.d, false)}),
                                   interior(true, "", {k.b}, {bad("end")})});
    };
    NavRun r = runPiped(handSetup(trees, {}, true), "2q");
    EXPECT_EQ(r.output, shown({{"AA100"}}) + kPrompt + "... down ...WARNING - should not be empty subtree after auto-expunge\n" +
                            shown({{"BB100"}}) + kPrompt + "... quit ...");
    ASSERT_TRUE(r.result);
    EXPECT_EQ(names(r.result->level.list()), "BB100 ");
}

// ---- ways out and hand-overs ----

TEST(LastView, KillAndQuitHandTheLevelUpInOrderWithoutProducingMore) {
    // L2 L1 N R1, then a list that must not be produced.
    Courses4 k;
    auto trees = [&] {
        return Plants::cons(lastp(k.a), Plants::cons(lastp(k.b), Plants::cons(lastp(k.c), Plants::cons(lastp(k.d), forbidden()))));
    };
    for (const std::string key : {"k", "q"}) {
        NavRun r = runPiped(handSetup(trees, {}, false), "66" + key);
        ASSERT_TRUE(r.result) << r.error;
        EXPECT_EQ(r.result->outcome, key == "k" ? DPX::Dkill : DPX::Dquit);
        EXPECT_NE(r.output.find(key == "k" ? "... kill ..." : "... quit ..."), std::string::npos);
        Plants l = r.result->level.list();
        std::string t;
        for (int i = 0; i < 4; ++i, l = l.tail()) t += nameof(*navnode::selection(l.head())[0]) + " ";
        EXPECT_EQ(t, "AA100 BB100 CC100 DD100 ");
        EXPECT_FALSE(l.produced());
    }
}

TEST(LastView, UpHandsTheLevelToTheParentAndTheTopRefuses) {
    Courses4 k;
    auto trees = [&] { return Plants::fromVector({interior(true, "", {k.a}, {lastp(k.b), lastp(k.c), lastp(k.d)}), lastp(k.e)}); };
    // Below A: right twice, up, down again (the first alternative again),
    // then at the top level the last period E refuses '8'.
    NavRun r = runPiped(handSetup(trees, {}, false), "2668" "2" "8" "6" "8" "q");
    ASSERT_TRUE(r.result);
    EXPECT_NE(r.output.find("... above ..." + shown({{"AA100"}})), std::string::npos);
    const std::string refused = "... above ... NO MORE - that was the top" + kPrompt + "... quit ...";
    EXPECT_EQ(r.output.substr(r.output.size() - refused.size()), refused);
    Plants top = r.result->level.list();
    EXPECT_EQ(names(top), "AA100 EE100 ");
    EXPECT_EQ(names(navnode::children(top.head())), "BB100 CC100 DD100 ");
    // With Windows the refusal shows the node again.
    NavRun w = runPiped(handSetup(trees, {Options::Windows}, false), "68q");
    EXPECT_NE(w.output.find("... above ... NO MORE - that was the top ... redisplaying ...\nmessage: "), std::string::npos);
}

TEST(LastView, SearchAndSurgeGetTheLoopsValues) {
    Courses4 k;
    NavViewsGuard g;
    struct Seen {
        std::string node, lefts, rights, def;
        bool reqValid = false;
        bool samePrint = false;
    } seen;
    PrintRef given;
    auto record = [&](const NavState& s, PrintRef p, SearchDefault d) {
        seen.node = nameof(*navnode::selection(s.node)[0]);
        seen.lefts = names(s.lefts);
        seen.rights = nameof(*navnode::selection(s.rights.head())[0]);
        seen.def = d ? *d : "<none>";
        seen.reqValid = s.reqValid;
        seen.samePrint = p == given;
        return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, DPX::Dquit, p, d});
    };
    g.views().searchLeft = g.views().searchRight = g.views().surgeLeft = g.views().surgeRight = record;
    auto trees = [&] { return Plants::fromVector({lastp(k.a), lastp(k.b), lastp(k.c)}); };
    for (const std::string key : {"\\", "/", "7", "9"}) {
        for (bool windows : {false, true}) {
            seen = Seen{};
            std::set<Options> opts;
            if (windows) opts.insert(Options::Windows);
            NavSetup setup = handSetup(trees, opts, true);
            setup.adjust = [&](NavState& s) {
                s.searchDefault = searchDefaultOf("frag");
                given = s.printFile;
            };
            NavRun r = runPiped(setup, "6" + key);
            ASSERT_TRUE(r.result) << key;
            EXPECT_EQ(seen.node, "BB100") << key;
            EXPECT_EQ(seen.lefts, "AA100 ") << key;
            EXPECT_EQ(seen.rights, "CC100") << key;
            EXPECT_EQ(seen.def, "frag") << key;
            EXPECT_TRUE(seen.reqValid);
            EXPECT_TRUE(seen.samePrint);
            // The loop writes "... " and nothing more before the command.
            EXPECT_EQ(r.output.substr(r.output.size() - 10), "Next? ... ") << key;
        }
    }
}

TEST(LastView, TheValidityFlagIsNotComputedWithoutValidityTesting) {
    // Every key that shows the node again, prints it or refuses a move.
    Courses4 k;
    support::TempDir dir{"nav_last_flag"};
    support::InDir in{dir.dir()};
    auto trees = [&] { return Plants::fromVector({lastp(k.a, forbiddenFlag()), lastp(k.b, forbiddenFlag())}); };
    for (bool windows : {false, true}) {
        std::set<Options> opts{Options::Debug};
        if (windows) opts.insert(Options::Windows);
        NavRun r = runPiped(handSetup(trees, opts, false), "5c2rpy48" "f\n" "64" "xnq" "q");
        EXPECT_EQ(r.error, "");
        ASSERT_TRUE(r.result);
    }
}

TEST(LastView, ExpungeCases) {
    Courses4 k;
    auto three = [&] { return Plants::fromVector({lastp(k.a), lastp(k.b), lastp(k.c)}); };
    {
        // The rightmost node: to the nearest left one, which then has no
        // right sibling.
        NavRun r = runPiped(handSetup(three, {}, false), "66xy6q");
        ASSERT_TRUE(r.result);
        EXPECT_NE(r.output.find(" ... expunging ... expunged! (leftwards - none to the right)\nmessage: \n\n" + termOf(0) + ": [BB100]"),
                  std::string::npos);
        EXPECT_NE(r.output.find("... after ... NO MORE - that was the end - redisplaying ...\nmessage: \n\n" + termOf(0) + ": [BB100]"),
                  std::string::npos);
        EXPECT_EQ(names(r.result->level.list()), "AA100 BB100 ");
    }
    {
        // The only node of a level below: the empty level at once, and the
        // parent goes too.
        auto trees = [&] { return Plants::fromVector({interior(true, "", {k.a}, {lastp(k.b)}), interior(true, "", {k.c}, {bad("e")})}); };
        NavRun r = runPiped(handSetup(trees, {}, false), "2xyq");
        ASSERT_TRUE(r.result);
        EXPECT_NE(r.output.find("... expunging ... expunged! (leftwards - none to the right)" + shown({{"CC100"}}) + kPrompt), std::string::npos);
        EXPECT_EQ(names(r.result->level.list()), "CC100 ");
    }
    {
        // 'p' declines in debug mode; without it it is no key.
        NavRun d = runPiped(handSetup(three, {Options::Debug}, false), "xpq");
        EXPECT_NE(d.output.find("(y for yes, anything else for no):... not expunging, redisplaying ...\nmessage: "), std::string::npos);
        NavRun n = runPiped(handSetup(three, {}, false), "xpYkq");
        EXPECT_NE(n.output.find("(y for yes, anything else for no):eh? eh? ... not expunging, redisplaying ...\nmessage: "),
                  std::string::npos);
        ASSERT_TRUE(n.result);
        EXPECT_EQ(n.result->outcome, DPX::Dquit);  // 'k' only declined
        EXPECT_EQ(names(n.result->level.list()), "AA100 BB100 CC100 ");
    }
    {
        // Refused under validity testing, with or without Windows: shown again.
        for (bool windows : {false, true}) {
            std::set<Options> opts;
            if (windows) opts.insert(Options::Windows);
            NavRun r = runPiped(handSetup(three, opts, true), "xq");
            EXPECT_NE(r.output.find("... can't expunge a required valid plan, redisplaying ...\n\n" + termOf(0) + ": [AA100]"),
                      std::string::npos);
        }
    }
}

// ---- printing ----

class LastPrint : public ::testing::Test {
protected:
    support::TempDir dir_{"nav_last_print"};
    support::InDir in_{dir_.dir()};
    Courses4 k;
};

TEST_F(LastPrint, ANameUnderWhichNoFileCanBeMadeLeavesTheUserAtTheNode) {
    auto trees = [&] { return Plants::fromVector({lastp(k.a), lastp(k.b)}); };
    NavRun r = runPiped(handSetup(trees, {}, true), "f" "no/such/folder/p.txt\n" "f\n" "q");
    ASSERT_TRUE(r.result) << r.error;
    const std::size_t asked = r.output.find("replace default study plan report file name (trevanic.txt");
    ASSERT_NE(asked, std::string::npos);
    // One line, the prompt again at the same node, and the next 'f' asks again.
    const std::size_t line = r.output.find('\n', asked);
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(r.output.substr(line + 1, kPrompt.size()), kPrompt);
    EXPECT_EQ(r.output.find("printing plan to", asked), r.output.find("printing plan to trevanic.txt"));
    EXPECT_NE(r.output.find("replace default", asked + 1), std::string::npos);
    EXPECT_EQ(std::get<PrintOpened>(*r.result->printFile).fileName, "trevanic.txt");
    EXPECT_EQ(names(r.result->level.list()), "AA100 BB100 ");
    EXPECT_FALSE(std::filesystem::exists("no"));
}

TEST_F(LastPrint, TheVerdictWithoutValidityTestingFollowsTheCompletionTest) {
    // Validity testing off, the nodes' flags false (as the non-validating
    // generators make them): the screen's "complete!" and the file agree.
    CourseRef big = course("BIG100", 30);
    auto trees = [&] { return Plants::fromVector({lastp(big, false, "", 30), lastp(k.a, false, "", 6)}); };
    NavSetup setup = handSetup(trees, {}, false);
    setup.hp = hpWithRule(24);
    NavRun r = runPiped(setup, "f\n" "6f" "q");
    ASSERT_TRUE(r.result) << r.error;
    const std::string file = printFileText("trevanic.txt");
    const std::string blocks = "-----\nPlan:\n-----\n" + row(0, {"BIG100"}) + "Complete: #30 total (incl. any prior study)\n\n" +
                               "-----\nPlan:\n-----\n" + row(0, {"AA100"}) + "Invalid: #6 total (incl. any prior study)\n\n";
    EXPECT_EQ(file.substr(file.size() - blocks.size()), blocks);
    EXPECT_NE(r.output.find(row(0, {"BIG100"}) + "complete!\n"), std::string::npos);
}

TEST_F(LastPrint, DebugLabelLinesALaterPassAndTheOpenStateHandedUp) {
    // The file is open from an earlier pass: the rule and this pass's
    // configuration come first; with Debug the label line (empty or not)
    // opens each block; 'k' hands the open state up.
    auto trees = [&] {
        return Plants::fromVector({interior(true, "", {k.a}, Plants::fromVector({endp(24, {{"core", 6}})})),
                                   interior(true, "lab B", {k.b}, Plants::fromVector({endp(24)}))});
    };
    auto handle = std::make_shared<std::ofstream>("earlier.txt");
    *handle << "earlier\n";
    NavSetup setup = handSetup(trees, {Options::Debug}, true);
    setup.printFile = PrintOpened{"earlier.txt", handle, false};
    setup.confText = "configuration: second pass";
    NavRun r = runPiped(setup, "f6fk");
    ASSERT_TRUE(r.result) << r.error;
    EXPECT_EQ(r.result->outcome, DPX::Dkill);
    const auto& open = std::get<PrintOpened>(*r.result->printFile);
    EXPECT_EQ(open.fileName, "earlier.txt");
    EXPECT_TRUE(open.configWritten);
    EXPECT_EQ(open.handle, handle);
    handle->flush();
    EXPECT_EQ(support::readFile("earlier.txt"),
              std::string("earlier\n") + kRule + "\nconfiguration: second pass\n" + "\n-----\nPlan:\n-----\n" + row(0, {"AA100"}) +
                  "Complete: #24 total (incl. any prior study)\nFrom course/unit sets:\n... core: #6\n\n" + "lab B\n-----\nPlan:\n-----\n" +
                  row(0, {"BB100"}) + "Complete: #24 total (incl. any prior study)\n\n");
    EXPECT_NE(r.output.find("Next? ... printing plan to earlier.txt ...... done\n"), std::string::npos);
}

// ---- a long session ----

TEST(LastView, AHundredThousandKeysAtOneLevelOnASmallStack) {
    Courses4 k;
    auto trees = [&] { return Plants::fromVector({lastp(k.a), lastp(k.b)}); };
    NavSetup setup = handSetup(trees, {}, false);
    setup.stackBytes = 256 * 1024;
    std::string keys;
    // Right, left, a refused left, a redisplay and the configuration.
    for (int i = 0; i < 20000; ++i) keys += "6445s";
    keys += "q";
    NavRun r = runPiped(setup, keys);
    ASSERT_TRUE(r.result) << r.error;
    EXPECT_EQ(names(r.result->level.list()), "AA100 BB100 ");
    EXPECT_EQ(levelsActive(), 0u);
    EXPECT_EQ(handlersInForce(), 0u);
}

}  // namespace
}  // namespace zor
