// Runs of alike CTRL-C handlers share records. A navigation must show the
// same, byte for byte, with the records folded and with every one kept, under
// any keys and interrupts, and the same keys pressed at one node again and
// again must hold a bounded number of records however long they go on.
//
// CTRL-C at a prompt: in these runs the help key stands for it, its command
// throwing the user interrupt where the key read would (inside the view's
// command loop, with nothing changed since the prompt). A second interrupt
// can land at any poll of a run.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
// GCC 12.2 with the sanitizers finds the std::function inside a state of
// the regex compiler "maybe uninitialized" where <regex> moves that state: a
// false positive of GCC's in the standard header's own code, silenced for
// that header alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "navigate/nav_support.hpp"
#include "support/scripted_console.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

using namespace navtest;

// Folding on or off for a scope; on again after it, as every other test has it.
class Folding {
public:
    explicit Folding(bool on) { foldAlikeHandlers(on); }
    ~Folding() { foldAlikeHandlers(true); }
    Folding(const Folding&) = delete;
    Folding& operator=(const Folding&) = delete;
};

// 'h' as CTRL-C at the prompt, for the length of a scope.
class HelpInterrupts {
public:
    HelpInterrupts() {
        g_.views().help = []() { throw platform::UserInterrupt{}; };
    }

private:
    NavViewsGuard g_;
};

// A print file's time stamp is the clock's, not the navigation's.
std::string withoutTimes(const std::string& text) {
    static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(\.\d+)? UTC)");
    return std::regex_replace(text, stamp, "<time>");
}

// The polls of a run, in a folder of its own (it may print).
std::uint64_t pollsIn(const NavSetup& setup, const std::string& keys) {
    support::TempDir dir("nav_fold");
    support::InDir in(dir.dir());
    HelpInterrupts h;
    return pollsAfter(setup, keys);
}

// Everything a run shows and leaves behind: screen, errors, how it ended, the
// print-file state it ends with and the files it wrote.
std::string transcript(const NavSetup& setup, const std::string& keys, std::uint64_t interruptAt, bool fold) {
    support::TempDir dir("nav_fold");
    support::InDir in(dir.dir());
    Folding f(fold);
    HelpInterrupts h;
    const NavRun r = runPiped(setup, keys, PollAt::fromStart(interruptAt));
    std::ostringstream t;
    t << r.output << "\n#errors\n" << r.errors << "\n#error " << r.error << "\n#io " << r.ioError << "\n#end "
      << r.endOfInput << " escaped " << r.interruptEscaped << '\n';
    if (r.result) {
        t << "#result " << static_cast<int>(r.result->outcome) << " empty " << r.result->level.empty();
        if (const auto* o = std::get_if<PrintOpened>(r.result->printFile.get())) t << " printing to " << o->fileName;
        t << '\n';
    }
    if (r.endedWith)
        if (const auto* o = std::get_if<PrintOpened>(&*r.endedWith)) t << "#ended printing to " << o->fileName << '\n';
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.dir())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) t << "#file " << n << '\n' << withoutTimes(support::readFile(dir.path(n)));
    return t.str();
}

// A level of six alternatives over two terms below, every flag and list cell
// slow (so that an interrupt can land in them), two alternatives without a
// valid plan below, credits that differ (for the surges) and last terms (for
// the last-period view).
struct Wide {
    std::vector<CourseRef> top{course("AA100", 6), course("BB100", 12), course("CC100", 6),
                               course("DD100", 18), course("EE100", 3), course("FF100", 12)};
    CourseRef below1 = course("GG200"), below2 = course("HH200", 12), last = course("KK300");
    Plant lastTerm(CourseRef c, bool valid) { return interior(slowFlag(valid, 1), "", {c}, slowList({endp()}, 1)); }
    Plant middle(CourseRef c, bool valid) {
        return interior(slowFlag(valid, 2), "", {c},
                        slowList({lastTerm(last, valid), interior(true, "dead", {last}, {bad("end")})}, 1));
    }
    Plants trees() {
        std::vector<Plant> nodes;
        for (std::size_t i = 0; i < top.size(); ++i) {
            const bool valid = i != 1 && i != 4;
            nodes.push_back(interior(slowFlag(valid, 2), i == 2 ? "lab C" : "", {top[i]},
                                     slowList({middle(below1, valid), middle(below2, true)}, 1)));
        }
        return slowList(nodes, 1);
    }
};

