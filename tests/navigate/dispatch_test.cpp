// The navigator's entry: which view each node kind reaches, what is forced
// before a view exists, and the internal errors of a malformed tree.
#include <gtest/gtest.h>

#include "navigate/nav_support.hpp"
#include "navigate/nodes.hpp"

namespace zor {
namespace {

using namespace navtest;

// Every slot replaced by a recorder that writes its name and ends the level.
struct Recorder {
    // A member, so that it lives as long as the Recorder; a test keeps its Recorder in scope
    // across the runs that need the replaced slots.
    NavViewsGuard guard;
    Recorder() {
        NavViews& v = guard.views();
        // The views below capture this by copy, because they are called after the constructor has
        // returned and its locals are gone. Returning a result at once means that a recorded view
        // reads no keys.
        auto done = [](const std::string& what) {
            platform::out() << "<" << what << ">";
            return NavStep::result(emptyLevel(nullptr, nullptr));
        };
        v.lastShow = [done](const NavState&, const LastPeriodNode& n) {
            // Writes the number of terms in the plan and its credit, so the text also shows what
            // the view was handed: an EndPlant of 42 under one term gives "last 1 42", one of 30
            // under two terms "last 2 30".
            return done("last " + std::to_string(n.planSoFar.size()) + " " + std::to_string(n.totalCredit));
        };
        v.lastShowValid = [done](const NavState&, const LastPeriodNode&) { return done("last valid"); };
        v.lastSkip = [done](const NavState&, const LastPeriodNode&) { return done("last skip"); };
        v.leafHeading = [done](const NavState&, const LeafNode& n) { return done("leaf " + std::to_string(n.totalCredit)); };
        v.badLoop = [done](const NavState&, PrintRef, SearchDefault) { return done("bad"); };
        v.suspShow = [done](const NavState&, const SuspendedNode& n) {
            // The last term of the plan is the suspended node's own selection, so the plan handed
            // to this view must not be empty.
            return done("suspended " + courseListShow(n.planSoFar.back()));
        };
    }
};

// One row of the table: a tree, the way it is entered, and the exact screen text and error
// expected. An empty error means that the run must end without one.
struct Shape {
    std::string name;
    // A function rather than a finished list, so that a row describes how to build its trees and
    // the setup decides when that happens.
    std::function<Plants()> trees;
    std::set<Options> options;
    bool reqValid;
    std::string keys;
    std::string output;  // with the recorders in the slots
    std::string error;
};

TEST(NavDispatch, EachNodeKindReachesItsView) {
    CourseRef x = course("XY101"), y = course("XY102");
    // The interior view has no recorder, so rows that reach it expect its real screen: this plan
    // text, the prompt and the echo of the key.
    const std::string X = shown({{"XY101"}});
    // Only the first child decides between the interior view and the last-period views, so an
    // EndPlant in second place goes unnoticed, while one in first place with a sibling is an
    // error. With validity testing on, the node's flag picks between "last valid" and "last skip";
    // with it off, the flag plays no part. A dead end prints its reason in either mode but enters
    // badLoop only under Debug. A leaf must stand alone: with a left sibling the error comes only
    // once key 6 has moved onto it.
    const std::vector<Shape> shapes{
        {"first child a Plant", [=] { return Plants::fromVector({interior(true, "", {x}, {interior(true, "", {y}, {endp()})})}); }, {}, false, "q",
         X + kPrompt + "... quit ...", ""},
        {"a Plant then an EndPlant", [=] { return Plants::fromVector({interior(true, "", {x}, {interior(true, "", {y}, {endp()}), endp()})}); }, {}, false, "q",
         X + kPrompt + "... quit ...", ""},
        {"first child a dead end", [=] { return Plants::fromVector({interior(true, "", {x}, {bad("b")})}); }, {}, false, "q",
         X + kPrompt + "... quit ...", ""},
        {"first child suspended", [=] { return Plants::fromVector({interior(true, "", {x}, {susp(interior(true, "", {y}, forbidden()))})}); }, {}, false, "q",
         X + kPrompt + "... quit ...", ""},
        {"no children", [=] { return Plants::fromVector({interior(true, "", {x}, std::vector<Plant>{})}); }, {}, false, "q",
         X + kPrompt + "... quit ...", ""},
        {"last period", [=] { return Plants::fromVector({interior(true, "", {x}, {endp(42)})}); }, {}, false, "",
         "\n<last 1 42>", ""},
        {"last period, valid", [=] { return Plants::fromVector({interior(true, "", {x}, {endp(42)})}); }, {}, true, "",
         "\n<last valid>", ""},
        {"last period, not valid", [=] { return Plants::fromVector({interior(false, "", {x}, {endp(42)})}); }, {}, true, "",
         "<last skip>", ""},
        {"last period below", [=] { return Plants::fromVector({interior(true, "", {x}, {interior(true, "", {y}, {endp(30)})})}); }, {}, false, "2",
         X + kPrompt + "... down ...\n<last 2 30>", ""},
        {"EndPlant with siblings", [=] { return Plants::fromVector({interior(true, "", {x, y}, {endp(), bad("b")})}); }, {}, false, "",
         "", "terminating EndPlant found with siblings in dpx (EndPlant) below semester: [[XY101],[XY102]]"},
        {"leaf", [=] { return Plants::fromVector({endp(24)}); }, {}, true, "", "\n<leaf 24>", ""},
        {"leaf with a right sibling", [=] { return Plants::fromVector({endp(24), endp(24)}); }, {}, true, "", "", "illformed Plant in dpx"},
        {"leaf with a left sibling", [=] { return Plants::fromVector({interior(true, "", {x}, {bad("b")}), endp(24)}); }, {}, false, "6",
         X + kPrompt + "... after ... ", "illformed Plant in dpx"},
        {"dead end, debug", [=] { return Plants::fromVector({bad("why")}); }, {Options::Debug}, false, "", "\nBadPlant why\n\n<bad>", ""},
        {"dead end", [=] { return Plants::fromVector({bad("why")}); }, {}, false, "", "\nBadPlant why\n\n", ""},
        {"suspended", [=] { return Plants::fromVector({susp(interior(true, "", {x}, forbidden()))}); }, {}, true, "", "\n<suspended [[XY101]]>", ""},
        {"suspended suspended", [=] { return Plants::fromVector({susp(susp(interior(true, "", {x}, forbidden())))}); }, {}, true, "", "", "misapplied Splant"},
        {"suspended end", [=] { return Plants::fromVector({susp(endp())}); }, {}, true, "", "", "misapplied Splant"},
        {"suspended dead end", [=] { return Plants::fromVector({susp(bad("b"))}); }, {}, true, "", "", "misapplied Splant"},
    };
    for (const Shape& s : shapes) {
        // Made anew for each row, before the run starts, since the navigation looks its views up
        // in the slots.
        Recorder rec;
        NavRun r = runPiped(handSetup(s.trees, s.options, s.reqValid), s.keys);
        // Compared for failing rows too, which pins down how far the run got: most malformed trees
        // must fail before anything is printed, while the leaf with a left sibling fails after
        // "... after ... ".
        EXPECT_EQ(r.output, s.output) << s.name;
        EXPECT_EQ(r.error, s.error) << s.name;
    }
}

TEST(NavDispatch, EndsOfPlansNeedTheirPlaceAndATermList) {
    CourseRef x = course("XY101");
    Recorder rec;
    struct Case {
        std::string name;
        Plant node;
        std::set<Options> options;
        std::function<void(NavState&)> adjust;
    };
    // The fixed part is held through a shared pointer, so a changed copy is put in its place
    // instead of altering the object that others may hold.
    auto noTerms = [](NavState& s) {
        auto f = std::make_shared<NavFixed>(*s.fixed);
        f->terms = List<When>();
        s.fixed = f;
    };
    // Puts one chosen term above a node that stands at the top level. The same EndPlant without a
    // path is the "leaf" row of the test above, which is accepted.
    auto withPath = [x](NavState& s) { s.path = List<Selection>::cons(Selection(Courses{x}), List<Selection>()); };
    // The dead end runs under Debug, the mode in which it would otherwise go on to its view.
    for (const Case& c : std::vector<Case>{{"leaf with a path", endp(), {}, withPath},
                                          {"leaf without terms", endp(), {}, noTerms},
                                          {"dead end without terms", bad("b"), {Options::Debug}, noTerms}}) {
        // The node is copied into the closure, so the setup does not depend on the loop's case.
        NavSetup setup = handSetup([n = c.node] { return Plants::fromVector({n}); }, c.options, true);
        setup.adjust = c.adjust;
        NavRun r = runPiped(setup, "");
        EXPECT_EQ(r.error, "illformed Plant in dpx") << c.name;
        // No output means that the place and the term list are checked before any heading is
        // written; a well-formed dead end would already have printed its BadPlant line.
        EXPECT_EQ(r.output, "") << c.name;
    }
}

TEST(NavDispatch, TheEntryForcesOnlyTheNodeAndItsFirstChild) {
    // Neither the right siblings, nor the children after the first, nor the
    // flag with validity testing off, nor a suspended node's children.
    CourseRef x = course("XY101"), y = course("XY102");
    Recorder rec;
    auto trees = [=] {
        // Forbidden parts stand at each place the entry must leave alone: the node's flag, the
        // children of its first child, the children after the first, and the node's right
        // siblings. The first child itself is real, because its kind has to be read to choose the
        // view.
        return Plants::cons(mkPlant(forbiddenFlag(), Lazy<std::string>::ready(""), Courses{x},
                                    Plants::cons(interior(true, "", {y}, forbidden()), forbidden())),
                            forbidden());
    };
    // Validity testing has to be off here, since the node's flag is itself forbidden. The 'q' is
    // for the real interior view, which waits for a key.
    NavRun r = runPiped(handSetup(trees, {}, false), "q");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.result->outcome, DPX::Dquit);
    // Run with validity testing on and no keys: the flag inside is a plain true, so it may be
    // read, and the recorder ends the level without input.
    auto suspended = [=] { return Plants::cons(susp(interior(true, "", {x}, forbidden())), forbidden()); };
    EXPECT_EQ(runPiped(handSetup(suspended, {}, true), "").error, "");
}

TEST(NavDispatch, HelpKeyShowsTheNavigationHelpAndStaysAtTheNode) {
    CourseRef x = course("XY101");
    auto interiorTree = [=] { return Plants::fromVector({interior(true, "", {x}, {bad("b")})}); };
    // The 'q' after 'h' proves that the navigation still reads keys once the help is shown: the
    // Dquit outcome below can only come from that second key.
    NavRun r = runPiped(handSetup(interiorTree, {}, false), "hq");
    EXPECT_EQ(r.error, "");
    EXPECT_NE(r.output.find("\nNavigation commands:\n"), std::string::npos) << r.output;
    // Stops the test here if the run gave no result, because the next line dereferences it.
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(r.result->outcome, DPX::Dquit);
}

TEST(NavDispatch, ARebuiltNodeKeepsItsFlagUncomputed) {
    CourseRef x = course("XY101"), y = course("XY102");
    // Counts how often the flag's computation runs. It is shared with the closure, so the test can
    // read it whichever node holds the flag.
    auto computed = std::make_shared<int>(0);
    Plant node = mkPlant(Lazy<bool>([computed] { ++*computed; return true; }), Lazy<std::string>::ready("L"), Courses{x},
                         Plants::fromVector({interior(true, "", {y}, {bad("b")})}));
    Plant rebuilt = navnode::withChildren(node, Plants());
    EXPECT_EQ(*computed, 0);
    // The rebuilt node is read first and the original second, yet the count ends at 1: both nodes
    // share one lazy flag, and forcing it through either settles it for both. A separate copy of
    // the computation would have given 2, and a rebuild that forced the flag would already have
    // failed the check for 0.
    EXPECT_TRUE(navnode::validBelow(rebuilt));
    EXPECT_TRUE(navnode::validBelow(node));
    EXPECT_EQ(*computed, 1);
    EXPECT_EQ(navnode::label(rebuilt), "L");
}

}  // namespace
}  // namespace zor
