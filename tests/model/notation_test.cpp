// The value notation of the start-up and main-loop texts, the debug line
// "Schemata: " above all: a configuration as the tuple of its eight parts.
#include <gtest/gtest.h>

#include "model/notation.hpp"

namespace zor {
namespace {

TEST(Notation, ScalarsListsAndOptionals) {
    EXPECT_EQ(showTextList({}), "[]");
    // Quotes and backslashes inside a text are each escaped with a backslash, so a"b\c gains two
    // characters.
    EXPECT_EQ(showTextList({"s1", "a\"b\\c"}), "[\"s1\",\"a\\\"b\\\\c\"]");
    EXPECT_EQ(showOptInt(std::nullopt), "Nothing");
    EXPECT_EQ(showOptInt(8), "Just 8");
    // A negative number gets parentheses after Just but none as a part of a tuple, as the -1 below
    // shows.
    EXPECT_EQ(showOptInt(-2), "Just (-2)");
    EXPECT_EQ(showWhen(When{"s2", 2019}), "(\"s2\",2019)");
    EXPECT_EQ(showWhen(When{"s1", -1}), "(\"s1\",-1)");
}

TEST(Notation, ConfigurationsAsTuples) {
    Schema bare;
    bare.schname = "A";
    // Only the name is set, so this is the form of the default values: no parent and six empty
    // lists.
    EXPECT_EQ(showSchema(bare), "(\"A\",Nothing,[],[],[],[],[],[])");

    Schema full;
    full.schname = "B";
    full.sschname = SchemaParent::Named("A");
    full.schpriors = {"x", "y"};
    full.schblocks = {SchemaBlock{"S", 6, {"p", "q"}}, SchemaBlock{"T", -1, {}}};
    full.schterms = {{SchemaItem::Name("c"), SchemaItem::Pattern("d")}, {}};
    full.schlimits = {SchemaLimit{"S", 0, std::nullopt}, SchemaLimit{"T", 2, -3}};
    full.schsomewhere = {"z"};
    full.schnowhere = {SchemaItem::Pattern("zz")};
    // Names are written as Left and patterns as Right in the terms and the last list, while blocks
    // and priorities hold plain texts.
    EXPECT_EQ(showSchema(full),
              "(\"B\",Just (Just \"A\"),[\"x\",\"y\"],[(\"S\",6,[\"p\",\"q\"]),(\"T\",-1,[])],"
              "[[Left \"c\",Right \"d\"],[]],[(\"S\",0,Nothing),(\"T\",2,Just (-3))],[\"z\"],[Right \"zz\"])");

    Schema child;
    child.schname = "C";
    child.sschname = SchemaParent::Default();
    // The parent has three states: none is Nothing, the default is Just Nothing, and a named one
    // is Just (Just "A"). The first two must not be merged.
    EXPECT_EQ(showSchemas({child, bare}), "[(\"C\",Just Nothing,[],[],[],[],[],[]),(\"A\",Nothing,[],[],[],[],[],[])]");
    EXPECT_EQ(showSchemas({}), "[]");
}

}  // namespace
}  // namespace zor