// A table entry of keys, and the longest run of it a script may have:
// runs that stay at one node or come back to it go on long, moves that go
// on do not (far from the start the delivered tree's searches take long).
struct Keys {
    std::string keys;
    std::size_t longest = 1;
};

// Keys that stay near the start node, in long runs; interrupts among them
// walk back deep into the chain. A print's name question, when it comes,
// takes the newline after 'f' (otherwise a key without a command).
const std::vector<Keys> kNear = {
    {"5", 400}, {"x", 400}, {"46", 300}, {"64", 300}, {"28", 200}, {"2468", 100}, {"f\n", 30},
    {"h", 60},  {"hh", 20}, {"r", 3},    {"4", 3},    {"6", 2},    {"2", 2},    {"8", 3},
};

std::vector<Keys> plus(std::vector<Keys> t, const std::vector<Keys>& more) {
    t.insert(t.end(), more.begin(), more.end());
    return t;
}

// Random keys from a table, often in long runs of one entry.
std::string randomKeys(std::mt19937& rng, const std::vector<Keys>& table) {
    std::string keys;
    const std::size_t tokens = 20 + rng() % 60;
    for (std::size_t i = 0; i < tokens; ++i) {
        const Keys& t = table[rng() % table.size()];
        std::size_t times = 1;
        if (rng() % 3 == 0) times = 1 + rng() % t.longest;
        for (std::size_t k = 0; k < times; ++k) keys += t.keys;
    }
    if (rng() % 4 != 0) keys += 'k';
    return keys;
}

struct Kind {
    const char* name;
    std::function<NavSetup()> setup;
    std::vector<Keys> keys;
    int scripts;
};

TEST(NavFold, RandomKeysAndInterruptsShowTheSameFoldedOrNot) {
    Wide w;
    // Over the small tree every key goes, and moves on too.
    const std::vector<Keys> hand =
        plus(kNear, {{"6", 8}, {"2", 3}, {"xy", 3}, {"xn", 20}, {"/AA\n", 3}, {"\\BB\n", 3}, {"/\n", 3},
                     {"/zz\n", 10}, {"/KK\n", 3}, {"7", 5}, {"9", 5}, {"c", 3}});
    const std::vector<Keys> unvalidated = plus(kNear, {{"xy", 2}, {"xn", 20}});
    const std::vector<Kind> kinds = {
        {"delivered", [] { return deliveredSetup({Options::Disabled}); }, kNear, 8},
        {"delivered, windows", [] { return deliveredSetup({Options::Disabled, Options::Windows}); }, kNear, 4},
        {"delivered, unvalidated", [] { return unvalidatedSetup({Options::Disabled}); }, unvalidated, 4},
        {"hand", [&] { return handSetup([&] { return w.trees(); }, {}, true); }, hand, 30},
        {"hand, windows, debug",
         [&] { return handSetup([&] { return w.trees(); }, {Options::Windows, Options::Debug}, true); }, hand, 20},
        {"hand, unvalidated", [&] { return handSetup([&] { return w.trees(); }, {}, false); }, hand, 20},
    };
    std::mt19937 rng(271828);
    for (const Kind& kind : kinds) {
        const NavSetup setup = kind.setup();
        for (int i = 0; i < kind.scripts; ++i) {
            const std::string keys = randomKeys(rng, kind.keys);
            // Without an interrupt at a poll, then with one at a poll anywhere
            // in the run (or just after it).
            const std::uint64_t polls = pollsIn(setup, keys);
            for (const std::uint64_t at : {std::uint64_t{0}, 1 + rng() % (polls + 1)}) {
                SCOPED_TRACE(std::string(kind.name) + ", script " + std::to_string(i) + ", poll " + std::to_string(at) +
                             ": " + keys.substr(0, 400));
                const std::string folded = transcript(setup, keys, at, true);
                ASSERT_EQ(folded, transcript(setup, keys, at, false));
            }
        }
    }
}

