// Course sets as bit words: the whole-term test over them answers exactly
// what the scan by name answers, errors included.
#include <random>

#include "rules/coursebits.hpp"
#include "rules/lists.hpp"
#include "rules_support.hpp"

namespace zor::testing {
namespace {

TEST(CourseBits, WordsGrowAsNumbersDo) {
    CourseBits a, b;
    setBit(a, 3);
    setBit(b, 130);
    EXPECT_TRUE(hasBit(a, 3));
    EXPECT_FALSE(hasBit(a, 130));
    EXPECT_FALSE(meets(a, b));
    unite(a, b);
    EXPECT_TRUE(hasBit(a, 130));
    EXPECT_TRUE(meets(a, b));
}

TEST(CourseBits, CoursesEqualByNameShareANumberOtherKindsHaveNone) {
    World w;
    CourseRef a = w.cat("A");
    CourseRef twin = w.cat("A");  // another catalogue entry of the same name
    CourseRef loose = w.keep(makeCourse("A", "A", 2, {}, {}, support::everyTerm(), std::nullopt, std::nullopt, {}, {}));
    CourseIndex ix;
    EXPECT_EQ(ix.of(*a), ix.of(*twin));
    EXPECT_EQ(ix.of(*a), ix.of(*loose));
    EXPECT_NE(ix.of(*a), ix.of(*w.cat("B")));
    EXPECT_EQ(ix.of(*w.dummy(2)), -1);
    EXPECT_EQ(ix.of(*w.nullc("A", 2)), -1);
    EXPECT_EQ(ix.of(*w.block("A", {a})), -1);
}

// The outcome of one call: its answer, or the text of the error it raised.
template <class F>
std::string outcome(F f) {
    try {
        return f() ? "true" : "false";
    } catch (const ZorError& e) {
        return std::string("error: ") + e.what();
    }
}

// The list of the courses done, counting how often it is asked for.
struct OnDemand final : DoneList {
    explicit OnDemand(const Courses& c) : cs(c) {}
    const Courses& list() const override {
        ++asked;
        return cs;
    }
    const Courses& cs;
    mutable int asked = 0;
};

TEST(CourseBits, TheListOfCoursesDoneIsMadeOnlyForARequisiteThatSumsCredit) {
    World w;
    CourseRef a = w.cat("A");
    CourseRef named = w.cat("N", 2, {}, {}, {PC{{PCitem::Named(a)}, {}}});
    CourseRef summing =
        w.cat("S", 2, {}, {}, {PC{{PCitem::CreditRuled([](const Courses& cs) { return credits(cs) >= 4; })}, {}}});
    CourseIndex ix;
    const Courses done{a};
    OnDemand list(done);
    EXPECT_TRUE(selok(ix, list, doneBits(ix, done), {named}));
    EXPECT_EQ(list.asked, 0);
    EXPECT_TRUE(selok(ix, list, doneBits(ix, done), {summing}));  // A and S itself: 4
    EXPECT_EQ(list.asked, 1);
}

// Random worlds: catalogue courses with incompatibilities and requisites
// (named and credit-summing), twins equal by name (catalogue and loose),
// placeholders, reserves and blocks, which may all stand in lists; done
// lists (prior study first) and selections drawn from all of them.
TEST(CourseBits, SelokAgreesWithTheScanByNameOnRandomLists) {
    std::mt19937_64 rng(20261226);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    for (int world = 0; world < 60; ++world) {
        World w;
        Courses cat;
        const std::size_t n = 4 + pick(8);
        for (std::size_t i = 0; i < n; ++i) {
            std::string name = "C";
            name += std::to_string(i);  // an append: "C" + ... trips a false -Wrestrict in Release builds
            cat.push_back(w.cat(name, Credit(pick(4)) - 1));
        }
        Courses all = cat;
        // Twins and others, each possibly listing entries as incompatible.
        auto someOf = [&](const Courses& from, std::size_t most) {
            Courses out;
            for (std::size_t k = pick(most + 1); k > 0; --k) out.push_back(from[pick(from.size())]);
            return out;
        };
        for (int k = 0; k < 3; ++k) {
            std::string name = "C";
            name += std::to_string(pick(n));  // an append, as above
            all.push_back(w.cat(name, 2, someOf(cat, 2)));
            all.push_back(w.keep(makeCourse(name, name, 2, someOf(cat, 2), {}, support::everyTerm(), std::nullopt,
                                            std::nullopt, {}, {})));
        }
        all.push_back(w.keep(makeNullC("N", "C0", 2, someOf(cat, 2), {}, support::everyTerm(), {}, {})));
        all.push_back(w.keep(makeDummy("", "C1", 2, someOf(cat, 1))));
        all.push_back(w.block("C2", someOf(all, 3), 4, someOf(all, 2)));
        // Incompatibilities and requisites of the catalogue courses, over everything.
        for (std::size_t i = 0; i < n; ++i) {
            Course& c = const_cast<Course&>(*cat[i]);
            if (pick(3) == 0) c.incs_ = someOf(all, 2);
            if (pick(2) == 0) {
                PC alt;
                for (CourseRef r : someOf(all, 2)) alt.pre.push_back(PCitem::Named(r));
                if (pick(3) == 0) alt.comp.push_back(PCitem::Named(all[pick(all.size())]));
                if (pick(4) == 0) {
                    const Credit need = Credit(pick(6));
                    alt.pre.push_back(PCitem::CreditRuled([need](const Courses& cs) { return credits(cs) >= need; }));
                }
                c.pcs_.push_back(alt);
                if (pick(3) == 0) c.pcs_.push_back(PC{});
            }
        }
        CourseIndex ix;
        // Now and then an index that has numbered many other courses first,
        // so that the courses here have numbers beyond the words the test
        // keeps on the stack.
        if (world % 3 == 0)
            for (int k = 0; k < 600; ++k) {
                std::string name = "Z";
                name += std::to_string(k);
                (void)ix.of(*w.cat(name, 2));
            }
        Courses selectable(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        for (int trial = 0; trial < 150; ++trial) {
            const Courses done = someOf(all, 6);
            // Mostly catalogue courses and their twins; now and then any entry
            // (one without requisites raises the missing-field error).
            const Courses x = pick(5) == 0 ? someOf(all, 3) : someOf(selectable, 4);
            const DoneBits db = doneBits(ix, done);
            const std::string byName = outcome([&] { return selok(done, x); });
            EXPECT_EQ(outcome([&] { return selok(ix, done, db, x); }), byName)
                << "done " << names(done) << " selection " << names(x);
            // With the settled requisites learnt for these courses done, over
            // this selection and then another.
            SettledRequisites settled;
            const Courses other = someOf(selectable, 4);
            EXPECT_EQ(outcome([&] { return selok(ix, done, db, x, &settled); }), byName);
            EXPECT_EQ(outcome([&] { return selok(ix, done, db, other, &settled); }),
                      outcome([&] { return selok(done, other); }))
                << "done " << names(done) << " selection " << names(other);
            EXPECT_EQ(outcome([&] { return selok(ix, done, db, x, &settled); }), byName);
            // The bits built term by term, the list made only on demand.
            const std::size_t cut = pick(done.size() + 1);
            DoneBits parts = doneBits(ix, Courses(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(cut)));
            addDone(ix, parts, Courses(done.begin() + static_cast<std::ptrdiff_t>(cut), done.end()));
            OnDemand lazy(done);
            EXPECT_EQ(outcome([&] { return selok(ix, lazy, parts, x); }), byName);
            // Prerequisites alone, as the candidates of a term are judged.
            for (CourseRef y : x) {
                const std::string want = outcome([&] { return eachP(done, pcs(*y)); });
                EXPECT_EQ(outcome([&] { return eachP(ix, lazy, parts, pcs(*y)); }), want)
                    << "done " << names(done) << " course " << names({y});
                // Through the course's requisites as the index keeps them.
                EXPECT_EQ(outcome([&] { return eachP(ix, lazy, parts, *y); }), want)
                    << "done " << names(done) << " course " << names({y});
            }
        }
    }
}

}  // namespace
}  // namespace zor::testing
