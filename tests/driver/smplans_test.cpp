// The driver's entry from the arguments of a search to its consumer: debug
// lines, conflict errors, the maximum-duration line, the run selector and
// the debug count and dump, as exact console text.
#include "driver_support.hpp"
#include "conflict_texts.hpp"

#include <functional>
#include <limits>

#include "model/lookup.hpp"
#include "platform/interrupt.hpp"

namespace zor::drivertest {
namespace {

// Drives a search from its arguments to its consumer and compares the console text, the result and
// the error with literal strings. Whole-path tests fill a Small and an Args, pass both to
// runDriver with the typed input, and read the DriverRun; consumer tests call countPlans or
// dumpPlans under capture. In debug mode the text grows in a fixed order: six debug lines, the
// duration line, the pause, then the consumer's output, so the place where the text stops shows
// how far a failing run got. The strings below are the shared start of that text for an unchanged
// Small.
const std::string kDebugLines =
    "prioverse: [\"P\"]\nsecoverse: [\"A\",\"B\",\"C\"]\nrulePriors: []\nruleCommitments: []\n"
    "gen1Commitments: []\ngenCommitments: []\n";
// Holds only while a test leaves the fixture's duration and the prior courses alone;
// MaximumDuration builds its own line for other values. The second newline is the blank line
// before the pause.
const std::string kDuration2 = "Maximum duration (allowing for any prior credit): 2\n\n";
const std::string kPause = "Enter newline when ready to proceed: ";

// Another alternative in the variant gives false here instead of throwing, because get_if returns
// null for it.
bool unopened(const PrintFileState& p, const std::string& stem) {
    const auto* u = std::get_if<PrintUnopened>(&p);
    return u != nullptr && u->stem == stem;
}

// ---- run selector ----

TEST(RunSelector, TableByOptionsAndYear) {
    using C = RunConsumer;
    using T = RunTrees;
    struct Case {
        std::set<Options> on;
        std::int64_t year;
        // An empty optional cannot be confused with a choice, so the loop uses it to decide
        // between comparing and expecting an error.
        std::optional<RunChoice> want;  // none: "invalid year"
    };
    const std::set<Options> g{Options::Debug};
    // Both options are needed to switch to the first pass: in the table, Unspec alone and
    // PowerUser alone still give navValid.
    const std::set<Options> up{Options::Unspec, Options::PowerUser};
    const std::set<Options> gup{Options::Debug, Options::Unspec, Options::PowerUser};
    // The last field is true in exactly those rows that take T::Valid; the consumer receives it as
    // its bool argument.
    const RunChoice navValid{C::Navigate, T::Valid, true};
    const RunChoice navFirst{C::Navigate, T::FirstPass, false};
    // In the plain debug rows the units digit picks the consumer (0 count, 1 dump, 2 navigate) and
    // the tens digit the list (0 first pass, 1 second pass, 2 valid), and adding 100 changes
    // nothing: 112 is navigate over the second pass. From 1000 on, the rows navigate the valid
    // list, while 999, 200, 3 and -1 are refused.
    const Case cases[] = {
        // Without Debug the year never matters.
        {{}, 2019, navValid}, {{}, 0, navValid}, {{}, 1, navValid}, {{}, 10, navValid}, {{}, 1000, navValid},
        {{}, -1, navValid}, {{Options::Unspec}, 2019, navValid}, {{Options::PowerUser}, 2019, navValid},
        {up, 2019, navFirst}, {up, 0, navFirst},
        // Debug years.
        {g, 0, RunChoice{C::Count, T::FirstPass, false}}, {g, 100, RunChoice{C::Count, T::FirstPass, false}},
        {g, 10, RunChoice{C::Count, T::SecondPass, false}}, {g, 110, RunChoice{C::Count, T::SecondPass, false}},
        {g, 20, RunChoice{C::Count, T::Valid, true}}, {g, 120, RunChoice{C::Count, T::Valid, true}},
        {g, 1, RunChoice{C::Dump, T::FirstPass, false}}, {g, 101, RunChoice{C::Dump, T::FirstPass, false}},
        {g, 11, RunChoice{C::Dump, T::SecondPass, false}}, {g, 111, RunChoice{C::Dump, T::SecondPass, false}},
        {g, 21, RunChoice{C::Dump, T::Valid, true}}, {g, 121, RunChoice{C::Dump, T::Valid, true}},
        {g, 2, navFirst}, {g, 102, navFirst},
        {g, 12, RunChoice{C::Navigate, T::SecondPass, false}}, {g, 112, RunChoice{C::Navigate, T::SecondPass, false}},
        {g, 22, navValid}, {g, 122, navValid}, {g, 1000, navValid}, {g, 2019, navValid},
        {g, 999, std::nullopt}, {g, 3, std::nullopt}, {g, 23, std::nullopt}, {g, -1, std::nullopt},
        {g, 200, std::nullopt},
        // Debug with the unspecified mode of power-user runs: rows 1 to 6 first,
        // then the converted first pass for every other year.
        {gup, 10, RunChoice{C::Count, T::SecondPass, false}}, {gup, 21, RunChoice{C::Dump, T::Valid, true}},
        {gup, 12, navFirst}, {gup, 22, navFirst}, {gup, 2019, navFirst}, {gup, 999, navFirst}, {gup, -1, navFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " with " + std::to_string(c.on.size()) + " options");
        if (c.want) {
            EXPECT_EQ(runChoice(options(c.on), c.year), *c.want);
        } else {
            // ADD_FAILURE is needed because a call that returns normally would otherwise pass
            // unnoticed. It is not fatal, so the remaining rows still run.
            try {
                runChoice(options(c.on), c.year);
                ADD_FAILURE() << "no error";
            } catch (const ZorError& e) {
                EXPECT_STREQ(e.what(), "invalid year");
            }
        }
    }
}

// pickRun makes only the chosen list, hands it to the chosen consumer and
// looks at no tree.
TEST(RunSelector, PicksListAndConsumerWithoutForcing) {
    // Set only by the first step of a list, so it tells making a list apart from looking into it.
    bool forced = false;
    std::string made;
    // There are two layers: calling the TreeSource records its name and makes the list, while the
    // inner function runs only if somebody walks that list.
    auto source = [&](const char* name) {
        return TreeSource([&forced, &made, name] {
            made += name;
            return Plants::lazy([&forced]() -> Step<Plant> {
                forced = true;
                return Step<Plant>::nil();
            });
        });
    };
    std::string seen;
    // Returns Dkill, so that the check on r.first shows that pickRun hands back the consumer's own
    // result.
    auto consumer = [&](const char* name) {
        return PlanConsumer([&seen, name](bool v, Plants) {
            seen = std::string(name) + (v ? "+" : "-");
            return PassResult{DPX::Dkill, PrintUnopened{"x"}};
        });
    };
    // Each expected text joins the consumer's name, the sign of its bool and the list's name: year
    // 21 must give "dump+" from the consumer and "valid" from the source.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "count-first"}, {10, "count-second"}, {20, "count+valid"}, {1, "dump-first"},
        {11, "dump-second"}, {21, "dump+valid"}, {2, "nav-first"},  {12, "nav-second"}, {22, "nav+valid"},
    };
    for (const auto& [year, want] : cases) {
        // The names of called sources are appended to this string, so a second list made in the
        // same run would show up as an extra name. The other record is overwritten by each
        // consumer call and needs no clearing.
        made.clear();
        PassResult r = pickRun(options({Options::Debug}), When{"s1", year}, consumer("count"), consumer("dump"),
                                consumer("nav"), source("first"), source("second"), source("valid"));
        EXPECT_EQ(seen + made, want) << year;
        EXPECT_EQ(r.first, DPX::Dkill);
    }
    // The flag is never reset, so one check at the end covers the runs of all the years above.
    EXPECT_FALSE(forced);
}

// ---- debug consumers ----

TEST(DebugConsumers, CountsOfEachListAsGoldenText) {
    Small s;
    // Years 0 and 100 must agree because the added 100 does not change the choice. The first pass
    // and the valid list both count 7 here, so it is the 13 of the second pass that would reveal a
    // mixed-up list.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "7"},     // first-pass nodes, converted
        {100, "7"},   //
        {10, "13"},   // second-pass nodes, dead-end parents included
        {20, "7"},    // only nodes with a valid plan below
    };
    for (const auto& [year, count] : cases) {
        Args a;
        a.on = {Options::Debug};
        a.start.wyr = year;
        // The count does not touch the print file, so this state must come back unchanged in the
        // result, next to Dquit.
        a.printFile = PrintUnopened{"kept"};
        // The pause wants a line but ignores what is in it, hence the arbitrary text.
        DriverRun o = runDriver(s.d.hp, s.tab, a, "anything at all\n");
        ASSERT_TRUE(o.result) << year;
        EXPECT_EQ(o.out, kDebugLines + kDuration2 + kPause + "Number of (V)Plants: ... " + count + "\n") << year;
        EXPECT_EQ(o.result->first, DPX::Dquit);
        EXPECT_TRUE(unopened(o.result->second, "kept"));
        EXPECT_EQ(o.err, "");
    }
}