TEST(NavFold, ChangesInsideARunShowTheSameFoldedOrNot) {
    // Whatever a handler captures changing in the middle of a run of alike
    // ones: the print-file state, the search default, the siblings, the node;
    // then interrupts back through the change.
    Wide w;
    struct Case {
        const char* what;
        NavSetup setup;
        std::string keys;
    };
    const NavSetup delivered = deliveredSetup({Options::Disabled});
    const NavSetup hand = handSetup([&] { return w.trees(); }, {}, true);
    const NavSetup handWindows = handSetup([&] { return w.trees(); }, {Options::Windows}, true);
    const std::vector<Case> cases = {
        {"a print among redisplays", delivered, "5555f\nhf\nhhf\nk"},
        {"a print among refused expunges", delivered, "xxxxf\nxxhhf\nhf\nk"},
        {"a print among moves", delivered, "464646f\n4646hhhhf\nhhhhf\nk"},
        {"prints in a run", delivered, "55f\n5f\n5f\n5f\nhhhhhhf\nk"},
        {"a search default among redisplays", hand, "555/BB\n5555hhhhh/\nhh/\nk"},
        {"searches in a run", hand, "/BB\n/BB\n/BB\n/BB\nhhhhhhhh/\nk"},
        {"a move among redisplays", hand, "55556555hhhhhhhhhk"},
        {"a move back among moves", hand, "6464646464hhhhhhhhhhhhk"},
        {"down and up among redisplays", hand, "55282855285hhhhhhhhhhk"},
        {"retries among redisplays", hand, "h5r5hr5hr5hr55hhhhhhhhk"},
        {"refused moves under windows", handWindows, "44448888f\n44hhhhhhf\nk"},
    };
    for (const Case& c : cases) {
        const std::uint64_t polls = pollsIn(c.setup, c.keys);
        for (std::uint64_t at = 0; at <= polls + 1; at += 1 + polls / 7) {
            SCOPED_TRACE(std::string(c.what) + ", poll " + std::to_string(at));
            const std::string folded = transcript(c.setup, c.keys, at, true);
            ASSERT_EQ(folded, transcript(c.setup, c.keys, at, false));
        }
    }
}

TEST(NavFold, AfterRedisplaysEveryInterruptTakesOneHandlerAsBefore) {
    // k redisplays leave k + 1 arrivals' handlers: k + 1 interrupts each show
    // the node suspended, the next one goes past the navigation.
    const NavSetup setup = deliveredSetup({Options::Disabled});
    for (const std::size_t k : {1u, 2u, 7u, 40u}) {
        const std::string keys = std::string(k, '5') + std::string(k + 2, 'h');
        for (const bool fold : {true, false}) {
            Folding f(fold);
            HelpInterrupts h;
            const NavRun r = runPiped(setup, keys);
            EXPECT_TRUE(r.interruptEscaped) << k;
            EXPECT_EQ(support::occurrences(r.output, " search for valid study plan suspended ..."), k + 1) << k;
        }
    }
}

TEST(NavFold, OnATerminalRealCtrlCShowsTheSameFoldedOrNot) {
    // Redisplays, a move right and back, redisplays again at A: seven, then
    // three, then three handlers. CTRL-C walks back through them; the move's
    // recovery shows A again, whose arrival adds one: the fifteenth press goes
    // past the navigation.
    Fixture f;
    const NavSetup setup = handSetup([&] { return f.trees(); }, {}, true);
    std::vector<PtyStep> steps;
    // Each key and press once the prompt is up (a key typed before the key
    // read would wait for a line end).
    for (const char* k : {"5", "5", "5", "5", "5", "5", "6", "4", "5", "5", "5"}) {
        steps.push_back(PtyStep::waitFor(kPrompt));
        steps.push_back(PtyStep::keys(k));
    }
    for (int i = 0; i < 15; ++i) {
        steps.push_back(PtyStep::waitFor(kPrompt));
        steps.push_back(PtyStep::ctrlC());
    }
    std::vector<PtyRun> runs;
    for (const bool fold : {true, false}) {
        runs.push_back(runPtyChild(
            [&]() {
                foldAlikeHandlers(fold);
                Plants trees = setup.trees();
                dpx(navStart(setup.reqValid, fixedOf(setup), trees, printRef(setup.printFile)));
                return std::string("returned");
            },
            steps, PtyMode{.dropCtrlCEcho = true}));
        ASSERT_TRUE(runs.back().ok) << runs.back().screen;
        EXPECT_EQ(runs.back().report, "interrupt escaped");
    }
    EXPECT_EQ(runs[0].screen, runs[1].screen);
    EXPECT_EQ(support::occurrences(runs[0].screen, " search for valid study plan suspended ..."), 13u);
    EXPECT_EQ(support::occurrences(runs[0].screen, "... suspending search for any more to right"), 1u);
}

// ---- bounded records ----

