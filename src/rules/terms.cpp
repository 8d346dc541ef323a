// Offering windows of courses and the succession of study terms.
#include "model/error.hpp"
#include "rules/rules.hpp"

namespace zor {

// The years decide first, and the term names are compared through monot only when both years are
// equal. A bound in year 3 therefore holds for any term of year 4, even one early in the sequence.
bool cstimeLE(const std::vector<std::string>& seq, const std::optional<When>& bound, const std::string& t,
              std::int64_t y) {
    if (!bound) return true;
    if (bound->wyr < y) return true;
    if (bound->wyr > y) return false;
    return monot(seq, bound->wsm, t);
}

// Mirror of cstimeLE: the term asked about goes to monot first and the bound second, so swapping
// the two would turn the window round.
bool cftimeGE(const std::vector<std::string>& seq, const std::string& t, std::int64_t y,
              const std::optional<When>& bound) {
    if (!bound) return true;
    if (y < bound->wyr) return true;
    if (y > bound->wyr) return false;
    return monot(seq, t, bound->wsm);
}

bool offered(const HP& hp, const Course& c, const When& w) {
    return cterms(c)(w.wsm, w.wyr) && cstimeLE(hp.semseq, csy(c), w.wsm, w.wyr) &&
           cftimeGE(hp.semseq, w.wsm, w.wyr, cfy(c));
}

Courses courses(const HP& hp, const Courses& cs, const When& w) {
    Courses out;
    for (CourseRef c : cs)
        if (offered(hp, *c, w)) out.push_back(c);
    return out;
}

// The first match decides, so names must be distinct: in {A, B, A, C} the step from B leads to A
// and then back to B, and C is never reached.
SsqResult ssq(const std::vector<std::string>& seq, const std::string& t) {
    for (std::size_t i = 0; i < seq.size(); ++i) {
        if (seq[i] != t) continue;
        if (i + 1 == seq.size()) return SsqResult{SsqResult::Kind::Last, {}};
        return SsqResult{SsqResult::Kind::Next, seq[i + 1]};
    }
    return SsqResult{};
}

// With the sequence {A, B}, (A, 2) steps to (B, 2) and (B, 2) to (A, 3). Only the step from the
// last name changes the year.
When nsy(const std::vector<std::string>& seq, const When& w) {
    const SsqResult r = ssq(seq, w.wsm);
    switch (r.kind) {
        case SsqResult::Kind::Next:
            return When{r.next, w.wyr};
        case SsqResult::Kind::Last: {
            // A year outside signed 64-bit is no year: stepping past the last
            // one stops rather than wrapping around to the first.
            const std::optional<std::int64_t> next = addCreditChecked(w.wyr, 1);
            if (!next) throw ZorError("year " + std::to_string(w.wyr) + " has no successor in nsy");
            // Last is reported only for a name found in the sequence, so front() has an entry to
            // return.
            return When{seq.front(), *next};
        }
        case SsqResult::Kind::NotFound:
            break;
    }
    throw ZorError("can't find " + w.wsm + " in nsy/ssq");
}

}  // namespace zor