TEST(DebugConsumers, DumpOfValidatedTreesAsGoldenText) {
    Small s;
    Args a;
    a.on = {Options::Debug};
    // 121 has the same meaning as 21: dump the valid list.
    a.start.wyr = 121;
    DriverRun o = runDriver(s.d.hp, s.tab, a, "\n");
    ASSERT_TRUE(o.result);
    // Comparing the whole text also fixes the order of the four plans and the blank line that
    // closes each of them.
    EXPECT_EQ(o.out, kDebugLines + kDuration2 + kPause +
                         "[[P],[A]]\n[[C]]\nElective []\n\n"
                         "[[A],[B]]\n[[C]]\nElective []\n\n"
                         "[[C]]\n[[P],[A]]\nElective []\n\n"
                         "[[C]]\n[[A],[B]]\nElective []\n\n");
    EXPECT_EQ(o.result->first, DPX::Dquit);
}

TEST(DebugConsumers, DumpOfConvertedFirstPassShowsDeadEnds) {
    Small s;
    Args a;
    a.on = {Options::Debug};
    // Year 1 dumps the first pass, where courses not yet chosen stand as "Unspecified" with a
    // number. A branch that cannot be completed is printed as far as it got, followed by its
    // BadPlant reason, where the valid list of the test above leaves such branches out.
    a.start.wyr = 1;
    DriverRun o = runDriver(s.d.hp, s.tab, a, "\n");
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.out, kDebugLines + kDuration2 + kPause +
                         "[[P],[Unspecified: 2]]\n[[Unspecified: 4]]\nElective [(\"#somewheres\",0)]\n\n"
                         "[[Unspecified: 4]]\n[[P],[Unspecified: 2]]\nElective [(\"#somewheres\",0)]\n\n"
                         "[[Unspecified: 4]]\n[[Unspecified: 4]]\nElective [(\"#somewheres\",0)]\n\n"
                         "[[P]]\nBadPlant no valid sub-PPs\n\n"
                         "[[Unspecified: 2]]\nBadPlant no valid sub-PPs\n\n");
}

