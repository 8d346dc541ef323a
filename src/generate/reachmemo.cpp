// The memo of the reach bound: what it knows of each course it meets (see
// reachmemo.hpp).
#include "generate/reachmemo.hpp"

#include <algorithm>

#include "generate/reachpace.hpp"
#include "generate/reachroom.hpp"

namespace zor {

ReachMemo::ReachMemo(const GenEnv& env)
    : hp_(env.hp.get()), index_(env.index.get()), scratch_(std::make_shared<Scratch>()) {
    const HP& hp = *hp_;
    if (!env.reachBound || index_ == nullptr) return;
    // A name twice in the sequence would make the term after it depend on
    // more than its place: such sequences are not counted term by term.
    terms_ = env.termsBound && !hp.semseq.empty();
    steps_ = env.termsBound;
    for (std::size_t i = 0; terms_ && i < hp.semseq.size(); ++i)
        for (std::size_t j = i + 1; j < hp.semseq.size(); ++j)
            if (hp.semseq[i] == hp.semseq[j]) terms_ = false;
    // The bound stays out of definitions whose search would stop on an
    // internal error somewhere: skipping a subtree must never hide one.
    if (hp.creditDelta <= 0 || env.prionames.size() > 32) return;
    for (const std::string& name : env.prionames) {
        std::size_t i = 0;
        while (i < hp.setlims.size() && hp.setlims[i].name != name) ++i;
        if (i == hp.setlims.size()) return;
        limits_.push_back(i);
    }
    usable_ = true;
}

ReachMemo::Info ReachMemo::made(const Course& c, std::size_t place) {
    Info in;
    in.prio = priopred(*hp_, c);
    for (std::size_t k = 0; k < limits_.size(); ++k)
        if (hp_->setlims[limits_[k]].pred(c)) in.sets |= std::uint32_t{1} << k;
    in.number = index_->of(c);
    in.listed = index_->listed(c);
    in.place = static_cast<std::uint32_t>(place);
    return in;
}

std::optional<std::int64_t> ReachMemo::termKey(const When& w) const {
    // Years this far out are never reached by counting terms from a real one.
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    if (w.wyr > kFar || w.wyr < -kFar) return std::nullopt;
    const auto n = static_cast<std::int64_t>(hp_->semseq.size());
    for (std::int64_t i = 0; i < n; ++i)
        if (hp_->semseq[static_cast<std::size_t>(i)] == w.wsm) return w.wyr * n + i;
    return std::nullopt;
}

signed char ReachMemo::offeredIn(const Course& c, std::int64_t key) const {
    // An offering test that is missing says nothing here; the generator
    // meets it where it asks.
    if (!cterms(c)) return 1;
    const auto n = static_cast<std::int64_t>(hp_->semseq.size());
    const std::int64_t year = key >= 0 ? key / n : -((-key + n - 1) / n);
    const std::int64_t place = key - year * n;
    return offered(*hp_, c, When{hp_->semseq[static_cast<std::size_t>(place)], year}) ? 1 : -1;
}

signed char* ReachMemo::offerRow(Later& part, std::int64_t key, std::int64_t count,
                                 std::vector<signed char>& spare) {
    if (!firstKey_) firstKey_ = key;
    const std::int64_t rel = key - *firstKey_;
    constexpr std::int64_t kKept = 4096;
    if (rel < 0 || rel + count > kKept) {
        spare.assign(static_cast<std::size_t>(count), 0);
        return spare.data();
    }
    const auto end = static_cast<std::size_t>(rel + count);
    if (part.offer.size() < end) part.offer.resize(end, 0);
    return part.offer.data() + rel;
}

void ReachMemo::noteRequisites(const Course& c, Later& part) {
    // Appended to the one list: of() never adds to it.
    const std::size_t from = reqs_.size();
    auto add = [&](const std::vector<PCitem>& items) {
        reqs_.push_back(static_cast<int>(items.size()));
        for (const PCitem& i : items) reqs_.push_back(i.kind == PCitem::Kind::Named ? of(*i.course).number : kAnyTime);
    };
    for (const PC& a : pcs(c)) {
        add(a.pre);
        add(a.comp);
    }
    part.reqsFrom = static_cast<std::uint32_t>(from);
    part.reqsCount = static_cast<std::uint32_t>(reqs_.size() - from);
    part.reqsKnown = true;
}

int ReachMemo::depthSlow(const Course& c, Later& part) {
    if (part.depth == kDepthWorking || c.kind != CourseKind::Course) return 0;
    part.depth = kDepthWorking;
    int best = 0;
    bool first = true;
    for (const PC& a : pcs(c)) {
        int deepest = 0;
        for (const std::vector<PCitem>* items : {&a.pre, &a.comp})
            for (const PCitem& i : *items)
                if (i.kind == PCitem::Kind::Named) deepest = std::max(deepest, depthOf(*i.course, later(of(*i.course))) + 1);
        best = first ? deepest : std::min(best, deepest);
        first = false;
    }
    part.depth = best;
    return best;
}

}  // namespace zor
