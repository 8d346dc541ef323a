// The start of navigation: the windows-mode pause, "Starting ...", the empty
// list, and the three handlers of the first search over a scripted
// navigator, each with its exact text, stream and outcome.
#include "driver_support.hpp"

#include <filesystem>
#include <fstream>
#include <functional>

#include "definition/definition.hpp"
#include "navigate/nodes.hpp"
#include "platform/interrupt.hpp"
#include "support/nav_trees.hpp"

namespace zor::drivertest {
namespace {

bool unopened(const PrintFileState& p, const std::string& stem) {
    const auto* u = std::get_if<PrintUnopened>(&p);
    return u != nullptr && u->stem == stem;
}

NavigateContext context(std::set<Options> on) {
    NavigateContext ctx;
    ctx.isSet = options(on);
    ctx.printFile = PrintUnopened{"given"};
    ctx.start = When{"s1", 2019};
    auto hp = std::make_shared<HP>();
    hp->semseq = {"s1", "s2"};
    ctx.searchHP = hp;
    return ctx;
}

// "Starting ..." is on the screen before the generator first runs.
TEST(NavigationStart, StartingBeforeTheGeneratorRuns) {
    for (bool windows : {false, true}) {
        const Plants trees = Plants::lazy([]() -> Step<Plant> {
            platform::out() << "<generator>";
            return Step<Plant>::nil();
        });
        std::set<Options> on;
        if (windows) on.insert(Options::Windows);
        DriverRun o = capture("typed and ignored\nrest\n", [&] {
            PassResult r = navigatePlans(context(on), true, trees);
            // The pause read exactly one line.
            EXPECT_EQ(platform::readLine(), windows ? "rest" : "typed and ignored");
            return r;
        });
        ASSERT_TRUE(o.result);
        EXPECT_EQ(o.out, std::string(windows ? "windows mode - enter newline when ready to proceed" : "") +
                             "Starting ...<generator>");
        EXPECT_EQ(o.result->first, DPX::Dquit);
        EXPECT_TRUE(unopened(o.result->second, "given"));
        EXPECT_EQ(o.err, "");
    }
}

TEST(NavigationStart, InterruptWhileSeekingTheFirstTree) {
    const Plants trees = Plants::lazy([]() -> Step<Plant> { throw platform::UserInterrupt{}; });
    DriverRun o = capture("", [&] { return navigatePlans(context({}), true, trees); });
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.out, "Starting ...");
    EXPECT_EQ(o.err, " initial search for valid study plan aborted ...\n");
    EXPECT_EQ(o.result->first, DPX::Dquit);
    EXPECT_TRUE(unopened(o.result->second, "given"));
}

// The pause lies outside every handler: a CTRL-C there, or the end of input,
// passes on.
TEST(NavigationStart, PauseIsOutsideTheHandlers) {
    const Plants trees;
    {
        DriverRun o = capture("", [&] { return navigatePlans(context({Options::Windows}), true, trees); });
        EXPECT_TRUE(o.endOfInput);
        EXPECT_EQ(o.out, "windows mode - enter newline when ready to proceed");
    }
    {
        platform::clearInterrupts();
        platform::recordPress();
        DriverRun o = capture("line\n", [&] { return navigatePlans(context({Options::Windows}), true, trees); });
        platform::clearInterrupts();
        EXPECT_TRUE(o.interrupted);
        EXPECT_EQ(o.out, "windows mode - enter newline when ready to proceed");
        EXPECT_EQ(o.err, "");
    }
}

// From the entry: a search whose validated list is empty (no term may be
// filled) ends right after "Starting ...", with and without Windows.
TEST(EmptyTree, FromTheEntry) {
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "windows" : "console");
        Small s;
        s.d.hp.duration = 0;
        Args a;
        if (windows) a.on = {Options::Windows};
        a.printFile = PrintUnopened{"kept"};
        DriverRun o = runDriver(s.d.hp, s.tab, a, "\n");
        ASSERT_TRUE(o.result) << (o.error ? *o.error : "");
        EXPECT_EQ(o.out, std::string("Maximum duration (allowing for any prior credit): 0\n\n") +
                             (windows ? "windows mode - enter newline when ready to proceed" : "") + "Starting ...");
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.result->first, DPX::Dquit);
        EXPECT_TRUE(unopened(o.result->second, "kept"));
    }
}

