// Recounts the shape of the delivered universe and symbol table: their
// order, the tree's shape and depths, and every entry found by its name.
#include <algorithm>
#include <cctype>
#include <map>

#include "definition_support.hpp"

namespace zor::testing {
namespace {

TEST(Shape, UniverseOrderAndLength) {
    const Courses& u = programHP().universe;
    ASSERT_EQ(u.size(), 60u);
    EXPECT_EQ(u[0], &zorCourse(91));
    Courses want{&zorCourse(91)};
    for (CourseRef c : programCatalogue())
        if (zorSet(7)(*c)) want.push_back(c);
    for (CourseRef c : programCatalogue())
        if (zorSet(3)(*c) && c != &zorCourse(91)) want.push_back(c);
    EXPECT_EQ(u, want);
    // The slots come last, in catalogue order.
    const Courses lastEight(u.end() - 8, u.end());
    EXPECT_EQ(lastEight, (Courses{&zorCourse(144), &zorCourse(145), &zorCourse(146), &zorCourse(147),
                                  &zorCourse(148), &zorCourse(150), &zorCourse(151), &zorCourse(152)}));
}

// ---- the symbol table ----

struct Placed {
    std::string name;
    int depth;
    bool right;  // the right child of its parent
    std::string parent;
};

void walk(const Symtree& t, int depth, bool right, const std::string& parent, std::vector<Placed>& out) {
    if (!t) return;
    out.push_back({snam(t), depth, right, parent});
    walk(t->left, depth + 1, false, snam(t), out);
    walk(t->right, depth + 1, true, snam(t), out);
}

TEST(Shape, SymbolTable) {
    const Symtree& t = programSymtab();
    std::vector<Placed> all;
    walk(t, 0, false, "", all);
    ASSERT_EQ(all.size(), 151u);
    std::map<std::string, Placed> at;
    for (const Placed& p : all) at[p.name] = p;
    // The root is the first partition set; nothing is right of it.
    EXPECT_EQ(snam(t), zorSetName(7));
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(zorSetName(7)[0])));
    EXPECT_EQ(t->right, nullptr);
    // The left spine runs down to the smallest name.
    int spine = 0;
    for (const STNode* n = t.get(); n; n = n->left.get()) ++spine;
    EXPECT_EQ(spine, 134);
    EXPECT_EQ(at[zorSetName(4)].depth, 133);
    EXPECT_EQ(all.front().name, zorSetName(7));
    int maxDepth = 0;
    long long sumDepth = 0;
    std::map<std::string, int> rightKinds;
    for (const Placed& p : all) {
        maxDepth = std::max(maxDepth, p.depth);
        sumDepth += p.depth;
        if (!p.right) continue;
        const auto entry = lkustallM(p.name, t);
        ASSERT_TRUE(entry.has_value());
        if (std::holds_alternative<SS>(*entry)) ++rightKinds["set"];
        else ++rightKinds[kindOf(*std::get<CourseRef>(*entry)) == Kind::Slot ? "slot" : "course"];
    }
    EXPECT_EQ(maxDepth, 133);
    EXPECT_NEAR(static_cast<double>(sumDepth) / 151.0, 67.0, 1.0);
    EXPECT_EQ(rightKinds, (std::map<std::string, int>{{"course", 10}, {"slot", 3}, {"set", 4}}));
    EXPECT_TRUE(at[zorSetName(3)].right);
    EXPECT_TRUE(at[zorSetName(9)].right);
    EXPECT_EQ(at[zorSetName(9)].parent, zorSetName(12));
    EXPECT_EQ(at[zorSetName(8)].parent, zorSetName(9));
    EXPECT_EQ(at[zorSetName(2)].parent, zorSetName(11));
    EXPECT_EQ(at[zorSetName(2)].depth, 129);
    // Subjects and slot sets stand where their insertion positions put them.
    EXPECT_EQ(at[nameof(zorCourse(142))].depth, 3);
    EXPECT_EQ(at[nameof(zorCourse(140))].depth, 6);
    EXPECT_EQ(at[nameof(zorCourse(139))].depth, 7);
    EXPECT_EQ(at[nameof(zorCourse(141))].depth, 91);
    EXPECT_EQ(at[zorSetName(149)].depth, 50);
    EXPECT_EQ(at[zorSetName(143)].depth, 123);
    EXPECT_EQ(at[nameof(zorCourse(16))].depth, 124);
    // In-order listings of the sets.
    const IsSet plain = [](Options) { return false; };
    const IsSet power = [](Options o) { return o == Options::PowerUser; };
    auto listed = [&](const IsSet& s) {
        std::vector<std::string> names;
        for (const SetRef& r : outsetnams(s, t)) names.push_back(r.ssname);
        return names;
    };
    auto namesOf = [](std::vector<int> sets) {
        std::vector<std::string> names;
        for (int s : sets) names.push_back(zorSetName(s));
        return names;
    };
    EXPECT_EQ(listed(plain), namesOf({4, 5, 6, 13, 14, 15, 3, 7}));
    EXPECT_EQ(listed(power), namesOf({4, 5, 6, 12, 9, 8, 10, 11, 2, 13, 14, 15, 143, 149, 3, 7}));
    // Every entry is reachable by its own name, courses as the catalogue entry.
    for (CourseRef c : programCatalogue()) EXPECT_EQ(lkustc(nameof(*c), t), c);
    for (int s : zorSetNumbers()) {
        const SS ss = lkustss(zorSetName(s), t);
        EXPECT_EQ(ss.sspub, zorSetPublic(s));
    }
}

}  // namespace
}  // namespace zor::testing
