// Validation: which nodes have a complete plan below them that satisfies the
// completion rule, the texts of the nodes that have none, and the completed
// end nodes.
#include "generate/detail.hpp"

namespace zor {

using gen::memoDelay;

namespace {
Plants validFrom(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Done done, Courses extra, Plants nodes);
}  // namespace

Courses doneList(const Done& d) {
    std::vector<const DoneLink*> links;
    std::size_t n = 0;
    for (const DoneLink* l = d.get(); l != nullptr; l = l->up.get()) {
        links.push_back(l);
        n += l->courses.size();
    }
    Courses out;
    out.reserve(n);
    for (std::size_t i = links.size(); i-- > 0;) out.insert(out.end(), links[i]->courses.begin(), links[i]->courses.end());
    return out;
}

bool validFlag(const Plant& p) {
    if (const auto* n = std::get_if<PlantI>(&p->v)) return n->validBelow.get();
    if (const auto* e = std::get_if<EndPlant>(&p->v)) return e->complete.get();
    return false;
}

Plant vplantH(const std::shared_ptr<const ValidEnv>& venv, std::int64_t run, const Done& done, const Plant& node) {
    if (const auto* n = std::get_if<PlantI>(&node->v)) {
        ++genStats().vplants;
        const bool nullTerm = n->selection.empty();
        const auto termNames = static_cast<std::int64_t>(venv->env->hp->semseq.size());
        const bool tooMany = nullTerm && run >= termNames - 1;
        Plants below = n->children;
        Courses sel = n->selection;
        // One validated children list, shared by the flag, the label and the node.
        Plants kids = nullTerm ? validFrom(venv, addCredit(run, 1), done, Courses(), below)
                               : validFrom(venv, 0, done, sel, below);
        Lazy<bool> flag([kids, tooMany]() {
            bool any = false;
            if (!tooMany)
                for (Plants l = kids; !l.empty(); l = l.tail())
                    if (validFlag(l.head())) {
                        any = true;
                        break;
                    }
            ++genStats().flags;
            return any;
        });
        Lazy<std::string> oldLabel = n->label;
        Lazy<std::string> label([kids, tooMany, nullTerm, oldLabel]() -> std::string {
            if (tooMany) return "too many null semesters in vplantH";
            if (kids.empty())
                return nullTerm ? "empty list of valid (sub-)Plants (of null semester)"
                                : "empty list of valid (sub-)Plants (of non-null semester)";
            return oldLabel.get();
        });
        return mkPlant(std::move(flag), std::move(label), std::move(sel), std::move(kids));
    }
    if (const auto* e = std::get_if<EndPlant>(&node->v)) {
        ++genStats().vplants;
        const HP* hp = venv->env->hp.get();
        Lazy<bool> complete([venv, hp, done]() { return hp->valid(doneList(done)); });
        Lazy<SetCredits> sets([venv, done]() { return outsets(venv->env->isSet, venv->symtab, doneList(done)); });
        return mkEndPlant(std::move(complete), e->totalCredit, std::move(sets));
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
Plants validFrom(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Done done, Courses extra, Plants nodes) {
    return Plants::lazy([venv = std::move(venv), run, done = std::move(done), extra = std::move(extra),
                         nodes = std::move(nodes)]() mutable {
        if (!extra.empty()) {
            done = std::make_shared<const DoneLink>(DoneLink{std::move(done), std::move(extra)});
            extra.clear();
        }
        for (;;) {
            if (nodes.empty()) return Step<Plant>::nil();
            if (!std::holds_alternative<BadPlant>(nodes.head()->v)) break;
            nodes = nodes.tail();
            platform::poll();
        }
        Plant v = vplantH(venv, run, done, nodes.head());
        return Step<Plant>::of(std::move(v), validFrom(venv, run, done, Courses(), nodes.tail()));
    });
}
}  // namespace

Plants vplantsH(std::shared_ptr<const ValidEnv> venv, std::int64_t run, Courses done, Plants nodes) {
    return validFrom(std::move(venv), run, std::make_shared<const DoneLink>(DoneLink{nullptr, std::move(done)}),
                     Courses(), std::move(nodes));
}

}  // namespace zor
