// Course relations (incompatibility, done-ness, requisites), priorities,
// the pruning of a candidate pool after a choice, block membership and the
// replacement of set limits by a configuration's limits.
#include <algorithm>

#include "rules/rules.hpp"

namespace zor {

bool courseElem(const Course& c, CourseSpan cs) {
    return std::any_of(cs.begin(), cs.end(), [&](CourseRef y) { return courseEq(c, *y); });
}

Courses courseListDiff(Courses a, CourseSpan b) {
    for (CourseRef y : b) {
        if (a.empty()) break;
        auto it = std::find_if(a.begin(), a.end(), [&](CourseRef x) { return courseEq(*x, *y); });
        if (it != a.end()) a.erase(it);
    }
    return a;
}

namespace {
// c, or for a block one of its basis courses, is among the list.
bool standsIn(const Course& c, const Courses& listed) {
    if (c.kind == CourseKind::BlockC) {
        const Courses& basis = exempts(c);
        return std::any_of(basis.begin(), basis.end(), [&](CourseRef e) { return courseElem(*e, listed); });
    }
    return courseElem(c, listed);
}
}  // namespace

// Only x's own list is read: incompatibility is one-sided.
bool elemInc(const Course& c, const Course& x) { return standsIn(c, incs(x)); }

bool elemsInc(CourseSpan cs, const Course& x) {
    // Most courses list nothing as incompatible: then nothing stands in x's list.
    const Courses& listed = incs(x);
    if (listed.empty()) return false;
    return std::any_of(cs.begin(), cs.end(), [&](CourseRef c) { return standsIn(*c, listed); });
}

bool elemC(const Course& c, const Courses& done) {
    for (CourseRef y : done) {
        if (y->kind == CourseKind::BlockC) {
            if (courseElem(c, exempts(*y))) return true;
        } else if (courseEq(c, *y)) {
            return true;
        }
    }
    return false;
}

bool pcItemHolds(const PCitem& item, const Courses& done) {
    if (item.kind == PCitem::Kind::Named) return elemC(*item.course, done);
    return item.rule(done);
}

namespace {
bool allHold(const std::vector<PCitem>& items, const Courses& done) {
    return std::all_of(items.begin(), items.end(), [&](const PCitem& i) { return pcItemHolds(i, done); });
}
}  // namespace

bool eachP(const Courses& done, const std::vector<PC>& alts) {
    if (alts.empty()) return true;
    return std::any_of(alts.begin(), alts.end(), [&](const PC& a) { return allHold(a.pre, done); });
}

bool eachPC(const Courses& done, const std::vector<PC>& alts) {
    if (alts.empty()) return true;
    return std::any_of(alts.begin(), alts.end(),
                       [&](const PC& a) { return allHold(a.pre, done) && allHold(a.comp, done); });
}

bool priopred(const HP& hp, const Course& c) {
    // The entries are tried in order; building the course tests afresh would
    // cost an allocation per entry, so they are answered directly.
    for (const SymbolRef& r : hp.priorities) {
        if (const CourseRef* d = std::get_if<CourseRef>(&r)) {
            if (courseEq(c, **d)) return true;
        } else if (std::get<SetRef>(r).sspred(c)) {
            return true;
        }
    }
    return false;
}

Courses priosfrom(const HP& hp, const Courses& cs) {
    Courses out;
    for (CourseRef c : cs)
        if (priopred(hp, *c)) out.push_back(c);
    return out;
}

Courses remincs(const Courses& cands, CourseSpan chosen) {
    // What the chosen entries list as incompatible, one occurrence removed per listing.
    Courses listed;
    for (CourseRef ch : chosen) {
        const Courses& i = incs(*ch);
        listed.insert(listed.end(), i.begin(), i.end());
    }
    Courses left = courseListDiff(cands, listed);
    // Candidates that list a chosen entry as incompatible: every occurrence goes.
    left.erase(std::remove_if(left.begin(), left.end(), [&](CourseRef x) { return elemsInc(chosen, *x); }), left.end());
    return courseListDiff(std::move(left), chosen);
}

bool isBlockPart(const Course& c, const std::string& setName) {
    return c.kind == CourseKind::BlockC && nameof(c) == setName;
}

std::vector<SetLimit> xupdate1(const SetLimit& e, const std::vector<SetLimit>& list) {
    std::vector<SetLimit> out = list;
    for (SetLimit& x : out) {
        if (x.name == e.name) {
            x = e;
            return out;
        }
    }
    out.push_back(e);
    return out;
}

std::vector<SetLimit> xupdateFold(const std::vector<SetLimit>& confLimits, std::vector<SetLimit> setlims) {
    for (std::size_t i = confLimits.size(); i-- > 0;) setlims = xupdate1(confLimits[i], setlims);
    return setlims;
}

}  // namespace zor
