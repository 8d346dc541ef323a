// Set credit totals against the set limits, mutual-exclusion counters and
// the per-set credit lines of a plan.
#include <algorithm>

#include "rules/rules.hpp"

namespace zor {

Credit credits(CourseSpan cs) {
    Credit sum = 0;
    for (CourseRef c : cs) sum = addCredit(sum, credit(*c));
    return sum;
}

// The totals come out in the order of the limits, which is what lets the tests below pair them by
// position. A course accepted by several limits counts in each: with A of 6 and B of 3, limits
// accepting {A, B} and {B} get 9 and 3.
Totals getsofars(const std::vector<SetLimit>& lims, const Courses& cs) {
    Totals out;
    out.reserve(lims.size());
    for (const SetLimit& l : lims) {
        Credit sum = 0;
        for (CourseRef c : cs)
            if (l.pred(*c)) sum = addCredit(sum, credit(*c));
        out.push_back(sum);
    }
    return out;
}

// The result is cut to the shorter of the two lists, and the totals passed in stay as they were,
// so a caller can keep them for another choice.
Totals xsofarsP(const Totals& totals, const std::vector<SetLimit>& lims, const Course& c) {
    const std::size_t n = std::min(totals.size(), lims.size());
    Totals out(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        if (lims[i].pred(c)) out[i] = addCredit(out[i], credit(c));
    return out;
}

// With a minimum of 6 and a maximum of 12, totals of 6 and 12 pass while 5 and 13 fail. No pairs
// at all also passes.
bool xnowok(const std::vector<SetLimit>& lims, std::span<const Credit> totals) {
    const std::size_t n = std::min(totals.size(), lims.size());
    for (std::size_t i = 0; i < n; ++i)
        if (totals[i] < lims[i].minC || totals[i] > lims[i].maxC) return false;
    return true;
}

// The minimum is left out because a total still below it can be raised by courses added later.
bool xcouldok(const std::vector<SetLimit>& lims, std::span<const Credit> totals) {
    const std::size_t n = std::min(totals.size(), lims.size());
    for (std::size_t i = 0; i < n; ++i)
        if (totals[i] > lims[i].maxC) return false;
    return true;
}

bool xnextok(const Course& c, const std::vector<SetLimit>& lims, std::span<const Credit> totals) {
    // xcouldok of the advanced totals, without building them.
    const std::size_t n = std::min(totals.size(), lims.size());
    // A total of 9 with a maximum of 12 fails for an accepted course of 6, since 15 is over. A
    // limit that refuses c is still tested with its old total, as xcouldok would do.
    for (std::size_t i = 0; i < n; ++i) {
        const Credit t = lims[i].pred(c) ? addCredit(totals[i], credit(c)) : totals[i];
        if (t > lims[i].maxC) return false;
    }
    return true;
}

MutexCounters mutexP(const MutexCounters& counters, const Course& c) {
    MutexCounters out = counters;
    countMutex(out, c);
    return out;
}

// The groups are counted independently, so a course in two groups raises both counts.
void countMutex(MutexCounters& counters, const Course& c) {
    for (MutexCounter& m : counters)
        if (m.test(c)) m.count = addCredit(m.count, 1);
}

bool mutexok(const MutexCounters& counters) {
    return std::all_of(counters.begin(), counters.end(), [](const MutexCounter& m) { return m.count < 2; });
}

std::vector<std::pair<std::string, Credit>> outsets(const IsSet& isSet, const Symtree& table, const Courses& cs) {
    std::vector<std::pair<std::string, Credit>> out;
    // In-order walk with an explicit stack: an unbalanced table can be deep.
    std::vector<const STNode*> stack;
    const STNode* at = table.get();
    std::optional<bool> powerUser;  // asked once, and only when a hidden set is met
    while (at != nullptr || !stack.empty()) {
        // Going left first and stacking the nodes passed makes each node come out after its left
        // subtree and before its right one, which gives the name order.
        while (at != nullptr) {
            stack.push_back(at);
            at = at->left.get();
        }
        const STNode* node = stack.back();
        stack.pop_back();
        if (const SS* s = std::get_if<SS>(&node->entry)) {
            bool visible = s->sspub;
            if (!visible) {
                if (!powerUser) powerUser = isSet(Options::PowerUser);
                visible = *powerUser;
            }
            if (visible) {
                // A visible set that accepts none of the courses still gets its line, with 0.
                Credit sum = 0;
                for (CourseRef c : cs)
                    if (s->sspred()(*c)) sum = addCredit(sum, credit(*c));
                out.emplace_back(s->ssname(), sum);
            }
        }
        // This step is taken for entries that are not sets and for hidden sets too, since visible
        // sets may lie below them. A null right child makes the next round pop the nearest waiting
        // ancestor.
        at = node->right.get();
    }
    return out;
}

}  // namespace zor
