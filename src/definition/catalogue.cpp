// The catalogue of the degree as rows of data, one table per kind of entry,
// and the building of the 135 entries from them.
//
// Entries refer to one another forwards and backwards (requisites,
// incompatibilities, follow-ons), so they are built in two phases: every
// entry gets its place first, and only then are the names in the rows
// resolved to places. A row that names nothing in the catalogue is an
// internal error, raised the first time the catalogue is used.
#include <array>
#include <map>
#include <memory>
#include <string_view>

#include "definition/definition.hpp"
#include "definition/internal.hpp"
#include "rules/credit.hpp"

namespace zor {

namespace {

// The six ways an entry can be offered.
enum class Offer { S1, S2, Either, Every, Never, S1Even };

// Requisites are written as alternatives separated by "|"; within one, the
// items are separated by blanks, a co-requisite carries a leading "+", and
// "#48" is the credit-sum rule (at least 48 credit units done). Names are
// course codes or subject names; incompatibilities are a list of names.
struct OrdinaryRow {
    // Sets the entry's place through cataloguePosition, so rows may stand in any order, but a
    // number may be used only once across all the tables.
    int number;
    const char* code;
    Credit credit;
    Offer offer;
    const char* pcs;
    // Taken one way only: COMP1130 lists COMP1100 here, and build adds nothing to COMP1100 in
    // return.
    const char* incs;
};

// One course taught over two terms: its first half (code + "A", numberA) is
// offered in offerA and needs 48 credit units done; its second half (code +
// "B", numberA + 1) follows in the other term and needs the first half.
struct TwoTermRow {
    // The number after this one must stay free in the other tables, as the second half takes it.
    int numberA;
    const char* code;
    // S1 or S2 only; otherTerm throws for the other forms.
    Offer offerA;
    // Goes to the first half; the second gets an empty list. Names of two-term courses need the A
    // or B ending, because the bare code is not an entry.
    const char* incsA;
};

struct SubjectRow {
    int number;
    const char* name;
};

// A slot course: credit to be earned in a hidden slot set; copy k > 1 needs
// copy k - 1 of the same set and credit.
struct SlotRow {
    int number;
    // Passed to setNameOf for the name; it is no entry number, and cataloguePosition throws for
    // both values used below.
    int set;
    Credit credit;
    int copy;
};

// 115 rows, which with 8 halves, 4 subjects and 8 slots make the 135 entries that build insists
// on. Adding or removing a row means changing kCatalogueSize and the ranges in cataloguePosition
// too.
constexpr OrdinaryRow kOrdinary[] = {
    {16, "BUSN1001", 2, Offer::Every, "", ""},
    {17, "COMP1000", 2, Offer::Every, "", "Computing"},
    {18, "COMP1100", 2, Offer::Either, "", ""},
    {19, "COMP1110", 2, Offer::S2, "COMP1100", ""},
    {20, "COMP2300", 2, Offer::S1, "COMP1100 +ELEC1601", ""},
    {21, "COMP2400", 2, Offer::S2, "COMP1110 | INFO1110 MATH1061", ""},
    {22, "COMP2420", 2, Offer::S2, "COMP1110 DATA1001", ""},
    {23, "COMP1130", 2, Offer::S1, "Computing | COMP1000", "COMP1100"},
    {24, "COMP1600", 2, Offer::S2, "Mathematics | COMP1100", ""},
    {25, "COMP2017", 2, Offer::S2, "COMP2100", ""},
    {26, "COMP2100", 2, Offer::S1, "COMP1110", ""},
    {27, "COMP2123", 2, Offer::S1, "COMP1110", "COMP2823"},
    {28, "COMP2560", 2, Offer::S1, "DECO1100", ""},
    {29, "COMP2823", 2, Offer::S1, "COMP1110 MATH1061 | COMP1110 MATH1002 | COMP1130 MATH1061 | COMP1130 MATH1002", "COMP2123"},
    {30, "COMP3221", 2, Offer::S1, "COMP2017 NETW2001", ""},
    {31, "COMP3120", 2, Offer::S2, "COMP2100 +COMP2400 | COMP2017 +COMP2400", ""},
    {32, "COMP3308", 2, Offer::S1, "COMP2123", "COMP3608"},
    {33, "COMP3310", 2, Offer::S2, "COMP2100 MATH1002", ""},
    {34, "COMP3420", 2, Offer::S2, "MTRX2700", ""},
    {35, "COMP3520", 2, Offer::S1, "COMP2017 | COMP2300 MATH1061", ""},
    {36, "COMP3600", 2, Offer::S2, "COMP2123 MATH1061 | COMP2123 MATH2002 | COMP2823 MATH1061 | COMP2823 MATH2002", ""},
    {37, "COMP3608", 2, Offer::S1, "COMP2823", "COMP3308"},
    {38, "COMP3710", 2, Offer::S1, "ELEC1601", ""},
    {41, "COMP3901", 4, Offer::Either, "#48", "COMP3900A INFO3900A"},
    {42, "CSSE2002", 2, Offer::Every, "INFO1110", ""},
    {43, "CYBR2001", 2, Offer::S2, "COMP1110", ""},
    {44, "CYBR3100", 2, Offer::S2, "CYBR2001 NETW3001", ""},
    {45, "CYBR3001", 2, Offer::S1, "CYBR2001 NETW2001", ""},
    {46, "CYBR3200", 2, Offer::S1, "CYBR3001 NETW3001", ""},
    {47, "DATA1001", 2, Offer::Every, "", ""},
    {48, "DATA1002", 2, Offer::S1, "Mathematics | COMP1100", "DATA1001"},
    {49, "DATA2002", 2, Offer::Either, "", ""},
    {50, "DATA2001", 2, Offer::S2, "DATA1001", ""},
    {51, "DATA2901", 2, Offer::S2, "DATA1002 | DATA1001 MATH1061", ""},
    {52, "DATA3404", 2, Offer::S1, "DATA2002 INFO2222", ""},
    {53, "DATA3406", 2, Offer::S2, "DATA2001 STAT2011 COMP2420 | DATA2001 MATH2088 COMP2420 | DATA2002 STAT2011 COMP2420 | DATA2002 MATH2088 COMP2420", ""},
    {54, "DATA3888", 2, Offer::S2, "DATA2001 DATA3406 STAT2011 +DATA3404 | DATA2002 DATA3406 STAT2011 +DATA3404", ""},
    {55, "DECO1000", 2, Offer::Every, "", "Media"},
    {56, "DECO1100", 2, Offer::S1, "", ""},
    {57, "DECO1400", 2, Offer::S2, "Media | DECO1100", ""},
    {58, "DECO2101", 2, Offer::S1, "DECO1100", ""},
    {59, "DECO2300", 2, Offer::S2, "DECO1100 COMP1110", ""},
    {60, "DECO2500", 2, Offer::S1, "DECO1100", ""},
    {61, "DECO3100", 2, Offer::Every, "INFO1112", ""},
    {62, "DECO2800", 2, Offer::S2, "DECO2101", ""},
    {63, "DECO3500", 2, Offer::S1, "DECO2300 DECO2800", ""},
    {64, "DECO3801", 2, Offer::S2, "DECO2800 +DECO3500 | DECO2300 +DECO3500", ""},
    {65, "ECON1002", 2, Offer::Every, "ECON1001", ""},
    {66, "ECON2001", 2, Offer::S1, "ECON1002 MATH1021", ""},
    {67, "ECON1001", 2, Offer::Every, "", ""},
    {68, "ELEC1000", 2, Offer::Every, "", "Physics ELEC1103"},
    {69, "ELEC1103", 2, Offer::S1, "Physics Mathematics | Physics MATH1011 | ELEC1000 Mathematics | ELEC1000 MATH1011", ""},
    {70, "ELEC1601", 2, Offer::Either, "", ""},
    {71, "ELEC2104", 2, Offer::S2, "ELEC1601", ""},
    {72, "ELEC2302", 2, Offer::S2, "ELEC2105 MATH1021", ""},
    {73, "ELEC2105", 2, Offer::S1, "ELEC1103 | Physics Mathematics", ""},
    {74, "ELEC2602", 2, Offer::S1, "+ELEC2104 | +ELEC2105", ""},
    {75, "ELEC3305", 2, Offer::S1, "ELEC2104", ""},
    {76, "ELEC3404", 2, Offer::S2, "ELEC2302 +ELEC3305 | ELEC2104 +ELEC3305", ""},
    {77, "ELEC3607", 2, Offer::S2, "ELEC2602 | ELEC2104 MTRX2700", ""},
    {78, "ENGG1000", 4, Offer::S1, "", ""},
    {79, "ENGG1805", 2, Offer::Every, "", ""},
    {80, "ENGG1111", 2, Offer::Every, "ENGG1805", ""},
    {81, "ENGG2061", 2, Offer::S1, "ENGG1000 Physics", ""},
    {82, "ENGG2062", 2, Offer::S2, "+MTRX2700 | ENGG2061 +MTRX2700", ""},
    {83, "ENGG2112", 2, Offer::S2, "ENGG1000 +MATH1021 +ENGG1805 | ENGG1805 +MATH1021 +MATH1023", ""},
    {84, "ENGG3112", 2, Offer::S1, "ENGG2061 MATH2021 +ENGG3800 | ENGG2061 MATH2061 +ENGG3800 | ENGG2112 MATH2021 +ENGG3800 | ENGG2112 MATH2061 +ENGG3800", ""},
    {85, "ENGG3800", 2, Offer::S1Even, "ENGG2062 | MTRX2700 ELEC2104", ""},
    {86, "ENGG4000", 2, Offer::Every, "#48", ""},
    {91, "INFO1001", 2, Offer::Either, "", ""},
    {92, "INFO1110", 2, Offer::S1, "Computing | COMP1000", ""},
    {93, "INFO1111", 2, Offer::Every, "", ""},
    {94, "INFO2110", 2, Offer::S2, "INFO1110", ""},
    {95, "INFO1112", 2, Offer::Every, "", ""},
    {96, "INFO2150", 2, Offer::S1, "INFO1111", ""},
    {97, "INFO2222", 2, Offer::S1, "COMP2400 ISYS2120", ""},
    {98, "INFO3315", 2, Offer::S1, "INFO2110 INFO2150 DECO2500", ""},
    {99, "INFO3333", 2, Offer::S2, "INFO2222 +INFS3400 | ISYS2160 +INFS3400", ""},
    {100, "INFO3600", 4, Offer::Either, "INFO2222 ISYS2120 ISYS2160", ""},
    {101, "INFO3616", 2, Offer::S1, "ISYS2120", ""},
    {104, "INFS1001", 2, Offer::Every, "", ""},
    {105, "INFS2002", 2, Offer::Every, "", ""},
    {106, "INFS2001", 2, Offer::Every, "INFS1001", ""},
    {107, "INFS3002", 2, Offer::S2, "INFS2001 INFS2002", ""},
    {108, "INFS3400", 2, Offer::S2, "ISYS2120", ""},
    {109, "ISYS2110", 2, Offer::S1, "INFO1111", ""},
    {110, "ISYS2120", 2, Offer::S2, "INFO1111", ""},
    {111, "ISYS2160", 2, Offer::Every, "", ""},
    {112, "ISYS3400", 2, Offer::S1, "ISYS2120 INFO2222", ""},
    {113, "ISYS3402", 2, Offer::S2, "ISYS2110 ISYS2160", ""},
    {114, "ISYS3401", 2, Offer::S2, "INFO2222 ISYS2160 +ISYS3400 +INFO3333 | INFO2222 INFS2001 +ISYS3400 +INFO3333", ""},
    {115, "LAWS1001", 2, Offer::Every, "", ""},
    {116, "MATH1002", 2, Offer::S1, "Mathematics | MATH1061", ""},
    {117, "MATH1011", 2, Offer::Every, "", "Mathematics MATH1021"},
    {118, "MATH1021", 2, Offer::S1, "Mathematics | MATH1011", "MATH1011"},
    {119, "MATH1023", 2, Offer::Every, "MATH1021", ""},
    {120, "MATH1061", 2, Offer::Either, "", ""},
    {121, "MATH2002", 2, Offer::S2, "MATH1002", ""},
    {122, "MATH2021", 2, Offer::S1, "MATH1021 | MATH1023 | MATH1061 | Mathematics", ""},
    {123, "MATH2069", 2, Offer::S1, "MATH1061", ""},
    {124, "MATH2061", 2, Offer::S2, "MATH1021 MATH1002", ""},
    {125, "MATH2088", 2, Offer::S2, "MATH1021 | MATH1061 MATH1002", ""},
    {126, "MATH3061", 2, Offer::S1, "MATH2061 +MATH2069 | MATH2002 +MATH2069 +MATH2088", ""},
    {127, "MATH3078", 2, Offer::S2, "MATH2088", ""},
    {128, "MATH3888", 2, Offer::S2, "MATH2061 MATH2069 MATH2088", ""},
    {129, "MGMT2001", 2, Offer::S1, "MGMT1001", ""},
    {130, "MGMT1001", 2, Offer::Every, "", ""},
    {131, "MTRX1701", 2, Offer::Either, "Physics", ""},
    {132, "MTRX2700", 2, Offer::S1, "ELEC1601 COMP1100 | ELEC1601 ENGG1805 | Physics COMP1100 | Physics ENGG1805", ""},
    {133, "MTRX3700", 2, Offer::S2, "MTRX2700", ""},
    {134, "MTRX3760", 2, Offer::S1, "MTRX3700 | MTRX2700 COMP2017", ""},
    {135, "NETW2001", 2, Offer::S1, "COMP2300", ""},
    {136, "NETW3001", 2, Offer::S2, "NETW2001", ""},
    {137, "SENG3011", 2, Offer::S1, "COMP2100 COMP3120", ""},
    {138, "STAT2011", 2, Offer::S2, "MATH1061 DATA1001 | MATH1021 DATA1001", ""},
};

constexpr TwoTermRow kTwoTerm[] = {
    {39, "COMP3900", Offer::S1, "INFO3900A COMP3901"},
    {87, "ENGG4900", Offer::S1, "ENGG4910A"},
    {89, "ENGG4910", Offer::S2, "ENGG4900A"},
    {102, "INFO3900", Offer::S2, "COMP3900A COMP3901"},
};

// School subjects a student may bring as prior study; never offered here.
constexpr SubjectRow kSubjects[] = {
    {139, "Mathematics"},
    {140, "Media"},
    {141, "Computing"},
    {142, "Physics"},
};

// Copies of one set and credit must run from 1 without a gap, or slotPcs fails to find the copy
// before. Here 144 needs 145 and 145 needs 146, so these references point forwards.
constexpr SlotRow kSlots[] = {
    {144, 143, 2, 3}, {145, 143, 2, 2}, {146, 143, 2, 1}, {147, 143, 4, 1}, {148, 143, 6, 1},
    {150, 149, 2, 2}, {151, 149, 2, 1}, {152, 149, 4, 1},
};

// The mark #48 in the rows is matched as text and does not follow this value; both have to change
// together.
constexpr Credit kCreditSumThreshold = 48;

// Either and Every differ for a term that is neither s1 nor s2: only Every accepts it. The year
// matters to S1Even alone, which takes s1 in even years.
TermPred offeredIn(Offer o) {
    switch (o) {
        case Offer::S1: return [](const std::string& t, std::int64_t) { return t == "s1"; };
        case Offer::S2: return [](const std::string& t, std::int64_t) { return t == "s2"; };
        case Offer::Either: return [](const std::string& t, std::int64_t) { return t == "s1" || t == "s2"; };
        case Offer::Every: return [](const std::string&, std::int64_t) { return true; };
        case Offer::Never: return [](const std::string&, std::int64_t) { return false; };
        case Offer::S1Even: return [](const std::string& t, std::int64_t y) { return t == "s1" && y % 2 == 0; };
    }
    throw ZorError("unknown offering form in the catalogue");
}

// drafts asks for the second half's term here, so a row that starts in another form raises the
// error when the catalogue is first built.
Offer otherTerm(Offer o) {
    if (o == Offer::S1) return Offer::S2;
    if (o == Offer::S2) return Offer::S1;
    throw ZorError("a two-term course must start in s1 or s2");
}

// The bound is inclusive: 24 courses of 2 units reach 48, 23 do not. With nothing done the sum is
// 0 and the rule fails.
bool creditSumReached(const Courses& done) {
    Credit sum = 0;
    for (CourseRef c : done) sum = addCredit(sum, credit(*c));
    return sum >= kCreditSumThreshold;
}

// Returns views into text, so the text must outlive them. Runs of blanks and blanks at either end
// give no empty word, which lets parsePcs look at a word's first character without a test.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// Everything one entry needs before the names in its row can be resolved.
struct Draft {
    // drafts fills these fields by position, so a field added or moved here changes what the
    // braces there mean.
    int number = 0;
    std::string name;
    // The copies of a slot share this text; name carries the copy number and is the key in byName.
    // For other entries the two are equal.
    std::string display;
    Credit credit = 0;
    Offer offer = Offer::Never;
    std::string pcs;   // requisite text as in the rows
    std::string incs;  // names
    std::string next;  // name of the follow-on course, or empty
    // Zero marks an entry that is no slot; build picks the requisite builder by it.
    int slotSet = 0;   // slot courses only
    int slotCopy = 0;
};

// list and byName hold addresses of elements of entries, so a Catalogue must stay where it was
// built: a copy or a move would leave them pointing into the old object.
struct Catalogue {
    std::array<Course, kCatalogueSize> entries;
    Courses list;
    // The transparent comparison lets resolve search with a string_view without making a string.
    std::map<std::string, CourseRef, std::less<>> byName;
};

// where only tells the error text which row held the unknown name. In phase 2 of build the entry
// returned may still be a blank one, but its address is already final.
CourseRef resolve(const Catalogue& cat, std::string_view name, const std::string& where) {
    const auto it = cat.byName.find(name);
    if (it == cat.byName.end())
        throw ZorError("unknown name " + std::string(name) + " in the catalogue row of " + where);
    return it->second;
}

// Turns COMP2100 +COMP2400 | COMP2017 +COMP2400 into two alternatives, the first with COMP2100 in
// pre and COMP2400 in comp. The order of the text is kept.
std::vector<PC> parsePcs(const Catalogue& cat, const std::string& text, const std::string& where) {
    std::vector<PC> alts;
    // Without this a row with no requisites would get one empty alternative instead of an empty
    // list.
    if (words(text).empty()) return alts;
    std::string_view rest = text;
    while (true) {
        const std::size_t bar = rest.find('|');
        PC alt;
        for (std::string_view w : words(rest.substr(0, bar))) {
            if (w == "#48") {
                alt.pre.push_back(PCitem::CreditAtLeast(kCreditSumThreshold, creditSumReached));
            } else if (w.front() == '+') {
                alt.comp.push_back(PCitem::Named(resolve(cat, w.substr(1), where)));
            } else {
                alt.pre.push_back(PCitem::Named(resolve(cat, w, where)));
            }
        }
        alts.push_back(std::move(alt));
        // The exit has to come before the cut: npos + 1 wraps to 0, so nothing would be removed
        // and the last alternative would be read for ever.
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return alts;
}

// Brings the four tables to one form. Nothing is resolved here: requisites stay text, so a row may
// mention entries that come later.
std::vector<Draft> drafts() {
    std::vector<Draft> out;
    for (const OrdinaryRow& r : kOrdinary)
        out.push_back(Draft{r.number, r.code, r.code, r.credit, r.offer, r.pcs, r.incs, {}, 0, 0});
    for (const TwoTermRow& r : kTwoTerm) {
        const std::string a = std::string(r.code) + "A";
        const std::string b = std::string(r.code) + "B";
        // Each half carries 2 units. The first names the second as its follow-on and the second
        // has the first as its requisite, so COMP3900A (39, s1) and COMP3900B (40, s2) point at
        // each other.
        out.push_back(Draft{r.numberA, a, a, 2, r.offerA, "#48", r.incsA, b, 0, 0});
        out.push_back(Draft{r.numberA + 1, b, b, 2, otherTerm(r.offerA), a, "", {}, 0, 0});
    }
    for (const SubjectRow& r : kSubjects)
        out.push_back(Draft{r.number, r.name, r.name, 0, Offer::Never, "", "", {}, 0, 0});
    for (const SlotRow& r : kSlots) {
        // For a set named X, credit 2 and copy 3, the display text is X(#2) and the name X(#2)(3).
        const std::string shown = slotDisplayName(setNameOf(r.set), r.credit);
        out.push_back(Draft{r.number, shown + "(" + std::to_string(r.copy) + ")", shown, r.credit, Offer::Every,
                            "", "", {}, r.set, r.copy});
    }
    return out;
}

// The requisite of a slot course: one alternative, empty for copy 1, else
// the copy before it of the same set and credit.
std::vector<PC> slotPcs(const Catalogue& cat, const Draft& d) {
    PC alt;
    if (d.slotCopy > 1) {
        // Has to match the name drafts builds, character for character: for X(#2)(3) it looks up
        // X(#2)(2).
        const std::string prev = d.display + "(" + std::to_string(d.slotCopy - 1) + ")";
        alt.pre.push_back(PCitem::Named(resolve(cat, prev, d.name)));
    }
    return {alt};
}

// Built in place: the entries refer to one another by address.
void build(Catalogue& cat) {
    // The array at points into this vector, so it must not grow or go away before phase 2 ends.
    const std::vector<Draft> all = drafts();
    // The count, together with the check for repeated numbers, proves that every position is
    // filled: 135 drafts on 135 distinct positions. Phase 2 relies on it when it follows at[pos]
    // without a null test.
    if (all.size() != kCatalogueSize) throw ZorError("catalogue rows do not make 135 entries");
    // Phase 1: every entry gets its place and its name.
    std::array<const Draft*, kCatalogueSize> at{};
    for (const Draft& d : all) {
        const int pos = cataloguePosition(d.number);
        if (at[static_cast<std::size_t>(pos)]) throw ZorError("two catalogue rows numbered " + std::to_string(d.number));
        at[static_cast<std::size_t>(pos)] = &d;
        if (!cat.byName.emplace(d.name, &cat.entries[static_cast<std::size_t>(pos)]).second)
            throw ZorError("two catalogue entries named " + d.name);
    }
    // Phase 2: the names in the rows become references.
    for (std::size_t pos = 0; pos < kCatalogueSize; ++pos) {
        const Draft& d = *at[pos];
        Courses incs;
        for (std::string_view w : words(d.incs)) incs.push_back(resolve(cat, w, d.name));
        Courses nexts;
        if (!d.next.empty()) nexts.push_back(resolve(cat, d.next, d.name));
        std::vector<PC> pcs = d.slotSet ? slotPcs(cat, d) : parsePcs(cat, d.pcs, d.name);
        Course c = makeCourse(d.display, d.name, d.credit, std::move(incs), std::move(pcs), offeredIn(d.offer),
                              std::nullopt, std::nullopt, std::move(nexts), {});
        c.id = static_cast<int>(pos);
        cat.entries[pos] = std::move(c);
        cat.list.push_back(&cat.entries[pos]);
    }
}

// Built at the first call, with one thread building while others wait. If build throws, the static
// stays uninitialised and the next call tries again.
const Catalogue& catalogue() {
    static const std::unique_ptr<const Catalogue> cat = [] {
        // Made on the heap first and filled there, so returning c moves the pointer and not the
        // entries.
        auto c = std::make_unique<Catalogue>();
        build(*c);
        return c;
    }();
    return *cat;
}

}  // namespace

// Closes the gaps at 143 and 149 so that positions run from 0 to 134: 142 gives 126, 144 gives
// 127, 148 gives 131, 150 gives 132. Numbers in the gaps or outside the ranges throw.
int cataloguePosition(int number) {
    if (number >= 16 && number <= 142) return number - 16;
    if (number >= 144 && number <= 148) return number - 17;
    if (number >= 150 && number <= 152) return number - 18;
    throw ZorError("no catalogue entry numbered " + std::to_string(number));
}

// drafts builds the slot names on this text as well, so changing the form changes the keys in
// byName.
std::string slotDisplayName(const std::string& setName, Credit credit) {
    return setName + "(#" + std::to_string(credit) + ")";
}

// Takes the byName key, so a slot needs its copy number. The reference stays good for the rest of
// the run; an unknown name throws ZorError.
const Course& catalogueEntry(const std::string& name) {
    return *resolve(catalogue(), name, "a named set");
}

const Courses& programCatalogue() { return catalogue().list; }

// The index needs no bounds test: cataloguePosition throws for numbers it does not know, and its
// results match the order in which build fills list.
const Course& zorCourse(int number) {
    return *programCatalogue()[static_cast<std::size_t>(cataloguePosition(number))];
}

}  // namespace zor
