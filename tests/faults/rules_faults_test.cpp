// Every allocation of the term-selection enumerators made to fail in turn:
// the lists of both passes' selections and the cursor walk over a term's
// selections with a lead. Asked again where the failure left it, each must
// go on with the sequence of a walk that never failed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "fault_support.hpp"
#include "rules/rules_support.hpp"

namespace zor::faulttest {
namespace {

using zor::testing::World;

// Names of a selection appended without allocating (the text is reserved).
void appendSelection(std::string& out, const Courses& cs, const char* after) {
    for (CourseRef c : cs) {
        out += nameof(*c);
        out += ',';
    }
    out += after;
}

// Candidates with incompatible pairs (M1, M2), a limit on C and a zero
// credit course: every test of a take is asked.
struct Selections {
    World w;
    Courses cands;
    MutexCounters counters;
    std::vector<SetLimit> limits;
    Selections() {
        CourseRef a = w.cat("A", 2), b = w.cat("B", 2), c = w.cat("C", 4), z = w.cat("Z", 0);
        CourseRef m1 = w.cat("M1", 2), m2 = w.cat("M2", 2), n = w.nullc("NULL2", 2, {a});
        cands = {a, z, b, m1, c, m2, n};
        counters = {{support::memberByIdentity({m1, m2}), 0}};
        limits = {SetLimit{"S", support::memberByIdentity({c}), 0, 4}};
    }

    struct State {
        int phase = 0;  // what is done: each phase ends only when it has succeeded
        std::optional<List<Courses>> second;
        std::optional<List<Choice1>> first;
        std::optional<LedSubsets> led;
        LedSubsets::Cursor at;
        Courses out;
        std::string text;
        State() { text.reserve(1 << 14); }
    };
    static constexpr bool resumes = true;

    // Walks a list from where it stands: the tail before the text, so that a
    // failure producing it leaves the walk where it was.
    template <class T, class Show>
    static void walk(List<T>& l, Show show) {
        while (!l.empty()) {
            List<T> next = l.tail();
            show(l.head());
            l = std::move(next);
        }
    }
    std::string run(State& s) {
        const CoursePred ok([](const Course&) { return true; });
        for (;; ++s.phase) {
            switch (s.phase) {
                case 0: s.second = csub12({}, {}, counters, {0}, limits, {}, {}, 6, ok, cands); break;
                case 1:
                    walk(*s.second, [&](const Courses& x) { appendSelection(s.text, x, " "); });
                    s.text += "| ";
                    break;
                case 2: s.first = csub1({}, {}, counters, {0}, limits, {}, {}, 6, ok, cands, 4); break;
                case 3:
                    walk(*s.first, [&](const Choice1& x) {
                        appendSelection(s.text, x.first, "/");
                        s.text += static_cast<char>('0' + x.second);
                        s.text += ' ';
                    });
                    s.text += "| ";
                    break;
                case 4: s.led.emplace(Courses{}, counters, Totals{0}, limits, Totals{}, Courses{}, 6, cands); break;
                case 5:
                    while (s.led->next(s.at, s.out)) appendSelection(s.text, s.out, " ");
                    break;
                default: return s.text;
            }
        }
    }
};

TEST(RulesFaults, EveryAllocationOfTheEnumeratorsResumesTheSameSequence) {
    Selections scenario;
    const Sweep s = sweep(scenario, kEveryPoint);
    EXPECT_GT(s.allocations, 200u);
}

}  // namespace
}  // namespace zor::faulttest