// Discards what is written.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct Sample {
    std::size_t handlers = 0;
    std::size_t records = 0;
    long long heap = 0;
};

// Runs keys with the output discarded; the help key's calls numbered in
// `at` take a sample, and with `interrupts` every call throws the interrupt
// after.
std::vector<Sample> samples(const NavSetup& setup, const std::string& keys, const std::vector<std::size_t>& at,
                            bool interrupts) {
    std::vector<Sample> out;
    NavViewsGuard g;
    std::size_t calls = 0;
    g.views().help = [&]() {
        if (std::find(at.begin(), at.end(), ++calls) != at.end()) {
            malloc_trim(0);
            out.push_back(Sample{handlersInForce(), handlerRecordsHeld(), static_cast<long long>(mallinfo2().uordblks)});
        }
        if (interrupts) throw platform::UserInterrupt{};
    };
    Discard sink;
    support::ScriptedConsole console(keys, &sink, &sink);
    Plants trees = setup.trees();
    NavState s = navStart(setup.reqValid, fixedOf(setup), trees, printRef(setup.printFile));
    try {
        dpx(std::move(s));
    } catch (const platform::EndOfInput&) {
    }
    return out;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapReadable = false;  // the sanitizer's allocator does not report through mallinfo2
#else
constexpr bool kHeapReadable = true;
#endif

TEST(NavFold, PressesAgainAndAgainAtOneNodeHoldABoundedNumberOfRecords) {
    struct Case {
        const char* pattern;
        std::set<Options> options;
        std::size_t perPattern;  // handlers each pattern adds, as before
        std::size_t times;       // patterns pressed: a tenth of them, then the rest
    };
    const std::vector<Case> cases = {
        {"5", {Options::Disabled}, 1, 100000},
        {"x", {Options::Disabled}, 1, 100000},
        {"46", {Options::Disabled}, 3, 50000},
        {"28", {Options::Disabled}, 1, 50000},
        {"2468", {Options::Disabled}, 1, 25000},
        // Under Windows a refused move shows the node again.
        {"4", {Options::Disabled, Options::Windows}, 1, 100000},
        {"8", {Options::Disabled, Options::Windows}, 1, 100000},
        // A search or a surge that finds nothing walks the whole level: the
        // search default made anew each time, the siblings passed.
        {"/zz\n", {Options::Disabled}, 2, 5000},
        {"\\zz\n", {Options::Disabled}, 1, 20000},
        {"9", {Options::Disabled}, 2, 5000},
        {"7", {Options::Disabled}, 1, 20000},
        // Prints among redisplays: a print-file state each time, all equal.
        {"f\n5", {Options::Disabled}, 2, 20000},
    };
    for (const Case& c : cases) {
        support::TempDir dir("nav_fold");
        support::InDir in(dir.dir());
        const std::string p = c.pattern;
        std::string keys;
        for (std::size_t i = 0; i < c.times / 10; ++i) keys += p;
        keys += 'h';
        for (std::size_t i = c.times / 10; i < c.times; ++i) keys += p;
        keys += "hk";
        const std::vector<Sample> s = samples(deliveredSetup(c.options), keys, {1, 2}, false);
        ASSERT_EQ(s.size(), 2u) << p;
        EXPECT_EQ(s[1].handlers - s[0].handlers, c.times * 9 / 10 * c.perPattern) << p;
        EXPECT_EQ(s[1].records, s[0].records) << p;
        EXPECT_LE(s[1].records, 16u) << p;
        if (kHeapReadable) {
            EXPECT_LT(s[1].heap - s[0].heap, 64 * 1024) << p << ": heap grown by";
        }
    }
}

TEST(NavFold, RetriesInterruptedAgainAndAgainHoldABoundedNumberOfRecords) {
    // At a suspended node, 'r' and CTRL-C: the retry's handler stays each
    // time, around a suspended node made anew by each interrupt.
    Wide w;
    const NavSetup setup = handSetup([&] { return w.trees(); }, {}, true);
    std::string keys = "h";
    for (int i = 0; i < 20000; ++i) keys += "rh";
    const std::vector<Sample> s = samples(setup, keys, {2001, 20001}, true);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].handlers - s[0].handlers, 18000u);
    EXPECT_EQ(s[1].records, s[0].records);
    if (kHeapReadable) {
        EXPECT_LT(s[1].heap - s[0].heap, 64 * 1024);
    }
}

}  // namespace
}  // namespace zor