TEST(DebugConsumers, EmptyListsAndEndOfInputAtThePause) {
    {
        // Calling the consumer directly skips the driver's debug and duration lines, so the text
        // starts at the pause. An empty list still gets its label and a zero.
        DriverRun o = capture("\n", [] { return countPlans(PrintUnopened{"p"}, true, Plants()); });
        EXPECT_EQ(o.out, kPause + "Number of (V)Plants: ... 0\n");
        ASSERT_TRUE(o.result);
        EXPECT_EQ(o.result->first, DPX::Dquit);
    }
    {
        // A dump of an empty list writes nothing at all after the pause.
        DriverRun o = capture("\n", [] { return dumpPlans(options({}), PrintUnopened{"p"}, false, Plants()); });
        EXPECT_EQ(o.out, kPause);
        ASSERT_TRUE(o.result);
    }
    // Input ends at the pause: nothing is counted, the end passes through.
    Small s;
    Args a;
    a.on = {Options::Debug};
    a.start.wyr = 10;
    // The empty input makes the read at the pause fail. The expected text stops at the pause
    // prompt, without the count label, so the read comes before any counting.
    DriverRun o = runDriver(s.d.hp, s.tab, a, "");
    EXPECT_TRUE(o.endOfInput);
    EXPECT_EQ(o.out, kDebugLines + kDuration2 + kPause);
}

