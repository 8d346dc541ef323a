// Which nodes, lists and states the handler chain may let one record stand
// for: alike only where nothing the navigator can read differs, and judged
// without producing a cell or computing a field (forbidden ones throw when
// touched).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "navigate/alike.hpp"
#include "navigate/nodes.hpp"
#include "support/nav_trees.hpp"

namespace zor {
namespace {

using namespace navtest;

// Members are initialised in the order they are declared, so the courses must stay above the nodes
// that hold them, and the nodes above tail. Copies of one Nodes member are the same node; a second
// call to interior with equal arguments would make a different one.
struct Nodes {
    CourseRef a = course("AA100"), b = course("BB100"), c = course("CC100");
    Plant A = interior(true, "", {a}, {bad("end")});
    Plant B = interior(true, "", {b}, {bad("end")});
    Plant C = interior(false, "lab", {c}, {bad("end")});
    Plants tail = Plants::fromVector({B, C});
};

// A list of the given nodes made anew (fresh cells, the same nodes).
Plants anew(const std::vector<Plant>& nodes, Plants rest = Plants()) { return Plants::prepend(nodes, std::move(rest)); }

// The list produced by a generator that yields head and rest.
Plants producedLazy(Plant head, Plants rest) {
    // head and rest are captured by value, so the generator does not depend on this function's
    // parameters when it runs.
    Plants l = Plants::lazy([head, rest]() { return Step<Plant>::of(head, rest); });
    // Asking whether the list is empty makes the generator run, so the caller gets a lazy list
    // whose first cell is already produced.
    EXPECT_FALSE(l.empty());
    return l;
}

TEST(Alike, ListsOfTheSamePartsAlikeAndNothingUnproducedIsTouched) {
    Nodes n;
    // One list kept for the whole table, so that both sides of a row can hold the very same
    // unproduced list. Two calls of forbidden() give separate lists, which cannot be told alike
    // without producing them.
    const Plants pending = forbidden();
    Plants producedEmpty = Plants::lazy([]() { return Step<Plant>::nil(); });
    // Runs the generator once, so that the table compares a list already known to be empty.
    EXPECT_TRUE(producedEmpty.empty());
    std::vector<Plant> many;
    // Two lists made from these nodes match in every place, but they are two nodes longer than
    // kAlikeDepth, so the comparison gives up before their end and must answer false.
    for (int i = 0; i < kAlikeDepth + 2; ++i) many.push_back(n.A);
    struct Case {
        const char* what;
        // Functions instead of lists, so that each side is built when its row runs and gets cells
        // of its own, unless the function hands back a list kept outside.
        std::function<Plants()> a, b;
        bool alike;
    };
    // False is the cautious answer: it costs one more record, while a wrong true would let one
    // record stand for two different states. That is why rows that cannot be decided without
    // producing a cell expect false.
    const std::vector<Case> cases = {
        {"the same list", [&] { return n.tail; }, [&] { return n.tail; }, true},
        {"fresh cells, the same head and rest", [&] { return Plants::cons(n.A, n.tail); },
         [&] { return Plants::cons(n.A, n.tail); }, true},
        {"another head", [&] { return Plants::cons(n.A, n.tail); }, [&] { return Plants::cons(n.B, n.tail); }, false},
        {"a rest made anew of the same nodes", [&] { return Plants::cons(n.A, n.tail); },
         [&] { return anew({n.A, n.B, n.C}); }, true},
        {"a longer rest", [&] { return n.tail; }, [&] { return anew({n.B, n.C, n.A}); }, false},
        {"a produced generator's cell and a cell of the same parts", [&] { return producedLazy(n.A, n.tail); },
         [&] { return Plants::cons(n.A, n.tail); }, true},
        {"two lists not produced", [&] { return forbidden(); }, [&] { return forbidden(); }, false},
        {"the same list not produced", [&] { return pending; }, [&] { return pending; }, true},
        {"rests not produced", [&] { return Plants::cons(n.A, forbidden()); },
         [&] { return Plants::cons(n.A, forbidden()); }, false},
        {"the same rest not produced", [&] { return Plants::cons(n.A, pending); },
         [&] { return Plants::cons(n.A, pending); }, true},
        {"a list not produced beside a produced one", [&] { return forbidden(); }, [&] { return n.tail; }, false},
        {"empty, and a produced empty list", [&] { return Plants(); }, [&] { return producedEmpty; }, true},
        {"empty and not", [&] { return Plants(); }, [&] { return n.tail; }, false},
        {"alike only deeper than a comparison looks", [&] { return anew(many); }, [&] { return anew(many); }, false},
    };
    for (const Case& c : cases) {
        const Plants a = c.a(), b = c.b();
        EXPECT_EQ(alikeLists(a, b), c.alike) << c.what;
        // The answer must not depend on which side comes first, for example with an unproduced
        // list beside a produced one.
        EXPECT_EQ(alikeLists(b, a), c.alike) << c.what;
    }
}

TEST(Alike, NodesRebuiltAroundTheSamePartsAlikeButFieldsAreNotComputed) {
    Nodes n;
    // The label is ready and only the flag throws, so a comparison that computes the flag fails
    // the test with an exception.
    const Plant unforced = mkPlant(forbiddenFlag(), Lazy<std::string>::ready(""), Courses{n.a}, n.tail);
    // Here the flag is ready, so the comparison gets past it and has to stop at the label without
    // reading it.
    const Plant unlabelled =
        mkPlant(Lazy<bool>::ready(true), Lazy<std::string>([]() -> std::string { throw ZorError("label read"); }),
                Courses{n.a}, n.tail);
    // Kept in a variable so that its row compares two separate end nodes. They count as different
    // although nothing in them differs.
    const Plant e = endp();
    struct Case {
        const char* what;
        Plant a, b;
        bool alike;
    };
    // Parts are matched by identity, not by content. C rebuilt twice over A, B, C is alike because
    // the child nodes are the same ones, while A rebuilt over a new bad("end") is not, since that
    // child is another node. A new selection of the same courses differs in the same way.
    const std::vector<Case> cases = {
        {"the same node", n.A, n.A, true},
        {"suspended around the same node", susp(n.A), susp(n.A), true},
        {"suspended around others", susp(n.A), susp(n.B), false},
        {"suspended and not", susp(n.A), n.A, false},
        {"rebuilt with children made anew", n.A, navnode::withChildren(n.A, anew({bad("end")})), false},
        {"rebuilt with children of the same parts", navnode::withChildren(n.C, Plants::cons(n.A, n.tail)),
         navnode::withChildren(n.C, anew({n.A}, n.tail)), true},
        {"the same courses in another selection", n.A, interior(true, "", {n.a}, {bad("end")}), false},
        {"a flag not computed", unforced, navnode::withChildren(unforced, n.tail), false},
        {"a label not computed", unlabelled, navnode::withChildren(unlabelled, n.tail), false},
        {"another flag", navnode::withChildren(n.C, n.tail),
         mkPlant(Lazy<bool>::ready(true), navnode::interior(n.C).label, navnode::selection(n.C), n.tail), false},
        {"two end nodes alike in all", e, endp(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alikeNodes(c.a, c.b), c.alike) << c.what;
        EXPECT_EQ(alikeNodes(c.b, c.a), c.alike) << c.what;
    }
}

// Makes a new record on each call, so two calls with equal arguments test whether the contents are
// compared and not the record's address.
PrintRef opened(const std::string& name, std::shared_ptr<std::ostream> h, bool configWritten) {
    return printRef(PrintOpened{name, std::move(h), configWritten});
}

TEST(Alike, StatesDifferInAnythingTheyHoldButNotInRecordsOrCellsMadeAnew) {
    Nodes n;
    NavSetup setup = handSetup([] { return Plants(); }, {}, true);
    // The state the rows change: it stands at A with nothing to the left and B, C to the right.
    const NavState s = navStart(true, fixedOf(setup), Plants::cons(n.A, n.tail), printRef(PrintUnopened{"t"}));
    // Shared by the rows and checks below, so that a print file can be opened again in a new
    // record through the same stream.
    const auto handle = std::make_shared<std::ostringstream>();
    struct Case {
        const char* what;
        // Called once for each direction of the comparison, so the changed state is made anew both
        // times.
        std::function<NavState()> change;
        bool alike;
    };
    // Fixed values are matched by record: a second fixedOf(setup) makes the states differ although
    // it comes from the same setup. Print-file states are matched by content, so a new record with
    // the name "t" is still alike.
    const std::vector<Case> cases = {
        {"a copy", [&] { return s; }, true},
        {"its siblings made anew", [&] { return s.at(s.node, Plants(), anew({n.B, n.C})); }, true},
        {"another node", [&] { return s.at(n.B, s.lefts, s.rights); }, false},
        {"other siblings", [&] { return s.at(s.node, Plants(), Plants::cons(n.C, Plants())); }, false},
        {"without validity testing", [&] { NavState t = s; t.reqValid = false; return t; }, false},
        {"the same print-file state in another record",
         [&] { return s.with(printRef(PrintUnopened{"t"}), s.searchDefault); }, true},
        {"another print-file name", [&] { return s.with(printRef(PrintUnopened{"u"}), s.searchDefault); }, false},
        {"a print file opened", [&] { return s.with(opened("t.txt", handle, true), s.searchDefault); }, false},
        {"a search default", [&] { return s.with(s.printFile, searchDefaultOf("AA")); }, false},
        {"another path", [&] { NavState t = s; t.path = List<Selection>::cons(navnode::selection(n.A), t.path); return t; }, false},
        {"other fixed values", [&] { NavState t = s; t.fixed = fixedOf(setup); return t; }, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alikeStates(s, c.change()), c.alike) << c.what;
        EXPECT_EQ(alikeStates(c.change(), s), c.alike) << c.what;
    }
    // Defaults of the same text in two records; another text.
    const NavState d = s.with(s.printFile, searchDefaultOf("AA"));
    EXPECT_TRUE(alikeStates(d, s.with(s.printFile, searchDefaultOf("AA"))));
    // n.tail.tail() is the list of C alone, so putting B before it gives B, C again. Moving with
    // at keeps the search default, so the states stay alike.
    EXPECT_TRUE(alikeStates(d, d.at(d.node, Plants(), anew({n.B}, n.tail.tail()))));
    EXPECT_FALSE(alikeStates(d, s.with(s.printFile, searchDefaultOf("AB"))));
    // An open print file: the same file through the same handle only.
    const NavState o = s.with(opened("t.txt", handle, true), nullptr);
    EXPECT_TRUE(alikeStates(o, s.with(opened("t.txt", handle, true), nullptr)));
    // Same name and same flag, but a new stream: two handles are alike only when they point to the
    // same object.
    EXPECT_FALSE(alikeStates(o, s.with(opened("t.txt", std::make_shared<std::ostringstream>(), true), nullptr)));
    EXPECT_FALSE(alikeStates(o, s.with(opened("t(1).txt", handle, true), nullptr)));
    // Only configWritten differs from o here, and that alone is enough to keep the states apart.
    EXPECT_FALSE(alikeStates(o, s.with(opened("t.txt", handle, false), nullptr)));
}

}  // namespace
}  // namespace zor
