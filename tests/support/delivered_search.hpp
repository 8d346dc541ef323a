// The search inputs of one configuration of the delivered definition, as the
// main loop hands them to a search (start 2019 s1). Free of GoogleTest, so
// the benchmarks share it with the tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "definition/definition.hpp"
#include "driver/search.hpp"
#include "driver/session.hpp"
#include "model/lookup.hpp"

namespace zor::support {

// Block credit as a configuration grants it: the set, the credit, the
// courses it stands for.
struct BlockGrant {
    std::string set;
    Credit credit = 0;
    std::vector<std::string> basis;
};

// One configuration: its prior-study names, parents first, the courses it
// forbids everywhere and the courses it requires somewhere; its prescribed
// rows, its set limits (power-user), the maximum duration given with -d and
// its block credit.
struct DeliveredConfig {
    std::string name;
    std::vector<std::string> priors;
    std::vector<SchemaItem> nowheres;
    std::vector<std::string> somewheres = {};
    std::vector<std::vector<SchemaItem>> rows = {};
    std::vector<SchemaLimit> limits = {};
    std::optional<std::int64_t> duration = {};
    std::vector<BlockGrant> blocks = {};
};

// The inputs of the configuration's search.
inline SearchInputs deliveredInputs(const DeliveredConfig& c) {
    SearchInputs in;
    HP hp = limitedHP(programHP(), programSymtab(), c.limits);
    hp.semstart = "s1";
    if (c.duration) hp.duration = c.duration;
    in.hp = std::make_shared<const HP>(std::move(hp));
    in.symtab = programSymtab();
    for (const std::string& n : c.priors) in.priors.push_back(lkustc(n, in.symtab));
    in.nowhereItems = c.nowheres;
    in.somewhereNames = c.somewheres;
    in.rows = c.rows;
    in.courses = std::make_shared<CourseArena>();
    for (const BlockGrant& b : c.blocks) in.blocks.push_back(blockCourse(*in.courses, in.symtab, b.set, b.credit, b.basis));
    return in;
}

// Prescribed rows with `course` in study period `period` (1 the first) and
// nothing in the periods before it.
inline std::vector<std::vector<SchemaItem>> prescribedAt(std::size_t period, const std::string& course) {
    std::vector<std::vector<SchemaItem>> rows(period);
    rows.back().push_back(SchemaItem::Name(course));
    return rows;
}

// The configuration of that one prescription, named after it.
inline DeliveredConfig prescribed(const std::string& course, std::size_t period) {
    DeliveredConfig c{course + " in study period " + std::to_string(period), {}, {}};
    c.rows = prescribedAt(period, course);
    return c;
}

}  // namespace zor::support
