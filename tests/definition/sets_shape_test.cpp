// Recounts the shape of the delivered definition's named sets: visibility,
// members, the sets each includes and the slot sets.
#include <map>

#include "definition_support.hpp"

namespace zor::testing {
namespace {

// Catalogue entries that pass a set's test (blocks aside).
int membersOf(int set) {
    int n = 0;
    for (CourseRef c : programCatalogue()) n += zorSet(set)(*c);
    return n;
}

TEST(Shape, NamedSets) {
    struct Want {
        int set;
        bool pub;
        int members;
    };
    const Want want[] = {{2, false, 60}, {3, true, 29},  {4, true, 23},    {5, true, 3},     {6, true, 3},
                         {7, true, 31},  {8, false, 2},  {9, false, 2},    {10, false, 2},   {11, false, 2},
                         {12, false, 4}, {13, true, 3},  {14, true, 5},    {15, true, 11},   {143, false, 5},
                         {149, false, 3}};
    ASSERT_EQ(zorSetNumbers().size(), 16u);
    for (const Want& w : want) {
        SCOPED_TRACE(w.set);
        EXPECT_EQ(zorSetPublic(w.set), w.pub);
        EXPECT_EQ(membersOf(w.set), w.members);
    }
    // Each set's alternatives: own member courses (S) and included sets.
    auto shape = [](int set) {
        std::string s;
        for (const SetPart& p : zorSetParts(set)) s += p.course ? "c " : std::to_string(p.set) + " ";
        return s;
    };
    EXPECT_EQ(shape(2), "7 3 ");
    EXPECT_EQ(shape(3), "4 5 6 ");
    EXPECT_EQ(shape(4), "c c 14 15 143 ");
    EXPECT_EQ(shape(5), "13 ");
    EXPECT_EQ(shape(6), "149 ");
    EXPECT_EQ(shape(7), "8 9 10 c c c c c c c 11 c c c c c c c c 12 c c c c ");
    EXPECT_EQ(shape(8), "c c ");
    EXPECT_EQ(shape(12), "c c c c ");
    EXPECT_EQ(shape(13), "c c c ");
    EXPECT_EQ(shape(14), "c c c c c ");
    EXPECT_EQ(shape(15), "c c c c c c c c c c c ");
    EXPECT_EQ(zorSetParts(4)[0].course, &zorCourse(57));
    EXPECT_EQ(zorSetParts(4)[1].course, &zorCourse(58));
    // Slot sets list their slots in catalogue order.
    Courses slots143, slots149;
    for (const SetPart& p : zorSetParts(143)) slots143.push_back(p.course);
    for (const SetPart& p : zorSetParts(149)) slots149.push_back(p.course);
    EXPECT_EQ(slots143, (Courses{&zorCourse(144), &zorCourse(145), &zorCourse(146), &zorCourse(147), &zorCourse(148)}));
    EXPECT_EQ(slots149, (Courses{&zorCourse(150), &zorCourse(151), &zorCourse(152)}));
    // Zorset 12: both halves of two two-term courses, first half first.
    const std::vector<SetPart> agile = zorSetParts(12);
    for (std::size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(kindOf(*agile[i].course), Kind::FirstHalf);
        EXPECT_EQ(nexts(*agile[i].course), Courses{agile[i + 1].course});
    }
    // Inclusion is a tree and no course is a direct member of two sets.
    std::map<int, int> parents;
    std::map<CourseRef, int> directIn;
    for (int s : zorSetNumbers())
        for (const SetPart& p : zorSetParts(s)) {
            if (p.course) {
                EXPECT_TRUE(directIn.emplace(p.course, s).second) << nameof(*p.course);
            } else {
                EXPECT_TRUE(parents.emplace(p.set, s).second) << p.set;
            }
        }
    EXPECT_EQ(parents.size(), 15u);
    EXPECT_EQ(parents.count(2), 0u);
    // Members of the ten sets of the first share are 2-credit courses, no
    // slots or subjects; the ordinary courses in the degree set number 52.
    for (int s : {5, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        for (CourseRef c : programCatalogue())
            if (zorSet(s)(*c)) {
                EXPECT_EQ(credit(*c), 2) << nameof(*c);
                EXPECT_NE(kindOf(*c), Kind::Slot);
                EXPECT_NE(kindOf(*c), Kind::Subject);
            }
    int inDegree = 0;
    for (int n = 16; n <= 138; ++n) inDegree += zorSet(2)(zorCourse(n));
    EXPECT_EQ(inDegree, 52);
    EXPECT_TRUE(zorSet(13)(zorCourse(91)));
    for (int s : {7, 8, 9, 10, 11, 12}) EXPECT_FALSE(zorSet(s)(zorCourse(91)));
    for (int n = 139; n <= 142; ++n)
        for (int s : zorSetNumbers()) EXPECT_FALSE(zorSet(s)(zorCourse(n)));
}

}  // namespace
}  // namespace zor::testing
