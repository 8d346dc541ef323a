/*
 * Checks how courses relate to one another: which lists which as incompatible, what counts as
 * done, which requisites and priorities hold, which candidates a choice removes, and how set
 * limits are merged. Most tests build their own World, whose store keeps the courses, then walk a
 * table of rows under a trace label so that a failure names its case. The helpers under test look
 * through blocks to their basis courses, but on different sides, so the order of arguments matters
 * throughout. Incompatibility is judged twice, by elemInc and by a second reading written here,
 * and both must give the row's answer.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rules/rules_support.hpp"

namespace zor {
namespace {

using testing::memberByIdentity;
using testing::names;
using testing::World;

// An independent reading of a relation list: c, or for a block one of its
// basis courses, among the list x gives. elemInc reads `incs` this way.
using CourseListField = std::function<const Courses&(const Course&)>;
// A block is opened rather than looked up: one basis course in the list is enough, and a block
// with an empty basis is never found. Any other course is looked up directly. The list that sel
// returns must outlive the call to sel, since it is held by reference while the basis is walked.
bool elemX(const Course& c, const CourseListField& sel, const Course& x) {
    const Courses& listed = sel(x);
    if (c.kind == CourseKind::BlockC) {
        const Courses& basis = exempts(c);
        return std::any_of(basis.begin(), basis.end(), [&](CourseRef e) { return courseElem(*e, listed); });
    }
    return courseElem(c, listed);
}

TEST(Relations, IncompatibilityIsOneSidedAndBlocksStandForTheirBasis) {
    World w;
    CourseRef b = w.cat("B");
    CourseRef a = w.cat("A", 2, {b});  // A lists B
    CourseRef bTwin = w.cat("B");      // another entry of the same name
    CourseRef blockOfB = w.block("PoolB", {w.cat("Q"), b});
    CourseRef blockOfQ = w.block("PoolQ", {w.cat("Q")});
    CourseRef d = w.dummy(2), n = w.nullc("NULL2", 2);
    CourseRef blockListing = w.block("PoolX", {}, 4, {a});
    // inc says whether x lists c, so the listed course comes first and the listing one second.
    struct Row {
        CourseRef c, x;
        bool inc;
    };
    // A lists B, so (b, a) holds and (a, b) does not. bTwin is a separate entry and still matches,
    // so equality does not go by identity. PoolB has the basis Q and B, and B alone carries it,
    // while PoolQ has only Q and fails. On the listing side a block is read through its own list:
    // PoolX names A there and has an empty basis.
    const std::vector<Row> rows = {
        {b, a, true},  {a, b, false},        {bTwin, a, true},      {blockOfB, a, true}, {blockOfQ, a, false},
        {d, a, false}, {n, a, false},        {a, blockListing, true}, {a, d, false},     {b, b, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(courseShow(*r.c) + " listed by " + courseShow(*r.x));
        EXPECT_EQ(elemInc(r.c, r.x), r.inc);
        EXPECT_EQ(elemX(*r.c, incs, *r.x), r.inc);
    }
    // One listed member is enough: A lists B but not itself, and the pair still counts. An empty
    // list holds nothing that could be listed.
    EXPECT_TRUE(elemsInc({a, b}, a));
    EXPECT_FALSE(elemsInc({a}, b));
    EXPECT_FALSE(elemsInc({}, a));
    // elemX reads whichever list it is given.
    CourseRef withNext = w.keep(makeCourse("N", "N", 2, {}, {}, {}, {}, {}, {b}, {}));
    // N has B among its next courses and not among its incompatible ones, so the two selectors
    // must give opposite answers for the same pair.
    EXPECT_TRUE(elemX(*b, nexts, *withNext));
    EXPECT_FALSE(elemX(*b, incs, *withNext));
}

// Here the blocks in the done list are opened, the opposite side from elemX, where the course
// looked for is. A block that is itself looked for is not found even in a list holding that very
// block.
TEST(Relations, DoneThroughBlocks) {
    World w;
    CourseRef a = w.cat("A"), b = w.cat("B"), c = w.cat("C");
    CourseRef blk = w.block("Pool", {b});
    CourseRef d = w.dummy(2), n = w.nullc("NULL2", 2);
    struct Row {
        const char* what;
        CourseRef c;
        Courses done;
        bool want;
    };
    const std::vector<Row> rows = {
        {"listed", a, {c, a}, true},
        {"a twin of the same name", w.cat("A"), {a}, true},
        {"in the basis of a block", b, {blk}, true},
        {"absent from list and every basis", c, {a, blk}, false},
        {"a block is never found", blk, {blk}, false},
        {"a placeholder is never found", n, {n}, false},
        {"an unspecified entry is never found", d, {d}, false},
        {"empty list", a, {}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(elemC(r.c, r.done), r.want);
    }
}

TEST(Relations, RequisiteAlternatives) {
    World w;
    CourseRef a = w.cat("A"), b = w.cat("B"), c = w.cat("C");
    CourseRef blk = w.block("Pool", {a});
    auto named = [](CourseRef x) { return PCitem::Named(x); };
    // The rule sees the whole done list instead of one named course. A with 2 credits and an
    // unspecified entry with 2 reach the 4 it asks for; A alone does not.
    const PCitem atLeast4 = PCitem::CreditRuled([](const Courses& l) { return credits(l) >= 4; });
    // The first list of a PC holds what must come before, the second what may be taken alongside.
    const PC preA{{named(a)}, {}};
    const PC coC{{}, {named(c)}};
    const PC preBcoC{{named(b)}, {named(c)}};
    const PC rule{{atLeast4}, {}};
    struct Row {
        const char* what;
        Courses done;
        std::vector<PC> alts;
        // p is the answer when only the prerequisites are asked for, pc when the co-requisites
        // must hold too.
        bool p, pc;
    };
    // One satisfied alternative is enough, and having no alternatives counts as satisfied. With A
    // done, preBcoC fails for want of B but preA holds. With only B done, preBcoC passes eachP and
    // fails eachPC because C is missing. coC passes eachP with nothing done, as its prerequisite
    // list is empty.
    const std::vector<Row> rows = {
        {"no alternatives, nothing done", {}, {}, true, true},
        {"co-requisite only, not done", {}, {coC}, true, false},
        {"co-requisite only, done", {c}, {coC}, true, true},
        {"first unsatisfied, second satisfied", {a}, {preBcoC, preA}, true, true},
        {"prerequisite through a block", {blk}, {preA}, true, true},
        {"prerequisite missing", {b}, {preA}, false, false},
        {"pre holds, co missing", {b}, {preBcoC}, true, false},
        {"credit rule over the whole list, placeholders included", {a, w.dummy(2)}, {rule}, true, true},
        {"credit rule failing", {a}, {rule}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(eachP(r.done, r.alts), r.p);
        EXPECT_EQ(eachPC(r.done, r.alts), r.pc);
    }
}

TEST(Relations, Priorities) {
    World w;
    CourseRef d = w.cat("D"), s1 = w.cat("S1"), other = w.cat("O");
    CourseRef blockOfD = w.block("PoolD", {d});
    HP hp;
    // One entry is a course and the other a set with a membership test, so both kinds of priority
    // are covered.
    hp.priorities = {SymbolRef(d), SymbolRef(SetRef{"Set", memberByIdentity({s1})})};
    EXPECT_TRUE(priopred(hp, w.cat("D")));
    EXPECT_FALSE(priopred(hp, blockOfD));
    EXPECT_TRUE(priopred(hp, s1));
    EXPECT_FALSE(priopred(hp, other));
    // The result keeps the order and repeats of the courses passed in, not the order of the
    // priorities: S1 comes out first and twice although D is the first priority.
    EXPECT_EQ(names(priosfrom(hp, {other, s1, d, s1, blockOfD})), "[S1,D,S1]");
    // Each entry alone: a course stands for equality with it, a set for its test.
    ASSERT_EQ(hp.priorities.size(), 2u);
    // Splitting the entries shows which of them accepts a course. The indexing is sound only
    // because the size assertion above leaves the test when it fails.
    HP first, second;
    first.priorities = {hp.priorities[0]};
    second.priorities = {hp.priorities[1]};
    EXPECT_TRUE(priopred(first, *d));
    EXPECT_FALSE(priopred(first, *blockOfD));
    EXPECT_FALSE(priopred(second, *d));
    EXPECT_TRUE(priopred(first, *w.cat("D")));
    EXPECT_FALSE(priopred(HP{}, d));
}

TEST(Relations, Remincs) {
    World w;
    CourseRef b = w.cat("B"), c = w.cat("C");
    CourseRef a = w.cat("A", 2, {b});  // A lists B
    CourseRef e = w.cat("E", 2, {c});  // E lists C
    CourseRef blkC = w.block("PoolC", {c});
    CourseRef d = w.dummy(2), n = w.nullc("NULL2", 2);
    CourseRef twoBs = w.cat("T", 2, {b, b});
    struct Row {
        const char* what;
        Courses cands, chosen;
        std::string want;
    };
    // Removal works by count in one direction and by test in the other. Each listing in a chosen
    // course takes out one occurrence: A lists B once, so B, C, B becomes C, B, while T lists B
    // twice and leaves C. A candidate that lists a chosen course goes at every occurrence, so both
    // E entries vanish once C is chosen, and C goes as the chosen entry itself. The blank before
    // the comma in one result is the unspecified entry, whose shown name is empty.
    const std::vector<Row> rows = {
        {"nothing chosen", {a, b, c}, {}, "[A,B,C]"},
        {"chosen A removes B it lists", {b, c}, {a}, "[C]"},
        {"chosen B removes A listing it", {a, c}, {b}, "[C]"},
        {"one listing removes one occurrence", {b, c, b}, {a}, "[C,B]"},
        {"a listing twice removes two", {b, c, b}, {twoBs}, "[C]"},
        {"every candidate listing a chosen entry goes", {e, c, e}, {c}, "[]"},
        {"a chosen block counts through its basis", {e, a}, {blkC}, "[A]"},
        {"chosen entries go once each", {a, a}, {a}, "[A]"},
        {"placeholders stay", {d, n, c}, {c}, "[,NULL2]"},
        {"order kept", {c, w.cat("X"), w.cat("Y")}, {a}, "[C,X,Y]"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(names(remincs(r.cands, r.chosen)), r.want);
    }
}

// Kind and name must both agree. Case and a trailing space count, and a catalogue course, a
// placeholder and an unspecified entry fail even with the right name.
TEST(Relations, BlockPartComparesNamesExactly) {
    World w;
    CourseRef blk = w.block("Maths", {});
    EXPECT_TRUE(isBlockPart(blk, "Maths"));
    EXPECT_FALSE(isBlockPart(blk, "maths"));
    EXPECT_FALSE(isBlockPart(blk, "Maths "));
    EXPECT_FALSE(isBlockPart(w.cat("Maths"), "Maths"));
    EXPECT_FALSE(isBlockPart(w.nullc("Maths", 2), "Maths"));
    EXPECT_FALSE(isBlockPart(w.keep(makeDummy("Maths", "Maths", 2, {})), "Maths"));
}

// A space follows each entry, the last one too, so the expected strings end in a space. The
// minimum acts as a marker that tells which of two entries with one name survived.
std::string limitNames(const std::vector<SetLimit>& ls) {
    std::string s;
    for (const SetLimit& l : ls) s += l.name + ":" + std::to_string(l.minC) + " ";
    return s;
}

TEST(Relations, Xupdate1AndItsFold) {
    auto lim = [](const std::string& n, Credit min) { return SetLimit{n, CoursePred{}, min, kUnlimited}; };
    const std::vector<SetLimit> pqr{lim("P", 0), lim("Q", 0), lim("R", 0)};
    // A known name is replaced where it stands and an unknown one goes to the end. Names compare
    // with case, so q is added beside Q.
    EXPECT_EQ(limitNames(xupdate1(lim("E", 1), {})), "E:1 ");
    EXPECT_EQ(limitNames(xupdate1(lim("Q", 1), pqr)), "P:0 Q:1 R:0 ");
    EXPECT_EQ(limitNames(xupdate1(lim("S", 1), pqr)), "P:0 Q:0 R:0 S:1 ");
    EXPECT_EQ(limitNames(xupdate1(lim("q", 1), pqr)), "P:0 Q:0 R:0 q:1 ");
    // Only the first of two entries of one name is replaced.
    EXPECT_EQ(limitNames(xupdate1(lim("Q", 1), {lim("Q", 0), lim("Q", 5)})), "Q:1 Q:5 ");
    // Folded from the right: unknown sets appended in reverse order, and a
    // set named twice keeps the configuration's first entry.
    EXPECT_EQ(limitNames(xupdateFold({lim("S", 1), lim("T", 2)}, {lim("P", 0), lim("Q", 0)})),
              "P:0 Q:0 T:2 S:1 ");
    // Q:2 goes in first and replaces Q:0, then Q:1 replaces Q:2 in the same place.
    EXPECT_EQ(limitNames(xupdateFold({lim("Q", 1), lim("Q", 2)}, {lim("P", 0), lim("Q", 0)})), "P:0 Q:1 ");
    EXPECT_EQ(limitNames(xupdateFold({}, pqr)), "P:0 Q:0 R:0 ");
}

}  // namespace
}  // namespace zor
