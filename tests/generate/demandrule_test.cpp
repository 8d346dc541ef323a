// What validation is given to apply its rule, over definitions made by hand:
// the set limits as credit demands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "generate/demandrule.hpp"
#include "rules/demands.hpp"
#include "support/courses.hpp"

namespace zor {
namespace {

// The set limits as demands: those the rule already implies are left out,
// the others added, and the rule asks them too.
TEST(DemandRule, SetLimitsAsDemands) {
    support::CourseStore store;
    CourseRef a = store.course("A", 2), b = store.course("B", 4), c = store.course("C", 2);
    const CoursePred s = support::memberByCourseEq({a, b}), t = support::memberByCourseEq({b, c});
    HP hp;
    hp.demands = std::vector<CreditDemand>{CreditDemand{"S", s, Relation::AtLeast, 4},
                                           CreditDemand{"T", t, Relation::Equal, 4}};
    hp.valid = [ds = *hp.demands](const Courses& cs) { return meetsDemands(ds, cs); };
    const auto base = std::make_shared<const HP>(hp);
    struct Row {
        const char* what;
        std::vector<SetLimit> limits;
        std::vector<Relation> added;  // the relations of the demands added, in order
    };
    const std::vector<Row> rows = {
        {"no limits", {}, {}},
        {"implied by an at-least demand", {SetLimit{"S", s, 2, kUnlimited}}, {}},
        {"implied by an equal demand", {SetLimit{"T", t, 4, 4}, SetLimit{"T", t, 0, 6}}, {}},
        {"a larger minimum", {SetLimit{"S", s, 6, kUnlimited}}, {Relation::AtLeast}},
        {"a maximum beside an at-least demand", {SetLimit{"S", s, 0, 6}}, {Relation::AtMost}},
        {"both, on a set without demand", {SetLimit{"U", t, 2, 4}}, {Relation::AtLeast, Relation::AtMost}},
        {"a minimum of 0", {SetLimit{"U", t, 0, kUnlimited}}, {}},
    };
    const std::vector<Courses> lists = {{}, {a}, {b}, {a, b}, {b, c}, {a, b, c}, {a, b, c, c}};
    for (const Row& r : rows) {
        const std::shared_ptr<const HP> out = withLimitDemands(base, r.limits);
        if (r.added.empty()) {
            EXPECT_EQ(out, base) << r.what;
            continue;
        }
        ASSERT_EQ(out->demands->size(), 2 + r.added.size()) << r.what;
        std::vector<CreditDemand> more(out->demands->begin() + 2, out->demands->end());
        for (std::size_t i = 0; i < r.added.size(); ++i) EXPECT_EQ(more[i].rel, r.added[i]) << r.what;
        for (const Courses& cs : lists)
            EXPECT_EQ(out->valid(cs), hp.valid(cs) && meetsDemands(more, cs)) << r.what;
    }
    // A definition whose rule is no list of demands is given back as it is.
    HP plain = hp;
    plain.demands.reset();
    const auto p = std::make_shared<const HP>(plain);
    EXPECT_EQ(withLimitDemands(p, {SetLimit{"S", s, 6, kUnlimited}}), p);
}

}  // namespace
}  // namespace zor