// An interrupt at every poll of that search: before "Starting ..." nothing
// polls; after it, each is taken by the start's handler, but for the last
// poll, after that handler, which passes on to the top level. The values
// derived from the configuration are computed again only when unfinished.
TEST(EmptyTree, InterruptAtEveryPoll) {
    Small s;
    s.d.hp.duration = 0;
    Args a;
    a.printFile = PrintUnopened{"kept"};
    int aborted = 0, escaped = 0;
    for (std::uint64_t k = 1;; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(k, 10000u);
        platform::clearInterrupts();
        platform::throwAtPoll(k);
        const std::uint64_t before = platform::pollsSoFar();
        DriverRun o = runDriver(s.d.hp, s.tab, a);
        const bool fired = platform::pollsSoFar() - before >= k;
        platform::throwAtPoll(0);
        EXPECT_EQ(o.out, "Maximum duration (allowing for any prior credit): 0\n\nStarting ...");
        if (!fired) {
            ASSERT_TRUE(o.result);
            EXPECT_EQ(o.err, "");
            break;
        }
        if (o.interrupted) {
            EXPECT_EQ(o.err, "");
            ++escaped;
            continue;
        }
        ASSERT_TRUE(o.result);
        EXPECT_EQ(o.result->first, DPX::Dquit);
        EXPECT_TRUE(unopened(o.result->second, "kept"));
        EXPECT_EQ(o.err, " initial search for valid study plan aborted ...\n");
        EXPECT_EQ(escaped, 0) << "only the very last poll lies outside the handler";
        ++aborted;
    }
    EXPECT_GT(aborted, 0);
    EXPECT_EQ(escaped, 1);
    platform::clearInterrupts();
}

// ---- the first search's handlers over hand-built trees ----

using navtest::bad;
using navtest::course;
using navtest::endp;
using navtest::interior;

const std::string kStarting = "Starting ...";
const std::string kSuspended = " search for initial valid study plan suspended ...";
const std::string kAborted = " search for study plans aborted!";
const std::string kStartAborted = " initial search for valid study plan aborted ...\n";

// What a stand-in view does when it is reached: return a result, or let a
// CTRL-C escape it (after further presses held back, when asked).
struct Act {
    bool interrupt = false;
    int heldPresses = 0;
    DPX outcome = DPX::Dquit;
};

// Stand-ins for the views that the first node can reach when the driver
// restarts: they record what they were given and play their acts in turn.
struct StandIns {
    navtest::NavViewsGuard guard;
    std::vector<Act> acts;
    std::vector<std::string> seen;  // per call: view, node kind, siblings, print file
    std::size_t at = 0;

    NavStep play(const std::string& view, const NavState& s) {
        std::string what = view + " " + std::to_string(static_cast<int>(navnode::kind(s.node))) + " lefts " +
                           std::to_string(s.lefts.size()) + " rights " + std::to_string(s.rights.size()) + " path " +
                           std::to_string(s.path.size());
        if (const auto* u = std::get_if<PrintUnopened>(s.printFile.get())) what += " unopened " + u->stem;
        else what += " opened";
        seen.push_back(what);
        platform::out() << "<" << view << ">";
        if (at >= acts.size()) throw ZorError("stand-in view reached too often");
        const Act a = acts[at++];
        for (int i = 0; i < a.heldPresses; ++i) platform::recordPress();
        if (a.interrupt) throw platform::UserInterrupt{};
        return NavStep::result(NavResult{Level{s.lefts, s.node, s.rights}, a.outcome, printRef(PrintUnopened{"view"}),
                                         nullptr});
    }
    StandIns() {
        guard.views().suspShow = [this](const NavState& s, const SuspendedNode&) { return play("susp", s); };
        guard.views().leafHeading = [this](const NavState& s, const LeafNode&) { return play("leaf", s); };
        guard.views().badLoop = [this](const NavState& s, PrintRef, SearchDefault) { return play("bad", s); };
    }
};

