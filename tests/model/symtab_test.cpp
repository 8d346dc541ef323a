/*
 * Tests the symbol table, a binary search tree that holds courses and sets under one order of
 * names. incst and inpst each return a new tree and leave the old one usable, so the tests nest
 * the calls or assign the result back. showSymtree prints the shape for comparison, and outsetnams
 * lists the sets a user may see. The courses live in a store beside the tree and must outlive it.
 */
#include <vector>

#include "model/lookup.hpp"
#include "model/model_support.hpp"
#include "model/options.hpp"
#include "model/set.hpp"
#include "model/symtab.hpp"
#include "support/names.hpp"

namespace zor {
namespace {

using testing::cat;
using testing::expectZorError;

// The predicate accepts any course, since these tests depend on names and visibility.
SS set(const std::string& name, bool pub) {
    return SS{pub, SetRef{name, CoursePred([](const Course&) { return true; })}};
}

// Keeps the courses of a test alive at stable addresses.
struct Courses_ {
    support::CourseStore store;
    // Each call keeps a new course, so asking twice for one name gives two courses, as the clash
    // test needs.
    CourseRef operator()(const std::string& name) { return store.keep(cat(name)); }
};

TEST(Symtree, EmptyAndSingleEntry) {
    EXPECT_EQ(showSymtree(Nsym), "Null\n");
    expectZorError([] { snam(Nsym); }, "no name for Nsym in snam");
    Courses_ mk;
    Symtree t = incst(mk("QRST1234"), Nsym);
    // Empty branches are printed too, left before right and two blanks deeper per level, so the
    // text fixes the shape completely.
    EXPECT_EQ(showSymtree(t), "Course: QRST1234\n  Null\n  Null\n");
    EXPECT_EQ(snam(t), "QRST1234");
    EXPECT_EQ(snam(inpst(set("Pool", true), Nsym)), "Pool");
}

TEST(Symtree, ShapeFollowsInsertionOrder) {
    Courses_ mk;
    // Read from the inside out: B goes in first and becomes the root, then A to its left and C to
    // its right.
    Symtree bac = incst(mk("C"), incst(mk("A"), incst(mk("B"), Nsym)));
    EXPECT_EQ(showSymtree(bac),
              "Course: B\n"
              "  Course: A\n    Null\n    Null\n"
              "  Course: C\n    Null\n    Null\n");

    // Names in rising order each go to the right of the last. The tree is not rebalanced, so three
    // entries make three levels.
    Symtree chain = incst(mk("C"), incst(mk("B"), incst(mk("A"), Nsym)));
    EXPECT_EQ(showSymtree(chain),
              "Course: A\n"
              "  Null\n"
              "  Course: B\n"
              "    Null\n"
              "    Course: C\n"
              "      Null\n"
              "      Null\n");
}

TEST(Symtree, SetsShowTheirVisibility) {
    Courses_ mk;
    // Root a public set, a course on its left, a hidden set on its right.
    Symtree t = inpst(set("Zeta", false), incst(mk("Alpha"), inpst(set("Mid", true), Nsym)));
    EXPECT_EQ(showSymtree(t),
              "Public Set: Mid\n"
              "  Course: Alpha\n    Null\n    Null\n"
              "  Hidden Set: Zeta\n    Null\n    Null\n");
}

TEST(Symtree, InsertionLeavesOldTableUnchangedAndSharesOffPathSubtrees) {
    Courses_ mk;
    Symtree t1 = incst(mk("C"), incst(mk("A"), incst(mk("B"), Nsym)));
    const std::string before = showSymtree(t1);
    // D is greater than B and C, so the path runs through both and they are made anew; A, on the
    // left, is reused.
    Symtree t2 = incst(mk("D"), t1);
    EXPECT_EQ(showSymtree(t1), before);
    EXPECT_NE(t2, t1);
    EXPECT_EQ(t2->left, t1->left);    // off the path: shared
    EXPECT_NE(t2->right, t1->right);  // on the path: new
    EXPECT_TRUE(lkustx("D", t2).has_value());
    EXPECT_FALSE(lkustx("D", t1).has_value());
}

TEST(Symtree, NameOrderIsByteOrder) {
    Courses_ mk;
    // Capitals before small letters, digits and blank before letters, prefix first.
    Symtree t = Nsym;
    for (const char* n : {"m", "Z", "a", "ab", "a b", "9", "\xC3\xA9"}) t = incst(mk(n), t);
    Symtree s = Nsym;
    for (const char* n : {"m", "Z", "a", "ab", "a b", "9", "\xC3\xA9"}) s = inpst(set(n, true), s);
    // Courses are left out of this list, which is why the order is read from the tree of sets. A
    // blank (32) sorts before b (98), hence "a b" before "ab", and byte 195 comes last.
    EXPECT_EQ(support::setNames(outsetnams([](Options) { return false; }, s)),
              (std::vector<std::string>{"9", "Z", "a", "a b", "ab", "m", "\xC3\xA9"}));
    // The first name inserted stays the root, wherever it falls in the order; its line is ten
    // characters long.
    EXPECT_EQ(showSymtree(t).substr(0, 10), "Course: m\n");
}

TEST(Symtree, ClashesNameTheSecondInsertion) {
    Courses_ mk;
    // Courses and sets share one space of names, so a clash is found across kinds and for hidden
    // sets as well.
    Symtree t = inpst(set("Pool", true), incst(mk("Q1"), Nsym));
    expectZorError([&] { incst(mk("Q1"), t); }, "name clash in incst: Q1");
    expectZorError([&] { incst(mk("Pool"), t); }, "name clash in incst: Pool");
    expectZorError([&] { inpst(set("Q1", false), t); }, "name clash in inpst: Q1");
    expectZorError([&] { inpst(set("Pool", false), t); }, "name clash in inpst: Pool");
}

TEST(Outsetnams, VisibleSetsInNameOrderWithAndWithoutPowerUser) {
    Courses_ mk;
    Symtree t = Nsym;
    // The sets go in out of name order, so the sorted results below come from walking the tree and
    // not from insertion.
    t = inpst(set("Mid", true), t);
    t = inpst(set("Beta", false), t);
    t = incst(mk("Course1"), t);
    t = inpst(set("Zed", true), t);
    t = inpst(set("Alpha", true), t);
    t = inpst(set("Quiet", false), t);

    int asked = 0;
    auto plain = [&](Options o) {
        ++asked;
        EXPECT_EQ(o, Options::PowerUser);
        return false;
    };
    EXPECT_EQ(support::setNames(outsetnams(plain, t)), (std::vector<std::string>{"Alpha", "Mid", "Zed"}));
    // Beta and Quiet are the two hidden sets. The three public ones are listed without asking.
    EXPECT_EQ(asked, 2);  // once per hidden set, never for public ones

    auto power = [](Options o) { return o == Options::PowerUser; };
    const auto all = outsetnams(power, t);
    EXPECT_EQ(support::setNames(all), (std::vector<std::string>{"Alpha", "Beta", "Mid", "Quiet", "Zed"}));
    // The stored test itself is handed out.
    Course c = cat("X");
    EXPECT_TRUE(all[0].sspred(c));

    EXPECT_TRUE(outsetnams(power, Nsym).empty());
    EXPECT_TRUE(outsetnams(power, incst(mk("OnlyCourse"), Nsym)).empty());
}

}  // namespace
}  // namespace zor
