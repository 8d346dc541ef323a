// How the catalogue's entries behave: offering tests, the credit-sum rule,
// slot courses in order, subjects and alternatives, and names.
#include "definition_support.hpp"

namespace zor::testing {
namespace {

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