// An interior node whose children cannot be produced without an interrupt:
// the navigator's entry, forcing them, is interrupted.
// With held presses, further CTRL-C presses come while it unwinds.
Plant interruptedAtEntry(const std::string& name, int heldPresses = 0) {
    return interior(Lazy<bool>::ready(true), "", Courses{course(name)},
                    Plants::lazy([heldPresses]() -> Step<Plant> {
                        for (int i = 0; i < heldPresses; ++i) platform::recordPress();
                        throw platform::UserInterrupt{};
                    }));
}

TEST(FirstSearch, HandlersInTurn) {
    const std::string susp = "susp 3 lefts 0 rights 1 path 0 unopened given";
    struct Case {
        const char* what;
        std::set<Options> on;
        std::function<Plant()> first;
        std::vector<Act> acts;
        std::vector<std::string> seen;
        std::string out;
        std::string err;
        std::optional<DPX> outcome;  // none: the interrupt escapes to the top level
        std::string printFile;       // the stem of the state returned
    };
    const Case cases[] = {
        {"restart shown suspended", {}, [] { return interruptedAtEntry("X"); }, {Act{false, 0, DPX::Dkill}},
         {susp}, kStarting + kSuspended + "\n<susp>", "", DPX::Dkill, "view"},
        {"second interrupt aborts", {}, [] { return interruptedAtEntry("X"); }, {Act{true}},
         {susp}, kStarting + kSuspended + "\n<susp>" + kAborted, "", DPX::Dok, "given"},
        {"a press held back during the suspension text goes to the abort", {},
         [] { return interruptedAtEntry("X", 1); }, {}, {}, kStarting + kSuspended + kAborted, "", DPX::Dok, "given"},
        {"a press held back during the abort text goes to the start's handler", {},
         [] { return interruptedAtEntry("X"); }, {Act{true, 1}}, {susp},
         kStarting + kSuspended + "\n<susp>" + kAborted, kStartAborted, DPX::Dquit, "given"},
        {"and one more goes on to the top level", {}, [] { return interruptedAtEntry("X"); }, {Act{true, 2}},
         {susp}, kStarting + kSuspended + "\n<susp>" + kAborted, kStartAborted, std::nullopt, ""},
        // The mend: a lone end node or dead end restarts as it is.
        {"lone end node", {}, [] { return endp(); }, {Act{true}, Act{false, 0, DPX::Dquit}},
         {"leaf 1 lefts 0 rights 0 path 0 unopened given", "leaf 1 lefts 0 rights 0 path 0 unopened given"},
         kStarting + "\n<leaf>" + kSuspended + "\n<leaf>", "", DPX::Dquit, "view"},
        {"lone end node, then the abort", {}, [] { return endp(); }, {Act{true}, Act{true}},
         {"leaf 1 lefts 0 rights 0 path 0 unopened given", "leaf 1 lefts 0 rights 0 path 0 unopened given"},
         kStarting + "\n<leaf>" + kSuspended + "\n<leaf>" + kAborted, "", DPX::Dok, "given"},
        {"lone dead end in debug", {Options::Debug}, [] { return bad("duration limit exceeded in g1plantsH"); },
         {Act{true}, Act{false, 0, DPX::Dkill}},
         {"bad 2 lefts 0 rights 0 path 0 unopened given", "bad 2 lefts 0 rights 0 path 0 unopened given"},
         kStarting + "\nBadPlant duration limit exceeded in g1plantsH\n\n<bad>" + kSuspended +
             "\nBadPlant duration limit exceeded in g1plantsH\n\n<bad>",
         "", DPX::Dkill, "view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::clearInterrupts();
        StandIns views;
        views.acts = c.acts;
        Plant first = c.first();
        const bool lone = navnode::kind(first) != navnode::Kind::Interior;
        const Plants trees = lone ? Plants::cons(first, Plants())
                                  : Plants::cons(first, Plants::cons(interior(true, "", {course("Y")}), Plants()));
        NavigateContext ctx = context(c.on);
        ctx.searchHP = std::make_shared<const HP>(programHP());
        const std::vector<std::string>& want = c.seen;
        DriverRun o = capture("", [&] { return navigatePlans(ctx, true, trees); });
        platform::clearInterrupts();
        EXPECT_EQ(views.seen, want);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
        if (!c.outcome) {
            EXPECT_TRUE(o.interrupted);
            continue;
        }
        ASSERT_TRUE(o.result) << (o.error ? *o.error : "");
        EXPECT_STREQ(dpxName(o.result->first), dpxName(*c.outcome));
        EXPECT_TRUE(unopened(o.result->second, c.printFile));
    }
}

// A print file opened in the first navigation is forgotten by the restart:
// it carries the print-file state from before.
class FirstSearchPrint : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<support::TempDir>("driver_test");
        ASSERT_FALSE(tmp_->dir().empty());
        in_ = std::make_unique<support::InDir>(tmp_->dir());
    }
    void TearDown() override {
        in_.reset();
        tmp_.reset();
    }

