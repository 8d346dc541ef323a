// The combined list of configurations: order, the duplicate and parent
// tests, what the script sees of hidden built-in configurations, and lookup.
#include <gtest/gtest.h>

#include "config/combine.hpp"
#include "config/combine_support.hpp"
#include "definition/definition.hpp"

namespace zor::testing {
using namespace combination;
namespace {

// Only the presence of the default name matters to the parent test. The name itself is not looked
// up among the names seen, so b1 is no more than a filler here.
HP hpWithDefault(bool present) {
    HP hp;
    if (present) hp.defschname = "b1";
    return hp;
}

// An empty error text marks a case that must pass, so a case with neither names nor error expects
// an empty combined list. In the other cases the names are not compared.
struct CombineCase {
    const char* what;
    std::vector<Schema> builtins;
    std::vector<Schema> scripted;
    std::optional<std::vector<std::string>> exclusives;
    bool powerUser;
    bool hasDefault;
    std::vector<std::string> names;  // the combined list's names, when it passes
    std::string error;               // else the error text
};

// A default parent carries no name of its own, unlike the Named parent that schema() sets from its
// second argument. Whether it is accepted depends on the definition having a default.
Schema withDefaultParent(const std::string& name) {
    Schema s = schema(name);
    s.sschname = SchemaParent::Default();
    return s;
}

TEST(Combine, TableOfCombinations) {
    using V = std::vector<std::string>;
    // In the exclusives column {} is an absent list, which hides nothing, while V{} is a present
    // but empty list, which hides every built-in from a script without power user. With V{"b1"}
    // only b1 stays visible: a script may then define its own b2, and the result holds both, as
    // b2, b2, b1, but it may not name the hidden b2 as a parent. Power user lifts the hiding, so
    // the same b2 becomes a duplicate again.
    const std::vector<CombineCase> cases = {
        {"no built-in: empty, the script untested", {}, {schema("s1", "nowhere"), schema("s1")}, {}, false, true, {}, ""},
        {"no script: built-in reversed", {schema("b1"), schema("b2"), schema("b3")}, {}, {}, false, true,
         V{"b3", "b2", "b1"}, ""},
        {"latest-defined first", {schema("b1"), schema("b2"), schema("b3")}, {schema("s1"), schema("s2")}, {}, false,
         true, V{"s2", "s1", "b3", "b2", "b1"}, ""},
        {"three levels across both lists", {schema("b1"), schema("b2", "b1")}, {schema("s1", "b2"), schema("s2", "s1")},
         {}, false, true, V{"s2", "s1", "b2", "b1"}, ""},
        {"first built-in names a parent", {schema("b1", "b0")}, {}, {}, false, true, {},
         "undefined superschema in schema: b1"},
        {"built-in parent defined after its child", {schema("b1"), schema("b2", "b3"), schema("b3")}, {}, {}, false,
         true, {}, "undefined superschema in schema: b2"},
        {"built-in extending a scripted one", {schema("b1", "s1")}, {schema("s1")}, {}, false, true, {},
         "undefined superschema in schema: b1"},
        {"scripted parent defined after its child", {schema("b1")}, {schema("s1", "s2"), schema("s2")}, {}, false, true,
         {}, "undefined superschema in schema: s1"},
        {"own parent", {schema("b1")}, {schema("s1", "s1")}, {}, false, true, {}, "undefined superschema in schema: s1"},
        {"own parent and a duplicate: the duplicate test first", {schema("b1")}, {schema("b1", "b1")}, {}, false, true,
         {}, "multiple configurations named: b1"},
        {"two scripted with one name", {schema("b1")}, {schema("s1"), schema("s1")}, {}, false, true, {},
         "multiple configurations named: s1"},
        {"two built-in with one name", {schema("b1"), schema("b1")}, {}, {}, false, true, {},
         "multiple configurations named: b1"},
        {"scripted named as a visible built-in", {schema("b1"), schema("b2")}, {schema("b1")}, V{"b1"}, false, true, {},
         "multiple configurations named: b1"},
        {"anonymous default parent with a default", {withDefaultParent("b1")}, {withDefaultParent("s1")}, {}, false,
         true, V{"s1", "b1"}, ""},
        {"anonymous default parent without a default", {schema("b1")}, {withDefaultParent("s1")}, {}, false, false, {},
         "undefined superschema in schema: s1"},
        {"hidden built-in: not a parent", {schema("b1"), schema("b2")}, {schema("s1", "b2")}, V{"b1"}, false, true, {},
         "undefined superschema in schema: s1"},
        {"hidden built-in: its name free for the script", {schema("b1"), schema("b2")}, {schema("b2", "b1")}, V{"b1"},
         false, true, V{"b2", "b2", "b1"}, ""},
        {"power user: hidden built-in is a parent", {schema("b1"), schema("b2")}, {schema("s1", "b2")}, V{"b1"}, true,
         true, V{"s1", "b2", "b1"}, ""},
        {"power user: hidden name is a duplicate", {schema("b1"), schema("b2")}, {schema("b2")}, V{"b1"}, true, true,
         {}, "multiple configurations named: b2"},
        {"no exclusives: all visible", {schema("b1"), schema("b2")}, {schema("b2")}, std::nullopt, false, true, {},
         "multiple configurations named: b2"},
        {"empty exclusives: all hidden", {schema("b1"), schema("b2")}, {schema("b1"), schema("s1", "b2")}, V{}, false,
         true, {}, "undefined superschema in schema: s1"},
        {"several failures: the first built-in one", {schema("b1"), schema("b2", "zz")}, {schema("s1", "zz")}, {},
         false, true, {}, "undefined superschema in schema: b2"},
        {"several scripted failures: the first", {schema("b1")}, {schema("s1", "zz"), schema("b1")}, {}, false, true,
         {}, "undefined superschema in schema: s1"},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The parent test is built anew for each case, because the default it consults is part of
        // the case.
        const ParentTest test = superKnown(hpWithDefault(c.hasDefault));
        if (c.error.empty()) {
            EXPECT_EQ(namesOf(scomb(test, c.builtins, c.scripted, c.exclusives, c.powerUser)), c.names);
        } else {
            // The whole error text is compared, so the configuration named at its end shows which
            // failure was met first when a case contains several.
            EXPECT_EQ(errorOf([&] { scomb(test, c.builtins, c.scripted, c.exclusives, c.powerUser); }), c.error);
        }
    }
}

// Combining may reorder the records but not tidy them: the repeated prior X, the pattern item and
// the limit without an upper bound must all come back as given. The scripted s1 stands first
// because later definitions lead the list.
TEST(Combine, EntriesEnterUnchanged) {
    Schema b = schema("b1");
    b.schpriors = {"X", "X"};
    b.schblocks = {SchemaBlock{"Pub", 6, {"A"}}};
    Schema s = schema("s1", "b1");
    s.schnowhere = {P("<x>"), N("Y")};
    s.schlimits = {SchemaLimit{"Pub", 3, std::nullopt}};
    // With no exclusives b1 stays visible to the script, which s1 needs in order to name it as its
    // parent.
    const auto out = scomb(superKnown(HP{}), {b}, {s}, std::nullopt, false);
    // A wrong size must stop the test here, since the next lines index both entries.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], s);
    EXPECT_EQ(out[1], b);
}

// The three kinds of parent follow different rules. An absent parent passes even with no names
// seen, a default one passes only if the definition has a default, and a named one must be among
// the names seen, with case significant.
TEST(Combine, SuperKnown) {
    HP none;
    HP named;
    named.defschname = "x";
    const NamesSeen seen = {"a", "b"};
    EXPECT_TRUE(superKnown(none)(SchemaParent::Absent(), {}));
    EXPECT_FALSE(superKnown(none)(SchemaParent::Default(), seen));
    EXPECT_TRUE(superKnown(named)(SchemaParent::Default(), {}));
    EXPECT_TRUE(superKnown(none)(SchemaParent::Named("b"), seen));
    EXPECT_FALSE(superKnown(none)(SchemaParent::Named("B"), seen));
    EXPECT_FALSE(superKnown(named)(SchemaParent::Named("x"), seen));  // the default's name is no name seen
}

// The last argument seeds the names seen. The seed v therefore serves as parent of s1 and makes a
// configuration called v a duplicate, yet it does not appear in the result. Each accepted name
// joins the seen ones before the next entry is tested, which is why s2 may extend s1.
TEST(Combine, Scomb2ReversesAndStartsFromTheNamesGiven) {
    const auto out = scomb2(superKnown(HP{}), {schema("s1", "v"), schema("s2", "s1")}, {"v"});
    EXPECT_EQ(namesOf(out), (std::vector<std::string>{"s2", "s1"}));
    EXPECT_EQ(errorOf([] { scomb2(superKnown(HP{}), {schema("v")}, {"v"}); }), "multiple configurations named: v");
}

// Names must match exactly, including case and trailing blanks, and of two entries with one name
// the earlier in the list wins. The differing priors are there to tell the two dup entries apart.
TEST(Combine, Lookschema) {
    Schema first = schema("dup");
    first.schpriors = {"first"};
    Schema second = schema("dup");
    second.schpriors = {"second"};
    const std::vector<Schema> list = {schema("a"), first, second};
    EXPECT_FALSE(lookschema("zz", list));
    EXPECT_FALSE(lookschema("A", list));
    EXPECT_FALSE(lookschema("a ", list));
    // The lookup result is dereferenced below, so an empty one has to end the test first.
    ASSERT_TRUE(lookschema("dup", list));
    EXPECT_EQ(lookschema("dup", list)->schpriors, std::vector<std::string>{"first"});
    EXPECT_FALSE(lookschema("a", {}));
}

// Both entries called b2 are in the list, and lookup takes the first. Scripted entries precede the
// built-in ones, so the script's b2 hides the built-in one. The parent tells them apart: only the
// scripted b2 extends b1.
TEST(Combine, HiddenBuiltInFoundBehindTheScriptedOneOfItsName) {
    const auto out =
        scomb(superKnown(HP{}), {schema("b1"), schema("b2")}, {schema("b2", "b1")}, std::vector<std::string>{"b1"}, false);
    ASSERT_TRUE(lookschema("b2", out));
    EXPECT_EQ(lookschema("b2", out)->sschname, SchemaParent::Named("b1"));  // the scripted one
}

TEST(Combine, DeliveredDefinition) {
    const HP& hp = programHP();
    // With an empty script the result is the built-in list reversed, so the expected names run
    // from the last one defined, standard, back to the first, Ma.
    const auto out = scomb(superKnown(hp), builtinSchemas(), {}, hp.exclusives, false);
    EXPECT_EQ(namesOf(out), (std::vector<std::string>{"standard", "CoMaMePh", "MaMePh", "CoMaMe", "MaMe", "CoMaPh",
                                                      "MaPh", "CoMa", "Ma"}));
    // A script may not redefine a delivered configuration (exclusives absent).
    EXPECT_EQ(errorOf([&] { scomb(superKnown(hp), builtinSchemas(), {schema("Ma")}, hp.exclusives, false); }),
              "multiple configurations named: Ma");
}

// Small helpers are checked here: common needs one shared element and is false if either list is
// empty, and toio must run the function it is given exactly once.
TEST(Combine, Utilities) {
    EXPECT_TRUE(common(std::vector<int>{1, 2, 3}, std::vector<int>{9, 3}));
    EXPECT_FALSE(common(std::vector<int>{1, 2, 3}, std::vector<int>{}));
    EXPECT_FALSE(common(std::vector<int>{}, std::vector<int>{1}));
    int ran = 0;
    toio([&] { return ++ran; });
    EXPECT_EQ(ran, 1);

    using E = std::variant<std::string, int>;
    EXPECT_EQ(getLeft(E{std::string("x")}), "x");
    EXPECT_EQ(getRight(E{7}), 7);
    // Reading the wrong side raises an error whose text includes the call stack lines, compared
    // character for character. The doubled backslash in the literal stands for a single one in the
    // message.
    EXPECT_EQ(errorOf([] { getLeft(E{7}); }),
              "attempt to getLeft Right\nCallStack (from HasCallStack):\n"
              "  error, called at ../..\\Zor_Lib:4448:21 in main:Zor_Lib");
    EXPECT_EQ(errorOf([] { getRight(E{std::string("x")}); }),
              "attempt to getRight Left\nCallStack (from HasCallStack):\n"
              "  error, called at ../..\\Zor_Lib:4449:21 in main:Zor_Lib");

    // Repeated arguments keep their first occurrence, in the original order, and a bare -d is
    // dropped wherever it stands. The argument -d5 stays, so the match is on the whole argument
    // and not on its beginning.
    EXPECT_EQ(purgeargs({"-c", "-d", "x.dds", "-c", "-d", "-d5", "x.dds"}),
              (std::vector<std::string>{"-c", "x.dds", "-d5"}));
}

}  // namespace
}  // namespace zor::testing
