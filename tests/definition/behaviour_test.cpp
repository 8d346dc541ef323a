// How the definition's entries and sets behave: block credit in nested sets,
// offering tests, the credit-sum rule, slot courses and names.
#include <cctype>
#include <set>

#include "definition_support.hpp"

namespace zor::testing {
namespace {

// Every set number, in a fixed order for the membership tables below.
const std::vector<int> kAllSets = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 143, 149};

// The sets (by number) that accept the course; all others must refuse it.
void expectMemberOfExactly(const Course& c, const std::set<int>& sets, const std::string& what) {
    for (int s : kAllSets) EXPECT_EQ(zorSet(s)(c), sets.count(s) == 1) << what << " in set " << s;
}

TEST(SetTests, BlockCreditCountsInItsSetAndEveryEnclosingSetOnly) {
    const std::vector<std::pair<int, std::set<int>>> cases = {
        {13, {13, 5, 3, 2}},  {5, {5, 3, 2}},       {12, {12, 7, 2}},    {7, {7, 2}},
        {9, {9, 7, 2}},       {8, {8, 7, 2}},       {14, {14, 4, 3, 2}}, {15, {15, 4, 3, 2}},
        {149, {149, 6, 3, 2}}, {143, {143, 4, 3, 2}}, {4, {4, 3, 2}},      {6, {6, 3, 2}},
        {3, {3, 2}},          {2, {2}},
    };
    for (const auto& [set, in] : cases) expectMemberOfExactly(*block(zorSetName(set), 2), in, "block " + zorSetName(set));
}

TEST(SetTests, BlocksAreKnownByTheirExactNameNotByTheirBasis) {
    // Basis courses all members of Applications: still only where the name says.
    const Courses basis = byNames({"DECO2300", "DECO2500"});
    expectMemberOfExactly(*block(zorSetName(13), 4, basis), {13, 5, 3, 2}, "block on basis");
    // A name that differs in letter case or spacing is no set's name.
    std::string upper = zorSetName(7);
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    expectMemberOfExactly(*block(upper, 2), {}, "case");
    expectMemberOfExactly(*block(zorSetName(9) + " ", 2), {}, "blank");
    expectMemberOfExactly(*block(" " + zorSetName(9), 2), {}, "leading blank");
}

TEST(SetTests, CatalogueCoursesAndRunTimeValues) {
    // A member course passes its own set and those above it.
    expectMemberOfExactly(*byName("COMP3308"), {9, 7, 2}, "COMP3308");
    expectMemberOfExactly(*byName("COMP1100"), {7, 2}, "COMP1100");
    expectMemberOfExactly(*byName("COMP3900B"), {12, 7, 2}, "COMP3900B");
    expectMemberOfExactly(zorCourse(91), {13, 5, 3, 2}, "priority course");
    expectMemberOfExactly(zorCourse(57), {4, 3, 2}, "course 57");
    expectMemberOfExactly(zorCourse(148), {143, 4, 3, 2}, "6-credit slot");
    expectMemberOfExactly(zorCourse(150), {149, 6, 3, 2}, "slot of Exchange");
    // Courses outside the degree, subjects and run-time values pass nothing.
    expectMemberOfExactly(*byName("COMP1130"), {}, "COMP1130");
    for (int n = 139; n <= 142; ++n) expectMemberOfExactly(zorCourse(n), {}, nameof(zorCourse(n)));
    expectMemberOfExactly(*nullc(2), {}, "NullC");
    expectMemberOfExactly(*dummyOf(4), {}, "Dummy");
    // Identity is the name: another value with a member's name is a member.
    const Course copy = makeCourse("x", "COMP3308", 2, {}, {}, [](const std::string&, std::int64_t) { return false; },
                                   std::nullopt, std::nullopt, {}, {});
    EXPECT_TRUE(zorSet(9)(copy));
    // A slot's display text is not a member: only the full name is.
    const Course shownOnly = makeCourse("x", dispname(zorCourse(146)), 2, {}, {},
                                        [](const std::string&, std::int64_t) { return true; }, std::nullopt,
                                        std::nullopt, {}, {});
    EXPECT_FALSE(zorSet(143)(shownOnly));
}

TEST(SetTests, SetCreditCountsBlocksAndHalvesOnce) {
    // Both halves of a two-term course together meet the demand of its group.
    EXPECT_EQ(setCredit(zorSet(12), byNames({"INFO3900A", "INFO3900B"})), 4);
    EXPECT_EQ(setCredit(zorSet(7), byNames({"INFO3900A", "INFO3900B"})), 4);
    // A block of the first partition set counts there only.
    const Courses l = {block(zorSetName(7), 2), block(zorSetName(9), 2)};
    EXPECT_EQ(setCredit(zorSet(7), l), 4);
    EXPECT_EQ(setCredit(zorSet(9), l), 2);
    EXPECT_EQ(setCredit(zorSet(8), l), 0);
    EXPECT_EQ(setCredit(zorSet(2), l), 4);
    // Huge placeholder or block credits saturate instead of wrapping.
    const Courses huge = {block(zorSetName(2), kUnlimited), block(zorSetName(2), kUnlimited)};
    EXPECT_EQ(setCredit(zorSet(2), huge), kUnlimited);
    EXPECT_FALSE(zorRule_mainrule(huge));
}

TEST(Offering, FormsAnswerAsTheirNamesSay) {
    const TermPred& s1 = cterms(*byName("COMP2100"));
    const TermPred& either = cterms(*byName("COMP1100"));
    const TermPred& every = cterms(*byName("DATA1001"));
    const TermPred& even = cterms(*byName("ENGG3800"));
    const TermPred& subject = cterms(zorCourse(139));
    struct Case {
        const char* what;
        const TermPred* test;
        const char* term;
        std::int64_t year;
        bool want;
    };
    const Case cases[] = {
        {"s1 only", &s1, "s1", 2019, true},       {"s1 only", &s1, "s2", 2019, false},
        {"s1 only", &s1, "S1", 2019, false},      {"s1 only", &s1, "s3", 2019, false},
        {"either", &either, "s2", 2020, true},    {"either", &either, "s3", 2020, false},
        {"every", &every, "s3", 1, true},         {"every", &every, "", -5, true},
        {"even year", &even, "s1", 2020, true},   {"even year", &even, "s1", 2019, false},
        {"even year", &even, "s2", 2020, false},  {"even year", &even, "s1", -2, true},
        {"even year", &even, "s1", -3, false},    {"subject", &subject, "s1", 2020, false},
        {"subject", &subject, "s2", 2019, false},
    };
    for (const Case& c : cases) EXPECT_EQ((*c.test)(c.term, c.year), c.want) << c.what << " " << c.term << c.year;
    // The even-year course in plans: offered in s1 2020, not in s1 2019.
    const HP& hp = programHP();
    EXPECT_TRUE(offered(hp, *byName("ENGG3800"), When{"s1", 2020}));
    EXPECT_FALSE(offered(hp, *byName("ENGG3800"), When{"s1", 2019}));
}

TEST(Requisites, CreditSumNeedsFortyEightUnitsOfAnything) {
    const PCitem& rule = pcs(*byName("COMP3900A"))[0].pre[0];
    ASSERT_EQ(rule.kind, PCitem::Kind::CreditRuled);
    Courses done;
    for (const char* n : {"COMP1100", "COMP1110", "COMP1600", "COMP2100", "COMP2123", "COMP2300", "COMP2400",
                          "COMP3120", "CYBR2001", "DATA1001", "DECO1100", "ELEC1601", "INFO1111", "INFO2222",
                          "ISYS2120", "MATH1061", "NETW2001", "NETW3001", "SENG3011", "STAT2011", "MATH1002",
                          "MATH2002", "COMP3308"})
        done.push_back(byName(n));
    ASSERT_EQ(credits(done), 46);
    EXPECT_FALSE(rule.rule(done));
    EXPECT_FALSE(rule.rule({}));
    Courses more = done;
    more.push_back(&zorCourse(139));  // a subject adds nothing
    EXPECT_FALSE(rule.rule(more));
    more.push_back(byName("INFS3400"));
    EXPECT_TRUE(rule.rule(more));  // exactly 48
    // Placeholders, blocks and reserved credit count like any course.
    for (CourseRef extra : {nullc(2), block(zorSetName(7), 2), dummyOf(2)}) {
        Courses l = done;
        l.push_back(extra);
        EXPECT_TRUE(rule.rule(l));
    }
    // Every credit-sum item of the catalogue uses the same threshold.
    int seen = 0;
    for (CourseRef c : programCatalogue())
        for (const PC& a : pcs(*c))
            for (const PCitem& i : a.pre)
                if (i.kind == PCitem::Kind::CreditRuled) {
                    ++seen;
                    EXPECT_FALSE(i.rule(done)) << nameof(*c);
                    EXPECT_TRUE(i.rule(more)) << nameof(*c);
                }
    EXPECT_EQ(seen, 6);
    // The second half needs its first half, whatever the credit.
    EXPECT_FALSE(eachP(more, pcs(*byName("COMP3900B"))));
    more.push_back(byName("COMP3900A"));
    EXPECT_TRUE(eachP(more, pcs(*byName("COMP3900B"))));
}

TEST(Requisites, SlotCopiesAreTakenInOrder) {
    const Course& copy1 = zorCourse(146);
    const Course& copy2 = zorCourse(145);
    const Course& copy3 = zorCourse(144);
    EXPECT_TRUE(eachPC({}, pcs(copy1)));
    EXPECT_FALSE(eachP({}, pcs(copy2)));
    EXPECT_TRUE(eachP({&copy1}, pcs(copy2)));
    EXPECT_FALSE(eachP({&copy1}, pcs(copy3)));
    EXPECT_TRUE(eachP({&copy1, &copy2}, pcs(copy3)));
    EXPECT_TRUE(eachP({}, pcs(zorCourse(151))));
    EXPECT_FALSE(eachP({}, pcs(zorCourse(150))));
    EXPECT_TRUE(eachP({&zorCourse(151)}, pcs(zorCourse(150))));
    // Two slots of one set never share a term; one of each set may.
    MutexCounters m;
    for (const CoursePred& p : programHP().mutexsets) m.push_back(MutexCounter{p, 0});
    EXPECT_FALSE(mutexok(mutexP(mutexP(m, copy1), zorCourse(147))));
    EXPECT_TRUE(mutexok(mutexP(mutexP(m, copy1), zorCourse(151))));
}

TEST(Requisites, SubjectsAndAlternatives) {
    // A course that names a subject is open with the subject or its other alternative.
    const std::vector<PC>& p = pcs(*byName("COMP1600"));
    EXPECT_FALSE(eachP({}, p));
    EXPECT_TRUE(eachP({&zorCourse(139)}, p));
    EXPECT_TRUE(eachP(byNames({"COMP1100"}), p));
    // A co-requisite may be taken in the same term: it holds over done and chosen.
    const std::vector<PC>& q = pcs(*byName("COMP2300"));
    EXPECT_FALSE(eachPC(byNames({"COMP1100"}), q));
    EXPECT_TRUE(eachPC(byNames({"COMP1100", "ELEC1601"}), q));
}

TEST(Names, SlotsSubjectsAndLookups) {
    const Symtree& t = programSymtab();
    EXPECT_EQ(dispname(zorCourse(144)), "Breadth(#2)");
    EXPECT_EQ(nameof(zorCourse(144)), "Breadth(#2)(3)");
    EXPECT_EQ(nameof(zorCourse(152)), "Exchange(#4)(1)");
    // A slot's display text names no entry; its full name finds it.
    EXPECT_FALSE(lkustallM(dispname(zorCourse(146)), t).has_value());
    EXPECT_EQ(lkustc(nameof(zorCourse(146)), t), &zorCourse(146));
    // Names are matched exactly.
    EXPECT_FALSE(lkustallM("comp1100", t).has_value());
    EXPECT_FALSE(lkustallM("Core", t).has_value());
    // Subjects: letters only, in alphabetical order Computing < Mathematics < Media < Physics.
    EXPECT_LT(nameof(zorCourse(141)), nameof(zorCourse(139)));
    EXPECT_LT(nameof(zorCourse(139)), nameof(zorCourse(140)));
    EXPECT_LT(nameof(zorCourse(140)), nameof(zorCourse(142)));
    for (int n = 139; n <= 142; ++n) {
        const Course& s = zorCourse(n);
        EXPECT_EQ(credit(s), 0);
        EXPECT_TRUE(pcs(s).empty());
        EXPECT_TRUE(incs(s).empty());
    }
    // Unknown numbers are internal errors, not crashes.
    EXPECT_THROW(zorCourse(143), ZorError);
    EXPECT_THROW(zorCourse(15), ZorError);
    EXPECT_THROW(zorCourse(153), ZorError);
    EXPECT_THROW(zorSet(16), ZorError);
}

}  // namespace
}  // namespace zor::testing