private:
    std::unique_ptr<support::TempDir> tmp_;
    std::unique_ptr<support::InDir> in_;
};

TEST_F(FirstSearchPrint, RestartForgetsAFileOpenedBefore) {
    StandIns views;
    views.acts = {Act{false, 0, DPX::Dquit}};
    // Moving down reaches a level whose entry is interrupted; that level has
    // no handler, so the first search's suspension takes it.
    const Plant first = interior(false, "", {course("X")}, {interruptedAtEntry("Z")});
    const Plants trees = Plants::cons(first, Plants());
    NavigateContext ctx = context({});
    ctx.printFile = PrintUnopened{"given"};
    ctx.searchHP = std::make_shared<const HP>(programHP());
    DriverRun o = capture("f\n2", [&] { return navigatePlans(ctx, false, trees); });
    ASSERT_TRUE(o.result) << (o.error ? *o.error : "") << o.out;
    ASSERT_EQ(views.seen.size(), 1u);
    EXPECT_EQ(views.seen[0], "susp 3 lefts 0 rights 0 path 0 unopened given");
    EXPECT_NE(o.out.find("printing plan to given.txt ...... done"), std::string::npos) << o.out;
    EXPECT_TRUE(std::filesystem::exists("given.txt"));
    EXPECT_NE(o.out.find("down ..." + kSuspended + "\n<susp>"), std::string::npos) << o.out;
}

// 'k' and 'q' hand the navigator's outcome and print-file state back
// through the driver, a file opened on the way included.
TEST_F(FirstSearchPrint, KillAndQuitCarryTheNavigatorsPrintFile) {
    for (const char* keys : {"f\nk", "f\nq"}) {
        SCOPED_TRACE(keys);
        Small sm;
        Args a;
        a.printFile = PrintUnopened{keys[2] == 'k' ? "killed" : "quitted"};
        DriverRun o = runDriver(sm.d.hp, sm.tab, a, keys);
        ASSERT_TRUE(o.result) << (o.error ? *o.error : "") << o.out;
        EXPECT_EQ(o.result->first, keys[2] == 'k' ? DPX::Dkill : DPX::Dquit);
        const auto* opened = std::get_if<PrintOpened>(&o.result->second);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->fileName, std::string(keys[2] == 'k' ? "killed" : "quitted") + ".txt");
        EXPECT_TRUE(opened->configWritten);
    }
}

// ---- from the entry to the first prompt ----

// The delivered definition, the by-hand configuration (nothing chosen, no
// prior study), basic mode, start 2019 s1: everything the driver writes up
// to the first prompt, with and without Windows.
TEST(FirstPrompt, ByHandConfigurationGolden) {
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "windows" : "console");
        Args a;
        a.on = {Options::Disabled};
        if (windows) a.on.insert(Options::Windows);
        a.confText = "configuration: by hand\n";
        HP hp = programHP();
        hp.semstart = "s1";
        a.printFile = PrintUnopened{"trevanic"};
        DriverRun o = runDriver(hp, programSymtab(), a, windows ? "typed\nq" : "q");
        ASSERT_TRUE(o.result) << (o.error ? *o.error : "");
        EXPECT_EQ(o.out, std::string("Maximum duration (allowing for any prior credit): 11\n\n") +
                             (windows ? "windows mode - enter newline when ready to proceed" : "") +
                             "Starting ...\n"
                             "\n"
                             "2019/s1: [INFO1001] [COMP1100] [DATA1001] [DECO1100] \n"
                             "[more below]\n"
                             "\n"
                             "Next? (type 'h' for help) ... quit ...");
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.result->first, DPX::Dquit);
        EXPECT_TRUE(unopened(o.result->second, "trevanic"));
    }
}

