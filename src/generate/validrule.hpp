// The rule of a validated term's flag and label, whichever list its
// children are in (a list of nodes of any origin, validated over a chain of
// links, or its generator's own cells). Internal to plan generation.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "generate/generate.hpp"
#include "generate/tally.hpp"

namespace zor::validrule {

// Its flag from what decides it: no plan below an empty term after too many
// of them, nor where the running totals decided the node early; else
// whether some child has a valid plan below (`anyValidChild`, asked only
// then). Counted in genStats.
template <class AnyValidChild>
bool flagFrom(bool tooMany, Tally::Verdict hopeless, AnyValidChild anyValidChild) {
    const bool open = !tooMany && hopeless == Tally::Verdict::Open;
    const bool any = open && anyValidChild();
    ++genStats().flags;
    if (!tooMany && !open) {
        ++genStats().early;
        if (hopeless == Tally::Verdict::Capped || hopeless == Tally::Verdict::Crowded) ++genStats().capped;
        if (hopeless == Tally::Verdict::Crowded) ++genStats().crowded;
    }
    return any;
}

// The reason its label gives where it has no plan below for want of
// children: an empty term after too many of them, or no children at all
// (`noChildren`, asked only then); null where its label is its level's.
template <class NoChildren>
const std::string* termReason(bool tooMany, bool nullTerm, NoChildren noChildren) {
    static const std::string tooManyText = "too many null semesters in vplantH";
    static const std::string noneNull = "empty list of valid (sub-)Plants (of null semester)";
    static const std::string noneHere = "empty list of valid (sub-)Plants (of non-null semester)";
    if (tooMany) return &tooManyText;
    if (noChildren()) return nullTerm ? &noneNull : &noneHere;
    return nullptr;
}

// Does an empty term after `run` empty terms come after too many of them
// (a plan takes no more empty terms in a row than there are term names)?
inline bool tooManyEmpty(bool nullTerm, std::int64_t run, std::int64_t termNames) {
    return nullTerm && run >= termNames - 1;
}

// The run of empty terms as a link keeps it (up to 2^29 - 1, far beyond any
// term sequence's length).
constexpr std::int64_t kRunMax = (std::int64_t{1} << 29) - 1;
inline std::int32_t runOf(std::int64_t run) { return static_cast<std::int32_t>(std::clamp(run, -kRunMax - 1, kRunMax)); }

}  // namespace zor::validrule
