// The definition record, the built-in configurations and the banner.
#include <algorithm>
#include <map>

#include "definition_support.hpp"

namespace zor::testing {
namespace {

TEST(ProgramHP, EveryField) {
    const HP& hp = programHP();
    EXPECT_FALSE(hp.duration.has_value());
    // The total agrees with two other figures: the minimums of the two partition sets, 52 + 12,
    // and the complete plan's eight terms of 8 credits each.
    EXPECT_EQ(hp.totalC, 64);
    EXPECT_TRUE(hp.pswhrs.empty());
    EXPECT_EQ(hp.creditPerSem, 8);
    EXPECT_EQ(hp.minCPS, 6);
    EXPECT_EQ(hp.creditDelta, 2);
    EXPECT_EQ(hp.semseq, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(hp.semstart, "s1");
    EXPECT_EQ(hp.syfrom, (std::optional<When>{When{"s1", 2019}}));
    EXPECT_EQ(hp.syuntil, (std::optional<When>{When{"s2", 2019}}));
    EXPECT_EQ(hp.partitions, (std::vector<std::string>{zorSetName(7), zorSetName(3)}));
    EXPECT_EQ(hp.printname, "Quembrel");
    EXPECT_EQ(hp.ctxpre, "#");
    EXPECT_EQ(hp.ctxpost, "");
    EXPECT_EQ(outCred(hp, 12), "#12");
    // The default is checked by position, not by a literal name, so a configuration appended after
    // "standard" would have to become the default or fail here.
    EXPECT_EQ(hp.defschname, (std::optional<std::string>{builtinSchemas().back().schname}));
    EXPECT_FALSE(hp.exclusives.has_value());
    EXPECT_EQ(hp.preuniverse, (Courses{&zorCourse(139), &zorCourse(140), &zorCourse(141), &zorCourse(142)}));
    // Addresses are compared, not contents: a function that rebuilt the list on each call would
    // fail even with equal entries.
    EXPECT_EQ(&programUniverse(), &programUniverse());
    EXPECT_EQ(hp.universe, programUniverse());
    // The completion rule is the main rule.
    EXPECT_TRUE(hp.valid(checkPlan(completePlan())));
    EXPECT_FALSE(hp.valid({}));
}

TEST(ProgramHP, SetLimitsAndMutualExclusions) {
    const HP& hp = programHP();
    struct Want {
        int set;
        Credit minC, maxC;
    };
    // Set 4 has no ceiling of its own, but its credit also counts in set 3, whose maximum of 12
    // therefore bounds it.
    const Want want[] = {{7, 52, 52}, {3, 12, 12}, {4, 6, 9223372036854775807LL}, {5, 0, 4}, {6, 0, 4}};
    ASSERT_EQ(hp.setlims.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const SetLimit& l = hp.setlims[i];
        EXPECT_EQ(l.name, zorSetName(want[i].set));
        EXPECT_EQ(l.minC, want[i].minC);
        EXPECT_EQ(l.maxC, want[i].maxC);
        EXPECT_EQ(lkustss(l.name, programSymtab()).ssname(), l.name);
        // The test is the set's: same answers on every catalogue entry and on its own block.
        for (CourseRef c : programCatalogue()) EXPECT_EQ(l.pred(*c), zorSet(want[i].set)(*c));
        // The block's own predicate answers false for everything, so only its name ties it to the
        // set; the limit must recognise it by that name.
        EXPECT_TRUE(l.pred(*block(l.name, 2)));
    }
    // Ties the literal in the table, the largest signed 64-bit value, to the constant used for "no
    // maximum".
    EXPECT_EQ(hp.setlims[2].maxC, kUnlimited);
    // Mutual exclusions: 9, 10, 12, 11, 143, 149, in this order.
    const int order[] = {9, 10, 12, 11, 143, 149};
    ASSERT_EQ(hp.mutexsets.size(), 6u);
    // Predicates are compared by their answers over the whole catalogue; a swap of two sets shows
    // up as soon as one entry belongs to only one of them.
    for (std::size_t i = 0; i < 6; ++i)
        for (CourseRef c : programCatalogue()) EXPECT_EQ(hp.mutexsets[i](*c), zorSet(order[i])(*c)) << i;
}

TEST(ProgramHP, PrioritiesAreTheCourseThenTheSet) {
    const std::vector<SymbolRef>& p = programHP().priorities;
    ASSERT_EQ(p.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<CourseRef>(p[0]));
    EXPECT_EQ(std::get<CourseRef>(p[0]), &zorCourse(91));
    ASSERT_TRUE(std::holds_alternative<SetRef>(p[1]));
    EXPECT_EQ(std::get<SetRef>(p[1]).ssname, zorSetName(7));
    for (CourseRef c : programCatalogue()) EXPECT_EQ(std::get<SetRef>(p[1]).sspred(*c), zorSet(7)(*c));
    // Only the set contributes a name; the single course in front of it is left out of this list.
    EXPECT_EQ(prionamed(programHP()), (std::vector<std::string>{zorSetName(7)}));
    // The first-pass pool: the priority course and the 31 courses of core.
    int prio = 0;
    // Each true answer adds one. Course 91 heads the universe and is listed once, so 1 + 31 gives
    // 32.
    for (CourseRef c : programHP().universe) prio += priopred(programHP(), *c);
    EXPECT_EQ(prio, 32);
}

TEST(BuiltinSchemas, NineConfigurationsOverTheSubjects) {
    const std::vector<Schema>& all = builtinSchemas();
    ASSERT_EQ(all.size(), 9u);
    const std::string p1 = nameof(zorCourse(139)), p2 = nameof(zorCourse(140)), p3 = nameof(zorCourse(141)),
                      p4 = nameof(zorCourse(142));
    struct Want {
        const char* name;
        int parent;  // position, 0 for none
        std::string prior;
        std::vector<std::string> inherited;
    };
    // Parents are one-based rows of this table. For "standard" the chain runs through rows 1, 2, 4
    // and 9, which yields p1, p3, p4 and then p2; the order is part of the expectation.
    const Want want[] = {
        {"Ma", 0, p1, {p1}},
        {"CoMa", 1, p3, {p1, p3}},
        {"MaPh", 1, p4, {p1, p4}},
        {"CoMaPh", 2, p4, {p1, p3, p4}},
        {"MaMe", 1, p2, {p1, p2}},
        {"CoMaMe", 5, p3, {p1, p2, p3}},
        {"MaMePh", 5, p4, {p1, p2, p4}},
        {"CoMaMePh", 6, p4, {p1, p2, p3, p4}},
        {"standard", 4, p2, {p1, p3, p4, p2}},
    };
    std::map<std::string, std::string> abbrev = {{p1, "Ma"}, {p2, "Me"}, {p3, "Co"}, {p4, "Ph"}};
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Schema& s = all[i];
        EXPECT_EQ(s.schname, want[i].name);
        if (want[i].parent == 0) {
            EXPECT_EQ(s.sschname, SchemaParent::Absent());
        } else {
            EXPECT_EQ(s.sschname, SchemaParent::Named(all[static_cast<std::size_t>(want[i].parent - 1)].schname));
            // A parent must stand earlier in the list, which rules out cycles and lets the walk up
            // the chain below come to an end.
            EXPECT_LT(want[i].parent, static_cast<int>(i + 1));
        }
        EXPECT_EQ(s.schpriors, std::vector<std::string>{want[i].prior});
        EXPECT_TRUE(s.schblocks.empty() && s.schterms.empty() && s.schlimits.empty() && s.schsomewhere.empty() &&
                    s.schnowhere.empty());
        // The prior study inherited along the chain, parents first.
        std::vector<const Schema*> chain;
        for (const Schema* at = &s;;) {
            chain.insert(chain.begin(), at);
            if (at->sschname.kind != SchemaParent::Kind::Named) break;
            // The scan goes on after a match, now comparing with the new schema's parent. As that
            // parent stands earlier in the list, no later entry matches and no link is skipped.
            for (const Schema& t : all)
                if (t.schname == at->sschname.name) at = &t;
        }
        std::vector<std::string> inherited;
        for (const Schema* at : chain)
            for (const std::string& n : at->schpriors)
                if (std::find(inherited.begin(), inherited.end(), n) == inherited.end()) inherited.push_back(n);
        EXPECT_EQ(inherited, want[i].inherited);
        // Names 1 to 8 join the held subjects' abbreviations in alphabetical order.
        if (i < 8) {
            // Sorting a copy leaves the inheritance order intact. In row 4, p1, p3, p4 sorts to
            // p3, p1, p4, which joins to "CoMaPh".
            std::vector<std::string> held = inherited;
            std::sort(held.begin(), held.end());
            std::string name;
            for (const std::string& n : held) name += abbrev[n];
            EXPECT_EQ(s.schname, name);
        }
        // Every prior-study name is a course of the table, never a set.
        EXPECT_TRUE(std::holds_alternative<CourseRef>(lkust(want[i].prior, programSymtab())));
    }
    // Abbreviations sort like the names they stand for.
    EXPECT_LT(abbrev[p3], abbrev[p1]);
    EXPECT_LT(abbrev[p1], abbrev[p2]);
    EXPECT_LT(abbrev[p2], abbrev[p4]);
}

TEST(Banner, ProductUniversityAwardTitleAndCode) {
    EXPECT_EQ(bannerLine(), "Trevanic for Kelmora BComp (Bachelor of Computing ZOVRAK7051)");
    // The text is the banner line with one newline before it and none after.
    EXPECT_EQ(bannerText(), std::string("\n").append(bannerLine()));
}

}  // namespace
}  // namespace zor::testing