// The label is on the screen before the walk starts: an interrupt during the
// count (no handler there) leaves the label written and escapes.
TEST(DebugConsumers, CountLabelFlushedBeforeTheWalk) {
    // The throw sits in the list's first step, not in its construction, so countPlans gets past
    // the pause and writes its label before the interrupt strikes.
    Plants trees = Plants::lazy([]() -> Step<Plant> { throw platform::UserInterrupt{}; });
    DriverRun o = capture("\n", [&] { return countPlans(PrintUnopened{"p"}, false, trees); });
    EXPECT_TRUE(o.interrupted);
    EXPECT_EQ(o.out, kPause + "Number of (V)Plants: ... ");
}

// The count keeps no node it has counted: while a later tree is produced,
// the earlier ones are gone. Each node's label holds a token of its own, so
// that a token still held is a node still alive.
TEST(DebugConsumers, CountLetsGoOfCountedNodes) {
    // Weak pointers let the test watch the tokens without keeping them alive itself.
    auto seen = std::make_shared<std::vector<std::weak_ptr<int>>>();
    auto alive = std::make_shared<int>(0);
    // The function refers to itself by reference, so it must outlive every list it makes. That
    // holds because the count has finished before the test returns.
    std::function<Plants(int)> from = [seen, alive, &from](int i) {
        return Plants::lazy([seen, alive, &from, i]() -> Step<Plant> {
            // Nodes 0 to 99 are produced and step 100 ends the list, which is why the count below
            // is 100.
            if (i == 100) return Step<Plant>::nil();
            // Runs while node i is being produced and adds one for each earlier token that still
            // exists. For i = 3 the tokens 0, 1 and 2 are looked at, so even the node just counted
            // must be gone by then.
            for (const auto& w : *seen) *alive += !w.expired();
            auto token = std::make_shared<int>(i);
            seen->push_back(token);
            // The label's closure holds the only lasting reference to the token; the local one
            // ends with this step.
            Plant p = mkPlant(Lazy<bool>::ready(true), Lazy<std::string>([token] { return std::string(); }), Courses{},
                              Plants());
            return Step<Plant>::of(p, from(i + 1));
        });
    };
    // The list is passed as a temporary: a named variable in the test would hold on to its head
    // and could keep counted nodes alive.
    DriverRun o = capture("\n", [&] { return countPlans(PrintUnopened{"p"}, false, from(0)); });
    EXPECT_EQ(o.out, kPause + "Number of (V)Plants: ... 100\n");
    // The sum runs over all the steps, so zero means that no step found an earlier node alive.
    EXPECT_EQ(*alive, 0);
}

TEST(DebugConsumers, CountNeverOverflows) {
    EXPECT_EQ(PlanCount().str(), "0");
    EXPECT_EQ((++PlanCount()).str(), "1");
    // The carry runs through all the digits and lengthens the number by one; the next line steps
    // just past that boundary.
    EXPECT_EQ((++PlanCount(999999999999999999ULL)).str(), "1000000000000000000");
    EXPECT_EQ((++PlanCount(1000000000000000000ULL)).str(), "1000000000000000001");
    // One more than the largest 64-bit value. A plain 64-bit counter would wrap to 0 here.
    EXPECT_EQ((++PlanCount(std::numeric_limits<std::uint64_t>::max())).str(), "18446744073709551616");
}

// ---- debug lines ----

