// Sibling lists that count their production: how many cells were produced
// to the end, and how many productions were started, so that a test can
// tell work taken up again after an interrupt from work repeated.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "support/nav_trees.hpp"

namespace zor::navtest {

struct ProductionCount {
    std::uint64_t started = 0;   // cell productions begun (an interrupted one counts too)
    std::uint64_t finished = 0;  // cells produced to the end
};

// The nodes as a list whose every cell polls `polls` times before it is
// produced, counting into `count`.
inline Plants countingList(std::vector<Plant> nodes, int polls, std::shared_ptr<ProductionCount> count) {
    auto shared = std::make_shared<const std::vector<Plant>>(std::move(nodes));
    struct Gen {
        static Plants at(std::shared_ptr<const std::vector<Plant>> v, std::size_t i, int polls,
                         std::shared_ptr<ProductionCount> c) {
            return Plants::lazy([v, i, polls, c]() -> Step<Plant> {
                ++c->started;
                for (int k = 0; k < polls; ++k) platform::poll();
                ++c->finished;
                if (i >= v->size()) return Step<Plant>::nil();
                return Step<Plant>::of((*v)[i], at(v, i + 1, polls, c));
            });
        }
    };
    return Gen::at(shared, 0, polls, std::move(count));
}

}  // namespace zor::navtest
