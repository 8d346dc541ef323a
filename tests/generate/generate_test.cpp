// Whole trees of small hand-made definitions, written out node by node, so
// that the order of alternatives, the labels and the dead-end reasons are
// checked exactly.
#include "gen_support.hpp"

namespace zor::gentest {
namespace {

// Priority course P (2), other courses A (2), B (2), C (4); 8 credit units
// in at most two terms of 2 to 4 units.
struct Small {
    Def d;
    CourseRef P, A, B, C;
    Roots r;
    explicit Small(std::set<Options> on = {}) {
        P = d.course("P", 2);
        A = d.course("A", 2);
        B = d.course("B", 2);
        C = d.course("C", 4);
        // GCC 12.2 in a sanitized Release build finds the string of the
        // variant's other alternative "maybe uninitialized" as the list is
        // copied: a false positive inside <variant>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
        d.hp.priorities = {SymbolRef(P)};
#pragma GCC diagnostic pop
        d.hp.universe = {P, A, B, C};
        r.env = makeEnv(d.share(), options(on));
        r.prioverse = {P};
        r.secoverse = {A, B, C};
    }
};

TEST(Trees, SmallDefinitionWholeTrees) {
    Small s;
    EXPECT_EQ(showPP(s.r.firstPass()), R"(PP [P] r2
  PP [] r4
    End 8
PP [] r4
  PP [P] r2
    End 8
  PP [] r4
    End 8
PP [P] r0
PP [] r2
)");
    // The first-pass subtree below ([];4) serves both of its fillings.
    EXPECT_EQ(showP(s.r.secondPass()), R"(P [P,A]
  P [C]
    End 8
P [P,B]
  P [C]
    End 8
P [A,B]
  P [C]
    End 8
P [C]
  P [P,A]
    End 8
  P [P,B]
    End 8
  P [A,B]
    End 8
)");
}

// With the debug option: labels of both passes, a partition set, a
// completion rule that needs C, and first-pass nodes left without children.
TEST(Trees, DebugLabelsPartitionsAndValidation) {
    Small s({Options::Debug});
    CourseRef D = s.d.course("D", 4);
    s.d.hp.universe.push_back(D);
    s.d.hp.setlims = {SetLimit{"S", memberByCourseEq({s.A, s.B}), 2, 2}};
    s.d.hp.partitions = {"S"};
    CourseRef C = s.C;
    s.d.hp.valid = [C](const Courses& cs) { return courseElem(*C, cs); };
    s.r.env = makeEnv(s.d.share(), options({Options::Debug}));
    s.r.secoverse = {s.A, s.B, s.C, D};
    EXPECT_EQ(showPP(s.r.firstPass()), R"(PP [P] r2 <Priority Sets: []>
  PP [] r4 <Priority Sets: []>
    End 8 S=0
PP [] r4 <Priority Sets: []>
  PP [P] r2 <Priority Sets: []>
    End 8 S=0
  PP [] r4 <Priority Sets: []>
    End 8 S=0
PP [P] r0 <Priority Sets: []>
  Bad no valid sub-PPs
PP [] r2 <Priority Sets: []>
  Bad no valid sub-PPs
)");
    EXPECT_EQ(showP(s.r.secondPass()), R"(P [P,A] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P [C] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End 8 S=2
  P [D] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End 8 S=2
P [P,B] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P [C] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End 8 S=2
  P [D] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End 8 S=2
P [C] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P [P,A] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End 8 S=2
  P [P,B] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End 8 S=2
  P [D] <Partitions: [2]\nLimited Sets: [("S",0)]>
    Bad #partitions foreshadowed undoable in g12plants
P [D] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P [P,A] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End 8 S=2
  P [P,B] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End 8 S=2
  P [C] <Partitions: [2]\nLimited Sets: [("S",0)]>
    Bad #partitions foreshadowed undoable in g12plants
P [P] <Partitions: [2]\nLimited Sets: [("S",0)]>
  Bad no valid sub-PPs
P [A] <Partitions: [2]\nLimited Sets: [("S",0)]>
  Bad no valid sub-PPs
P [B] <Partitions: [2]\nLimited Sets: [("S",0)]>
  Bad no valid sub-PPs
)");
    EXPECT_EQ(showP(s.r.valid(), true), R"(P + [P,A] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P + [C] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End complete 8
  P - [D] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End incomplete 8
P + [P,B] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P + [C] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End complete 8
  P - [D] <Partitions: [0]\nLimited Sets: [("S",2)]>
    End incomplete 8
P + [C] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P + [P,A] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End complete 8
  P + [P,B] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End complete 8
  P - [D] <empty list of valid (sub-)Plants (of non-null semester)>
P - [D] <Partitions: [2]\nLimited Sets: [("S",0)]>
  P - [P,A] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End incomplete 8
  P - [P,B] <Partitions: [2]\nLimited Sets: [("S",0)]>
    End incomplete 8
  P - [C] <empty list of valid (sub-)Plants (of non-null semester)>
P - [P] <empty list of valid (sub-)Plants (of non-null semester)>
P - [A] <empty list of valid (sub-)Plants (of non-null semester)>
P - [B] <empty list of valid (sub-)Plants (of non-null semester)>
)");
}

}  // namespace
}  // namespace zor::gentest
