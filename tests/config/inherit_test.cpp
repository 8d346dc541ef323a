// Completing a base configuration and resolving a configuration against its
// ancestors: merged results part by part, when each failure surfaces, a
// finding that stops a streamed description, and ancestors resolved once.
#include <gtest/gtest.h>

#include <sstream>

#include "config/combine.hpp"
#include "config/combine_support.hpp"
#include "config/inherit.hpp"
#include "config/validate.hpp"
#include "definition/definition.hpp"

namespace zor::testing {
using namespace combination;
namespace {

using Names = std::vector<std::string>;
using Limits = std::vector<SchemaLimit>;
using Items = std::vector<SchemaItem>;
using Blocks = std::vector<SchemaBlock>;

// Without hi the limit has no maximum, which is also how an unlimited set of the definition
// appears in completed limits.
SchemaLimit lim(const std::string& s, Credit lo, std::optional<Credit> hi = std::nullopt) { return {s, lo, hi}; }

// The configuration is taken by value and returned changed, so it can be built in place inside an
// initializer list.
Schema with(Schema s, const std::function<void(Schema&)>& f) {
    f(s);
    return s;
}

// Builds a definition with just the two parts that completion draws on here, required courses and
// set limits. Each required name has to resolve to a CourseRef in table().
HP definitionWith(std::vector<std::string> required, std::vector<std::pair<std::string, std::pair<Credit, Credit>>> limits) {
    HP hp;
    for (const auto& n : required) hp.pswhrs.push_back(std::get<CourseRef>(lkust(n, table())));
    // The predicate matches no course, since these tests depend only on a set's name and bounds.
    for (const auto& [s, b] : limits) hp.setlims.push_back(SetLimit{s, CoursePred([](const Course&) { return false; }), b.first, b.second});
    return hp;
}

// The line and column are literal parts of the expected message, so the comparison fails if either
// differs from the text that is raised.
std::string located(const std::string& msg, int line, int col) {
    return msg + "\nCallStack (from HasCallStack):\n  error, called at ../..\\Zor_Lib:" + std::to_string(line) + ":" +
           std::to_string(col) + " in main:Zor_Lib";
}

// ---- base configurations ----

TEST(Schbase, SomewhereNamesAfterTheRequiredCourses) {
    struct Case {
        Names required, own, completed;
    };
    // The required courses come first and repeats collapse on both sides, even when the other list
    // is empty: C, C, D with nothing required gives C, D. A plain swinhs over an empty list would
    // keep them.
    const std::vector<Case> cases = {
        {{}, {"C", "C", "D"}, {"C", "D"}},
        {{"A", "B"}, {"B", "C"}, {"A", "B", "C"}},
        {{"A", "A"}, {}, {"A"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        Schema s = schema("base");
        s.schsomewhere = c.own;
        EXPECT_EQ(schbase(definitionWith(c.required, {}), s)->schsomewhere.get(), c.completed);
    }
}

// The values are chosen so that a merge would show: repeated names, two placeholders in one
// period, and a second Pub with credit 2 after 6. A base configuration has no parent list to merge
// these over, so they stay as written and raise nothing.
TEST(Schbase, OtherPartsPassUnchanged) {
    Schema s = schema("base");
    s.schpriors = {"X", "X"};
    s.schblocks = {{"Pub", 6, {"A", "A"}}, {"Pub", 2, {}}};
    s.schterms = {{N("A"), N("A"), N("NULL6"), N("NULL3")}, {}};
    s.schnowhere = {N("Y"), N("Y"), P("x")};
    // forceSchema reads the parts into a plain Schema, so a held finding would surface at this
    // call.
    const Schema done = forceSchema(schbase(definitionWith({"A"}, {}), s));
    EXPECT_EQ(done.schname, "base");
    EXPECT_EQ(done.sschname, SchemaParent::Absent());
    EXPECT_EQ(done.schpriors, s.schpriors);
    EXPECT_EQ(done.schblocks, s.schblocks);
    EXPECT_EQ(done.schterms, s.schterms);
    EXPECT_EQ(done.schnowhere, s.schnowhere);
    // The one part that changes: the definition's required course is added although the
    // configuration names none.
    EXPECT_EQ(done.schsomewhere, Names{"A"});
}

TEST(Schbase, LimitsOverTheDefinition) {
    // T and V differ by one in their maximum. kUnlimited itself turns into no maximum, while
    // kUnlimited - 1 is kept as a number.
    const HP hp = definitionWith({}, {{"S", {6, 24}}, {"T", {0, kUnlimited}}, {"V", {0, kUnlimited - 1}}});
    EXPECT_EQ(defaultLimits(hp), (Limits{lim("S", 6, 24), lim("T", 0), lim("V", 0, kUnlimited - 1)}));
    struct Case {
        const char* what;
        Limits own, completed;
    };
    // The definition's limits act as the prevailing list, so its order leads and sets it does not
    // know go to the end.
    const std::vector<Case> cases = {
        {"no own limits", {}, {lim("S", 6, 24), lim("T", 0), lim("V", 0, kUnlimited - 1)}},
        {"a set the definition does not limit comes last", {lim("U", 0)},
         {lim("S", 6, 24), lim("T", 0), lim("V", 0, kUnlimited - 1), lim("U", 0)}},
        {"a tighter limit takes the place", {lim("S", 6, 20)}, {lim("S", 6, 20), lim("T", 0), lim("V", 0, kUnlimited - 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Schema s = schema("base");
        s.schlimits = c.own;
        EXPECT_EQ(readLimits(schbase(hp, s)->schlimits.get()), c.completed);
    }
    Schema s = schema("base");
    s.schlimits = {lim("S", 4, 24)};
    const auto limits = schbase(hp, s)->schlimits.get();
    // T, at place 1, stays readable while S at place 0 holds the finding for 4 under 6.
    EXPECT_EQ(limits[1].lower.get(), 0);
    EXPECT_EQ(errorOf([&] { limits[0].lower.get(); }),
              "lower limit for set: S in configuration: base below prevailing limit");

    // No definition limits: the own ones as written, nothing raised.
    s.schlimits = {lim("S", 3), lim("S", 5, 10)};
    // With nothing to merge over, the two S entries remain separate. Over a non-empty list the
    // second would have been merged into the first.
    EXPECT_EQ(readLimits(schbase(HP{}, s)->schlimits.get()), s.schlimits);
}

TEST(Schbase, DialogsOwnConfiguration) {
    // The configuration made from the user's answers: no parent, prior study
    // and required courses only; it is completed like any base configuration.
    Schema own;
    own.schname = "";
    own.schpriors = {"X", "Y"};
    own.schsomewhere = {"B", "Z"};
    // B is both required and an own course, so it must appear once, in its required place. Pub's
    // unlimited maximum has to come out as no maximum.
    const HP hp = definitionWith({"A", "B"}, {{"Pub", {6, kUnlimited}}});
    const Schema done = forceSchema(schbase(hp, own));
    EXPECT_EQ(done.schpriors, (Names{"X", "Y"}));
    EXPECT_EQ(done.schsomewhere, (Names{"A", "B", "Z"}));
    EXPECT_EQ(done.schlimits, (Limits{lim("Pub", 6)}));
    EXPECT_TRUE(done.schblocks.empty());
    EXPECT_TRUE(done.schterms.empty());
}

TEST(Schbase, AParentIsRefusedWhenExamined) {
    Schema named = schema("c", "p");
    Schema anon = schema("c");
    anon.sschname = SchemaParent::Default();
    const LazySchema a = schbase(HP{}, named);  // nothing raised yet
    const LazySchema b = schbase(HP{}, anon);
    // The refusal is raised by get(), not by schbase, and a named parent has a different text and
    // position from the anonymous default one.
    EXPECT_EQ(errorOf([&] { a.get(); }), located("attempt to schbase schema: \"c\" with superschema: \"p\"", 3836, 9));
    EXPECT_EQ(errorOf([&] { b.get(); }),
              located("attempt to schbase schema: \"c\" with anonymous default superschema", 3834, 9));
}

// ---- resolution ----

// A (X, Y, X) <- B (Y, Z) <- C (Z, W), latest-defined first.
std::vector<Schema> priorChain() {
    // B has no #somewhere of its own, so what A gives must pass through it to reach C. The root
    // stands at place 2.
    return {with(schema("C", "B"), [](Schema& s) { s.schpriors = {"Z", "W"}; s.schsomewhere = {"S2", "S2"}; }),
            with(schema("B", "A"), [](Schema& s) { s.schpriors = {"Y", "Z"}; }),
            with(schema("A"), [](Schema& s) { s.schpriors = {"X", "Y", "X"}; s.schsomewhere = {"S1", "S1"}; })};
}

TEST(Schinhs, ThreeLevels) {
    const auto list = priorChain();
    struct Case {
        std::size_t at;
        Names priors, somewhere;
    };
    // At the root, prior study stays as written while #somewhere is already reduced to one S1 by
    // the base completion. Merging B then drops the second X: X, Y, X with Y, Z gives X, Y, Z, and
    // C adds only W.
    const std::vector<Case> cases = {
        {2, {"X", "Y", "X"}, {"S1"}},
        {1, {"X", "Y", "Z"}, {"S1"}},
        {0, {"X", "Y", "Z", "W"}, {"S1", "S2"}},
    };
    for (const Case& c : cases) {
        const LazySchema r = schinhs(HP{}, list[c.at], list);
        EXPECT_EQ(r->schname, list[c.at].schname);
        EXPECT_EQ(r->sschname, list[c.at].sschname);  // own parent kept: described as extending it
        EXPECT_EQ(r->schpriors.get(), c.priors);
        EXPECT_EQ(r->schsomewhere.get(), c.somewhere);
    }
}

TEST(Schinhs, RepeatsInTheMergedLists) {
    // A root with empty #somewhere leaves the child's repeats; an empty own
    // prior-study list still drops the parent's repeats.
    const std::vector<Schema> list = {with(schema("B", "A"), [](Schema& s) { s.schsomewhere = {"S2", "S2"}; }),
                                      with(schema("A"), [](Schema& s) { s.schpriors = {"X", "X"}; })};
    const LazySchema b = schinhs(HP{}, list[0], list);
    // Nothing is required and the root's list is empty, so there is nothing to merge S2, S2 into.
    EXPECT_EQ(b->schsomewhere.get(), (Names{"S2", "S2"}));
    // Prior study differs here from #somewhere, where an empty own list lets the parent's repeats
    // through.
    EXPECT_EQ(b->schpriors.get(), Names{"X"});
}

TEST(Schinhs, WithoutParentIsTheBaseCompletion) {
    Schema s = schema("solo");
    s.schpriors = {"X", "X"};
    s.schsomewhere = {"C"};
    s.schlimits = {lim("S", 7)};
    const HP hp = definitionWith({"A"}, {{"S", {6, 24}}});
    // The list of configurations may be empty because no parent has to be looked up.
    EXPECT_EQ(forceSchema(schinhs(hp, s, {})), forceSchema(schbase(hp, s)));
}

TEST(Schinhs, EveryPartAlongTheChainRootFirst) {
    const HP hp = definitionWith({"A"}, {{"S", {2, 30}}});
    const std::vector<Schema> list = {
        with(schema("Third", "Second"),
             [](Schema& s) {
                 // Pub's credit may not fall along the chain: 6 at the root, 6 again in Second,
                 // then 8.
                 s.schblocks = {{"Pub", 8, {"B"}}};
                 // The empty second period holds the place, so that W lands in the third period
                 // instead of joining D in the second.
                 s.schterms = {{N("C"), N("NULL4")}, {}, {N("W")}};
                 s.schlimits = {lim("S", 4, 20), lim("U", 1)};
                 s.schsomewhere = {"B"};
                 s.schnowhere = {N("X"), P("z")};
             }),
        with(schema("Second", "First"),
             [](Schema& s) {
                 s.schblocks = {{"Hid", 3, {"C"}}, {"Pub", 6, {"A"}}};
                 s.schterms = {{N("B"), N("NULL6")}, {N("D")}};
                 s.schlimits = {lim("S", 3, 25)};
                 s.schnowhere = {N("Y"), N("X")};
             }),
        with(schema("First"),
             [](Schema& s) {
                 s.schblocks = {{"Pub", 6, {}}};
                 s.schterms = {{N("A")}};
                 s.schsomewhere = {"C"};
                 s.schnowhere = {N("X")};
             }),
    };
    const Schema r = forceSchema(schinhs(hp, list[0], list));
    // Pub leads because the root defines it, and Hid follows as Second's addition, although Second
    // lists Hid first.
    EXPECT_EQ(r.schblocks, (Blocks{{"Pub", 8, {"A", "B"}}, {"Hid", 3, {"C"}}}));
    // NULL4 has replaced Second's NULL6 at the end of the first period.
    EXPECT_EQ(r.schterms, (std::vector<Items>{{N("A"), N("B"), N("C"), N("NULL4")}, {N("D")}, {N("W")}}));
    // S narrows at each step, from the definition's 2 to 30, to 3 to 25, to 4 to 20, so no bound
    // holds a finding.
    EXPECT_EQ(r.schlimits, (Limits{lim("S", 4, 20), lim("U", 1)}));
    // A comes from the definition, C from the root and B from Third. The required course leads
    // because the definition is merged at the root, before any descendant.
    EXPECT_EQ(r.schsomewhere, (Names{"A", "C", "B"}));
    EXPECT_EQ(r.schnowhere, (Items{N("X"), N("Y"), P("z")}));
}

TEST(Schinhs, OnlyTheChosenChainIsMerged) {
    // Loose, a sibling that is never chosen, would hold findings; resolving
    // Fine (over the same root) merges nothing of it.
    const HP hp = definitionWith({}, {{"S", {6, 24}}});
    const std::vector<Schema> list = {
        with(schema("Loose", "Root"),
             [](Schema& s) {
                 // Measured against the root, both bounds (0 under 6, 99 over 24) and the Pub
                 // credit (1 under 5) would be findings, so touching this configuration could not
                 // go unnoticed.
                 s.schlimits = {lim("S", 0, 99)};
                 s.schblocks = {{"Pub", 1, {}}};
             }),
        with(schema("Fine", "Root"), [](Schema& s) { s.schblocks = {{"Pub", 9, {}}}; }),
        with(schema("Root"), [](Schema& s) { s.schblocks = {{"Pub", 5, {}}}; }),
    };
    // Forcing reads the findings too, so this call would raise if anything of Loose had been
    // merged.
    const Schema r = forceSchema(schinhs(hp, list[1], list));
    EXPECT_EQ(r.schblocks, (Blocks{{"Pub", 9, {}}}));
    EXPECT_EQ(r.schlimits, (Limits{lim("S", 6, 24)}));
}

TEST(Schinhs, MissingParentSurfacesWhenExamined) {
    const std::vector<Schema> list = {schema("C", "gone"), schema("A")};
    const LazySchema r = schinhs(HP{}, list[0], list);  // nothing yet
    // The parent is looked up when the result is examined, not when schinhs is called.
    EXPECT_EQ(errorOf([&] { r.get(); }), "unable to find superschema: gone of schema: C");
    // An empty list gives the same message as one that merely lacks the parent.
    EXPECT_EQ(errorOf([&] { schinhs(HP{}, list[0], {}).get(); }), "unable to find superschema: gone of schema: C");
}

TEST(Schinhs, MissingFartherAncestorSurfacesAtThePriorStudy) {
    // C -> B -> gone: examining C finds B; reading C's prior study resolves B,
    // whose parent is missing; the message names B, the ancestor's child.
    const std::vector<Schema> list = {schema("C", "B"), schema("B", "gone")};
    const LazySchema r = schinhs(HP{}, list[0], list);
    EXPECT_EQ(r->schname, "C");
    EXPECT_EQ(errorOf([&] { r->schpriors.get(); }), "unable to find superschema: gone of schema: B");
    // Another part raises the same failure, so it does not depend on which part is read first or
    // on an earlier read having failed.
    EXPECT_EQ(errorOf([&] { r->schnowhere.get(); }), "unable to find superschema: gone of schema: B");
}

TEST(Schinhs, AnonymousDefaultParent) {
    Schema anon = schema("C");
    anon.sschname = SchemaParent::Default();
    const std::string text = located("attempt to inherit from unnamed defulat schema", 3924, 47);
    // The configuration is in the list itself, which makes no difference: a default parent is
    // refused rather than searched for.
    EXPECT_EQ(errorOf([&] { schinhs(HP{}, anon, {anon}).get(); }), text);
    // As an ancestor: the chosen configuration is examined fine, its parts raise.
    const std::vector<Schema> list = {schema("D", "C"), anon};
    const LazySchema d = schinhs(HP{}, list[0], list);
    EXPECT_EQ(d->schname, "D");
    // D's parent C is found, so D can be examined. Reading a part requires C to be resolved, and
    // that is where the default parent is met.
    EXPECT_EQ(errorOf([&] { d->schpriors.get(); }), text);
}

TEST(Schinhs, ParentSoughtFromTheFrontStandsInForAHiddenBuiltIn) {
    // Built-in b1 <- b2 (hidden) <- b3; the script defines its own b2 (over b1)
    // and s4 over b3. Chosen b3 inherits from the scripted b2, which comes
    // first; reached as s4's ancestor, b3 inherits from the hidden built-in b2.
    auto pri = [](Schema s, const std::string& p) {
        // Each configuration gets a one-letter prior study of its own, so the merged list spells
        // out which ancestors were used, root first.
        s.schpriors = {p};
        return s;
    };
    const std::vector<Schema> builtins = {pri(schema("b1"), "R"), pri(schema("b2", "b1"), "H"),
                                          pri(schema("b3", "b2"), "T")};
    const std::vector<Schema> scripted = {pri(schema("b2", "b1"), "S"), pri(schema("s4", "b3"), "U")};
    const auto list = scomb(superKnown(HP{}), builtins, scripted, Names{"b1", "b3"}, false);
    // The hidden b2 stays in the list, behind b3, while the scripted b2 stands ahead of it. The
    // results below depend on this order.
    EXPECT_EQ(namesOf(list), (Names{"s4", "b2", "b3", "b2", "b1"}));
    // A chosen configuration has its parent sought from the front, so the scripted b2 at place 1
    // is met before the hidden one at place 3.
    EXPECT_EQ(schinhs(HP{}, *lookschema("b3", list), list)->schpriors.get(), (Names{"R", "S", "T"}));
    // Here b3 is reached at place 2 as an ancestor and the search goes on behind it, so the next
    // b2 is the hidden one at place 3.
    EXPECT_EQ(schinhs(HP{}, *lookschema("s4", list), list)->schpriors.get(), (Names{"R", "H", "T", "U"}));
    // lookschema returns the first b2, the scripted one, whose parent b1 is the last entry.
    EXPECT_EQ(schinhs(HP{}, *lookschema("b2", list), list)->schpriors.get(), (Names{"R", "S"}));
}

TEST(Schinhs, DeliveredConfigurations) {
    const HP& hp = programHP();
    const auto list = scomb(superKnown(hp), builtinSchemas(), {}, hp.exclusives, false);
    auto all = [](Options) { return false; };
    EXPECT_EQ(checkschemas(programSymtab(), all, list), "");
    const Schema r = forceSchema(schinhs(hp, *lookschema("standard", list), list));
    EXPECT_EQ(r.sschname, SchemaParent::Named("CoMaPh"));
    EXPECT_EQ(r.schpriors, (Names{nameof(zorCourse(139)), nameof(zorCourse(141)), nameof(zorCourse(142)),
                                  nameof(zorCourse(140))}));
    // The chain leaves the definition's limits exactly as they are.
    EXPECT_EQ(r.schlimits, defaultLimits(hp));
    // Completing the root would put the definition's required courses here, so an empty list also
    // means that the definition has none.
    EXPECT_TRUE(r.schsomewhere.empty());
}

// ---- a finding part-way through a streamed description ----

// Writes a configuration the way a description does, value by value, each
// value read only when it is written.
void describe(std::ostream& out, const LazySchema& conf) {
    // Examining the configuration comes before any output, so a parent that cannot be found leaves
    // the text empty.
    const ResolvedSchema& r = conf.get();
    out << "Configuration: " << r.schname << "\n";
    if (r.sschname.kind == SchemaParent::Kind::Named) out << "extends: " << r.sschname.name << "\n";
    // The label is written before the list is read. A missing farther ancestor therefore stops the
    // text right after the colon.
    out << "prior study:";
    for (const auto& p : r.schpriors.get()) out << " " << p;
    out << "\n";
    for (const ResolvedBlock& b : r.schblocks.get()) {
        // The label has its own statement ahead of the read, so when the credit holds a finding
        // the text ends with the label.
        out << "block " << b.setName << " credit ";
        out << b.credit.get();
        out << "\n";
    }
    for (const ResolvedLimit& l : r.schlimits.get()) {
        out << "limit " << l.setName << " at least ";
        // The minimum is read and written before the maximum is touched, so with both loosened it
        // is the lower finding that stops the line.
        out << l.lower.get();
        out << " at most ";
        const auto& hi = l.upper.get();
        // A dash stands for no maximum.
        out << (hi ? std::to_string(*hi) : "-") << "\n";
    }
    // This line is reached only if no value raised, so its absence marks a description that broke
    // off.
    out << "end\n";
}

// The text written up to the finding, and the finding.
std::pair<std::string, std::string> described(const LazySchema& conf) {
    std::ostringstream out;
    // The stream lives outside the call that raises, so what was written up to then is still there
    // to be returned.
    std::string error = errorOf([&] { describe(out, conf); });
    return {out.str(), error};
}

TEST(StreamedDescription, StopsAtTheOffendingValue) {
    const std::vector<Schema> list = {
        with(schema("Child", "Mid"),
             [](Schema& s) {
                 s.schpriors = {"Y"};
                 // Hid's 1 is below Mid's 2 as well, but Mid's credit has to be read for that
                 // comparison and raises its own finding first.
                 s.schblocks = {{"Pub", 9, {}}, {"Hid", 1, {}}};
             }),
        with(schema("Mid", "Root"), [](Schema& s) { s.schblocks = {{"Hid", 2, {}}}; }),
        with(schema("Root"),
             [](Schema& s) {
                 s.schpriors = {"X"};
                 s.schblocks = {{"Pub", 3, {}}, {"Hid", 4, {}}};
             }),
    };
    // The first block is fine; the second carries Mid's finding (2 < 4), raised
    // although Child's own credit does not matter.
    const auto [text, error] = described(schinhs(HP{}, list[0], list));
    // Pub's 9 is compared with the root's 3, since Mid does not mention Pub, and is written in
    // full before Hid stops the text.
    EXPECT_EQ(text, "Configuration: Child\nextends: Mid\nprior study: X Y\nblock Pub credit 9\nblock Hid credit ");
    EXPECT_EQ(error, "block credit for set: Hid less in schema Mid than in superschema Root");
}

TEST(StreamedDescription, LimitLineStopsAtTheFirstLoosenedBound) {
    const HP hp = definitionWith({}, {{"S", {6, 24}}, {"T", {0, 4}}});
    Schema s = schema("Loose");
    // T is written first here, but the completed list follows the definition, where S comes first.
    s.schlimits = {lim("T", 1, 5), lim("S", 2, 30)};
    auto [text, error] = described(schbase(hp, s));
    // S comes first (the definition's order); both its bounds are looser: the minimum is read first.
    EXPECT_EQ(text, "Configuration: Loose\nprior study:\nlimit S at least ");
    EXPECT_EQ(error, "lower limit for set: S in configuration: Loose below prevailing limit");

    s.schlimits = {lim("T", 1, 5)};
    // The earlier bindings are not const, so std::tie can assign the second result to them.
    std::tie(text, error) = described(schbase(hp, s));
    // S now comes from the definition alone and prints whole. T's minimum of 1 passes over 0, and
    // its maximum of 5 exceeds 4, so the text stops between the two.
    EXPECT_EQ(text, "Configuration: Loose\nprior study:\nlimit S at least 6 at most 24\nlimit T at least 1 at most ");
    EXPECT_EQ(error, "upper limit for set: T in configuration: Loose above prevailing limit");
}

TEST(StreamedDescription, MissingAncestorStopsAtThePriorStudyLine) {
    const std::vector<Schema> list = {schema("C", "B"), schema("B", "gone")};
    const auto [text, error] = described(schinhs(HP{}, list[0], list));
    // Each name is written with a space in front, so there is no trailing blank when the list
    // itself cannot be read.
    EXPECT_EQ(text, "Configuration: C\nextends: B\nprior study:");
    EXPECT_EQ(error, "unable to find superschema: gone of schema: B");
}

// ---- each ancestor resolved once ----

TEST(Schinhs, LongChainResolvesEachAncestorOnce) {
    constexpr int kLength = 1000;
    std::vector<Schema> script;
    for (int i = 0; i < kLength; ++i) {
        Schema s = schema("c" + std::to_string(i), i == 0 ? "" : "c" + std::to_string(i - 1));
        s.schpriors = {"p" + std::to_string(i)};
        // The credit grows with each generation and the basis cycles through seven names, so no
        // finding arises and the merged basis stops growing after c6.
        s.schblocks = {{"Pub", i, {"b" + std::to_string(i % 7)}}};
        s.schterms = {{N("t" + std::to_string(i)), N("NULL" + std::to_string(i))}};
        // The minimum rises by one and the maximum falls by one per generation, so each limit is
        // tighter than its parent's.
        s.schlimits = {lim("S", i, 10 * kLength - i)};
        s.schsomewhere = {"w" + std::to_string(i % 10)};
        s.schnowhere = {N("n" + std::to_string(i)), P("x")};
        script.push_back(std::move(s));
    }
    const auto list = scomb(superKnown(HP{}), {schema("builtin")}, script, std::nullopt, false);
    // The counter is shared and keeps running, so only the difference from this point is
    // meaningful.
    const std::size_t before = resolutionCount();
    const LazySchema top = schinhs(HP{}, list.front(), list);
    const Schema r = forceSchema(top);
    // One resolution per generation, the chosen one included. Without remembered results, each
    // part read would walk the chain again and the count would exceed 1000.
    EXPECT_EQ(resolutionCount() - before, static_cast<std::size_t>(kLength));
    // This has to be the same top as before, since it is the one whose parts have already been
    // read.
    forceSchema(top);  // everything remembered: nothing resolved again
    EXPECT_EQ(resolutionCount() - before, static_cast<std::size_t>(kLength));

    EXPECT_EQ(r.schpriors.size(), static_cast<std::size_t>(kLength));
    EXPECT_EQ(r.schpriors.back(), "p999");
    EXPECT_EQ(r.schblocks, (Blocks{{"Pub", kLength - 1, {"b0", "b1", "b2", "b3", "b4", "b5", "b6"}}}));
    ASSERT_EQ(r.schterms.size(), 1u);
    // The 1000 distinct t names all stay, plus one placeholder, because each generation's
    // placeholder removes the one before it.
    EXPECT_EQ(r.schterms[0].size(), static_cast<std::size_t>(kLength + 1));  // one placeholder left
    EXPECT_EQ(r.schterms[0].back(), N("NULL999"));
    // The last generation gives 999 as minimum and 10000 - 999 = 9001 as maximum.
    EXPECT_EQ(r.schlimits, (Limits{lim("S", kLength - 1, 9 * kLength + 1)}));
    EXPECT_EQ(r.schsomewhere.size(), 10u);
    // 1000 distinct names and 1000 copies of the pattern x, since an equal pattern is added again
    // by each generation.
    EXPECT_EQ(r.schnowhere.size(), static_cast<std::size_t>(2 * kLength));
}

}  // namespace
}  // namespace zor::testing
