// The sections of the information-only report that describe the definition:
// course relationships, visible sets and the closure of priorities.
#include <algorithm>
#include <optional>
#include <utility>

#include "display/render.hpp"
#include "model/showtext.hpp"
#include "reports/infoonly.hpp"
#include "rules/rules.hpp"

namespace zor {

namespace {

// Commas go before every entry but the first, so an empty list gives "[]" and two names give the
// two quoted forms with a bare comma between them.
std::string showNames(const Courses& cs) {
    std::string s = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i) s += ",";
        s += showText(nameof(*cs[i]));
    }
    return s + "]";
}

// A credit rule stands as a fixed text: its test is never run here.
std::string showRequisites(const std::vector<PCitem>& items) {
    std::string s = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) s += ",";
        // The course pointer is followed only for a Named item; any other kind takes the fixed
        // text, which goes through showText like a name.
        s += showText(items[i].kind == PCitem::Kind::Named ? nameof(*items[i].course) : "<credit ruled>");
    }
    return s + "]";
}

}  // namespace

// ---- course relationship summary ----

std::string fmtCourseSummary(const Course& c) {
    // BlockC and Course return from inside the switch; Dummy and NullC break out to the bare name
    // at the end.
    switch (c.kind) {
    case CourseKind::Course: {
        std::string s = "Course Name: " + nameof(c) + "\n";
        s += "Incs: " + showNames(incs(c)) + "\n";
        // Each alternative gets a line of its own with both lists, even when one is "[]". A course
        // without alternatives has no such line at all.
        for (const PC& alt : pcs(c)) s += "Pre: " + showRequisites(alt.pre) + " Comp: " + showRequisites(alt.comp) + "\n";
        s += "Nexts: " + showNames(nexts(c)) + "\n";
        s += "Nevers: " + showNames(nevers(c)) + "\n";
        return s;
    }
    case CourseKind::BlockC:
        return "block " + nameof(c) + "\n";
    case CourseKind::Dummy:
    case CourseKind::NullC:
        break;
    }
    return nameof(c) + "\n";
}

void summaryHeading(std::ostream& os) { os << "Course/Unit Relationship Summary\n"; }

// In order with an explicit stack: the table is unbalanced, so its height can
// reach the number of entries.
void dumpcourses(std::ostream& os, const std::function<std::string(const Course&)>& fmt, const Symtree& t) {
    // Holds the nodes whose left side is being walked and whose own entry is still to be written.
    // For a root B with children A and C, B and A are pushed, A is popped and written, then B, and
    // only then is C pushed and written.
    std::vector<const STNode*> up;
    const STNode* at = t.get();
    while (at || !up.empty()) {
        for (; at; at = at->left.get()) up.push_back(at);
        const STNode* node = up.back();
        up.pop_back();
        // The pointer is null when the entry is not a course, and then neither text nor separator
        // is written.
        if (const auto* c = std::get_if<CourseRef>(&node->entry)) os << fmt(**c) << "----------------\n";
        // A null right child leaves the inner loop with nothing to push, so the next round pops
        // the nearest waiting ancestor.
        at = node->right.get();
    }
}

// ---- visible set listing ----

void outset(std::ostream& os, const Courses& courses, const SetRef& set) {
    os << "Visible set named: " << showText(set.ssname) << " contains courses named: \n";
    mapio(
        [&](CourseRef c) {
            // Membership is decided by running the set's predicate on each course of the list, so
            // the lines follow the order of `courses`. The name is written bare here, while the
            // set's name above is quoted.
            if (set.sspred(*c)) os << '\t' << nameof(*c) << '\n';
        },
        courses);
    os << '\n';
}

void visibleSetListing(std::ostream& os, const HP& hp, const std::vector<SetRef>& sets) {
    os << '\n' << "\nPUBLIC SET VALUES:\n" << '\n';
    // One sorted copy serves every listing; none is made when nothing is listed.
    std::optional<Courses> sorted;
    mapio(
        [&](const SetRef& set) {
            // True for the first set only; later sets reuse the copy.
            if (!sorted) {
                // The copy is sorted rather than hp.universe, which is const here and whose order
                // prioClosureIssues follows. Courses that courseLess ranks equal keep their
                // universe order.
                sorted = hp.universe;
                std::stable_sort(sorted->begin(), sorted->end(),
                                 [](CourseRef a, CourseRef b) { return courseLess(*a, *b); });
            }
            outset(os, *sorted, set);
        },
        sets);
    os << '\n';
}

// ---- closure of priorities ----

bool unprioritised(const Courses& prioCourses, const PCitem& item) {
    // A credit rule names no course, so it is never reported as missing from the priorities.
    if (item.kind != PCitem::Kind::Named) return false;
    // Compares with courseEq rather than by pointer. With no priority courses at all, any named
    // item counts as unprioritised.
    return std::none_of(prioCourses.begin(), prioCourses.end(),
                        [&](CourseRef p) { return courseEq(*p, *item.course); });
}

std::vector<PrioIssue> prioClosureIssues(const HP& hp) {
    // The full list is gathered before any requisite is looked at: a requisite may be a priority
    // course that comes later in the universe, and a single pass would report it wrongly.
    Courses prioCourses;
    for (CourseRef c : hp.universe)
        if (priopred(hp, *c)) prioCourses.push_back(c);
    std::vector<PrioIssue> issues;
    for (CourseRef c : prioCourses) {
        for (const PC& alt : pcs(*c)) {
            // A fresh issue for each alternative, so one course can appear several times. With A a
            // priority course and B and C not, an alternative with pre A, B and comp C gives pre B
            // and comp C.
            PrioIssue issue{c, {}, {}};
            for (const PCitem& i : alt.pre)
                if (unprioritised(prioCourses, i)) issue.pre.push_back(i);
            for (const PCitem& i : alt.comp)
                if (unprioritised(prioCourses, i)) issue.comp.push_back(i);
            if (!issue.pre.empty() || !issue.comp.empty()) issues.push_back(std::move(issue));
        }
    }
    return issues;
}

void prioClosureReport(std::ostream& os, const HP& hp) {
    os << "Report on Closure of Priorities under Pre/Comp\n";
    const std::vector<PrioIssue> issues = prioClosureIssues(hp);
    if (issues.empty()) {
        os << "No issues identified\n";
        return;
    }
    mapio(
        [&](const PrioIssue& i) {
            os << "Warning ... unprioritised Pre/Comp for priority course/unit: " << nameof(*i.course) << " ...";
            // At least one of the two lists has entries, so a warning never ends without a label
            // and its items.
            if (!i.pre.empty()) os << " Prereqs: " << pcItemListShow(i.pre);
            if (!i.comp.empty()) os << " Coreqs: " << pcItemListShow(i.comp);
            os << '\n';
        },
        issues);
}

}  // namespace zor
