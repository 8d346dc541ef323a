// Hand-built plan trees for navigator tests: nodes with ready or lazy
// flags, lists that poll, count or refuse their production, and a setup
// that navigates them against the delivered definition's terms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generate/generate.hpp"
#include "support/nav_harness.hpp"

namespace zor::navtest {

inline CourseRef course(const std::string& name, Credit cr = 6) {
    return keepCourse(makeCourse(name, name, cr, {}, {}, [](const std::string&, std::int64_t) { return true; },
                                 std::nullopt, std::nullopt, {}, {}));
}

inline Plant interior(Lazy<bool> valid, const std::string& label, Courses sel, Plants kids) {
    return mkPlant(std::move(valid), Lazy<std::string>::ready(label), std::move(sel), std::move(kids));
}
inline Plant interior(bool valid, const std::string& label, Courses sel, Plants kids) {
    return interior(Lazy<bool>::ready(valid), label, std::move(sel), std::move(kids));
}
inline Plant interior(bool valid, const std::string& label, Courses sel, std::vector<Plant> kids = {}) {
    return interior(Lazy<bool>::ready(valid), label, std::move(sel), Plants::fromVector(std::move(kids)));
}
inline Plant endp(Credit cr = 24, SetCredits sc = {}, bool complete = true) {
    return mkEndPlant(Lazy<bool>::ready(complete), cr, Lazy<SetCredits>::ready(std::move(sc)));
}
inline Plant bad(const std::string& why) { return mkBadPlant(why); }
inline Plant susp(Plant inner) { return mkSPlant(std::move(inner)); }

// A list whose production is a fault: the code under test must not ask for it.
inline Plants forbidden() {
    return Plants::lazy([]() -> Step<Plant> { throw ZorError("forbidden list produced"); });
}
inline Lazy<bool> forbiddenFlag() {
    return Lazy<bool>([]() -> bool { throw ZorError("forbidden flag read"); });
}

// A flag whose computation polls n times (an interrupt may land in it).
inline Lazy<bool> slowFlag(bool v, int polls) {
    return Lazy<bool>([v, polls]() {
        for (int i = 0; i < polls; ++i) platform::poll();
        return v;
    });
}

// How much of a counting list has been produced: cell productions begun,
// and cells produced to the end, so that a test can tell work taken up
// again after an interrupt from work repeated. The end of the list counts
// as a cell.
struct ProductionCount {
    int started = 0;   // cell productions begun (an interrupted one counts too)
    int finished = 0;  // cells produced to the end
};

// The nodes from the from-th on as a list whose every cell polls `polls`
// times before it is produced (the lazy list itself polls once more),
// counting into `count` when one is given.
inline Plants countingList(std::vector<Plant> nodes, int polls, std::shared_ptr<ProductionCount> count,
                           std::size_t from = 0) {
    auto shared = std::make_shared<const std::vector<Plant>>(std::move(nodes));
    struct Gen {
        static Plants at(std::shared_ptr<const std::vector<Plant>> v, std::size_t i, int polls,
                         std::shared_ptr<ProductionCount> c) {
            return Plants::lazy([v, i, polls, c]() -> Step<Plant> {
                if (c) ++c->started;
                for (int k = 0; k < polls; ++k) platform::poll();
                if (c) ++c->finished;
                if (i >= v->size()) return Step<Plant>::nil();
                return Step<Plant>::of((*v)[i], at(v, i + 1, polls, c));
            });
        }
    };
    return Gen::at(shared, from, polls, std::move(count));
}

// The same list uncounted: only slow.
inline Plants slowList(std::vector<Plant> nodes, int polls, std::size_t from = 0) {
    return countingList(std::move(nodes), polls, nullptr, from);
}

// Navigation over hand-built trees with the delivered definition's terms.
inline NavSetup handSetup(std::function<Plants()> trees, std::set<Options> options, bool reqValid) {
    NavSetup s;
    s.options = std::move(options);
    s.reqValid = reqValid;
    HP hp = programHP();
    hp.semstart = "s1";
    s.hp = std::make_shared<const HP>(std::move(hp));
    s.symtab = programSymtab();
    s.trees = std::move(trees);
    return s;
}

}  // namespace zor::navtest
