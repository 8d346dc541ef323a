// Lazy values and lazy lists: computed on demand and once, nothing ahead of
// demand, failures leave cells resumable, re-entrancy is an error, copies share.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lazy/combinators.hpp"
#include "lazy/lazy.hpp"
#include "platform/interrupt.hpp"

namespace zor {
namespace {

using Ints = std::vector<int>;

// 0, 1, 2, ... without end; counts the steps taken.
List<int> naturals(std::shared_ptr<int> steps) {
    return lunfold<int>(0, [steps](int s) -> std::optional<std::pair<int, int>> {
        ++*steps;
        return std::make_pair(s, s + 1);
    });
}

// ---- Lazy ----

TEST(Lazy, ComputesOnFirstReadOnlyAndShares) {
    int runs = 0;
    Lazy<std::string> a([&runs] {
        ++runs;
        return std::string("value");
    });
    Lazy<std::string> b = a;
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(b.forced());
    EXPECT_EQ(a.get(), "value");
    EXPECT_TRUE(b.forced());
    EXPECT_EQ(*b, "value");
    EXPECT_EQ(b->size(), 5u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(&a.get(), &b.get());
    Lazy<int> r = Lazy<int>::ready(3);
    EXPECT_TRUE(r.forced());
    EXPECT_EQ(r.get(), 3);
}

TEST(Lazy, WithoutValueReadIsInternalError) {
    Lazy<bool> none;
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_FALSE(none.forced());
    EXPECT_THROW(none.get(), ZorError);
    EXPECT_THROW(*none, ZorError);
}

TEST(Lazy, FailureKeepsThunkAndSuccessReleasesIt) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    int attempts = 0;
    Lazy<int> l([token, &attempts]() -> int {
        if (++attempts == 1) throw std::runtime_error("first attempt fails");
        if (attempts == 2) throw platform::UserInterrupt{};
        return *token + 5;
    });
    token.reset();
    EXPECT_THROW(l.get(), std::runtime_error);
    EXPECT_FALSE(l.forced());
    EXPECT_FALSE(watch.expired());
    EXPECT_THROW(l.get(), platform::UserInterrupt);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(l.get(), 5);
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(watch.expired()) << "the computation's captures outlive its success";
    EXPECT_EQ(l.get(), 5);
    EXPECT_EQ(attempts, 3);
}

TEST(Lazy, ReadDuringOwnComputationIsInternalErrorAndRetryable) {
    auto self = std::make_shared<Lazy<int>>();
    bool reenter = true;
    *self = Lazy<int>([weak = std::weak_ptr<Lazy<int>>(self), &reenter] {
        if (reenter) return weak.lock()->get() + 1;
        return 42;
    });
    EXPECT_THROW(self->get(), ZorError);
    EXPECT_FALSE(self->forced());
    reenter = false;
    EXPECT_EQ(self->get(), 42);
}

// ---- lists: construction, access, errors ----

TEST(List, ConsAndPrependForceNothing) {
    auto steps = std::make_shared<int>(0);
    List<int> rest = naturals(steps);
    List<int> l = List<int>::prepend({7, 8}, List<int>::cons(9, rest));
    EXPECT_EQ(*steps, 0);
    EXPECT_TRUE(l.produced());
    EXPECT_EQ(l.take(3), (Ints{7, 8, 9}));
    EXPECT_EQ(*steps, 0);
    EXPECT_FALSE(rest.produced());
    EXPECT_EQ(l.take(5), (Ints{7, 8, 9, 0, 1}));
    EXPECT_EQ(*steps, 2);
}

TEST(List, AccessAndEmptyListErrors) {
    List<int> l = List<int>::fromVector({1, 2, 3});
    EXPECT_EQ(l.size(), 3u);
    EXPECT_EQ(l.at(2), 3);
    EXPECT_EQ(l.at(3), std::nullopt);
    EXPECT_EQ(l.take(), (Ints{1, 2, 3}));
    Ints seen;
    for (int x : l) seen.push_back(x);
    EXPECT_EQ(seen, (Ints{1, 2, 3}));
    List<int> nil;
    EXPECT_TRUE(nil.empty());
    EXPECT_TRUE(nil.produced());
    EXPECT_THROW(nil.head(), ZorError);
    EXPECT_THROW(nil.tail(), ZorError);
    EXPECT_FALSE(nil.step().cons.has_value());
    EXPECT_EQ(nil.begin(), nil.end());
    EXPECT_TRUE(List<int>::fromVector({}).empty());
}

// ---- nothing ahead of demand ----

TEST(List, NothingProducedAheadOfDemand) {
    struct Case {
        const char* name;
        // Builds the list over the counted infinite source, counting user calls.
        std::function<List<int>(List<int>, std::shared_ptr<int>)> build;
        Ints first;  // the first two elements
        int sourceSteps;
        int userCalls;
    };
    const std::vector<Case> cases = {
        {"map", [](List<int> xs, std::shared_ptr<int> n) { return lmap(xs, [n](int x) { return ++*n, x * 2; }); },
         {0, 2}, 2, 2},
        {"filter",
         [](List<int> xs, std::shared_ptr<int> n) { return lfilter(xs, [n](int x) { return ++*n, x % 5 == 4; }); },
         {4, 9}, 10, 10},
        {"append front", [](List<int> xs, std::shared_ptr<int>) { return lappend(xs, List<int>::fromVector({-1})); },
         {0, 1}, 2, 0},
        {"append back", [](List<int> xs, std::shared_ptr<int>) { return lappend(List<int>::fromVector({-1}), xs); },
         {-1, 0}, 1, 0},
        {"concatMap",
         [](List<int> xs, std::shared_ptr<int> n) {
             return lconcatMap(xs, [n](int x) {
                 ++*n;
                 return List<int>::fromVector(Ints(static_cast<std::size_t>(x % 2), x));
             });
         },
         {1, 3}, 4, 4},
        {"concat of infinite inner",
         [](List<int> xs, std::shared_ptr<int>) { return lconcat(List<List<int>>::fromVector({List<int>(), xs, xs})); },
         {0, 1}, 2, 0},
        {"delay", [](List<int> xs, std::shared_ptr<int> n) { return List<int>::delay([xs, n] { return ++*n, xs; }); },
         {0, 1}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto steps = std::make_shared<int>(0);
        auto calls = std::make_shared<int>(0);
        List<int> l = c.build(naturals(steps), calls);
        EXPECT_FALSE(l.produced());
        EXPECT_EQ(*steps, 0);
        EXPECT_EQ(*calls, 0);
        EXPECT_EQ(l.take(2), c.first);
        EXPECT_EQ(*steps, c.sourceSteps);
        EXPECT_EQ(*calls, c.userCalls);
        EXPECT_FALSE(l.tail().tail().produced());
        EXPECT_EQ(l.take(2), c.first);  // remembered: no more work
        EXPECT_EQ(*steps, c.sourceSteps);
        EXPECT_EQ(*calls, c.userCalls);
    }
}

TEST(List, FirstElementOfMapOverInfiniteUnfoldRunsFunctionOnce) {
    auto steps = std::make_shared<int>(0);
    int calls = 0;
    List<int> m = lmap(naturals(steps), [&calls](int x) { return ++calls, x + 100; });
    EXPECT_EQ(m.head(), 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(*steps, 1);
}

// ---- failures, re-entrancy, releasing the generator ----

TEST(List, FailedGeneratorIsKeptAndSucceededOneReleased) {
    auto token = std::make_shared<int>(4);
    std::weak_ptr<int> watch = token;
    int attempts = 0;
    List<int> l = List<int>::lazy([token, &attempts]() -> Step<int> {
        if (++attempts == 1) throw std::runtime_error("fails once");
        if (attempts == 2) throw platform::UserInterrupt{};
        return Step<int>::of(*token, List<int>());
    });
    token.reset();
    EXPECT_THROW(l.empty(), std::runtime_error);
    EXPECT_FALSE(l.produced());
    EXPECT_THROW(l.head(), platform::UserInterrupt);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(l.take(), (Ints{4}));
    EXPECT_TRUE(watch.expired()) << "a produced cell keeps its generator's captures";
    EXPECT_EQ(attempts, 3);
}

TEST(List, ForcingCellDuringItsOwnProductionIsInternalErrorAndRetryable) {
    List<int> l;
    bool reenter = true;
    l = List<int>::lazy([&l, &reenter]() -> Step<int> {
        if (reenter) return Step<int>::of(l.head(), List<int>());
        return Step<int>::of(1, List<int>());
    });
    EXPECT_THROW(l.empty(), ZorError);
    EXPECT_FALSE(l.produced());
    reenter = false;
    EXPECT_EQ(l.take(), (Ints{1}));
}

TEST(List, CellReturnedFromGeneratorsOnlyReferenceSurvivesRelease) {
    // The generator holds the only reference to the list whose cells it
    // re-yields; releasing it after success must not free them.
    auto make = [] {
        List<std::string> inner = List<std::string>::fromVector({"first", "second", "third"});
        return List<std::string>::lazy([inner] { return inner.step(); });
    };
    List<std::string> l = make();
    EXPECT_EQ(l.take(), (std::vector<std::string>{"first", "second", "third"}));
    List<std::string> d = List<std::string>::delay([] { return List<std::string>::fromVector({"x", "y"}); });
    EXPECT_EQ(d.take(), (std::vector<std::string>{"x", "y"}));
    // A delayed list whose function keeps failing after it has built the list.
    int built = 0;
    List<int> source = List<int>::lazy([]() -> Step<int> { throw platform::UserInterrupt{}; });
    List<int> e = List<int>::delay([&built, source] { return ++built, source; });
    EXPECT_THROW(e.empty(), platform::UserInterrupt);
    EXPECT_THROW(e.empty(), platform::UserInterrupt);
    EXPECT_EQ(built, 1) << "the delayed list is rebuilt after an interrupt";
}

// A value whose n-th move from now throws.
struct Fragile {
    static inline int movesLeft = 0;  // 0: moves never throw
    int v = 0;
    explicit Fragile(int x) : v(x) {}
    Fragile(const Fragile&) = default;
    Fragile(Fragile&& o) : v(o.v) {
        if (movesLeft > 0 && --movesLeft == 0) throw std::runtime_error("move fails");
    }
    Fragile& operator=(const Fragile&) = default;
    Fragile& operator=(Fragile&& o) {
        if (movesLeft > 0 && --movesLeft == 0) throw std::runtime_error("move fails");
        v = o.v;
        return *this;
    }
};

TEST(Lazy, ThrowingMoveOfTheResultLeavesCellsRetryable) {
    // Every move on the way from the computation into the cell fails once in turn.
    bool lazyDone = false, listDone = false;
    for (int n = 1; n < 40 && !(lazyDone && listDone); ++n) {
        SCOPED_TRACE(n);
        int runs = 0;
        Lazy<Fragile> value([&runs] { return ++runs, Fragile(7); });
        List<Fragile> list = List<Fragile>::lazy([&runs] { return ++runs, Step<Fragile>::of(Fragile(8), List<Fragile>()); });
        Fragile::movesLeft = n;
        try {
            value.get();
            lazyDone = true;
        } catch (const std::runtime_error&) {
            EXPECT_FALSE(value.forced());
        }
        Fragile::movesLeft = n;
        try {
            list.empty();
            listDone = true;
        } catch (const std::runtime_error&) {
            EXPECT_FALSE(list.produced());
        }
        Fragile::movesLeft = 0;
        EXPECT_EQ(value.get().v, 7);
        EXPECT_EQ(list.head().v, 8);
        EXPECT_TRUE(list.tail().empty());
        EXPECT_LE(runs, 4);
    }
    EXPECT_TRUE(lazyDone && listDone);
}

// ---- sharing ----

TEST(List, CopiesShareProducedCells) {
    auto steps = std::make_shared<int>(0);
    List<int> a = lmap(naturals(steps), [](int x) { return x * x; });
    List<int> b = a;
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_EQ(a.take(4), (Ints{0, 1, 4, 9}));
    EXPECT_TRUE(b.produced());
    EXPECT_TRUE(b.tail().tail().tail().produced());
    EXPECT_TRUE(a.tail().sameAs(b.tail()));
    EXPECT_FALSE(a.sameAs(a.tail()));
    EXPECT_EQ(b.take(4), (Ints{0, 1, 4, 9}));
    EXPECT_EQ(*steps, 4);
    // A suffix taken before production sees what a later walk produced.
    List<int> suffix = b.tail().tail();
    EXPECT_EQ(a.take(6).back(), 25);
    EXPECT_TRUE(suffix.tail().tail().tail().produced());
    EXPECT_EQ(*steps, 6);
    // Appending an empty list on either side yields the other list itself.
    List<int> nil;
    EXPECT_TRUE(lappend(nil, a).sameAs(a));
    EXPECT_TRUE(lappend(a, nil).sameAs(a));
    // The tail of a cons is the list it was given.
    EXPECT_TRUE(List<int>::cons(1, a).tail().sameAs(a));
}

TEST(List, CellRecordIsSmall) {
    // Head and tail share storage with the pointer to the generator, and the
    // count is in the cell: a produced cell of a list of shared pointers is
    // four words, of ints three, and a flag's cell two.
    EXPECT_LE(List<std::shared_ptr<int>>::cellRecordSize(), 4 * sizeof(void*));
    EXPECT_LE(List<int>::cellRecordSize(), 3 * sizeof(void*));
    EXPECT_LE(Lazy<bool>::cellRecordSize(), 2 * sizeof(void*));
}

// A list computed as a whole costs two pool records until it is produced,
// its cell and the generator that holds the function and what it gave, and
// nothing more when it is; memoDelay is the same list.
TEST(List, ADelayedListCostsItsCellAndItsGenerator) {
    struct Case {
        const char* what;
        List<int> (*make)(List<int>);
    };
    const Case cases[] = {
        {"delay", [](List<int> xs) { return List<int>::delay([xs] { return xs; }); }},
        {"memoDelay", [](List<int> xs) { return memoDelay<int>([xs] { return xs; }); }},
    };
    const List<int> made = List<int>::fromVector({1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = pool::recordsMade();
        List<int> d = c.make(made);
        EXPECT_EQ(pool::recordsMade() - before, 2u);
        EXPECT_EQ(d.take(), (Ints{1, 2}));
        EXPECT_EQ(pool::recordsMade() - before, 2u) << "producing it makes no record";
    }
}

// ---- generators and computations: released at production, kept on failure ----

// Counts how many of its kind are alive; copies count too.
struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    Tracked(const Tracked&) { ++alive; }
    Tracked(Tracked&&) noexcept { ++alive; }
    ~Tracked() { --alive; }
};

TEST(List, GeneratorCapturesDieAtProductionAndSurviveAnInterrupt) {
    Tracked::alive = 0;
    int polls = 0;
    {
        List<int> l = List<int>::lazy([t = Tracked(), big = std::array<char, 200>{}, &polls]() -> Step<int> {
            if (++polls < 3) throw platform::UserInterrupt{};
            return Step<int>::of(static_cast<int>(big.size()), List<int>());
        });
        List<int> copy = l;
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_THROW(l.empty(), platform::UserInterrupt);
        EXPECT_THROW(copy.head(), platform::UserInterrupt);
        EXPECT_EQ(Tracked::alive, 1) << "an interrupted production lost its generator";
        EXPECT_FALSE(copy.produced());
        EXPECT_EQ(l.head(), 200);
        EXPECT_EQ(Tracked::alive, 0) << "a produced cell still holds its generator";
        EXPECT_TRUE(copy.produced());
        EXPECT_EQ(copy.head(), 200);
        EXPECT_EQ(polls, 3);
    }
    // A pending cell that is never asked releases its generator with it.
    { List<int> never = List<int>::lazy([t = Tracked()] { return Step<int>::nil(); }); }
    EXPECT_EQ(Tracked::alive, 0);
    {
        Lazy<int> v([t = Tracked()] { return 1; });
        EXPECT_EQ(Tracked::alive, 1);
        EXPECT_EQ(v.get(), 1);
        EXPECT_EQ(Tracked::alive, 0);
    }
}

// Two cells in one record, computed from the record's own fields.
struct Pair : LazyRecord {
    explicit Pair(int b, int* r) : base(b), runs(r) {}
    int base;
    int* runs;
    Tracked t;
    Lazy<int>::Slot twice{[](LazyRecord& r) {
        auto& p = static_cast<Pair&>(r);
        if (++*p.runs == 1) throw platform::UserInterrupt{};
        return 2 * p.base;
    }};
    Lazy<std::string>::Slot text{[](LazyRecord& r) { return std::to_string(static_cast<Pair&>(r).base); }};
};

TEST(Lazy, CellsInOneRecordShareItAndItDiesWithTheLastOfThem) {
    Tracked::alive = 0;
    int runs = 0;
    std::optional<Lazy<int>> twice;
    Lazy<std::string> text;
    {
        auto* p = new Pair(21, &runs);
        twice.emplace(Lazy<int>::in(*p, p->twice));
        text = Lazy<std::string>::in(*p, p->text);
    }
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_FALSE(twice->forced());
    EXPECT_THROW(twice->get(), platform::UserInterrupt);
    EXPECT_FALSE(twice->forced());
    Lazy<int> copy = *twice;
    EXPECT_EQ(copy.get(), 42);
    EXPECT_TRUE(twice->forced());
    EXPECT_EQ(runs, 2);
    twice.reset();
    copy = Lazy<int>();
    EXPECT_EQ(Tracked::alive, 1) << "the record died while a cell of it was in use";
    EXPECT_EQ(text.get(), "21");
    text = Lazy<std::string>();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Lazy, ConstantsAreSharedWithoutCounting) {
    static const Lazy<std::string> k = Lazy<std::string>::constant("k");
    std::vector<Lazy<std::string>> copies(1000, k);
    std::thread other([] {
        std::vector<Lazy<std::string>> more(1000, k);
        EXPECT_EQ(more.back().get(), "k");
    });
    other.join();
    EXPECT_TRUE(copies.front().forced());
    EXPECT_EQ(&copies.back().get(), &k.get());
}

// A list put together by delayPure can be asked for aside: its function's
// list (or the one it already gave), the cell left pending; no other list can.
TEST(LazyAside, OnlyAPureDelayIsTakenAsideAndItsCellStaysPending) {
    int runs = 0;
    const List<int> made = List<int>::fromVector({1, 2});
    List<int> d = List<int>::delayPure([&runs, made] { return ++runs, made; });
    for (int i = 1; i <= 2; ++i) {
        std::optional<List<int>> a = d.aside();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->take(), (std::vector<int>{1, 2}));
        EXPECT_FALSE(d.produced());
        EXPECT_EQ(runs, i) << "run again until the cell is produced";
    }
    EXPECT_EQ(d.take(), (std::vector<int>{1, 2}));
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(d.aside()) << "a produced cell is read in place";
    // Once its function has run for the cell (the cell's production failed after it), that list.
    int gave = 0;
    List<int> late = List<int>::delayPure([&gave, made] {
        ++gave;
        return List<int>::lazy([made, &gave]() -> Step<int> {
            if (gave == 1) throw platform::UserInterrupt{};
            return made.step();
        });
    });
    EXPECT_THROW((void)late.empty(), platform::UserInterrupt);
    ++gave;
    ASSERT_TRUE(late.aside());
    EXPECT_EQ(late.aside()->take(), (std::vector<int>{1, 2}));
    EXPECT_EQ(gave, 2) << "the list it gave is the one asked for";
    EXPECT_FALSE(List<int>::delay([made] { return made; }).aside());
    EXPECT_FALSE(List<int>::lazy([]() { return Step<int>::nil(); }).aside());
    EXPECT_FALSE(List<int>().aside());
}

}  // namespace
}  // namespace zor
