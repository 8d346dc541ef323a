// Validation: which nodes have a complete plan below them that satisfies the
// completion rule, the texts of the nodes that have none, and the completed
// end nodes.
#include <algorithm>

#include "generate/stepping.hpp"

namespace zor {

namespace {
Plants validFrom(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Done done, Selection extra, Plants nodes);
}  // namespace

Courses doneList(const Done& d) {
    std::size_t n = 0;
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up.get()) n += l->courses.size();
    // Filled from the back: the newest link's courses go last.
    Courses out(n);
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up.get()) {
        n -= l->courses.size();
        std::copy(l->courses.begin(), l->courses.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

bool validFlag(const Plant& p) {
    if (const auto* n = std::get_if<PlantI>(&p->v)) return n->validBelow.get();
    if (const auto* e = std::get_if<EndPlant>(&p->v)) return e->complete.get();
    return false;
}

namespace {
// What the flag and the label of a validated interior node are computed
// from, with their two cells: one allocation per node. The computations
// reach the state through a plain pointer (the cell being read keeps the
// whole state alive), so they fit in their cells without allocating.
struct ValidState {
    ValidState(Plants k, Lazy<std::string> old, bool many, bool null)
        : kids(std::move(k)), oldLabel(std::move(old)), tooMany(many), nullTerm(null) {}
    Lazy<bool>::Cell flag{std::in_place_index<0>, Lazy<bool>::Thunk([this] { return computeFlag(); })};
    Lazy<std::string>::Cell label{std::in_place_index<0>,
                                  Lazy<std::string>::Thunk([this] { return computeLabel(); })};
    Plants kids;
    Lazy<std::string> oldLabel;
    bool tooMany;
    bool nullTerm;

    bool computeFlag() const {
        bool any = false;
        if (!tooMany)
            for (Plants l = kids; !l.empty(); l = l.tail())
                if (validFlag(l.head())) {
                    any = true;
                    break;
                }
        ++genStats().flags;
        return any;
    }
    std::string computeLabel() const {
        if (tooMany) return "too many null semesters in vplantH";
        if (kids.empty())
            return nullTerm ? "empty list of valid (sub-)Plants (of null semester)"
                            : "empty list of valid (sub-)Plants (of non-null semester)";
        return oldLabel.get();
    }
};

// The same for an end node: its completion flag and its per-set totals.
struct EndState {
    EndState(std::shared_ptr<const ValidEnv> v, Done d) : venv(std::move(v)), done(std::move(d)) {}
    Lazy<bool>::Cell complete{std::in_place_index<0>,
                              Lazy<bool>::Thunk([this] { return venv->env->hp->valid(doneList(done)); })};
    Lazy<SetCredits>::Cell sets{std::in_place_index<0>, Lazy<SetCredits>::Thunk([this] {
                                    return outsets(venv->env->isSet, venv->symtab, doneList(done));
                                })};
    std::shared_ptr<const ValidEnv> venv;
    Done done;
};
}  // namespace

Plant vplantH(const std::shared_ptr<const ValidEnv>& venv, std::int64_t run, const Done& done, const Plant& node) {
    if (const auto* n = std::get_if<PlantI>(&node->v)) {
        ++genStats().vplants;
        const bool nullTerm = n->selection.empty();
        const auto termNames = static_cast<std::int64_t>(venv->env->hp->semseq.size());
        const bool tooMany = nullTerm && run >= termNames - 1;
        // One validated children list, shared by the flag, the label and the node.
        Plants kids = nullTerm ? validFrom(venv, addCredit(run, 1), done, Selection(), n->children)
                               : validFrom(venv, 0, done, n->selection, n->children);
        auto st = std::make_shared<ValidState>(kids, n->label, tooMany, nullTerm);
        Lazy<bool> flag = Lazy<bool>::sharing(std::shared_ptr<Lazy<bool>::Cell>(st, &st->flag));
        Lazy<std::string> label = Lazy<std::string>::sharing(std::shared_ptr<Lazy<std::string>::Cell>(st, &st->label));
        return mkPlant(std::move(flag), std::move(label), n->selection, std::move(kids));
    }
    if (const auto* e = std::get_if<EndPlant>(&node->v)) {
        ++genStats().vplants;
        auto st = std::make_shared<EndState>(venv, done);
        return mkEndPlant(Lazy<bool>::sharing(std::shared_ptr<Lazy<bool>::Cell>(st, &st->complete)), e->totalCredit,
                          Lazy<SetCredits>::sharing(std::shared_ptr<Lazy<SetCredits>::Cell>(st, &st->sets)));
    }
    if (std::holds_alternative<BadPlant>(node->v)) return node;
    // A suspended node shows at depth 0 as a line break, "Suspension" and a line break.
    throw ZorError("weird Plant in vplantH: \nSuspension\n");
}

namespace {
// One cell per validated node: the dead ends before it are passed over in
// the same step. A step that is interrupted moves on from where it was
// (dead ends already passed stay passed); nothing is built until a node
// that is not a dead end is found. `extra` (the selection of the node above)
// is appended to the courses done when the first cell is produced.
Plants validFrom(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Done done, Selection extra, Plants nodes) {
    return Plants::lazy([venv = std::move(venv), run, done = std::move(done), extra = std::move(extra),
                         nodes = std::move(nodes)]() mutable {
        if (!extra.empty()) {
            done = std::make_shared<const DoneLink>(DoneLink{std::move(done), std::move(extra)});
            extra = Selection();
        }
        for (;;) {
            if (nodes.empty()) return Step<Plant>::nil();
            if (!std::holds_alternative<BadPlant>(nodes.head()->v)) break;
            nodes = nodes.tail();
            platform::poll();
        }
        Plant v = vplantH(venv, run, done, nodes.head());
        return Step<Plant>::of(std::move(v), validFrom(venv, run, done, Selection(), nodes.tail()));
    });
}
}  // namespace

Plants vplantsH(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done, Plants nodes) {
    return validFrom(std::move(venv), run,
                     std::make_shared<const DoneLink>(DoneLink{nullptr, Selection(std::move(done))}), Selection(),
                     std::move(nodes));
}

}  // namespace zor
