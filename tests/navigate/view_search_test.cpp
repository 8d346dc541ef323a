// Sibling search over fixture levels: the prompt and its default, the match
// test (name fragments, set names, hidden sets, symbol names), pruning, how
// far the right siblings are produced, and CTRL-C at every poll of a search
// with the recoveries of its four guards.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "navigate/nav_support.hpp"
#include "navigate/nodes.hpp"
#include "support/nav_levels.hpp"

namespace zor {
namespace {

using namespace navtest;
using Names = std::vector<std::string>;

CourseRef named(const std::string& disp, const std::string& sym) {
    return keepCourse(makeCourse(disp, sym, 6, {}, {}, [](const std::string&, std::int64_t) { return true; },
                                 std::nullopt, std::nullopt, {}, {}));
}

// A symbol table with a hidden set HID (the courses whose name begins with
// QQ) and a course whose symbol name LONGNAME differs from its display LN.
Symtree fixtureSymtab(CourseRef ln) {
    SS hid{false, SetRef{"HID", CoursePred([](const Course& c) { return nameof(c).rfind("QQ", 0) == 0; })}};
    return inpst(hid, incst(ln, Nsym));
}

Plant node(CourseRef c, bool valid = true) { return interior(valid, "", {c}, {bad("e")}); }

// L2 L1 [C] R1 R2 R3 R4: AB100 XAB10 [CC100] AAB20 QQ300 XAB30 LN.
struct Row {
    CourseRef l2 = course("AB100"), l1 = course("XAB10"), c = course("CC100"), r1 = course("AAB20"),
              r2 = course("QQ300"), r3 = course("XAB30"), r4 = named("LN", "LONGNAME");
    std::shared_ptr<ProductionCount> produced = std::make_shared<ProductionCount>();
    bool l1Valid = true, r3Valid = true;
    Plants trees() {
        *produced = {};
        Plants rights = countingList({node(r1), node(r2), node(r3, r3Valid), node(r4)}, 0, produced);
        return Plants::cons(node(l2), Plants::cons(node(l1, l1Valid), Plants::cons(node(c), rights)));
    }
    NavSetup setup(bool reqValid = false) {
        NavSetup s = handSetup([this] { return trees(); }, {}, reqValid);
        s.symtab = fixtureSymtab(r4);
        s.adjust = startAt(2);
        return s;
    }
};

const Names kAll{"AB100", "XAB10", "CC100", "AAB20", "QQ300", "XAB30", "LONGNAME"};
const std::string C = shown({{"CC100"}});

std::string prompt(const std::string& side, const std::string& def = "") {
    return "search " + side + (def.empty() ? " (no default set yet)" : " (default \"" + def + "\")") +
           " for (newline terminates):";
}

// How an interrupted search may end: the whole output and the level.
struct Kind {
    std::string output;
    Names level;
};
using Kinds = std::map<std::string, Kind>;

// CTRL-C at every poll after the from-th up to the to-th (counted from the
// start) of a run of keys: every run returns and ends as one of the kinds,
// its level that kind's; `check` looks further at each. Counts into seen
// how often each kind came.
void sweepPolls(const NavSetup& s, const std::string& keys, std::uint64_t from, std::uint64_t to, const Kinds& kinds,
                std::map<std::string, int>& seen, const std::function<void(const NavRun&)>& check = nullptr) {
    for (std::uint64_t k = from + 1; k <= to; ++k) {
        SCOPED_TRACE(k);
        NavRun r = runPiped(s, keys, PollAt::fromStart(k));
        ASSERT_TRUE(r.result) << r.output;
        bool known = false;
        for (const auto& [name, kind] : kinds)
            if (r.output == kind.output) {
                known = true;
                ++seen[name];
                EXPECT_EQ(levelNames(*r.result), kind.level) << name;
                if (check) check(r);
                if (::testing::Test::HasFatalFailure()) return;
            }
        EXPECT_TRUE(known) << r.output;
    }
}

TEST(SiblingSearch, MatchTestAndOutcomes) {
    struct Case {
        std::string keys;
        std::string text;   // after the prompt
        std::string shown;  // the node shown next
        int produced;       // right siblings' cells produced by the search
    };
    for (const Case& c : std::vector<Case>{
             {"\\AB\n", prompt("left") + "searching left for AB ... found ...", "XAB10", 0},
             {"/AB\n", prompt("right") + "searching right for AB ... found ...!", "XAB30", 3},  // not AAB20
             {"/HID\n", prompt("right") + "searching right for HID ... found ...!", "QQ300", 2},  // hidden set
             {"/HI\n", prompt("right") + "searching right for HI ... search string \"HI\" not found! ... redisplaying ...",
              "CC100", 5},  // a set name's beginning is only a fragment
             {"/LONGNAME\n",
              prompt("right") + "searching right for LONGNAME ... search string \"LONGNAME\" not found! ... redisplaying ...",
              "CC100", 5},  // the symbol name is not the display name
             {"/LN\n", prompt("right") + "searching right for LN ... found ...!", "LN", 4},
             {"/ab\n", prompt("right") + "searching right for ab ... search string \"ab\" not found! ... redisplaying ...",
              "CC100", 5},  // letter case counts
             {"/ AB\n", prompt("right") + "searching right for  AB ... search string \" AB\" not found! ... redisplaying ...",
              "CC100", 5},
             {"\\QQ\n", prompt("left") + "searching left for QQ ... search string \"QQ\" not found! ... redisplaying ...",
              "CC100", 0},
             {"/\n", prompt("right") + "null search string! ... redisplaying ...", "CC100", 0},
             {"\\\n", prompt("left") + "null search string! ... redisplaying ...", "CC100", 0},
         }) {
        Row f;
        NavRun r = runPiped(f.setup(), c.keys + "q");
        EXPECT_EQ(r.error, "") << c.keys;
        ASSERT_TRUE(r.result) << c.keys;
        EXPECT_EQ(f.produced->started, c.produced) << c.keys;
        EXPECT_EQ(r.output, C + kPrompt + "... " + c.text + shown({{c.shown}}) + kPrompt + "... quit ...") << c.keys;
        EXPECT_EQ(levelNames(*r.result), kAll) << c.keys;
        const bool nulled = c.keys.size() == 2;
        if (nulled) {
            EXPECT_EQ(r.result->searchDefault, nullptr) << c.keys;
        } else {
            ASSERT_NE(r.result->searchDefault, nullptr) << c.keys;
            EXPECT_EQ(*r.result->searchDefault, c.keys.substr(1, c.keys.size() - 2)) << c.keys;
        }
    }
}

TEST(SiblingSearch, TheDefaultIsCarriedBetweenSearches) {
    Row f;
    NavRun r = runPiped(f.setup(), "/AB\n\\\n\\\n/ZZ\n/\nq");
    const std::string X30 = shown({{"XAB30"}}), X10 = shown({{"XAB10"}});
    EXPECT_EQ(r.output, C + kPrompt + "... " + prompt("right") + "searching right for AB ... found ...!" + X30 + kPrompt +
                            "... " + prompt("left", "AB") + "searching left for AB ... found ..." + X10 + kPrompt +
                            "... " + prompt("left", "AB") + "searching left for AB ... found ..." + shown({{"AB100"}}) +
                            kPrompt + "... " + prompt("right", "AB") +
                            "searching right for ZZ ... search string \"ZZ\" not found! ... redisplaying ..." +
                            shown({{"AB100"}}) + kPrompt + "... " + prompt("right", "ZZ") +
                            "searching right for ZZ ... search string \"ZZ\" not found! ... redisplaying ..." +
                            shown({{"AB100"}}) + kPrompt + "... quit ...");
    EXPECT_EQ(levelNames(*r.result), kAll);
}

TEST(SiblingSearch, InvalidCandidatesArePrunedFromTheLevel) {
    {
        Row f;
        f.l1Valid = false;
        NavRun r = runPiped(f.setup(true), "\\AB\nq");
        EXPECT_EQ(r.output, C + kPrompt + "... " + prompt("left") + "searching left for AB ... found ..." +
                                shown({{"AB100"}}) + kPrompt + "... quit ...");
        EXPECT_EQ(f.produced->started, 0);  // a leftward search produces no right sibling
        EXPECT_EQ(levelNames(*r.result), (Names{"AB100", "CC100", "AAB20", "QQ300", "XAB30", "LONGNAME"}));
    }
    {
        Row f;
        f.r3Valid = false;
        NavRun r = runPiped(f.setup(true), "/AB\nq");
        EXPECT_EQ(r.output, C + kPrompt + "... " + prompt("right") +
                                "searching right for AB ... search string \"AB\" not found! ... redisplaying ..." + C +
                                kPrompt + "... quit ...");
        EXPECT_EQ(levelNames(*r.result), (Names{"AB100", "XAB10", "CC100", "AAB20", "QQ300", "LONGNAME"}));
    }
    {
        // Without validity testing the invalid node is found.
        Row f;
        f.r3Valid = false;
        NavRun r = runPiped(f.setup(false), "/AB\nq");
        EXPECT_NE(r.output.find("found ...!" + shown({{"XAB30"}})), std::string::npos);
    }
}

TEST(SiblingSearch, SuspendedSiblingsAreFoundWithoutATest) {
    CourseRef c = course("CC100"), x = course("XAB10"), y = course("XAB20");
    auto trees = [=] {
        return Plants::fromVector({susp(interior(forbiddenFlag(), "", {x}, forbidden())), node(c),
                                   susp(interior(forbiddenFlag(), "", {y}, forbidden()))});
    };
    NavSetup s = handSetup(trees, {}, true);
    s.adjust = startAt(1);
    NavRun r = runPiped(s, "/AB\n\\\nq");
    EXPECT_EQ(r.output, C + kPrompt + "... " + prompt("right") + "searching right for AB ... found! ..." +
                            suspShown({{"XAB20"}}) + kPrompt + "... " + prompt("left", "AB") +
                            "searching left for AB ... found ..." + suspShown({{"XAB10"}}) + kPrompt + "... quit ...");
    EXPECT_EQ(r.error, "");
}

// ---- CTRL-C at every poll of a search ----


TEST(SiblingSearchInterrupt, RightwardGuardsAtEveryPoll) {
    CourseRef c = course("CC100"), r1 = course("AAB20"), x1 = course("XAB01"), r2 = course("QQ300"),
              x2 = course("XAB02");
    auto trees = [=] {
        Plants rights = slowList({node(r1), interior(slowFlag(false, 2), "", {x1}, Plants::fromVector({bad("e")})), node(r2),
                                  interior(slowFlag(true, 2), "", {x2}, Plants::fromVector({bad("e")}))},
                                 2);
        return Plants::cons(node(c), rights);
    };
    NavSetup s = handSetup(trees, {}, true);
    const std::string keys = "/AB\nq";
    const NavRun ref = runPiped(s, keys);
    const std::string head = C + kPrompt + "... " + prompt("right") + "searching right for AB ... ";
    ASSERT_EQ(ref.output, head + "found ...!" + shown({{"XAB02"}}) + kPrompt + "... quit ...");
    const std::string tail = kPrompt + "... quit ...";
    const Kinds kinds{
        {"whole-walk",
         {head + "search for string \"AB\" interrupted ... redisplaying original ..." + C + tail,
          {"CC100", "AAB20", "XAB01", "QQ300", "XAB02"}}},
        {"first test",
         {head + "found ...! but test for valid study plan suspended ..." + suspShown({{"XAB01"}}) + tail,
          {"CC100", "AAB20", "S:XAB01", "QQ300", "XAB02"}}},
        {"post-prune",
         {head + "search for string \"AB\" interrupted! ... redisplaying ..." + C + tail, {"CC100", "AAB20"}}},
        {"second test",
         {head + "found ...! but test for valid study plan suspended ..." + suspShown({{"XAB02"}}) + tail,
          {"CC100", "AAB20", "QQ300", "S:XAB02"}}},
        {"found", {ref.output, {"CC100", "AAB20", "QQ300", "XAB02"}}},
    };
    const std::uint64_t from = pollsAfter(s, "/"), to = pollsAfter(s, "/AB\n");
    ASSERT_GT(to, from);
    std::map<std::string, int> seen;
    ASSERT_NO_FATAL_FAILURE(sweepPolls(s, keys, from, to, kinds, seen, [](const NavRun& r) {
        ASSERT_NE(r.result->searchDefault, nullptr);
        EXPECT_EQ(*r.result->searchDefault, "AB");
    }));
    for (const char* name : {"whole-walk", "first test", "post-prune", "second test"}) EXPECT_GT(seen[name], 0) << name;
}

TEST(SiblingSearchInterrupt, LeftwardGuardsAtEveryPoll) {
    CourseRef c = course("CC100"), x1 = course("XAB01"), x2 = course("XAB02");
    auto trees = [=] {
        return Plants::fromVector({interior(slowFlag(true, 2), "", {x2}, Plants::fromVector({bad("e")})),
                                   interior(slowFlag(false, 2), "", {x1}, Plants::fromVector({bad("e")})), node(c)});
    };
    NavSetup s = handSetup(trees, {}, true);
    s.adjust = startAt(2);
    const std::string keys = "\\AB\nq";
    const NavRun ref = runPiped(s, keys);
    const std::string head = C + kPrompt + "... " + prompt("left") + "searching left for AB ... ";
    const std::string tail = kPrompt + "... quit ...";
    ASSERT_EQ(ref.output, head + "found ..." + shown({{"XAB02"}}) + tail);
    const Kinds kinds{
        {"first test",
         {head + "found ...! but test for valid study plan suspended ..." + suspShown({{"XAB01"}}) + tail,
          {"XAB02", "S:XAB01", "CC100"}}},
        {"second test",
         {head + "found ...! but test for valid study plan suspended ..." + suspShown({{"XAB02"}}) + tail,
          {"S:XAB02", "CC100"}}},
        // Before the first candidate: the starting node's own arrival guard.
        {"outside",
         {head + " search for valid study plan suspended ..." + suspShown({{"CC100"}}) + tail,
          {"XAB02", "XAB01", "S:CC100"}}},
        {"found", {ref.output, {"XAB02", "CC100"}}},
    };
    const std::uint64_t from = pollsAfter(s, "\\"), to = pollsAfter(s, "\\AB\n");
    std::map<std::string, int> seen;
    ASSERT_NO_FATAL_FAILURE(sweepPolls(s, keys, from, to, kinds, seen));
    for (const char* name : {"first test", "second test", "outside"}) EXPECT_GT(seen[name], 0) << name;
}

}  // namespace
}  // namespace zor
