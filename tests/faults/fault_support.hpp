// Sweeps over the allocation points of a scenario: the scenario runs without
// failure (its result and its number of allocations), then once for each
// chosen N with the Nth allocation failing (or, with `andAfter`, every one
// from the Nth on), and each failing run is checked: the failure reached
// the caller as std::bad_alloc, the pool's lists hold together, the same
// state asked again (where the scenario can resume) gives the result of a
// run that never failed, everything released leaves the pool's records and
// chunks and the heap's allocations where they were, and a fresh run gives
// that result again. The failing runs take place in child processes: a run
// that breaks something, or ends by a signal (a sanitizer's report
// included), is a finding, and the runs after it go on in a new child, so
// that what one failure broke is never charged to another, as the program
// too ends after one failure.
//
//   Sweep s = sweep(scenario, Points{2000, 300});
//   s.allocations, s.tried
//
// TREVANIC_FAULT_AT=N tries that N alone, in the test process itself (to
// look at the failure in a debugger); TREVANIC_FAULT_ALL=1 reports every
// finding, not only the first few.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "failing_new.hpp"
#include "lazy/faults.hpp"
#include "lazy/pool.hpp"
#include "support/run_program.hpp"

namespace zor::faulttest {

// Which allocation points a sweep tries: every one up to `dense`, then
// `spread` more, evenly apart, over the rest (the last one among them).
struct Points {
    std::uint64_t dense = 0;
    std::uint64_t spread = 0;
    bool andAfter = false;  // every allocation after the chosen one fails too
};

// Every allocation point of a scenario (none of them makes a million).
inline constexpr Points kEveryPoint{1000000, 0};

inline const char* onlyPoint() { return std::getenv("TREVANIC_FAULT_AT"); }

inline std::vector<std::uint64_t> pointsOf(std::uint64_t total, Points p) {
    if (const char* only = onlyPoint()) return {std::strtoull(only, nullptr, 10)};
    std::vector<std::uint64_t> out;
    for (std::uint64_t n = 1; n <= total && n <= p.dense; ++n) out.push_back(n);
    if (total <= p.dense || p.spread == 0) return out;
    const std::uint64_t rest = total - p.dense;
    for (std::uint64_t i = 1; i <= p.spread; ++i) {
        const std::uint64_t n = p.dense + (rest * i + p.spread - 1) / p.spread;
        if (out.empty() || n > out.back()) out.push_back(n);
    }
    return out;
}

// What the pool and the heap hold. Chunks: those holding records (the
// empty one a class hands out from comes and goes with the order records
// are given back in; an empty chunk anywhere else breaks a rule that
// pool::brokenRule tells).
struct Held {
    std::size_t records = 0;
    std::size_t chunks = 0;
    std::int64_t allocations = 0;
    bool operator==(const Held&) const = default;
};

inline Held heldNow() { return Held{pool::recordsLive(), pool::chunksWithRecords(), faults::liveAllocations()}; }

inline std::string show(const Held& h) {
    return std::to_string(h.records) + " records, " + std::to_string(h.chunks) + " chunks with records, " +
           std::to_string(h.allocations) + " heap allocations";
}

// For the lifetime of the object, allocations are neither counted nor
// failed: a scenario's own bookkeeping inside a run (reading back a file).
class Uncounted {
public:
    Uncounted() : was_(faults::gCounter.armed) { faults::gCounter.armed = false; }
    ~Uncounted() { faults::gCounter.armed = was_; }
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;

private:
    bool was_;
};

// A scenario: run(state) builds what state does not hold yet and gives the
// result as text; it throws std::bad_alloc where an allocation fails. With
// `resumes`, run may be asked again on the state a failed run left. Where
// it has afterFailure(state, reference), that tells what a failed run left
// wrong, or nothing.
//
//   struct S { struct State {...}; static constexpr bool resumes = true;
//              std::string run(State&); };
struct Sweep {
    std::uint64_t allocations = 0;  // counted in a run without failure
    std::uint64_t tried = 0;        // allocation points made to fail
};

namespace detail {

template <class Scenario>
std::string runOrFailure(Scenario& scenario, typename Scenario::State& state) {
    try {
        return scenario.run(state);
    } catch (const std::exception& e) {
        return std::string("failure: ") + e.what();
    }
}

// One failing run and its checks; what it finds, on standard output.
template <class Scenario>
int failAndCheck(Scenario& scenario, std::uint64_t n, bool andAfter, const std::string& reference) {
    std::string problems;
    bool showReference = false;
    const Held before = heldNow();
    {
        typename Scenario::State state;
        bool threw = false;
        std::string got, other;
        faults::arm(n, andAfter);
        try {
            got = scenario.run(state);
        } catch (const std::bad_alloc&) {
            threw = true;
        } catch (const std::exception& e) {
            other = e.what();
        } catch (...) {
            other = "(not a std::exception)";
        }
        const faults::Counter c = faults::disarm();
        // The stack first: a check below may end the child.
        if (c.failed > 0) std::printf("frames %s\n", faults::failedFrames().c_str());
        std::fflush(stdout);
        if (c.failed == 0) problems += "it never came (" + std::to_string(c.seen) + " allocations)\n";
        if (!other.empty()) problems += "the failure came out as another failure: " + other + "\n";
        if (c.failed > 0 && !threw && other.empty()) {
            problems += "the run went on, with the result\n" + got + "\n";
            showReference = got != reference;
        }
        if (const char* broken = pool::brokenRule()) problems += std::string("the pool breaks a rule: ") + broken + "\n";
        if constexpr (requires { scenario.afterFailure(state, reference); })
            if (threw) problems += scenario.afterFailure(state, reference);
        if constexpr (Scenario::resumes) {
            if (threw) {
                const std::string again = runOrFailure(scenario, state);
                if (again != reference) {
                    problems += "asked again, the same state gives\n" + again + "\n";
                    showReference = true;
                }
            }
        }
    }
    if (const Held after = heldNow(); after != before)
        problems += "everything released keeps " + show(after) + ", before " + show(before) + "\n";
    {
        typename Scenario::State state;
        const std::string fresh = runOrFailure(scenario, state);
        if (fresh != reference) {
            problems += "a fresh run then gives\n" + fresh + "\n";
            showReference = true;
        }
    }
    if (problems.empty()) return 0;
    std::printf("%s", problems.c_str());
    if (showReference) std::printf("the result of a run without failure:\n%s\n", reference.c_str());
    std::fflush(stdout);
    return 1;
}

}  // namespace detail

template <class Scenario>
Sweep sweep(Scenario& scenario, Points points) {
    Sweep s;
    // Without failure: the first run fills what the program builds once (the
    // compiled-in definition, caches) and gives the reference; the second
    // counts the allocations and holds nothing afterwards.
    std::string reference;
    {
        typename Scenario::State warm;
        reference = scenario.run(warm);
    }
    const Held before = heldNow();
    {
        typename Scenario::State state;
        faults::arm(0);
        const std::string again = scenario.run(state);
        s.allocations = faults::disarm().seen;
        EXPECT_EQ(again, reference) << "a second run without failure";
    }
    EXPECT_EQ(heldNow(), before) << "a run without failure keeps " << show(heldNow()) << ", before "
                                 << show(before);
    if (onlyPoint()) {
        s.tried = 1;
        EXPECT_EQ(detail::failAndCheck(scenario, pointsOf(0, points).front(), points.andAfter, reference), 0);
        std::printf("%s", faults::functionsOf(faults::failedFrames()).c_str());
        return s;
    }
    // One child takes the points in turn while they find nothing; after a
    // finding (or a signal) the next child starts at the point after it.
    const std::vector<std::uint64_t> chosen = pointsOf(s.allocations, points);
    int findings = 0;
    for (std::size_t from = 0; from < chosen.size();) {
        const testing::ProgramRun r = testing::runWithInput(
            [&] {
                for (std::size_t i = from; i < chosen.size(); ++i) {
                    std::printf("\x01" "at %zu\n", i);
                    std::fflush(stdout);
                    if (detail::failAndCheck(scenario, chosen[i], points.andAfter, reference) != 0) return 1;
                }
                return 0;
            },
            "", 900);
        if (r.exitCode == 0) {
            s.tried = chosen.size();
            break;
        }
        const std::size_t mark = r.out.rfind("\x01" "at ");
        const std::size_t i = mark == std::string::npos ? from : std::strtoull(r.out.c_str() + mark + 4, nullptr, 10);
        const std::size_t line = mark == std::string::npos ? 0 : r.out.find('\n', mark) + 1;
        std::string found = r.out.substr(line);
        s.tried = i + 1;
        from = i + 1;
        // Named here: naming them in each child would cost more than the runs.
        std::string stack;
        if (const std::size_t at = found.find("frames "); at != std::string::npos) {
            const std::size_t end = found.find('\n', at);
            stack = faults::functionsOf(found.substr(at + 7, end - at - 7));
            found.erase(at, end + 1 - at);
        }
        std::string how;
        if (r.timedOut) how = "and the run did not end\n";
        else if (r.exitCode < 0) how = "and the run ended by a signal\n" + r.err;
        else if (r.exitCode != 1) how = "and the check ended with status " + std::to_string(r.exitCode) + "\n";
        ADD_FAILURE() << "allocation " << chosen[i] << " of " << s.allocations << " failed, in\n"
                      << stack << found << how;
        if (++findings == 8 && !std::getenv("TREVANIC_FAULT_ALL")) break;  // enough to see, not a flood
    }
    ::testing::Test::RecordProperty("allocations", std::to_string(s.allocations));
    ::testing::Test::RecordProperty("tried", std::to_string(s.tried));
    return s;
}

}  // namespace zor::faulttest
