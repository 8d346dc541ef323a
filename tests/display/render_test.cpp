// Tree text, node count, per-term listing and debug dump over hand-built
// plan trees, each checked against its whole expected text.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_support.hpp"
#include "display/render.hpp"
#include "model/showtext.hpp"
#include "support/small_stack.hpp"

namespace zor {
namespace {

using testing_display::Console;

// Courses made here differ only in their name, which is passed twice; the predicate accepts every
// input. The expected texts can therefore tell them apart by the bracketed name alone.
CourseRef course(const std::string& name) {
    return keepCourse(makeCourse(name, name, 6, {}, {}, [](const std::string&, std::int64_t) { return true; },
                                 std::nullopt, std::nullopt, {}, {}));
}

// Flag and label are ready values, so reading them can't fail. Only the child list may be lazy,
// which lets a test place a fault exactly where the children are produced.
Plant interior(bool valid, const std::string& label, Courses sel, Plants kids) {
    return mkPlant(Lazy<bool>::ready(valid), Lazy<std::string>::ready(label), std::move(sel), std::move(kids));
}
Plant interior(bool valid, const std::string& label, Courses sel, std::vector<Plant> kids = {}) {
    return interior(valid, label, std::move(sel), Plants::fromVector(std::move(kids)));
}
// An end as the generator builds it: the completion flag has no value.
Plant endp(Credit cr, SetCredits sc) { return mkEndPlant(Lazy<bool>(), cr, Lazy<SetCredits>::ready(sc)); }
Plant bad(const std::string& why) { return mkBadPlant(why); }
Plant susp(Plant inner) { return mkSPlant(std::move(inner)); }

// A list whose production is a fault: the code under test must not ask for it.
Plants forbidden() {
    return Plants::lazy([]() -> Step<Plant> { throw ZorError("children produced"); });
}
// Counterpart of forbidden() for the validity flag: building a node with it is harmless, and the
// throw comes only when the flag is read.
Lazy<bool> forbiddenFlag() {
    return Lazy<bool>([]() -> bool { throw ZorError("flag read"); });
}

// Answers false to every option, the Windows one included.
IsSet noOptions() {
    return [](Options) { return false; };
}

const CourseRef XY101 = course("XY101");
const CourseRef XY102 = course("XY102");
const CourseRef XY103 = course("XY103");

// One tree with every kind of node: a valid interior node over a valid child
// with an end, a dead end, and a suspension whose inside is never produced.
Plant everyKindTree() {
    Plant inner = interior(true, "", {XY102}, {endp(24, {{"A", 16}})});
    // The forbidden child list turns a walk that opens the suspension into a thrown ZorError, not
    // just a wrong text or count.
    Plant hidden = interior(true, "", {XY103}, forbidden());
    return interior(true, "", {XY101, dummyOf(8)}, {inner, bad("no room"), susp(hidden)});
}

// The end line joins the courses of all levels above it, here the root's two and then XY102, while
// each interior line shows only its own. The dead end and the suspension show no courses.
TEST(PlantShow, EveryKindOfNodeInOneTree) {
    EXPECT_EQ(plantShow(everyKindTree()),
              "\n"
              "Validated Plan <>[[XY101],[Unspecified: 8]]\n"
              "\tValidated Plan <>[[XY102]]\n"
              "[[XY101],[Unspecified: 8],[XY102]] Credit 24 Elective [(\"A\",16)]\n"
              "\n"
              "BadPlant no room\n"
              "\n"
              "\tSuspension\n");
}

TEST(PlantShow, Forms) {
    struct Case {
        const char* what;
        // Becomes the number of tabs before an interior or suspension line. End and dead-end lines
        // ignore it, as the cases at depth 2, 3 and 4 show.
        std::size_t depth;
        Plant node;
        std::string text;
    };
    const Case cases[] = {
        {"empty term at depth 2, then its child", 2, interior(false, "", {}, {bad("x")}),
         "\n\t\tNot Validated Plan <>[]\nBadPlant x\n"},
        {"childless plant ends without a line break", 0, interior(false, "m", {XY101}),
         "\nNot Validated Plan <m>[[XY101]]"},
        {"end on its own", 0, endp(-3, {}), "\n[] Credit -3 Elective []\n"},
        {"end at depth 4 is not indented", 4, endp(0, {{"q\"s", 1}, {"B", 0}}),
         "\n[] Credit 0 Elective [(\"q\\\"s\",1),(\"B\",0)]\n"},
        {"dead end at depth 3", 3, bad("a\n<b>"), "\nBadPlant a\n<b>\n"},
        {"suspension at depth 3, inner not looked at", 3, susp(interior(true, "", {}, forbidden())),
         "\n\t\t\tSuspension\n"},
        {"message written unchanged", 1, interior(true, "<x>\ny", {}), "\n\tValidated Plan <<x>\ny>[]"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        // The empty third argument is the path so far, so an end rendered on its own shows [] for
        // its courses.
        dplant(os, c.depth, {}, c.node);
        EXPECT_EQ(os.str(), c.text) << c.what;
    }
    // The path holds only the courses of the levels within the rendering.
    std::ostringstream os;
    // A starting path is put before the courses met on the way down: the end shows XY103, then
    // XY101 and XY102, though no interior line mentions XY103.
    dplant(os, 1, {XY103}, interior(false, "", {XY101}, {interior(false, "", {XY102}, {endp(1, {})})}));
    EXPECT_EQ(os.str(),
              "\n\tNot Validated Plan <>[[XY101]]\n\t\tNot Validated Plan <>[[XY102]]\n[[XY103],[XY101],[XY102]] "
              "Credit 1 Elective []\n");
    EXPECT_EQ(tabs(0), "");
    EXPECT_EQ(tabs(3), "\t\t\t");
}

// The root's second list cell throws when produced. The root line and the first child must already
// be in the stream by then, so dplant may neither collect its text first nor fetch the next
// sibling before writing the current one.
TEST(PlantShow, WritesWhileWalkingAndStopsAtAFailure) {
    Plant root = interior(false, "", {XY101}, Plants::cons(bad("first"), forbidden()));
    std::ostringstream os;
    EXPECT_THROW(dplant(os, 0, {}, root), ZorError);
    EXPECT_EQ(os.str(), "\nNot Validated Plan <>[[XY101]]\nBadPlant first\n");
}

// A chain of `depth` interior nodes, flag as given, nothing below the last.
Plant chain(std::size_t depth, bool valid) {
    // Built from the bottom up: this is the deepest node, and each pass of the loop wraps one more
    // around it, which is why the loop starts at 1. A depth of 0 still gives one node.
    Plant p = interior(valid, "", {});
    for (std::size_t i = 1; i < depth; ++i) p = interior(valid, "", {}, {p});
    return p;
}

TEST(NumPlants, Table) {
    struct Case {
        const char* what;
        Plants trees;
        // Expected result with the flag false, when every interior node and suspension counts one,
        // and ends and dead ends count nothing.
        std::uint64_t all;
        // Expected result with the flag true. An invalid node then counts nothing and cuts off
        // everything below it, while a suspension still counts one without its inside being read.
        std::uint64_t valid;
    };
    // Counts 1 + 6 = 7 in all but only 1 as valid, since the chain is cut at its first invalid
    // node. With everyKindTree() (two interior nodes and a suspension, 3 either way) and one more
    // suspension, the list sums are 3 + 7 + 1 = 11 and 3 + 1 + 1 = 5.
    Plant validRoot = interior(true, "", {XY101}, {chain(6, false)});
    const Case cases[] = {
        {"empty list", Plants(), 0, 0},
        {"lone end", Plants::fromVector({endp(1, {})}), 0, 0},
        {"lone dead end", Plants::fromVector({bad("x")}), 0, 0},
        {"lone suspension, inner unexamined", Plants::fromVector({susp(interior(true, "", {}, forbidden()))}), 1,
         1},
        {"childless valid plant", Plants::fromVector({interior(true, "", {})}), 1, 1},
        {"childless invalid plant", Plants::fromVector({interior(false, "", {})}), 1, 0},
        {"valid root over an invalid chain of six", Plants::fromVector({validRoot}), 7, 1},
        {"every kind of node in one tree", Plants::fromVector({everyKindTree()}), 3, 3},
        {"list sums", Plants::fromVector({everyKindTree(), validRoot, susp(validRoot)}), 11, 5},
        {"order does not matter", Plants::fromVector({susp(validRoot), validRoot, everyKindTree()}), 11, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numplants(false, 0, c.trees), c.all) << c.what;
        EXPECT_EQ(numplants(true, 0, c.trees), c.valid) << c.what;
        // The second argument is a running total that the count is added to, so starting at 10
        // only shifts the result by 10.
        EXPECT_EQ(numplants(false, 10, c.trees), c.all + 10) << c.what;
    }
    EXPECT_EQ(numplant(false, 5, validRoot), 12u);
    EXPECT_EQ(numplant(true, 0, everyKindTree()), 3u);
}

TEST(NumPlants, ProducesOnlyWhatTheFlagNeeds) {
    // Counting everything never reads a validity flag.
    Plant flagless = mkPlant(forbiddenFlag(), Lazy<std::string>::ready(""), Courses{}, Plants());
    EXPECT_EQ(numplant(false, 0, flagless), 1u);
    EXPECT_THROW(numplant(true, 0, flagless), ZorError);
    // Counting valid nodes never produces the children of an invalid node.
    EXPECT_EQ(numplant(true, 0, interior(false, "", {}, forbidden())), 0u);
    // The same tree that gave 0 above now throws, because counting everything has to descend below
    // invalid nodes.
    EXPECT_THROW(numplant(false, 0, interior(false, "", {}, forbidden())), ZorError);
}

// The terms T1, T2, T3 of one year, then the next year, without end.
List<When> termsFrom(std::int64_t year) {
    // The state is the term to emit next; each step returns it with its successor, so 2020/T3 is
    // followed by 2021/T1. The step function never returns nullopt, so a consumer must stop by
    // itself.
    return lunfold<When>(When{"T1", year}, [](const When& w) -> std::optional<std::pair<When, When>> {
        When next = w.wsm == "T1" ? When{"T2", w.wyr} : w.wsm == "T2" ? When{"T3", w.wyr} : When{"T1", w.wyr + 1};
        return std::make_pair(w, next);
    });
}

TEST(Osems, Listing) {
    CourseRef block = keepCourse(makeBlockC("", "BK", {}, 12, {XY101, XY102}, {}));
    CourseRef nul = keepCourse(makeNullC("", "", 4, {}, {}, {}, {}, {}));
    struct Case {
        const char* what;
        // One entry per term, matched in order with the terms from 2020/T1 on. An empty entry
        // still takes up its term and prints a line, so a later row keeps its right term.
        std::vector<Courses> rows;
        bool suspended;
        std::string text;
    };
    const Case cases[] = {
        {"no rows", {}, false, ""},
        {"no rows, suspended", {}, true, "SUSPENDED\n"},
        {"two courses, then an empty term", {{XY101, XY102}, {}}, false, "2020/T1: [XY101] [XY102] \n2020/T2: \n"},
        {"suspended keeps the trailing blank", {{XY101}}, true, "2020/T1: [XY101] \nSUSPENDED\n"},
        {"every course kind", {{}, {}, {dummyOf(8), nul, block}},
         false,
         "2020/T1: \n2020/T2: \n2020/T3: [Unspecified: 8] [NULL4] [Block BK (credit= 12): XY101; XY102] \n"},
        {"into the next year", {{}, {}, {}, {XY103}}, false, "2020/T1: \n2020/T2: \n2020/T3: \n2021/T1: [XY103] \n"},
    };
    for (const Case& c : cases) {
        std::ostringstream os;
        osemsx(os, termsFrom(2020), c.rows, c.suspended);
        EXPECT_EQ(os.str(), c.text) << c.what;
    }
    // A negative year and a term name outside the T1 to T3 cycle are both written as they stand.
    std::ostringstream neg;
    osemsx(neg, List<When>::cons(When{"S", -5}, List<When>()), {{XY101}}, false);
    EXPECT_EQ(neg.str(), "-5/S: [XY101] \n");
}

// The term list is infinite in other tests, so osemsx must let the rows decide when to stop. With
// one row the throwing tail is left alone, even when the SUSPENDED line follows; with two rows the
// second term is needed, and the fault comes out although both rows are empty.
TEST(Osems, TermsBeyondTheRowsAreNeverExamined) {
    List<When> one = List<When>::cons(When{"T1", 2020}, List<When>::lazy([]() -> Step<When> {
                                          throw ZorError("term produced");
                                      }));
    std::ostringstream os;
    osemsx(os, one, {{XY101}}, true);
    EXPECT_EQ(os.str(), "2020/T1: [XY101] \nSUSPENDED\n");
    EXPECT_THROW(osemsx(os, one, {{}, {}}, false), ZorError);
}

TEST(Osems, ConsoleAndHandleForms) {
    const PlanRows normal{PlanForm::Normal, {{XY101}}};
    const PlanRows suspended{PlanForm::Suspended, {{XY101}}};
    const PlanRows none{PlanForm::Normal, {}};
    {
        Console con;
        // Each call starts with a line break of its own, so the call without rows adds just that
        // one break to the output.
        osems(termsFrom(2020), normal);
        osems(termsFrom(2020), suspended);
        osems(termsFrom(2020), none);
        EXPECT_EQ(con.output(), "\n2020/T1: [XY101] \n\n2020/T1: [XY101] \nSUSPENDED\n\n");
    }
    {
        Console con;
        std::ostringstream file;
        // The handle form writes the same text, leading line break included, to the given stream;
        // the console must stay empty.
        osemsh(file, termsFrom(2020), suspended);
        osemsh(file, termsFrom(2020), PlanRows{PlanForm::Suspended, {}});
        EXPECT_EQ(file.str(), "\n2020/T1: [XY101] \nSUSPENDED\n\nSUSPENDED\n");
        EXPECT_EQ(con.output(), "");
    }
}

// The dump of one tree, with the number of times the Windows option was asked.
struct Dumped {
    std::string text;
    // Counts only questions about Windows; dplanc may ask about other options without changing it.
    int windowsAsked = 0;
};
Dumped dump(bool validOnly, const Plant& tree, bool windows = false) {
    Dumped d;
    Console con;
    // Holds d by reference, so questions asked during dplanc are counted in the object that is
    // returned. Every option but Windows is answered false.
    IsSet isSet = [&](Options o) {
        if (o == Options::Windows) ++d.windowsAsked;
        return windows && o == Options::Windows;
    };
    dplanc(validOnly, {}, isSet, tree);
    d.text = con.output();
    return d;
}

// Output arises only at an end, a dead end or a suspension: the rows on the way down are written
// there, one line per level, then the entry and a blank line. A childless interior node therefore
// writes nothing, and a suspension is written without the rows above it. Labels, flags and credits
// don't appear.
TEST(Dplanc, OnePathAndForms) {
    Plant path = interior(false, "label", {XY101}, {interior(false, "", {XY102, XY103}, {endp(9, {})})});
    EXPECT_EQ(dump(false, path).text, "[[XY101]]\n[[XY102],[XY103]]\nElective []\n\n");
    EXPECT_EQ(dump(false, endp(9, {{"A", 16}})).text, "Elective [(\"A\",16)]\n\n");
    EXPECT_EQ(dump(false, interior(false, "", {XY101})).text, "");
    EXPECT_EQ(dump(false, interior(false, "", {}, {bad("why\nnot")})).text, "[]\nBadPlant why\nnot\n\n");
    EXPECT_EQ(dump(true, interior(true, "", {}, {interior(false, "", {XY101}, {endp(1, {}), bad("b")})})).text, "");
    EXPECT_EQ(dump(true, interior(false, "", {}, forbidden())).text, "");
    EXPECT_EQ(dump(false, interior(true, "", {XY101}, {susp(interior(true, "", {}, forbidden()))})).text,
              "SUSPENDED node\n\n");
}

// With the requirement on, the invalid right branch drops out but the dead end stays, as it has no
// flag to fail. Rows shared by several entries are repeated in full, so [[XY101]] heads each of
// them.
TEST(Dplanc, ValidityRequirementAndSharedRows) {
    Plant left = interior(true, "", {XY102}, {endp(12, {{"A", 6}})});
    Plant right = interior(false, "", {XY103}, {endp(12, {})});
    Plant tree = interior(true, "", {XY101}, {left, bad("full"), right});
    EXPECT_EQ(dump(true, tree).text,
              "[[XY101]]\n[[XY102]]\nElective [(\"A\",6)]\n\n"
              "[[XY101]]\nBadPlant full\n\n");
    Dumped all = dump(false, tree);
    EXPECT_EQ(all.text,
              "[[XY101]]\n[[XY102]]\nElective [(\"A\",6)]\n\n"
              "[[XY101]]\nBadPlant full\n\n"
              "[[XY101]]\n[[XY103]]\nElective []\n\n");
    EXPECT_EQ(all.windowsAsked, 3);  // once per entry, never for a Plant
    // Two entries, so two questions: the suspension counts as one entry although the tree inside
    // it has three.
    Dumped cleared = dump(false, interior(true, "", {}, {susp(tree), bad("x")}), true);
    EXPECT_EQ(cleared.windowsAsked, 2);
    EXPECT_EQ(cleared.text, "SUSPENDED node\n\n[]\nBadPlant x\n\n");  // no terminal: nothing to clear
}

// The first entry must be complete, its blank line included, before the next sibling is asked for.
TEST(Dplanc, WritesEarlierEntriesBeforeALaterFailure) {
    Console con;
    Plant tree = interior(false, "", {XY101}, Plants::cons(bad("one"), forbidden()));
    EXPECT_THROW(dplanc(false, {}, noOptions(), tree), ZorError);
    EXPECT_EQ(con.output(), "[[XY101]]\nBadPlant one\n\n");
}

// One newline answers for the whole list: the prompt comes once, before the first tree. The
// scripted input isn't echoed, so the first dump continues on the prompt's line. With no input,
// EndOfInput comes out after the prompt and before any tree is written.
TEST(DumpPlans, AsksThenDumpsEveryTree) {
    {
        Console con("\n");
        dumpPlans(false, noOptions(), Plants::fromVector({endp(1, {}), bad("b")}));
        EXPECT_EQ(con.output(), "Enter newline when ready to proceed: Elective []\n\nBadPlant b\n\n");
    }
    {
        Console con("");
        EXPECT_THROW(dumpPlans(false, noOptions(), Plants::fromVector({endp(1, {})})), platform::EndOfInput);
        EXPECT_EQ(con.output(), "Enter newline when ready to proceed: ");
    }
}

// mapio takes a vector as well as a lazy list. The list's third cell throws when produced, by
// which time the function must already have run on 1 and 2.
TEST(Mapio, RunsInOrderAndStopsAtAFailingElement) {
    std::vector<int> seen;
    mapio([&](const int& x) { seen.push_back(x); }, std::vector<int>{});
    EXPECT_TRUE(seen.empty());
    List<int> xs = List<int>::cons(1, List<int>::cons(2, List<int>::lazy([]() -> Step<int> {
                                                          throw ZorError("third");
                                                      })));
    EXPECT_THROW(mapio([&](const int& x) { seen.push_back(x); }, xs), ZorError);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// A walk that recursed per level or per sibling would overflow this stack.
void onSmallStack(const std::function<void()>& f) { support::runOnSmallStack(256 * 1024, f); }

// Counts what is written and keeps only the tail.
class CountBuf : public std::streambuf {
public:
    std::size_t count = 0;
    std::string tail;

protected:
    // This buffer sets up no put area, so single characters arrive here and are passed on to
    // xsputn to be counted. For eof there is nothing to write, and not_eof reports success.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        tail.append(s, static_cast<std::size_t>(n));
        // Keeps memory bounded while many megabytes pass through. At least the last 64 characters
        // survive a cut, which must stay more than the longest ending compared below, 37
        // characters.
        if (tail.size() > 4096) tail.erase(0, tail.size() - 64);
        return n;
    }
};

// n siblings produced on demand, each an end of plan.
Plants manyEnds(std::size_t n) {
    // The index doubles as the credit, so the last of n siblings shows n - 1. That lets a test
    // recognise it by its text.
    return lunfold<Plant>(std::size_t{0}, [n](std::size_t i) -> std::optional<std::pair<Plant, std::size_t>> {
        if (i == n) return std::nullopt;
        return std::make_pair(endp(static_cast<Credit>(i), {}), i + 1);
    });
}

TEST(Walks, LongSiblingListsAndDeepTreesKeepTheStackFlat) {
    constexpr std::size_t kDepth = 20000;
    constexpr std::size_t kWide = 200000;
    // Nested nodes are released one level per call; this tree stays alive
    // for the whole run so that its release is not what this test measures.
    static const Plant* deep = new Plant(interior(true, "", {}, {chain(kDepth, true), susp(chain(3, true))}));
    Plant wide = interior(true, "", {XY101}, manyEnds(kWide));
    onSmallStack([&] {
        // The root, the 20000 nodes of the chain and the suspension make kDepth + 2; the three
        // nodes inside the suspension aren't counted. The wide tree counts only its root, as ends
        // add nothing.
        EXPECT_EQ(numplant(true, 0, *deep), kDepth + 2);
        EXPECT_EQ(numplant(false, 0, wide), 1u);
        CountBuf deepText;
        std::ostream deepOs(&deepText);
        dplant(deepOs, 0, {}, *deep);
        const std::string line = "\nValidated Plan <>[]";
        // There are kDepth + 1 interior lines at depths 0 to kDepth, so their tabs add up to 0 + 1
        // + ... + 20000 = 20001 * 20000 / 2. The 13 is the length of the closing suspension text.
        EXPECT_EQ(deepText.count, (kDepth + 1) * line.size() + (kDepth + 1) * kDepth / 2 + 13);
        EXPECT_EQ(deepText.tail.substr(deepText.tail.size() - 13), "\n\tSuspension\n");
        CountBuf wideText;
        std::ostream wideOs(&wideText);
        dplant(wideOs, 0, {}, wide);
        // The path still holds just XY101 after 200000 siblings, so nothing from one sibling may
        // remain in it for the next.
        const std::string last = "\n[[XY101]] Credit 199999 Elective []\n";
        EXPECT_EQ(wideText.tail.substr(wideText.tail.size() - last.size()), last);
        CountBuf dumped;
        // dplanc writes to the platform's output, so that stream is pointed at the counter for the
        // two calls. The old buffer must be put back before dumped goes out of scope, or the
        // stream would keep a dangling pointer.
        std::streambuf* old = platform::out().rdbuf(&dumped);
        dplanc(false, {}, noOptions(), wide);
        dplanc(true, {}, noOptions(), *deep);
        platform::out().rdbuf(old);
        // Each of the 200000 ends writes its row and its entry. The deep tree adds only the
        // suspension, because its chain ends in a childless node and so yields no entry.
        EXPECT_EQ(dumped.count, kWide * std::string("[[XY101]]\nElective []\n\n").size() +
                                    std::string("SUSPENDED node\n\n").size());
    });
}

TEST(ShowText, Escapes) {
    struct Case {
        std::string in;
        std::string out;
    };
    // UTF-8 input is decoded and non-ASCII characters are written as decimal code points; the
    // stray byte 0xff is written as its own value, 255. The separator \& appears only where the
    // next character would change the reading: a digit after \233, or H after \SO, which would
    // read as \SOH. Split literals such as "\xc3\xa9" "1x" are needed because a C++ hex escape
    // takes in every hex digit that follows.
    const Case cases[] = {
        {"A", "\"A\""},
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
        {std::string("\0\x01\x1f", 3), "\"\\NUL\\SOH\\US\""},
        {"\x0eH\x0eI", "\"\\SO\\&H\\SOI\""},
        {"\x7f", "\"\\DEL\""},
        {"\xc3\xa9", "\"\\233\""},
        {"\xc3\xa9" "1x", "\"\\233\\&1x\""},
        {"\xe2\x82\xac", "\"\\8364\""},
        {"\xff" "a", "\"\\255a\""},
        {"\x01" "2", "\"\\SOH2\""},
    };
    for (const Case& c : cases) EXPECT_EQ(showText(c.in), c.out) << c.out;
    // Pairs are written without blanks, zero amounts are kept, and a negative amount gets no
    // parentheses.
    EXPECT_EQ(showSetCredits({{"A", 12}, {"B", 0}, {"C", -4}}), "[(\"A\",12),(\"B\",0),(\"C\",-4)]");
    EXPECT_EQ(showSetCredits({}), "[]");
}

}  // namespace
}  // namespace zor
