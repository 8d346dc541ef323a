/*
 * Checks the order of terms, the comparison of a term with an optional bound, and the window in
 * which a course is offered. A term is a name and a year; the year decides first, and within one
 * year the position of the name in a sequence does. The offering tests build on those comparisons,
 * so a fault in the order of terms can show up in them as well. Names outside the sequence raise
 * an error when stepping but merely fail a comparison.
 */
#include <string>
#include <vector>

#include "rules/rules_support.hpp"

namespace zor {
namespace {

using testing::expectZorError;
using testing::names;
using testing::World;

// P comes before Q, so stepping on from Q crosses into the next year.
const std::vector<std::string> kPQ{"P", "Q"};

TEST(Terms, NextTerm) {
    struct Row {
        std::vector<std::string> seq;
        When from, to;
    };
    // A sequence of one name moves to a new year at each step. Where a name occurs twice its first
    // position counts: P in year 7 leads to Q in year 7, not to P in year 8.
    const std::vector<Row> rows = {
        {kPQ, {"P", 2019}, {"Q", 2019}},
        {kPQ, {"Q", 2019}, {"P", 2020}},
        {{"P"}, {"P", 2019}, {"P", 2020}},
        {{"P", "Q", "P"}, {"P", 7}, {"Q", 7}},
        {kPQ, {"Q", -1}, {"P", 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from.wsm + " " + std::to_string(r.from.wyr));
        EXPECT_EQ(nsy(r.seq, r.from), r.to);
    }
    expectZorError([] { nsy(kPQ, When{"R", 2019}); }, "can't find R in nsy/ssq");
    expectZorError([] { nsy({}, When{"P", 2019}); }, "can't find P in nsy/ssq");
    expectZorError([] { nsy(kPQ, When{"p", 2019}); }, "can't find p in nsy/ssq");
    // No year past the largest: stepping there stops instead of wrapping.
    EXPECT_EQ(nsy(kPQ, When{"P", kCreditMax}), (When{"Q", kCreditMax}));
    EXPECT_THROW(nsy(kPQ, When{"Q", kCreditMax}), ZorError);
    // ssq knows nothing of years: it gives the following name, or reports that the name is the
    // last.
    EXPECT_EQ(ssq(kPQ, "Q").kind, SsqResult::Kind::Last);
    EXPECT_EQ(ssq(kPQ, "P").next, "Q");
}

TEST(Terms, BoundComparisons) {
    struct Row {
        const char* what;
        std::optional<When> bound;
        std::string t;
        std::int64_t y;
        bool le, ge;  // bound <= (t, y); (t, y) <= bound
    };
    // An absent bound holds in both directions. An unknown name matters only when the years are
    // equal: X 2018 is still before P 2019, but X 2019 is neither before nor after it.
    const std::vector<Row> rows = {
        {"absent", std::nullopt, "P", 2019, true, true},
        {"same term", When{"P", 2019}, "P", 2019, true, true},
        {"bound earlier in the year", When{"P", 2019}, "Q", 2019, true, false},
        {"bound later in the year", When{"Q", 2019}, "P", 2019, false, true},
        {"bound in an earlier year", When{"Q", 2018}, "P", 2019, true, false},
        {"bound in a later year", When{"P", 2020}, "Q", 2019, false, true},
        {"bound name unknown, same year", When{"X", 2019}, "P", 2019, false, false},
        {"bound name unknown, other year", When{"X", 2018}, "P", 2019, true, false},
        {"term name unknown, same year", When{"P", 2019}, "X", 2019, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The bound is passed before the term here and after it in the next call, matching its
        // side of each comparison.
        EXPECT_EQ(cstimeLE(kPQ, r.bound, r.t, r.y), r.le);
        EXPECT_EQ(cftimeGE(kPQ, r.t, r.y, r.bound), r.ge);
    }
}

TEST(Terms, OfferingWindows) {
    World w;
    HP hp;
    // Bounds within one year can be compared only through this sequence, so it has to be set
    // before offered is asked.
    hp.semseq = kPQ;
    auto course = [&](const std::string& name, TermPred terms, std::optional<When> first, std::optional<When> last) {
        return w.keep(makeCourse(name, name, 2, {}, {}, std::move(terms), first, last, {}, {}));
    };
    const TermPred always = [](const std::string&, std::int64_t) { return true; };
    const TermPred onlyQ = [](const std::string& t, std::int64_t) { return t == "Q"; };
    CourseRef from = course("F", always, When{"Q", 2019}, std::nullopt);
    CourseRef until = course("U", always, std::nullopt, When{"P", 2019});
    CourseRef q = course("Q", onlyQ, std::nullopt, std::nullopt);
    CourseRef never = course("N", [](const std::string&, std::int64_t) { return false; }, std::nullopt,
                             std::nullopt);
    struct Row {
        CourseRef c;
        When w;
        bool want;
    };
    // Both ends of the window are inclusive. F starts in Q 2019, so P 2019 is too early though the
    // year agrees, and Q 2018 is too early though the name does. A course without bounds depends
    // on its term test alone.
    const std::vector<Row> rows = {
        {from, {"P", 2019}, false}, {from, {"Q", 2019}, true},  {from, {"P", 2020}, true},
        {from, {"Q", 2018}, false}, {until, {"P", 2019}, true}, {until, {"Q", 2018}, true},
        {until, {"Q", 2019}, false}, {until, {"P", 2020}, false}, {q, {"Q", 2030}, true},
        {q, {"P", 2030}, false},    {never, {"P", 2019}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(nameof(*r.c) + " in " + r.w.wsm + " " + std::to_string(r.w.wyr));
        EXPECT_EQ(offered(hp, r.c, r.w), r.want);
    }
    // Order and repeats are kept. U drops out because its last term was P 2019, N because its term
    // test refuses.
    EXPECT_EQ(names(courses(hp, {q, from, never, until, q}, When{"Q", 2019})), "[Q,F,Q]");
    EXPECT_EQ(names(courses(hp, {}, When{"Q", 2019})), "[]");
    // Placeholders accept every term but have no first term; unspecified
    // entries have no offered-in test at all.
    expectZorError([&] { offered(hp, w.nullc("NULL2", 2), When{"P", 2019}); }, "no field csy in this kind of course");
    expectZorError([&] { offered(hp, w.dummy(2), When{"P", 2019}); }, "no field cterms in this kind of course");
}

}  // namespace
}  // namespace zor