TEST(DebugLines, ListNotationUsesTheSharedEscaper) {
    Small s;
    // The two bytes are the UTF-8 form of one character, which has to come out as the single
    // decimal escape \233 and not as two escapes.
    CourseRef odd = s.add("Q\"\\\xc3\xa9", 2);  // a quote, a backslash and U+00E9
    // The predicate accepts no course; the test needs only the block's name in the lists.
    CourseRef blk = keepCourse(makeBlockC("Blk", "Blk", CoursePred([](const Course&) { return false; }), 2, {}, {}));
    Args a;
    a.on = {Options::Debug};
    a.start.wyr = 10;
    a.priors = {odd};
    a.blocks = {blk};
    DriverRun o = runDriver(s.d.hp, s.tab, a, "\n");
    ASSERT_TRUE(o.result);
    // Blocks are listed after the prior courses on the same line. Searching for the one line
    // leaves the others out of this check.
    EXPECT_NE(o.out.find("rulePriors: [\"Q\\\"\\\\\\233\",\"Blk\"]\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("ruleCommitments: [\"Q\\\"\\\\\\233\",\"Blk\"]\n"), std::string::npos) << o.out;
}

TEST(DebugLines, CommitmentsInOrder) {
    Small s;
    CourseRef Y = s.add("Y", 2);
    // Only X is asked for in the rows below, so Y can reach the commitments solely through this
    // link.
    CourseRef X = s.add("X", 2, {}, {Y});  // X must be followed by Y
    s.d.hp.universe.push_back(X);
    s.d.hp.universe.push_back(Y);
    Args a;
    a.on = {Options::Debug};
    a.start.wyr = 10;
    // B leaves secoverse, opens ruleCommitments and is absent from both gen lists, since prior
    // study needs no placing. P comes from the somewheres and stands in all three commitment
    // lists. X and its follower Y appear in ruleCommitments and genCommitments but not in
    // gen1Commitments.
    a.priors = {s.B};
    a.somewheres = {"B", "P"};  // B is prior study: only in lines 3 and 4
    a.rows = {{SchemaItem::Name("X")}};
    DriverRun o = runDriver(s.d.hp, s.tab, a, "\n");
    ASSERT_TRUE(o.result) << o.out << (o.error ? *o.error : "");
    // Cut off before the duration line, so that this test does not depend on the credit of the
    // prior course.
    EXPECT_EQ(o.out.substr(0, o.out.find("Maximum")),
              "prioverse: [\"P\"]\nsecoverse: [\"A\",\"C\"]\nrulePriors: [\"B\"]\n"
              "ruleCommitments: [\"B\",\"P\",\"X\",\"Y\"]\ngen1Commitments: [\"P\"]\n"
              "genCommitments: [\"P\",\"X\",\"Y\"]\n");
}

// A lookup that fails while the first line is computed is reported after
// its label.
TEST(DebugLines, LookupFailureAfterTheFirstLabel) {
    Small s;
    Args a;
    a.on = {Options::Debug};
    // This name is not in the symbol table, and the first debug line already needs the lookup. No
    // later label is written.
    a.somewheres = {"NOPE"};
    DriverRun o = runDriver(s.d.hp, s.tab, a);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(*o.error, "can't find NOPE in lkust");
    EXPECT_EQ(o.out, "prioverse: ");
}

// ---- conflicts ----

TEST(Conflicts, FatalWithExactlyTheFindingsAndNothingAfter) {
    struct Case {
        const char* what;
        // The courses X and Y are made anew for every run, so a case receives them as arguments
        // instead of holding them.
        std::function<void(Small&, CourseRef X, CourseRef Y, Args&)> setup;
        std::string message;
    };
    const Case cases[] = {
        {"prior", [](Small&, CourseRef X, CourseRef Y, Args& a) { a.priors = {X, Y}; }, conflict::kAmongPriors},
        {"rows",
         [](Small&, CourseRef, CourseRef, Args& a) { a.rows = {{SchemaItem::Name("X")}, {SchemaItem::Name("Y")}}; },
         conflict::kAmongRows},
        {"somewheres", [](Small&, CourseRef, CourseRef, Args& a) { a.somewheres = {"Y", "X"}; },
         conflict::kAmongSomewheres},
        {"across", [](Small&, CourseRef X, CourseRef, Args& a) { a.priors = {X}; a.somewheres = {"Y"}; },
         conflict::kAcross},
        {"across hidden by prior",
         [](Small&, CourseRef X, CourseRef Y, Args& a) {
             a.priors = {X, Y};
             // Prior X also clashes with this row's Y, yet the expected text has only the finding
             // among the priors: a pair reported there is not reported again across the groups.
             a.rows = {{SchemaItem::Name("Y")}};
         },
         conflict::kAmongPriors},
        {"forbidden",
         [](Small&, CourseRef, CourseRef, Args& a) {
             a.rows = {{SchemaItem::Name("A")}};
             a.somewheres = {"C"};
             // One entry is a name and the other a pattern, so both forms must be matched. The two
             // findings are joined, rows before somewheres.
             a.nowheres = {SchemaItem::Name("A"), SchemaItem::Pattern("C")};
         },
         conflict::kRowsInNowheres + conflict::kSomewheresInNowheres},
        {"all but four",
         [](Small&, CourseRef X, CourseRef Y, Args& a) {
             a.priors = {X, Y};
             // A forbidden row course and a clash among the priors are separate findings and do
             // not hide each other; the message lists them in a fixed order.
             a.rows = {{SchemaItem::Name("X"), SchemaItem::Name("A")}};
             a.somewheres = {"C"};
             a.nowheres = {SchemaItem::Name("A"), SchemaItem::Name("C")};
         },
         conflict::kAmongPriors + conflict::kRowsInNowheres + conflict::kSomewheresInNowheres},
    };
    for (const Case& c : cases) {
        // The message must be the same in both modes; only the console text before it differs.
        for (bool debug : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (debug ? " debug" : ""));
            // A fresh fixture for each run, because adding courses and applying the setup change
            // it.
            Small s;
            CourseRef Y = s.add("Y", 2);
            // Naming the conflict on one side must be enough, whichever of the two comes first:
            // the prior case lists X before Y, the somewheres case Y before X.
            CourseRef X = s.add("X", 2, {Y});  // X names Y; Y names nothing
            Args a;
            if (debug) a.on = {Options::Debug};
            c.setup(s, X, Y, a);
            DriverRun o = runDriver(s.d.hp, s.tab, a);
            ASSERT_TRUE(o.error);
            EXPECT_EQ(*o.error, c.message);
            // Nothing of the search is written but, in debug mode, the six lines.
            if (debug) {
                EXPECT_EQ(o.out.find("Maximum"), std::string::npos);
                // The last debug label is on the screen, so the conflict is raised after the debug
                // lines and before the duration.
                EXPECT_NE(o.out.find("genCommitments: "), std::string::npos);
            } else {
                EXPECT_EQ(o.out, "");
            }
        }
    }
}

