// A term's selection as one shared record: empty, short and long selections
// read back what they were made of, copies share one record, and the record
// goes back to the pool (or the heap, beyond the pool's sizes) with its last
// holder.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "generate/plant.hpp"
#include "lazy/pool.hpp"
#include "rules/rules.hpp"
#include "support/courses.hpp"

namespace zor {
namespace {

struct Fixture {
    support::CourseStore store;
    Courses many(std::size_t n) {
        Courses out;
        for (std::size_t i = 0; i < n; ++i) {
            std::string name = "C";
            name += std::to_string(i);  // an append: "C" + ... trips a false -Wrestrict in Release builds
            out.push_back(store.course(name, 1));
        }
        return out;
    }
};

void expectReads(const Selection& s, const Courses& cs) {
    ASSERT_EQ(s.size(), cs.size());
    EXPECT_EQ(s.empty(), cs.empty());
    for (std::size_t i = 0; i < cs.size(); ++i) EXPECT_EQ(s[i], cs[i]) << i;
    EXPECT_EQ(Courses(s.begin(), s.end()), cs);
    EXPECT_EQ(s.list(), cs);
    const CourseSpan v = s.get();
    EXPECT_EQ(Courses(v.begin(), v.end()), cs);
    const Courses asList(s);
    EXPECT_EQ(asList, cs);
}

TEST(Selection, ReadsBackWhatItWasMadeOf) {
    Fixture f;
    // 0, 1, a few, the last count inside the pool's largest class and
    // counts beyond it (a record of 8 bytes plus 8 per course).
    const std::size_t largestPooled = (pool::kMaxPooled - 8) / sizeof(CourseRef);
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                          largestPooled, largestPooled + 1, std::size_t{200}}) {
        SCOPED_TRACE(n);
        const Courses cs = f.many(n);
        expectReads(Selection(cs), cs);
        expectReads(Selection(CourseSpan(cs)), cs);
    }
    expectReads(Selection(), Courses());
}

TEST(Selection, CopiesShareOneRecordAndOutliveTheOriginal) {
    Fixture f;
    const Courses cs = f.many(5);
    std::vector<Selection> copies;
    {
        Selection s(cs);
        for (int i = 0; i < 10; ++i) copies.push_back(s);
        Selection moved(std::move(s));
        EXPECT_TRUE(s.empty());
        EXPECT_TRUE(moved.sameAs(copies.front()));
        Selection assigned;
        assigned = moved;
        EXPECT_TRUE(assigned.sameAs(moved));
        assigned = assigned;  // self-assignment keeps the record
        EXPECT_TRUE(assigned.sameAs(moved));
    }
    for (const Selection& c : copies) {
        EXPECT_TRUE(c.sameAs(copies.front()));
        expectReads(c, cs);
    }
    // Two selections of the same courses are two records.
    EXPECT_FALSE(Selection(cs).sameAs(Selection(cs)));
    EXPECT_TRUE(Selection().sameAs(Selection()));
}

TEST(Selection, RecordsGoBackWithTheirLastHolder) {
    Fixture f;
    const Courses shortOne = f.many(3);
    const Courses longOne = f.many(100);  // beyond the pool: from the heap
    const std::size_t before = pool::chunksHeld();
    {
        std::vector<Selection> held;
        for (int i = 0; i < 2000; ++i) {
            held.emplace_back(i % 2 ? shortOne : longOne);
            held.push_back(held.back());
        }
        EXPECT_GT(pool::chunksHeld(), before);
        for (std::size_t i = 0; i < held.size(); ++i) expectReads(held[i], i / 2 % 2 ? shortOne : longOne);
    }
    // At most the chunk the class hands out from stays.
    EXPECT_LE(pool::chunksHeld(), before + 1);
}

TEST(Selection, ReadersThatTakeASpanReadItInPlace) {
    Fixture f;
    const Courses cs = f.many(4);
    const Selection s(cs);
    EXPECT_EQ(credits(s), 4);
    EXPECT_TRUE(courseElem(*cs[2], s));
    EXPECT_FALSE(courseElem(*f.store.course("Other", 1), s));
    EXPECT_EQ(courseListDiff(cs, s), Courses());
    EXPECT_EQ(courseListShow(s), courseListShow(cs));
}

}  // namespace
}  // namespace zor
