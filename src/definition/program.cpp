// The rest of the degree definition: the built-in configurations, the
// symbol table, the definition record and the banner.
#include <memory>

#include "definition/definition.hpp"
#include "definition/internal.hpp"

namespace zor {

namespace {

constexpr const char* kAward = "BComp";
constexpr const char* kTitle = "Bachelor of Computing";
constexpr const char* kDefaultConfiguration = "standard";

// One built-in configuration: its name, the position (1-based) of its
// parent in the list or 0 for none, and the school subject it adds.
struct SchemaRow {
    const char* name;
    int parent;
    int subject;
};

// Every configuration holds Mathematics (the root); the eight others cover
// each combination of Computing (Co), Media (Me) and Physics (Ph), the last
// two both holding all four subjects. Names 1 to 8 join the abbreviations
// of the subjects held in alphabetical order.
constexpr SchemaRow kSchemas[] = {
    {"Ma", 0, 139},       {"CoMa", 1, 141},   {"MaPh", 1, 142},     {"CoMaPh", 2, 142},
    {"MaMe", 1, 140},     {"CoMaMe", 5, 141}, {"MaMePh", 5, 142},   {"CoMaMePh", 6, 142},
    {kDefaultConfiguration, 4, 140},
};

// The order in which the 151 names enter the symbol table: numbers of
// catalogue entries, and Set(n) for the named set n. The first partition set
// comes first and its name sorts after every other; the courses follow in
// nearly falling name order, each slot set directly after its slots, and the
// remaining sets at the end.
constexpr int Set(int n) { return -n; }
constexpr int kInsertion[] = {
    Set(7), 138, 137, 142, 136, Set(3), 135, 140, 139, 134, 133, 132,
    131, 129, 130, 128, 127, 126, 125, 124, 123, 122, 121, 120,
    119, 118, 117, 116, 115, 114, 113, 112, 111, 110, 109, 108,
    107, 106, 105, 104, 103, 102, 101, 100, 99, 98, 97, 96,
    95, 94, 93, 92, 91, 152, 151, 150, Set(149), 90, 89, 88,
    87, 86, 85, 84, 83, 82, 81, 80, 79, 78, 77, 76,
    75, 74, 73, 72, 71, 70, 69, 68, 66, 65, 67, 64,
    63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52,
    51, 50, 49, 48, 47, 141, 46, 45, 44, 43, 42, 41,
    40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29,
    28, 22, 21, 20, 27, 26, 25, 24, 23, 19, 18, 17,
    148, 147, 146, 145, 144, Set(143), 16, Set(15), Set(14), Set(13), Set(11), Set(10),
    Set(12), Set(9), Set(8), Set(6), Set(5), Set(4), Set(2),
};

std::vector<Schema> makeSchemas() {
    std::vector<Schema> out;
    for (const SchemaRow& r : kSchemas) {
        Schema s;
        s.schname = r.name;
        s.sschname = r.parent == 0 ? SchemaParent::Absent()
                                   : SchemaParent::Named(kSchemas[r.parent - 1].name);
        s.schpriors = {nameof(zorCourse(r.subject))};
        out.push_back(std::move(s));
    }
    return out;
}

Symtree makeSymtab() {
    Symtree t = Nsym;
    for (int n : kInsertion) {
        if (n < 0)
            t = inpst(SS{zorSetPublic(-n), SetRef{zorSetName(-n), zorSet(-n)}}, t);
        else
            t = incst(&zorCourse(n), t);
    }
    return t;
}

SetLimit limit(int set, Credit minC, Credit maxC) { return SetLimit{zorSetName(set), zorSet(set), minC, maxC}; }

Courses makeUniverse() {
    Courses seq{&zorCourse(91)};
    for (int set : {7, 3, 2})
        for (CourseRef c : programCatalogue())
            if (zorSet(set)(*c)) seq.push_back(c);
    Courses out;
    for (CourseRef c : seq) {
        bool seen = false;
        for (CourseRef d : out) seen = seen || courseEq(*c, *d);
        if (!seen) out.push_back(c);
    }
    return out;
}

HP makeHP() {
    HP hp;
    hp.valid = zorRule_mainrule;
    hp.demands = programDemands();
    hp.duration = std::nullopt;
    hp.totalC = 64;
    hp.setlims = {limit(7, 52, 52), limit(3, 12, 12), limit(4, 6, kUnlimited), limit(5, 0, 4), limit(6, 0, 4)};
    hp.pswhrs = {};
    hp.creditPerSem = 8;
    hp.minCPS = 6;
    hp.creditDelta = 2;
    hp.mutexsets = {zorSet(9), zorSet(10), zorSet(12), zorSet(11), zorSet(143), zorSet(149)};
    hp.preuniverse = {&zorCourse(139), &zorCourse(140), &zorCourse(141), &zorCourse(142)};
    hp.universe = programUniverse();
    hp.semseq = {"s1", "s2"};
    hp.semstart = "s1";
    hp.syfrom = When{"s1", 2019};
    hp.syuntil = When{"s2", 2019};
    hp.priorities = programPriorities();
    hp.partitions = {zorSetName(7), zorSetName(3)};
    // Built as strings and moved in: assigning a literal to a string field
    // here draws a false -Wrestrict warning from GCC 12 in optimised builds.
    hp.printname = std::string("Quembrel");
    hp.ctxpre = std::string("#");
    hp.ctxpost = std::string();
    hp.defschname = std::string(kDefaultConfiguration);
    hp.exclusives = std::nullopt;
    return hp;
}

}  // namespace

const std::vector<Schema>& builtinSchemas() {
    static const std::vector<Schema> schemas = makeSchemas();
    return schemas;
}

const Symtree& programSymtab() {
    static const Symtree table = makeSymtab();
    return table;
}

const Courses& programUniverse() {
    static const Courses universe = makeUniverse();
    return universe;
}

const std::vector<SymbolRef>& programPriorities() {
    static const std::vector<SymbolRef> priorities = {lkust(nameof(zorCourse(91)), programSymtab()),
                                                      lkust(zorSetName(7), programSymtab())};
    return priorities;
}

const HP& programHP() {
    static const HP hp = makeHP();
    return hp;
}

std::string bannerLine() {
    return std::string("Trevanic for Kelmora ") + kAward + " (" + kTitle + " ZOVRAK7051)";
}

std::string bannerText() {
    std::string text = "\n";
    text += bannerLine();
    return text;
}

}  // namespace zor
