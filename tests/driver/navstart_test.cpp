// The start of navigation: the windows-mode pause, "Starting ...", the empty
// list, and the three handlers of the first search over a scripted
// navigator, each with its exact text, stream and outcome.
#include "driver_support.hpp"

#include <functional>

#include "platform/interrupt.hpp"

namespace zor::drivertest {
namespace {

bool unopened(const PrintFileState& p, const std::string& stem) {
    const auto* u = std::get_if<PrintUnopened>(&p);
    return u != nullptr && u->stem == stem;
}

Plant interiorNode() { return mkPlant(Lazy<bool>::ready(true), Lazy<std::string>::ready(""), Courses{}, Plants()); }

// A navigator that plays a script: one entry per call, each either an
// interrupt escaping it or a result.
struct ScriptedNavigator {
    struct Call {
        bool interrupt = false;
        bool extraPress = false;  // a further CTRL-C pressed while it unwinds
        DPX outcome = DPX::Dok;
    };
    std::vector<Call> script;
    std::vector<std::string> calls;  // "plain" or "suspended" per call
    FirstNavigation fn() {
        return [this](const Plant&, bool suspended) -> PlanOutcome {
            const std::size_t i = calls.size();
            calls.push_back(suspended ? "suspended" : "plain");
            if (i >= script.size()) throw ZorError("navigator called too often");
            const Call& c = script[i];
            if (c.extraPress) platform::recordPress();
            if (c.interrupt) throw platform::UserInterrupt{};
            return {c.outcome, PrintUnopened{"from navigator"}};
        };
    }
};

const std::string kSuspended = " search for initial valid study plan suspended ...";
const std::string kAborted = " search for study plans aborted!";

TEST(FirstSearch, HandlersInTurn) {
    using Call = ScriptedNavigator::Call;
    struct Case {
        const char* what;
        Plant first;
        std::vector<Call> script;
        std::vector<std::string> calls;
        std::string out;
        DPX outcome;
        bool navigatorState;  // the print-file state is the navigator's (else the one given)
    };
    const Plant end = mkEndPlant(Lazy<bool>::ready(true), 8, Lazy<SetCredits>::ready({}));
    const Plant bad = mkBadPlant("no valid sub-PPs");
    const Case cases[] = {
        {"navigator returns", interiorNode(), {Call{false, false, DPX::Dkill}}, {"plain"}, "", DPX::Dkill, true},
        {"restart returns",
         interiorNode(),
         {Call{true}, Call{false, false, DPX::Dquit}},
         {"plain", "suspended"},
         kSuspended,
         DPX::Dquit,
         true},
        {"restart interrupted",
         interiorNode(),
         {Call{true}, Call{true}},
         {"plain", "suspended"},
         kSuspended + kAborted,
         DPX::Dok,
         false},
        {"press during the suspension text",
         interiorNode(),
         {Call{true, true}},
         {"plain"},
         kSuspended + kAborted,
         DPX::Dok,
         false},
        // A lone end node or dead end cannot be wrapped: it restarts as it is.
        {"lone end node", end, {Call{true}, Call{false, false, DPX::Dquit}}, {"plain", "plain"}, kSuspended,
         DPX::Dquit, true},
        {"lone end node twice", end, {Call{true}, Call{true}}, {"plain", "plain"}, kSuspended + kAborted, DPX::Dok,
         false},
        {"lone dead end", bad, {Call{true}, Call{false, false, DPX::Dkill}}, {"plain", "plain"}, kSuspended,
         DPX::Dkill, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::clearInterrupts();
        ScriptedNavigator nav;
        nav.script = c.script;
        const Plants trees = Plants::cons(c.first, Plants::cons(interiorNode(), Plants()));
        Outcome o = capture("", [&] { return dplantsWith(trees, PrintUnopened{"given"}, nav.fn()); });
        ASSERT_TRUE(o.result);
        EXPECT_EQ(nav.calls, c.calls);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.result->first, c.outcome);
        EXPECT_TRUE(unopened(o.result->second, c.navigatorState ? "from navigator" : "given"));
    }
    platform::clearInterrupts();
}

TEST(FirstSearch, EmptyListGivesQuitWithoutNavigating) {
    ScriptedNavigator nav;
    Outcome o = capture("", [&] { return dplantsWith(Plants(), PrintUnopened{"given"}, nav.fn()); });
    ASSERT_TRUE(o.result);
    EXPECT_TRUE(nav.calls.empty());
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.result->first, DPX::Dquit);
    EXPECT_TRUE(unopened(o.result->second, "given"));
}

// Errors other than the user interrupt pass through every handler.
TEST(FirstSearch, OtherErrorsPassThrough) {
    FirstNavigation failing = [](const Plant&, bool) -> PlanOutcome { throw ZorError("illformed Plant in dpx"); };
    Outcome o = capture("", [&] {
        return dplantsWith(Plants::cons(interiorNode(), Plants()), PrintUnopened{"g"}, failing);
    });
    ASSERT_TRUE(o.error);
    EXPECT_EQ(*o.error, "illformed Plant in dpx");
    EXPECT_EQ(o.out, "");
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
        Outcome o = capture("typed and ignored\nrest\n", [&] {
            PlanOutcome r = navigatePlans(context(on), true, trees);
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
    Outcome o = capture("", [&] { return navigatePlans(context({}), true, trees); });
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
        Outcome o = capture("", [&] { return navigatePlans(context({Options::Windows}), true, trees); });
        EXPECT_TRUE(o.endOfInput);
        EXPECT_EQ(o.out, "windows mode - enter newline when ready to proceed");
    }
    {
        platform::clearInterrupts();
        platform::recordPress();
        Outcome o = capture("line\n", [&] { return navigatePlans(context({Options::Windows}), true, trees); });
        platform::clearInterrupts();
        EXPECT_TRUE(o.interrupted);
        EXPECT_EQ(o.out, "windows mode - enter newline when ready to proceed");
        EXPECT_EQ(o.err, "");
    }
}

TEST(NavigationStart, TermsBeginWithTheStartItself) {
    const List<When> t = termsFrom({"s1", "s2"}, When{"s2", 2019});
    const std::vector<When> first = t.take(4);
    const std::vector<When> want{{"s2", 2019}, {"s1", 2020}, {"s2", 2020}, {"s1", 2021}};
    EXPECT_EQ(first, want);
    // An unknown term fails only when its successor is asked for.
    const List<When> odd = termsFrom({"s1"}, When{"x", 1});
    EXPECT_EQ(odd.head().wsm, "x");
    EXPECT_THROW((void)odd.tail().head(), ZorError);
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
        Outcome o = runDriver(s.d.hp, s.tab, a, "\n");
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
        Outcome o = runDriver(s.d.hp, s.tab, a);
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

}  // namespace
}  // namespace zor::drivertest
