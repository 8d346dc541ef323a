// Recounts the shape of the delivered catalogue from its data: every count
// of entries, credits, offerings, requisites and incompatibilities. A change
// of the rows that drifts from the degree's shape fails here.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "definition_support.hpp"

namespace zor::testing {
namespace {

// Numbers 16 to 152 are 137 values; leaving out 143 and 149, which number sets, gives the 135
// entries. The ascending order matters, because the first test pairs the i-th number here with the
// i-th catalogue entry.
std::vector<int> catalogueNumbers() {
    std::vector<int> out;
    for (int n = 16; n <= 152; ++n)
        if (n != 143 && n != 149) out.push_back(n);
    return out;
}

// The offering form, by probing the test.
enum class Form { S1, S2, Either, Every, Never, S1Even, Other };
// Compares the answers at seven sample points with a table of known patterns, so two predicates
// count as the same form when they agree on those points, however they are written.
Form formOf(const Course& c) {
    const TermPred& t = cterms(c);
    // The first four probes take each regular term in an odd and an even year. The last three use
    // a wrong letter case, a third term and an empty term, which only an unconditional test
    // accepts; without them Either and Every would look alike.
    const std::vector<bool> a = {t("s1", 2019), t("s1", 2020), t("s2", 2019), t("s2", 2020),
                                 t("S1", 2020), t("s3", 2020), t("", 2019)};
    const std::map<std::vector<bool>, Form> forms = {
        {{true, true, false, false, false, false, false}, Form::S1},
        {{false, false, true, true, false, false, false}, Form::S2},
        {{true, true, true, true, false, false, false}, Form::Either},
        {{true, true, true, true, true, true, true}, Form::Every},
        {{false, false, false, false, false, false, false}, Form::Never},
        {{false, true, false, false, false, false, false}, Form::S1Even},
    };
    // A pattern outside the table becomes Other, which no expected table lists, so an unforeseen
    // offering test fails the counts.
    const auto it = forms.find(a);
    return it == forms.end() ? Form::Other : it->second;
}

// Finds the entry by address, not by name, so an equal copy of a course is not found. On failure
// it records the error and returns 0, which is below every catalogue number, and the calling test
// goes on.
int numberOf(const Course& c) {
    for (int n : catalogueNumbers())
        if (&zorCourse(n) == &c) return n;
    ADD_FAILURE() << "not a catalogue entry: " << nameof(c);
    return 0;
}

TEST(Shape, CatalogueEntriesByKindNameAndCredit) {
    const Courses& cat = programCatalogue();
    // This must stop the test on a mismatch, since the loop below uses the catalogue position to
    // index the 135 numbers.
    ASSERT_EQ(cat.size(), 135u);
    std::map<Kind, int> kinds;
    std::map<std::pair<Kind, Credit>, int> credits;
    std::set<std::string> names;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const Course& c = *cat[i];
        EXPECT_EQ(c.kind, CourseKind::Course);
        // Ids run without gaps while the numbers skip the two sets: entry 142 has id 126 and entry
        // 144 has id 127.
        EXPECT_EQ(c.id, static_cast<int>(i));
        EXPECT_EQ(&zorCourse(catalogueNumbers()[i]), &c);
        EXPECT_FALSE(csy(c).has_value());
        EXPECT_FALSE(cfy(c).has_value());
        EXPECT_TRUE(nevers(c).empty());
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test: a result of 0 would mean the name starts with NULL.
        EXPECT_NE(nameof(c).rfind("NULL", 0), 0u) << nameof(c);
        names.insert(nameof(c));
        ++kinds[kindOf(c)];
        ++credits[{kindOf(c), credit(c)}];
    }
    // The set drops duplicates, so a size equal to the number of entries proves the names
    // distinct.
    EXPECT_EQ(names.size(), 135u);
    // Indexing the map yields 0 for a kind that never occurred. The five counts add up to 135,
    // which leaves no room for an entry of some other kind.
    EXPECT_EQ(kinds[Kind::Ordinary], 115);
    EXPECT_EQ(kinds[Kind::FirstHalf], 4);
    EXPECT_EQ(kinds[Kind::SecondHalf], 4);
    EXPECT_EQ(kinds[Kind::Subject], 4);
    EXPECT_EQ(kinds[Kind::Slot], 8);
    // Comparing whole maps also catches a pair of kind and credit that is not expected at all,
    // which separate lookups would miss.
    const std::map<std::pair<Kind, Credit>, int> wantCredits = {
        {{Kind::Ordinary, 2}, 112}, {{Kind::Ordinary, 4}, 3}, {{Kind::FirstHalf, 2}, 4}, {{Kind::SecondHalf, 2}, 4},
        {{Kind::Subject, 0}, 4},    {{Kind::Slot, 2}, 5},     {{Kind::Slot, 4}, 2},      {{Kind::Slot, 6}, 1}};
    EXPECT_EQ(credits, wantCredits);
    // Set names: distinct from one another and from every entry's name.
    for (int s : zorSetNumbers()) {
        // The course names are still in the set, so one insertion checks a set name against all
        // entries and all earlier sets.
        EXPECT_TRUE(names.insert(zorSetName(s)).second) << zorSetName(s);
        EXPECT_NE(zorSetName(s).rfind("NULL", 0), 0u);
        // Slot names are a set name followed by this marker, so no set name may contain it itself.
        EXPECT_EQ(zorSetName(s).find("(#"), std::string::npos);
    }
    // 135 entry names plus 16 set names.
    EXPECT_EQ(names.size(), 151u);
}

TEST(Shape, CatalogueOrder) {
    // Ordinary courses and halves first (each second half right after its
    // first half), then the subjects, then the slots.
    for (int n = 16; n <= 138; ++n) {
        const Kind k = kindOf(zorCourse(n));
        EXPECT_TRUE(k == Kind::Ordinary || k == Kind::FirstHalf || k == Kind::SecondHalf) << n;
        if (k == Kind::FirstHalf) {
            // A half's name is eight characters and a letter, so COMP3900A at n requires COMP3900B
            // at n + 1.
            EXPECT_EQ(nameof(zorCourse(n + 1)), nameof(zorCourse(n)).substr(0, 8) + "B");
        }
        if (k == Kind::SecondHalf) {
            EXPECT_EQ(kindOf(zorCourse(n - 1)), Kind::FirstHalf);
        }
    }
    for (int n = 139; n <= 142; ++n) EXPECT_EQ(kindOf(zorCourse(n)), Kind::Subject);
    // The ordinary courses are numbered nearly in ascending name order: the
    // exceptions are the few the symbol table's shape needs.
    int descents = 0;
    // Each comparison adds 0 or 1. The loop ends before 138 so that the last pair is 137 and 138
    // and the subjects stay out of the ordering.
    for (int n = 16; n < 138; ++n) descents += nameof(zorCourse(n)) > nameof(zorCourse(n + 1));
    EXPECT_LE(descents, 14);
    // Slots: set name, "(#", credit, ")", then the copy in brackets.
    struct Slot {
        int number;
        int set;
        Credit credit;
        int copy;
    };
    // Among slots of the same set and credit, the copy number falls as the entry number rises:
    // 144, 145 and 146 are copies 3, 2 and 1. The prerequisite check below depends on this layout.
    const Slot slots[] = {{144, 143, 2, 3}, {145, 143, 2, 2}, {146, 143, 2, 1}, {147, 143, 4, 1},
                          {148, 143, 6, 1}, {150, 149, 2, 2}, {151, 149, 2, 1}, {152, 149, 4, 1}};
    for (const Slot& s : slots) {
        const Course& c = zorCourse(s.number);
        const std::string shown = zorSetName(s.set) + "(#" + std::to_string(s.credit) + ")";
        EXPECT_EQ(dispname(c), shown);
        EXPECT_EQ(nameof(c), shown + "(" + std::to_string(s.copy) + ")");
        EXPECT_EQ(credit(c), s.credit);
        EXPECT_EQ(formOf(c), Form::Every);
        EXPECT_TRUE(incs(c).empty());
        EXPECT_TRUE(nexts(c).empty());
        // Even a first copy has one alternative, an empty one that nothing has to satisfy. This
        // differs from an empty list of alternatives, and the requisite counts below keep the two
        // apart.
        ASSERT_EQ(pcs(c).size(), 1u);
        EXPECT_TRUE(pcs(c)[0].comp.empty());
        if (s.copy == 1) {
            EXPECT_TRUE(pcs(c)[0].pre.empty());
        } else {
            ASSERT_EQ(pcs(c)[0].pre.size(), 1u);
            // The preceding copy sits at the next higher number, so 144 needs 145 and 145 needs
            // 146.
            EXPECT_EQ(pcs(c)[0].pre[0].course, &zorCourse(s.number + 1));
        }
    }
}

TEST(Shape, OfferingForms) {
    std::map<std::pair<Kind, Form>, int> got;
    for (CourseRef c : programCatalogue()) ++got[{kindOf(*c), formOf(*c)}];
    const std::map<std::pair<Kind, Form>, int> want = {
        {{Kind::Ordinary, Form::S1}, 44},      {{Kind::Ordinary, Form::S2}, 40},
        {{Kind::Ordinary, Form::Either}, 8},   {{Kind::Ordinary, Form::Every}, 22},
        {{Kind::Ordinary, Form::S1Even}, 1},   {{Kind::FirstHalf, Form::S1}, 2},
        {{Kind::FirstHalf, Form::S2}, 2},      {{Kind::SecondHalf, Form::S1}, 2},
        {{Kind::SecondHalf, Form::S2}, 2},     {{Kind::Subject, Form::Never}, 4},
        {{Kind::Slot, Form::Every}, 8}};
    // The ordinary rows add up to 115, and neither Other nor a kind with an unlisted form may
    // appear.
    EXPECT_EQ(got, want);
}

TEST(Shape, TwoTermCourses) {
    int s1Starts = 0;
    for (CourseRef c : programCatalogue()) {
        const Kind k = kindOf(*c);
        if (k != Kind::FirstHalf) {
            EXPECT_TRUE(nexts(*c).empty()) << nameof(*c);
            continue;
        }
        // The second half is looked up by position, which relies on the order checked in
        // CatalogueOrder.
        const Course& b = zorCourse(numberOf(*c) + 1);
        ASSERT_EQ(nexts(*c).size(), 1u);
        EXPECT_EQ(nexts(*c)[0], &b);
        const Form fa = formOf(*c);
        const Form fb = formOf(b);
        // The halves must lie in opposite terms, so a course can start in either term and finish
        // in the next one.
        EXPECT_TRUE((fa == Form::S1 && fb == Form::S2) || (fa == Form::S2 && fb == Form::S1));
        s1Starts += fa == Form::S1;
        ASSERT_EQ(pcs(*c).size(), 1u);
        ASSERT_EQ(pcs(*c)[0].pre.size(), 1u);
        EXPECT_EQ(pcs(*c)[0].pre[0].kind, PCitem::Kind::CreditRuled);
        EXPECT_TRUE(pcs(*c)[0].comp.empty());
        ASSERT_EQ(pcs(b).size(), 1u);
        ASSERT_EQ(pcs(b)[0].pre.size(), 1u);
        EXPECT_EQ(pcs(b)[0].pre[0].course, c);
        EXPECT_TRUE(pcs(b)[0].comp.empty());
        EXPECT_TRUE(incs(b).empty());
    }
    EXPECT_EQ(s1Starts, 2);
}

// Everything about requisites, counted over all entries.
TEST(Shape, Requisites) {
    // The keys are the entry's kind and its number of alternatives; the next map is keyed by the
    // number of prerequisites and co-requisites within one alternative.
    std::map<std::pair<Kind, std::size_t>, int> altsPerEntry;
    std::map<std::pair<std::size_t, std::size_t>, int> forms;
    std::map<Kind, int> namedPre, namedCo;
    int creditRuled = 0, creditRuledCo = 0, forward = 0, named = 0, coreqCourses = 0, coreqAlts = 0,
        coOnlyCourses = 0, subjectCourses = 0, subjectItems = 0;
    std::map<std::pair<Kind, Credit>, int> creditRuledIn;
    for (CourseRef c : programCatalogue()) {
        const int n = numberOf(*c);
        const std::vector<PC>& alts = pcs(*c);
        ++altsPerEntry[{kindOf(*c), alts.size()}];
        bool hasCo = false, hasCoOnly = false;
        int subj = 0;
        for (const PC& a : alts) {
            ++forms[{a.pre.size(), a.comp.size()}];
            hasCo = hasCo || !a.comp.empty();
            // Marks an entry with at least one alternative made of co-requisites alone; its other
            // alternatives may still have prerequisites.
            hasCoOnly = hasCoOnly || (a.pre.empty() && !a.comp.empty());
            coreqAlts += !a.comp.empty();
            for (const PCitem& i : a.pre) {
                if (i.kind == PCitem::Kind::CreditRuled) {
                    ++creditRuled;
                    ++creditRuledIn[{kindOf(*c), credit(*c)}];
                    // A credit-sum item stands alone: it is the sole item of the sole alternative.
                    // The four-alternative test can therefore treat every item as a named course.
                    EXPECT_EQ(alts.size(), 1u);
                    EXPECT_EQ(a.pre.size() + a.comp.size(), 1u);
                    continue;
                }
                ++namedPre[kindOf(*i.course)];
                subj += kindOf(*i.course) == Kind::Subject;
                ++named;
                // Counts items that point to a higher number than the entry's own. Every subject
                // item is one, since subjects follow the ordinary courses, and so is each slot's
                // link to its preceding copy.
                forward += numberOf(*i.course) > n;
            }
            for (const PCitem& i : a.comp) {
                if (i.kind == PCitem::Kind::CreditRuled) {
                    ++creditRuledCo;
                    continue;
                }
                ++namedCo[kindOf(*i.course)];
                ++named;
                forward += numberOf(*i.course) > n;
            }
        }
        coreqCourses += hasCo;
        coOnlyCourses += hasCoOnly;
        if (subj) {
            EXPECT_EQ(kindOf(*c), Kind::Ordinary);
            ++subjectCourses;
            subjectItems += subj;
        }
        if (hasCo) {
            EXPECT_EQ(kindOf(*c), Kind::Ordinary);
        }
    }
    // The tables here check one another. These rows give 60 + 2 * 26 + 4 * 7 + 4 + 4 + 8 = 156
    // alternatives, which is also the sum of wantForms, so a change of one row usually moves
    // several totals.
    const std::map<std::pair<Kind, std::size_t>, int> wantAlts = {
        {{Kind::Ordinary, 0}, 22}, {{Kind::Ordinary, 1}, 60},  {{Kind::Ordinary, 2}, 26}, {{Kind::Ordinary, 4}, 7},
        {{Kind::Subject, 0}, 4},   {{Kind::FirstHalf, 1}, 4}, {{Kind::SecondHalf, 1}, 4}, {{Kind::Slot, 1}, 8}};
    EXPECT_EQ(altsPerEntry, wantAlts);
    const std::map<std::pair<std::size_t, std::size_t>, int> wantForms = {
        {{1, 0}, 75}, {{2, 0}, 44}, {{3, 0}, 7}, {{1, 1}, 11}, {{2, 1}, 4},
        {{3, 1}, 2},  {{1, 2}, 3},  {{2, 2}, 2}, {{0, 1}, 3},  {{0, 0}, 5}};
    EXPECT_EQ(forms, wantForms);
    // 185 + 18 + 4 + 3 named prerequisites plus 30 co-requisites. The six credit-sum items are not
    // included.
    EXPECT_EQ(named, 240);
    EXPECT_EQ(forward, 84);
    EXPECT_EQ(creditRuled, 6);
    EXPECT_EQ(creditRuledCo, 0);
    const std::map<std::pair<Kind, Credit>, int> wantCreditRuled = {
        {{Kind::FirstHalf, 2}, 4}, {{Kind::Ordinary, 4}, 1}, {{Kind::Ordinary, 2}, 1}};
    EXPECT_EQ(creditRuledIn, wantCreditRuled);
    // The four first halves are accounted for by their own second halves, so no other entry
    // requires one. No second half is required by any entry.
    const std::map<Kind, int> wantPre = {
        {Kind::Ordinary, 185}, {Kind::Subject, 18}, {Kind::FirstHalf, 4}, {Kind::Slot, 3}};
    EXPECT_EQ(namedPre, wantPre);
    EXPECT_EQ(namedCo, (std::map<Kind, int>{{Kind::Ordinary, 30}}));
    EXPECT_EQ(coreqCourses, 12);
    EXPECT_EQ(coreqAlts, 25);
    EXPECT_EQ(coOnlyCourses, 2);
    EXPECT_EQ(subjectCourses, 13);
    EXPECT_EQ(subjectItems, 18);
}

// Six four-alternative entries hold the four combinations of one item out of
// each of two pairs, the common items repeated; the seventh has four single items.
TEST(Shape, FourAlternativeEntries) {
    int combos = 0, singles = 0;
    for (CourseRef c : programCatalogue()) {
        const std::vector<PC>& alts = pcs(*c);
        if (alts.size() != 4) continue;
        // Items tagged by role: co-requisites carry a mark.
        std::vector<std::set<std::pair<bool, CourseRef>>> items;
        for (const PC& a : alts) {
            std::set<std::pair<bool, CourseRef>> s;
            for (const PCitem& i : a.pre) s.insert({false, i.course});
            for (const PCitem& i : a.comp) s.insert({true, i.course});
            items.push_back(s);
        }
        // Starts from the first alternative and narrows with each one, leaving the items that all
        // four share.
        std::set<std::pair<bool, CourseRef>> common = items[0];
        for (const auto& s : items) {
            std::set<std::pair<bool, CourseRef>> keep;
            // The algorithm needs sorted input, which std::set provides, and an output that does
            // not overlap it, hence the separate set.
            std::set_intersection(common.begin(), common.end(), s.begin(), s.end(), std::inserter(keep, keep.end()));
            common = keep;
        }
        // This case must be taken out first, because four single items would fail the check for
        // residues of two.
        if (common.empty() && std::all_of(items.begin(), items.end(), [](const auto& s) { return s.size() == 1; })) {
            ++singles;
            continue;
        }
        // Residues: two items each; across the four they form two pairs, and
        // every combination of one item from each pair occurs once.
        std::vector<std::set<std::pair<bool, CourseRef>>> res;
        std::set<std::pair<bool, CourseRef>> all;
        for (const auto& s : items) {
            std::set<std::pair<bool, CourseRef>> r;
            // For alternatives gax, gay, gbx and gby the common part is g, and the residues are
            // ax, ay, bx and by.
            std::set_difference(s.begin(), s.end(), common.begin(), common.end(), std::inserter(r, r.end()));
            EXPECT_EQ(r.size(), 2u) << nameof(*c);
            res.push_back(r);
            all.insert(r.begin(), r.end());
        }
        ASSERT_EQ(all.size(), 4u) << nameof(*c);
        // The partner of the first residue's first item never shares an alternative with it.
        const auto x1 = *res[0].begin();
        std::set<std::pair<bool, CourseRef>> withX1;
        for (const auto& r : res)
            if (r.count(x1)) withX1.insert(r.begin(), r.end());
        // In that example the residues holding a also bring in x and y, which makes three items;
        // b, the partner of a, is the one left out. Which item comes first depends on addresses,
        // but the count is the same for each.
        EXPECT_EQ(withX1.size(), 3u) << nameof(*c);
        std::set<std::set<std::pair<bool, CourseRef>>> distinct(res.begin(), res.end());
        // Catches a combination listed twice in place of another one.
        EXPECT_EQ(distinct.size(), 4u) << nameof(*c);
        ++combos;
    }
    EXPECT_EQ(combos, 6);
    EXPECT_EQ(singles, 1);
}

TEST(Shape, PrerequisiteGraphIsAcyclic) {
    // Depth-first search over named requisite items, pre and co alike.
    std::map<CourseRef, int> state;
    // A std::function captured by reference lets the lambda call itself.
    std::function<bool(CourseRef)> cyclic = [&](CourseRef c) {
        state[c] = 1;
        for (const PC& a : pcs(*c))
            for (const auto* list : {&a.pre, &a.comp})
                for (const PCitem& i : *list) {
                    // A credit-sum item names no single course to follow.
                    if (i.kind != PCitem::Kind::Named) continue;
                    // Only a course still on the path closes a cycle. If two prerequisites of one
                    // course share a third, the second visit finds it in state 2 and passes.
                    if (state[i.course] == 1) return true;
                    if (state[i.course] == 0 && cyclic(i.course)) return true;
                }
        state[c] = 2;
        return false;
    };
    for (CourseRef c : programCatalogue())
        if (state[c] == 0) {
            // The name printed is where the search started, a course from which the cycle can be
            // reached.
            EXPECT_FALSE(cyclic(c)) << "cycle through " << nameof(*c);
        }
}

TEST(Shape, Incompatibilities) {
    std::map<std::size_t, int> listLengths;
    std::map<Kind, int> targets;
    int items = 0, mutual = 0, oneWaySubject = 0, oneWayOrdinary = 0;
    std::vector<CourseRef> firstHalvesWithTwo;
    for (CourseRef c : programCatalogue()) {
        const Courses& l = incs(*c);
        if (l.empty()) continue;
        const Kind k = kindOf(*c);
        EXPECT_TRUE(k == Kind::Ordinary || k == Kind::FirstHalf) << nameof(*c);
        ++listLengths[l.size()];
        for (CourseRef t : l) {
            ++items;
            ++targets[kindOf(*t)];
            // Asks whether the target lists this course too. A mutual pair is counted once from
            // each side, so 14 mutual items are seven pairs.
            const bool back = courseElem(*c, incs(*t));
            mutual += back;
            if (!back) {
                // Only ordinary courses may have one-way items; whatever a first half lists must
                // list it back.
                EXPECT_EQ(k, Kind::Ordinary);
                if (kindOf(*t) == Kind::Subject) ++oneWaySubject;
                else if (kindOf(*t) == Kind::Ordinary) ++oneWayOrdinary;
                else ADD_FAILURE() << "one-way item naming a half in " << nameof(*c);
            }
        }
        if (k == Kind::FirstHalf && l.size() == 2) firstHalvesWithTwo.push_back(c);
    }
    // Eleven lists of one and five of two give the 21 items, which split again into 14 mutual, 4
    // one-way to subjects and 3 one-way to ordinary courses.
    EXPECT_EQ(listLengths, (std::map<std::size_t, int>{{1, 11}, {2, 5}}));
    EXPECT_EQ(items, 21);
    EXPECT_EQ(targets, (std::map<Kind, int>{{Kind::Ordinary, 11}, {Kind::FirstHalf, 6}, {Kind::Subject, 4}}));
    EXPECT_EQ(mutual, 14);
    EXPECT_EQ(oneWaySubject, 4);
    EXPECT_EQ(oneWayOrdinary, 3);
    // Two first halves and a 4-credit ordinary course each list the other two.
    ASSERT_EQ(firstHalvesWithTwo.size(), 2u);
    const CourseRef h1 = firstHalvesWithTwo[0], h2 = firstHalvesWithTwo[1];
    EXPECT_TRUE(courseElem(*h2, incs(*h1)));
    // Takes whichever of the two listed items is not h2, so the order within the list does not
    // matter.
    CourseRef o4 = incs(*h1)[0] == h2 ? incs(*h1)[1] : incs(*h1)[0];
    EXPECT_EQ(kindOf(*o4), Kind::Ordinary);
    EXPECT_EQ(credit(*o4), 4);
    EXPECT_TRUE(courseElem(*o4, incs(*h2)));
    EXPECT_EQ(incs(*o4).size(), 2u);
    EXPECT_TRUE(courseElem(*h1, incs(*o4)) && courseElem(*h2, incs(*o4)));
    // The other two first halves list each other.
    std::vector<CourseRef> others;
    for (CourseRef c : programCatalogue())
        if (kindOf(*c) == Kind::FirstHalf && c != h1 && c != h2) others.push_back(c);
    ASSERT_EQ(others.size(), 2u);
    // Comparing the whole list requires the other half to be its single item.
    EXPECT_EQ(incs(*others[0]), Courses{others[1]});
    EXPECT_EQ(incs(*others[1]), Courses{others[0]});
}

}  // namespace
}  // namespace zor::testing