// An interrupt at every poll of a whole search from the entry to the first
// prompt: each is taken by the start's handler (no plan shown), or by a
// handler that shows a suspended node; retried, the navigation arrives at
// the same first plan as without interrupts, since what was finished before
// the interrupt is not computed again and what was not is taken up again.
TEST(FirstPrompt, InterruptAtEveryPollThenRetry) {
    navtest::NavViewsGuard g;
    int retried = 0;
    g.views().suspShow = [&retried](const NavState& s, const SuspendedNode& n) {
        ++retried;
        platform::out() << "<retry>";
        return NavStep::enter(s.at(n.inner, s.lefts, s.rights));
    };
    Small s;
    Args a;
    auto run = [&](std::uint64_t k) {
        platform::clearInterrupts();
        platform::throwAtPoll(k);
        DriverRun o = runDriver(s.d.hp, s.tab, a, "q");
        platform::throwAtPoll(0);
        platform::clearInterrupts();
        return o;
    };
    const DriverRun plain = run(0);
    ASSERT_TRUE(plain.result);
    const std::string prompt = "\n2019/s1: [P] [A] \n[more below]\n\nNext? ... quit ...";
    ASSERT_EQ(plain.out, "Maximum duration (allowing for any prior credit): 2\n\nStarting ...\n" + prompt);
    int startAborts = 0, suspensions = 0;
    for (std::uint64_t k = 1; k < 2000; ++k) {
        SCOPED_TRACE(k);
        retried = 0;
        const std::uint64_t before = platform::pollsSoFar();
        DriverRun o = run(k);
        const bool fired = platform::pollsSoFar() - before >= k;
        if (!fired) break;
        if (o.interrupted) continue;  // the very last poll, after every handler
        ASSERT_TRUE(o.result) << (o.error ? *o.error : "") << o.out;
        if (o.err == " initial search for valid study plan aborted ...\n") {
            ++startAborts;
            EXPECT_EQ(o.out, "Maximum duration (allowing for any prior credit): 2\n\nStarting ...");
            EXPECT_EQ(o.result->first, DPX::Dquit);
            continue;
        }
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(retried, 1) << o.out;
        ++suspensions;
        // Whatever handler took it, the retried navigation shows the same plan.
        EXPECT_EQ(o.out.substr(o.out.size() - prompt.size()), prompt) << o.out;
        EXPECT_EQ(o.result->first, DPX::Dquit);
    }
    EXPECT_GT(startAborts, 0);
    EXPECT_GT(suspensions, 0);
}

// The navigating rows of the selector from the entry: which trees the first
// node comes from shows in its label and courses; validity testing is off
// for all three (no validity search is made, nothing is flushed for it).
TEST(FirstPrompt, NavigatedListsBySelectorRow) {
    const std::string lines = "prioverse: [\"P\"]\nsecoverse: [\"A\",\"B\",\"C\"]\nrulePriors: []\nruleCommitments: []\n"
                              "gen1Commitments: []\ngenCommitments: []\n";
    const std::string duration = "Maximum duration (allowing for any prior credit): 2\n\nStarting ...\n";
    struct Case {
        std::set<Options> on;
        std::int64_t year;
        std::string out;
    };
    const Case cases[] = {
        // The unspecified mode of power-user runs: the converted first pass.
        {{Options::Unspec, Options::PowerUser},
         2019,
         duration + "message: (2)\n\n2019/s1: [P] [Unspecified: 2] \n[more below]\n\nNext? ... quit ..."},
        {{Options::Debug},
         2,
         lines + duration + "message: Priority Sets: [](2)\n\n2/s1: [P] [Unspecified: 2] \n[more below]\n\nNext? ... quit ..."},
        {{Options::Debug},
         12,
         lines + duration +
             "message: Partitions: []\nLimited Sets: [(\"#somewheres\",0)]\n\n12/s1: [P] [A] \n[more below]\n\nNext? ... "
             "quit ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        Small sm;
        Args a;
        a.on = c.on;
        a.start.wyr = c.year;
        DriverRun o = runDriver(sm.d.hp, sm.tab, a, "q");
        ASSERT_TRUE(o.result) << (o.error ? *o.error : "");
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.result->first, DPX::Dquit);
    }
}

}  // namespace
}  // namespace zor::drivertest
