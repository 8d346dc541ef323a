// Plans and plan trees as text (see render.hpp).
#include "display/render.hpp"

#include <sstream>

#include "model/showtext.hpp"
#include "platform/console.hpp"

namespace zor {

namespace {

const PlantNode& nodeOf(const Plant& p, const char* where) {
    if (!p) throw ZorError(std::string("missing Plant in ") + where);
    return *p;
}

// Walks a tree that others hold depth-first, in order, with an explicit
// stack, so neither a long sibling list nor a deep tree deepens the call
// stack; its lists are taken as numplantsHeldInto takes them. `visit(p,
// depth)` writes the node and returns the interior node to descend into
// (after extending `path` for it), or null; once a level is done, `path` is
// cut back to its length before that descent.
template <class Path, class Visit>
void walkTree(const Plant& root, std::size_t depth, Path& path, Visit visit) {
    using walk::WalkList;
    const walk::AsideWalk aside;
    struct Siblings {
        WalkList at;
        std::size_t depth;
        std::size_t pathSize;
    };
    std::vector<Siblings> stack;
    auto step = [&](const Plant& p, std::size_t d) {
        std::size_t before = path.size();
        if (const PlantI* n = visit(p, d)) {
            const bool alone = !stack.empty() && stack.back().at.alone;
            if (!stack.empty()) walk::letGoOf(stack.back().at, p);
            stack.push_back(Siblings{WalkList{Plant(), n->children, alone}, d + 1, before});
        }
    };
    step(root, depth);
    Plant next;
    while (!stack.empty()) {
        Siblings& top = stack.back();
        if (!walk::nextOf(top.at, next)) {
            path.resize(top.pathSize);
            stack.pop_back();
            continue;
        }
        step(next, top.depth);  // may grow the stack: top is not used after this
    }
}

}  // namespace

std::string tabs(std::size_t n) { return std::string(n, '\t'); }

void dplant(std::ostream& os, std::size_t depth, const Courses& start, const Plant& root) {
    Courses path = start;
    walkTree(root, depth, path, [&](const Plant& p, std::size_t d) -> const PlantI* {
        const PlantNode& node = nodeOf(p, "dplant");
        if (const auto* n = std::get_if<PlantI>(&node.v)) {
            os << '\n' << tabs(d) << (n->validBelow.get() ? "Validated Plan <" : "Not Validated Plan <");
            os << n->label.get() << '>' << courseListShow(n->selection);
            path.insert(path.end(), n->selection.begin(), n->selection.end());
            return n;
        }
        if (const auto* e = std::get_if<EndPlant>(&node.v)) {
            os << '\n' << courseListShow(path) << " Credit " << e->totalCredit << " Elective "
               << showSetCredits(e->setCredits.get()) << '\n';
        } else if (const auto* b = std::get_if<BadPlant>(&node.v)) {
            os << "\nBadPlant " << b->reason << '\n';
        } else {
            os << '\n' << tabs(d) << "Suspension\n";
        }
        return nullptr;
    });
}

std::string plantShow(const Plant& node) {
    std::ostringstream os;
    os.exceptions(std::ios::badbit);  // a failed allocation raised, not a text cut short
    dplant(os, 0, {}, node);
    return os.str();
}

std::uint64_t numplants(bool validOnly, std::uint64_t n, const Plants& trees) {
    numplantsInto(validOnly, n, trees);
    return n;
}

std::uint64_t numplantsHeld(bool validOnly, std::uint64_t n, const Plants& trees) {
    numplantsHeldInto(validOnly, n, trees);
    return n;
}

std::uint64_t numplant(bool validOnly, std::uint64_t start, const Plant& tree) {
    return numplants(validOnly, start, Plants::cons(tree, Plants()));
}

void osemsx(std::ostream& os, const List<When>& terms, const std::vector<Courses>& rows, bool suspended) {
    List<When> t = terms;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The next term is looked at only when there is a row for it.
        if (i > 0) t = t.tail();
        if (t.empty()) throw ZorError("terms exhausted in osemsx");
        const When& w = t.head();
        os << w.wyr << '/' << w.wsm << ": ";
        for (CourseRef c : rows[i]) os << courseShow(*c) << ' ';
        os << '\n';
    }
    if (suspended) os << "SUSPENDED\n";
}

void osems(const List<When>& terms, const PlanRows& plan) {
    std::ostream& os = platform::out();
    os << '\n';
    osemsx(os, terms, plan.rows, plan.form == PlanForm::Suspended);
    os.flush();
}

void osemsh(std::ostream& handle, const List<When>& terms, const PlanRows& plan) {
    handle << '\n';
    osemsx(handle, terms, plan.rows, plan.form == PlanForm::Suspended);
    handle.flush();
}

void dplanc(bool validOnly, const std::vector<Courses>& start, const IsSet& isSet, const Plant& root) {
    std::ostream& os = platform::out();
    std::vector<Courses> path = start;
    auto entry = [&](const std::string& closing) {
        if (isSet(Options::Windows)) platform::clearScreen();
        std::string text;
        for (const Courses& row : path) text += courseListShow(row) + '\n';
        os << text << closing << '\n';
    };
    walkTree(root, 0, path, [&](const Plant& p, std::size_t) -> const PlantI* {
        const PlantNode& node = nodeOf(p, "dplanc");
        if (const auto* n = std::get_if<PlantI>(&node.v)) {
            if (!n->validBelow.get() && validOnly) return nullptr;
            path.push_back(n->selection.list());
            return n;
        }
        if (const auto* e = std::get_if<EndPlant>(&node.v)) {
            entry("Elective " + showSetCredits(e->setCredits.get()) + '\n');
        } else if (const auto* b = std::get_if<BadPlant>(&node.v)) {
            entry("BadPlant " + b->reason + '\n');
        } else {
            if (isSet(Options::Windows)) platform::clearScreen();
            os << "SUSPENDED node\n\n";
        }
        return nullptr;
    });
}

void dumpPlans(bool validOnly, const IsSet& isSet, const Plants& trees) {
    platform::out() << "Enter newline when ready to proceed: ";
    platform::readLine();
    mapio([&](const Plant& t) { dplanc(validOnly, {}, isSet, t); }, trees);
}

}  // namespace zor