// ---- maximum duration ----

TEST(MaximumDuration, LineWithItsSign) {
    struct Case {
        std::optional<std::int64_t> duration;
        std::vector<std::string> priors;
        std::string line;
    };
    // Without a duration, the credit left after prior study is divided by 2. With one, prior
    // credit divided by 4 is taken off and the result rounded up: prior A leaves 2.5, shown as 3.
    // More prior credit than the total gives a negative number, which is printed as it is.
    const Case cases[] = {
        {std::nullopt, {}, "4"},                 // 8 / 2
        {std::nullopt, {"A", "B", "C", "P"}, "-1"},  // (8 - 10) / 2
        {2, {"C"}, "1"},                          // 2 - 4 / 4
        {3, {"A"}, "3"},                          // ceiling of 3 - 0.5
    };
    for (const Case& c : cases) {
        Small s;
        s.d.hp.duration = c.duration;
        Args a;
        a.on = {Options::Debug};
        // Year 10 selects the count, so a single newline is enough input to finish the run.
        a.start.wyr = 10;
        for (const auto& n : c.priors) a.priors.push_back(lkustc(n, s.tab));
        DriverRun o = runDriver(s.d.hp, s.tab, a, "\n");
        ASSERT_TRUE(o.result);
        // The text on both sides is part of the search, so the line's place between the debug
        // lines and the pause is checked as well as its number.
        EXPECT_NE(o.out.find("genCommitments: []\nMaximum duration (allowing for any prior credit): " + c.line +
                             "\n\nEnter newline"),
                  std::string::npos)
            << o.out;
    }
}

TEST(RunSelector, InvalidYearAfterTheDurationLine) {
    Small s;
    Args a;
    a.on = {Options::Debug};
    // 999 is refused in debug mode, but only when the consumer is chosen, so the debug and
    // duration lines are already out and the pause is never reached.
    a.start.wyr = 999;
    DriverRun o = runDriver(s.d.hp, s.tab, a);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(*o.error, "invalid year");
    EXPECT_EQ(o.out, kDebugLines + kDuration2);
}

}  // namespace
}  // namespace zor::drivertest
