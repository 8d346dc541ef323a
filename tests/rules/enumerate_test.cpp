/*
 * Compares the lazy enumeration of course selections with hand-written sequences and with a plain
 * recursion over the same input. Env gathers the arguments that restrict nothing by default, run12
 * and run1 pass them on, and show12 and show1 turn the results into text. For random calls both
 * sides become an Outcome, the selections in order plus the error that ended them, so order,
 * repeats and errors are all compared. The led variants, as lists and as a cursor walk, are
 * checked against lists made from the same call. Poll counts measure the work done and choose
 * where an interrupt strikes.
 */
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "rules/rules_support.hpp"

namespace zor {
namespace {

using testing::expectZorError;
using testing::memberByIdentity;
using testing::names;
using testing::World;

// Everything but the budget, the candidates and the slack.
struct Env {
    // Stands at the front of each result. The never-combine test looks in term and not here, so a
    // course that must do both goes into both.
    Courses selection;
    Courses term;
    MutexCounters counters;
    // Matched to limits by position. An empty list switches the test of the set maxima off for
    // these totals.
    Totals totals;
    std::vector<SetLimit> limits;
    Totals second;
    // These courses are neither tested against second nor added to it; totals still counts them.
    Courses exempt;
    // A refusal leaves the candidate out before its never-combine list is read, so a refused
    // candidate may even lack that list.
    CoursePred ok = CoursePred([](const Course&) { return true; });
};

// Going through the list forces each cell, so an error in the enumeration comes out here and not
// where the list was made.
std::vector<std::string> show12(const List<Courses>& l) {
    std::vector<std::string> out;
    for (const Courses& s : l) out.push_back(names(s));
    return out;
}
// The number after the slash is the budget left over: "[A]/2" is A alone with 2 credits unused.
std::vector<std::string> show1(const List<Choice1>& l) {
    std::vector<std::string> out;
    for (const Choice1& p : l) out.push_back(names(p.first) + "/" + std::to_string(p.second));
    return out;
}

// Gives just the selections that use up the budget exactly.
List<Courses> run12(const Env& e, Credit budget, const Courses& cands) {
    return csub12(e.selection, e.term, e.counters, e.totals, e.limits, e.second, e.exempt, budget, e.ok, cands);
}
// Gives the exact selections and also those that reach the end of the candidates with at most
// slack credits left.
List<Choice1> run1(const Env& e, Credit budget, const Courses& cands, Credit slack) {
    return csub1(e.selection, e.term, e.counters, e.totals, e.limits, e.second, e.exempt, budget, e.ok, cands,
                 slack);
}

using Strings = std::vector<std::string>;

// The order follows from trying each candidate as taken first and as left out second. With A2 B2
// C4 and budget 4, taking A and B leaves 0 and yields [A,B]; leaving B out, C would bring the rest
// to -2, so [A]/2 follows, then [B]/2, [C]/0 and, if the slack allows 4, []/4.
TEST(Csub, SequencesOnSmallInputs) {
    World w;
    CourseRef a = w.cat("A", 2), b = w.cat("B", 2), c = w.cat("C", 4), z = w.cat("Z", 0), big = w.cat("X", 6);
    const Courses abc{a, b, c};
    struct Row {
        const char* what;
        Courses cands;
        Credit budget;
        Strings want12;
        // Concerns want1 alone; run12 takes no slack.
        Credit slack;
        Strings want1;
    };
    // A budget of 0 yields at once, before a candidate is looked at, so even a zero-credit
    // candidate adds nothing there. With budget left, Z can be taken or not without changing the
    // rest, which is why A, Z, B gives both [A,Z,B] and [A,B].
    const std::vector<Row> rows = {
        {"A2 B2 C4 budget 4", abc, 4, {"[A,B]", "[C]"}, 2, {"[A,B]/0", "[A]/2", "[B]/2", "[C]/0"}},
        {"slack 4 adds the empty selection", abc, 4, {"[A,B]", "[C]"}, 4,
         {"[A,B]/0", "[A]/2", "[B]/2", "[C]/0", "[]/4"}},
        {"slack 0", abc, 4, {"[A,B]", "[C]"}, 0, {"[A,B]/0", "[C]/0"}},
        {"budget 0 examines nothing", abc, 0, {"[]"}, 5, {"[]/0"}},
        {"budget 0 and a zero-credit candidate", {z, a}, 0, {"[]"}, 5, {"[]/0"}},
        {"no candidates, budget 3, slack 3", {}, 3, {}, 3, {"[]/3"}},
        {"no candidates, budget 3, slack 2", {}, 3, {}, 2, {}},
        {"budget below zero", abc, -2, {}, 10, {}},
        {"a candidate over the budget is never taken", {big, a}, 4, {}, 4, {"[A]/2", "[]/4"}},
        {"zero credit while budget is positive doubles", {a, z, b}, 4, {"[A,Z,B]", "[A,B]"}, 2,
         {"[A,Z,B]/0", "[A,Z]/2", "[A,B]/0", "[A]/2", "[Z,B]/2", "[B]/2"}},
        {"zero credit after the budget is used up is not examined", {a, b, z}, 4, {"[A,B]"}, 0, {"[A,B]/0"}},
        {"negative slack gives only exact selections", abc, 4, {"[A,B]", "[C]"}, -1, {"[A,B]/0", "[C]/0"}},
    };
    Env e;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(show12(run12(e, r.budget, r.cands)), r.want12);
        EXPECT_EQ(show1(run1(e, r.budget, r.cands, r.slack)), r.want1);
    }
}

TEST(Csub, NegativeCreditsCanBringANegativeBudgetBackToZero) {
    // Placeholders from a configuration may carry any credit: a branch below
    // zero goes on and yields where the budget comes back to exactly 0.
    World w;
    // With budget 4, X brings the rest to -2 and NULLN brings it back to 0. Cutting a branch as
    // soon as it falls below zero would lose this selection.
    CourseRef big = w.cat("X", 6), neg = w.nullc("NULLN", -2), a = w.cat("A", 2);
    Env e;
    EXPECT_EQ(show12(run12(e, 4, {big, neg, a})), (Strings{"[X,NULLN]"}));
    EXPECT_EQ(show12(run12(e, -2, {a, neg})), (Strings{"[NULLN]"}));
    EXPECT_EQ(show12(run12(e, -2, {a})), Strings{});
    // The same entry stands twice among the candidates, and each position is a choice of its own,
    // so [NULLN,A] and [A] come twice. Repeats must not be merged.
    EXPECT_EQ(show1(run1(e, 2, {neg, a, a}, 4)), (Strings{"[NULLN,A,A]/0", "[NULLN,A]/2", "[NULLN,A]/2",
                                                          "[NULLN]/4", "[A]/0", "[A]/0", "[]/2"}));
}

// The 6 credits of P are not charged to the budget: 2 credits still have room for A or B.
TEST(Csub, GivenSelectionIsPutInFront) {
    World w;
    CourseRef p = w.cat("P", 6), a = w.cat("A", 2), b = w.cat("B", 2);
    Env e;
    e.selection = {p};
    EXPECT_EQ(show12(run12(e, 2, {a, b})), (Strings{"[P,A]", "[P,B]"}));
    EXPECT_EQ(show1(run1(e, 2, {a}, 2)), (Strings{"[P,A]/0", "[P]/2"}));
}

TEST(Csub, CandidateTestRefusalOnlyLeavesOut) {
    World w;
    CourseRef a = w.cat("A", 2), b = w.cat("B", 2), c = w.cat("C", 2);
    Env e;
    // Without B, A and C are the one pair that reaches 4 credits, and the walk goes on past the
    // refused B to find it.
    e.ok = CoursePred([b](const Course& x) { return !courseEq(x, *b); });
    EXPECT_EQ(show12(run12(e, 4, {a, b, c})), (Strings{"[A,C]"}));
}

// Taking a course raises the count of each group it belongs to, and the take is refused if a count
// then exceeds 1.
TEST(Csub, MutualExclusion) {
    World w;
    CourseRef a = w.cat("A", 2), b = w.cat("B", 2), c = w.cat("C", 2), d = w.cat("D", 2);
    struct Row {
        const char* what;
        std::vector<std::pair<Courses, std::int64_t>> groups;
        Strings want;
    };
    // All groups are looked at on each take, not just those of the course: the group of D at 2
    // refuses A as well. In the last row A raises both counts to 1, so B and C are refused after
    // it, while B and C together raise each count just once.
    const std::vector<Row> rows = {
        {"no groups", {}, {"[A,B]", "[A,C]", "[A,D]", "[B,C]", "[B,D]", "[C,D]"}},
        {"A and B exclusive", {{{a, b}, 0}}, {"[A,C]", "[A,D]", "[B,C]", "[B,D]", "[C,D]"}},
        {"group counted once already", {{{a, b}, 1}}, {"[C,D]"}},
        {"a group over full stops every take", {{{d}, 2}}, {}},
        {"course in two groups raises both", {{{a, b}, 0}, {{a, c}, 0}}, {"[A,D]", "[B,C]", "[B,D]", "[C,D]"}},
    };
    // Each row gets a fresh Env, so counters from one row do not reach the next.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Env e;
        for (const auto& [members, count] : r.groups) e.counters.push_back({memberByIdentity(members), count});
        EXPECT_EQ(show12(run12(e, 4, {a, b, c, d})), r.want);
    }
}

// Only the list of the course being taken is read, against the term and the courses taken before
// it. The order of the candidates therefore decides whether a one-sided entry has effect.
TEST(Csub, NeverCombine) {
    World w;
    CourseRef t = w.cat("T", 2), a = w.cat("A", 2);
    CourseRef b = w.cat("B", 2, {}, {a});   // never with A
    CourseRef c = w.cat("C", 2, {}, {t});   // never with T
    // This is a second entry named C, not the candidate c below it in the list. That [C,D] is
    // missing from the results shows that the match goes by name.
    CourseRef d = w.cat("D", 2, {}, {w.cat("C", 2)});  // never with a course named C
    Env e;
    EXPECT_EQ(show12(run12(e, 4, {a, b, c, d})), (Strings{"[A,C]", "[A,D]", "[B,C]", "[B,D]"}));
    e.term = {t};
    EXPECT_EQ(show12(run12(e, 4, {a, b, c, d})), (Strings{"[A,D]", "[B,D]"}));
    // One-sided: A does not list B, so B first and A later combine.
    EXPECT_EQ(show12(run12(Env{}, 4, {b, a})), (Strings{"[B,A]"}));
    // A placeholder never-combine list is read as well.
    CourseRef n = w.nullc("NULL2", 2, {a});
    // NULL2 is refused after A because its own list names A, and B is refused after A likewise,
    // which leaves NULL2 with B.
    EXPECT_EQ(show12(run12(Env{}, 4, {a, n, b})), (Strings{"[NULL2,B]"}));
}

TEST(Csub, SetMaximaAndExemptCourses) {
    World w;
    CourseRef a = w.cat("A", 2), b = w.cat("B", 2), c = w.cat("C", 2);
    // A and B together may come to 2 credits, so one of them fills the set when its total starts
    // at 0.
    SetLimit lim{"S", memberByIdentity({a, b}), 0, 2};
    struct Row {
        const char* what;
        Totals totals, second;
        Courses exempt;
        Strings want;
    };
    // In the row with totals -2, A and B bring the totals to 0 and then 2, within the maximum. The
    // second totals get the 2 of B alone, since A is exempt; had A been added, they would reach 4
    // and [A,B] would be refused. Where A and B are both refused nothing is left, because C alone
    // has 2 of the 4 credits.
    const std::vector<Row> rows = {
        {"at most one of A, B", {0}, {}, {}, {"[A,C]", "[B,C]"}},
        {"total already at maximum", {2}, {}, {}, {}},
        {"second totals too", {0}, {0}, {}, {"[A,C]", "[B,C]"}},
        {"second totals at maximum refuse A and B", {0}, {2}, {}, {}},
        {"exempt A is tested on the totals only", {0}, {2}, {a}, {"[A,C]"}},
        {"exempt A adds nothing to second totals", {-2}, {0}, {a}, {"[A,B]", "[A,C]", "[B,C]"}},
        {"no totals: nothing tested", {}, {}, {}, {"[A,B]", "[A,C]", "[B,C]"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Env e;
        e.limits = {lim};
        e.totals = r.totals;
        e.second = r.second;
        e.exempt = r.exempt;
        EXPECT_EQ(show12(run12(e, 4, {a, b, c})), r.want);
    }
    // An unlimited maximum never refuses, even next to a saturated total.
    Env e;
    e.limits = {SetLimit{"U", memberByIdentity({a, b, c}), 0, kUnlimited}};
    // One below the limit, so that adding a course of 2 credits would go past it.
    e.totals = {kUnlimited - 1};
    // Three courses of 2 credits form three pairs of 4, and all must come.
    EXPECT_EQ(show12(run12(e, 4, {a, b, c})).size(), 3u);
}

TEST(Csub, MissingNeverCombineListOfAVisitedCandidateIsAnInternalError) {
    World w;
    CourseRef a = w.cat("A", 2), d = w.dummy(2);
    Env e;
    // The call alone computes nothing; empty() forces the first cell, which visits the placeholder
    // and raises the error.
    expectZorError([&] { (void)run12(e, 2, {d, a}).empty(); }, "no field nevers in this kind of course");
    // Reached only after the first selection: that one still comes.
    List<Courses> l = run12(e, 2, {a, d});
    // Taking A uses up the budget of 2, so the placeholder is not visited on this branch. It is
    // visited when A is left out, which happens in the tail.
    EXPECT_EQ(names(l.head()), "[A]");
    expectZorError([&] { (void)l.tail().empty(); }, "no field nevers in this kind of course");
    // Not reached: the budget is used up first, or the candidate test refuses it.
    EXPECT_EQ(show12(run12(e, 0, {d})), Strings{"[]"});
    // The candidate test must come before the never-combine list is read, or this refusal would
    // not prevent the error.
    e.ok = CoursePred([](const Course& x) { return x.kind == CourseKind::Course; });
    EXPECT_EQ(show12(run12(e, 2, {d, a})), Strings{"[A]"});
}

// Choosing up to four of 32 courses gives 41,449 selections within budget 8 and slack 64, so
// computing them all before the first would show clearly in the poll count.
TEST(Csub, FirstSelectionComesWithoutTheRest) {
    World w;
    Courses cands;
    for (int i = 0; i < 32; ++i) cands.push_back(w.cat(std::string("K").append(std::to_string(i)), 2));
    Env e;
    const std::uint64_t before = platform::pollsSoFar();
    List<Choice1> l = run1(e, 8, cands, 64);
    EXPECT_EQ(platform::pollsSoFar(), before);  // nothing happens at the call
    EXPECT_EQ(names(l.head().first), "[K0,K1,K2,K3]");
    EXPECT_LT(platform::pollsSoFar() - before, 64u);
    // Reading the head must not force the next cell.
    EXPECT_FALSE(l.tail().produced());
    EXPECT_EQ(names(l.tail().head().first), "[K0,K1,K2,K4]");
}

// ---- the plain transcription of the enumeration, against which the fast
// one is checked: no precomputation, no pruning, no skipping ----

using Emit = std::function<void(const Courses&, Credit)>;

// Walks the candidates depth first from index from, with r the budget left. Selection, term,
// counters and totals are copied for the branch that takes a candidate, so the branch that leaves
// it out sees them as they were. Selections are emitted as they are found, so those before an
// error are kept.
void plain(const Courses& S, const Courses& T, const MutexCounters& M, const Totals& A,
           const std::vector<SetLimit>& L, const Totals& B, const Courses& E, Credit r, const CoursePred& ok,
           const Courses& K, std::size_t from, bool firstPass, Credit slack, const Emit& emit) {
    // Comes before the end test and before any candidate is read. Later candidates thus cannot
    // raise an error or add a zero-credit variant.
    if (r == 0) return emit(S, 0);
    if (from == K.size()) {
        // A negative rest is not emitted, but it is not cut off earlier either, since a later
        // candidate may have negative credit.
        if (firstPass && r >= 0 && r <= slack) emit(S, r);
        return;
    }
    const Course& c = *K[from];
    if (ok(c)) {
        // Raises the error for a kind of course without this list, and does so even if the
        // candidate would be refused for another reason below.
        const Courses& nv = nevers(c);
        bool clash = false;
        for (CourseRef v : nv) clash = clash || courseElem(*v, T);
        if (!clash) {
            // The counts are raised first and tested afterwards, on a copy that is dropped if the
            // take is refused.
            const MutexCounters M2 = mutexP(M, c);
            const bool inE = courseElem(c, E);
            if (mutexok(M2) && xnextok(c, L, A) && (inE || xnextok(c, L, B))) {
                Courses S2 = S;
                S2.push_back(K[from]);
                // Holds the term and the courses taken so far, so a later candidate is tested
                // against both.
                Courses T2{K[from]};
                T2.insert(T2.end(), T.begin(), T.end());
                // An exempt course passes B on unchanged but is still added to A.
                plain(S2, T2, M2, xsofarsP(A, L, c), L, inE ? B : xsofarsP(B, L, c), E, subCredit(r, credit(c)),
                      ok, K, from + 1, firstPass, slack, emit);
            }
        }
    }
    // Runs after a take as well as after a refusal. This is what makes selections with the earlier
    // candidate come first.
    plain(S, T, M, A, L, B, E, r, ok, K, from + 1, firstPass, slack, emit);
}

// A result sequence, and the error that ended it, if any.
struct Outcome {
    std::vector<std::string> items;
    std::string error;
    // Compares the items in order and then the error, so the right items with a different ending
    // do not count as equal.
    bool operator==(const Outcome&) const = default;
};

// What was emitted before an error stays in items, which shows how far the sequence got.
Outcome plainOutcome(const Env& e, Credit budget, const Courses& cands, bool firstPass, Credit slack) {
    Outcome o;
    try {
        plain(e.selection, e.term, e.counters, e.totals, e.limits, e.second, e.exempt, budget, e.ok, cands, 0,
              firstPass, slack, [&](const Courses& s, Credit rem) {
                  o.items.push_back(names(s) + (firstPass ? "/" + std::to_string(rem) : ""));
              });
    } catch (const ZorError& err) {
        o.error = err.what();
    }
    return o;
}

// The loops stand inside the try because the lists raise their errors while being walked. The text
// has the same form as in plainOutcome, or equal results would compare as different.
Outcome fastOutcome(const Env& e, Credit budget, const Courses& cands, bool firstPass, Credit slack) {
    Outcome o;
    try {
        if (firstPass) {
            for (const Choice1& p : run1(e, budget, cands, slack))
                o.items.push_back(names(p.first) + "/" + std::to_string(p.second));
        } else {
            for (const Courses& s : run12(e, budget, cands)) o.items.push_back(names(s));
        }
    } catch (const ZorError& err) {
        o.error = err.what();
    }
    return o;
}

// Lets a failed assertion print both sequences as text.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    for (const std::string& s : o.items) os << s << " ";
    return os << (o.error.empty() ? "" : "error: " + o.error);
}

// A random small call: candidates of every kind (mostly catalogue courses),
// repeated entries, zero and sometimes negative or extreme credits, set limits
// with totals lists of differing lengths, counters, exempt courses, a
// candidate test and never-combine lists reaching the term and other candidates.
struct RandomCall {
    // Declared first and so destroyed last: env and cands refer to courses made through it.
    World w;
    Env env;
    Courses cands;
    Credit budget = 0;
    Credit slack = 0;

    // The draws depend on their order. Adding, removing or moving one changes every later value
    // and call for the same seed.
    explicit RandomCall(std::mt19937_64& rng) {
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto chance = [&](int percent) { return pick(0, 99) < percent; };
        // Decided once for the whole call, so most calls keep to credits from 0 to 4 and the
        // others mix in credits down to -3.
        const bool negatives = chance(20);
        const bool extremes = chance(5);
        auto credit = [&]() -> Credit {
            if (extremes && chance(20)) return chance(50) ? kCreditMax : kCreditMin;
            return negatives ? pick(-3, 4) : pick(0, 4);
        };
        Courses pool;
        const int nPool = pick(1, 6);
        for (int i = 0; i < nPool; ++i) pool.push_back(w.cat(std::string(1, char('A' + i)), credit()));
        Courses term;
        for (int i = 0, nt = pick(0, 2); i < nt; ++i) term.push_back(w.cat("T" + std::to_string(i), 2));
        const int n = pick(0, 8);
        for (int i = 0; i < n; ++i) {
            const int kind = pick(0, 99);
            Courses nv;
            // The list may name a term course, which refuses the candidate from the start, or a
            // pool course, which matters once a course of that name is taken.
            if (chance(25)) nv.push_back(chance(50) && !term.empty() ? term[0] : pool[pick(0, nPool - 1)]);
            if (kind < 75) {
                // Fresh entries under a pool name: equal by name, own never-combine list.
                CourseRef base = pool[pick(0, nPool - 1)];
                // Pushing base again gives the very same entry twice; the other choice gives a
                // different entry equal by name, perhaps with other credit.
                cands.push_back(chance(60) ? base : w.cat(nameof(*base), credit(), {}, nv));
            } else if (kind < 90) {
                cands.push_back(w.nullc("NULL" + std::to_string(i), credit(), nv));
            } else if (kind < 95) {
                // Has no never-combine list, so visiting it ends the sequence with an error.
                cands.push_back(w.dummy(credit()));
            } else {
                cands.push_back(w.block("BLK" + std::to_string(i), {pool[0]}, credit()));
            }
        }
        // Chooses by position in cands, so the result may hold an entry more than once.
        auto subset = [&](int percent) {
            Courses s;
            for (CourseRef c : cands)
                if (chance(percent)) s.push_back(c);
            return s;
        };
        // Now and then more limits and groups than a stack frame holds inline.
        const bool many = chance(10);
        const int nLimits = many ? pick(6, 10) : pick(0, 3);
        for (int l = 0; l < nLimits; ++l) {
            const Credit max = chance(20) ? kUnlimited : pick(-1, 8);
            env.limits.push_back(SetLimit{"L" + std::to_string(l), memberByIdentity(subset(50)), 0, max});
        }
        // The length runs from 0 to one more than the number of limits, so totals both shorter and
        // longer than limits occur.
        for (int l = 0, nt = pick(0, nLimits + 1); l < nt; ++l) env.totals.push_back(pick(-2, 4));
        for (int l = 0, nt = pick(0, nLimits + 1); l < nt; ++l) env.second.push_back(pick(-2, 4));
        for (int g = 0, ng = many ? pick(2, 4) : pick(0, 2); g < ng; ++g)
            env.counters.push_back({memberByIdentity(subset(40)), chance(80) ? pick(0, 1) : pick(-1, 2)});
        env.exempt = subset(30);
        env.term = term;
        if (chance(50)) {
            Courses refused = subset(25);
            env.ok = CoursePred([refused](const Course& c) {
                // Compares addresses, so an entry can be refused while another of the same name
                // passes.
                for (CourseRef r : refused)
                    if (r == &c) return false;
                return true;
            });
        }
        if (chance(30)) env.selection = {pool[0]};
        // A budget of -2 can come back to 0 through negative credit; the extremes try the
        // arithmetic at the ends of the range.
        budget = extremes && chance(30) ? (chance(50) ? kCreditMax : kCreditMin) : pick(-2, 10);
        slack = pick(-1, 8);
    }
};

TEST(Csub, PrunedEqualsPlainOnRandomInputs) {
    // The seed fixes the engine's numbers, but the standard leaves the method of
    // uniform_int_distribution to the library. The calls may differ between libraries, so the
    // counts at the end are lower bounds and not exact values.
    std::mt19937_64 rng(20240611);
    int errors = 0, nonEmpty = 0;
    for (int round = 0; round < 4000; ++round) {
        RandomCall call(rng);
        // Both passes use the same call, so a round can add two to each count.
        for (bool firstPass : {false, true}) {
            SCOPED_TRACE("round " + std::to_string(round) + (firstPass ? " csub1" : " csub12"));
            const Outcome want = plainOutcome(call.env, call.budget, call.cands, firstPass, call.slack);
            const Outcome got = fastOutcome(call.env, call.budget, call.cands, firstPass, call.slack);
            ASSERT_EQ(got, want);
            errors += !want.error.empty();
            nonEmpty += !want.items.empty();
        }
    }
    // The generator must reach the interesting cases.
    EXPECT_GT(errors, 100);
    // There are 8000 comparisons in all, and at least about a quarter must have something to
    // compare.
    EXPECT_GT(nonEmpty, 2000);
}

// The lead of a random call's led variants: the term's courses, then in
// two rounds of three every other candidate.
Courses leadOf(const RandomCall& call, int round) {
    // One list for three uses: the prefix, the term and the refused candidates of the led calls.
    Courses lead = call.env.term;
    for (std::size_t i = 0; i < call.cands.size(); i += 2)
        if (round % 3 != 0) lead.push_back(call.cands[i]);
    return lead;
}

// The variants led by one list (the given selection, the term's courses and
// the refused candidates) give what the general ones give with the test
// "not among the list" (repeats and courses equal by name included), errors
// too; the limits are read only when the first selection is asked for.
TEST(Csub, LedVariantsEqualTheNotAmongTest) {
    std::mt19937_64 rng(20261226);
    int nonEmpty = 0;
    for (int round = 0; round < 2000; ++round) {
        RandomCall call(rng);
        SCOPED_TRACE("round " + std::to_string(round));
        const Courses lead = leadOf(call, round);
        Env e = call.env;
        // The general call gets the same list in all three places, replacing the random selection,
        // term and candidate test of the call.
        e.selection = lead;
        e.term = lead;
        e.ok = CoursePred([lead](const Course& c) { return !courseElem(c, lead); });
        const Outcome want12 = fastOutcome(e, call.budget, call.cands, false, 0);
        const Outcome want1 = fastOutcome(e, call.budget, call.cands, true, call.slack);
        Outcome got12, got1;
        {
            // Declared before the two lists, so it still exists when the loops below force them.
            const std::vector<SetLimit> limits = e.limits;
            List<Courses> l12 =
                csub12Led(lead, e.counters, e.totals, limits, e.second, e.exempt, call.budget, call.cands);
            List<Choice1> l1 =
                csub1Led(lead, e.counters, e.totals, limits, e.second, e.exempt, call.budget, call.cands, call.slack);
            // Each list has its own try, so an error in the first does not keep the second from
            // being walked.
            try {
                for (const Courses& s : l12) got12.items.push_back(names(s));
            } catch (const ZorError& err) {
                got12.error = err.what();
            }
            try {
                for (const Choice1& p : l1) got1.items.push_back(names(p.first) + "/" + std::to_string(p.second));
            } catch (const ZorError& err) {
                got1.error = err.what();
            }
        }
        ASSERT_EQ(got12, want12);
        ASSERT_EQ(got1, want1);
        nonEmpty += !want12.items.empty();
    }
    EXPECT_GT(nonEmpty, 150);
}

// The cursor walk over the same call gives the list's selections in the
// list's order, errors too, and an interrupt at any poll, asked again from
// the cursor it left, goes on with the same sequence.
TEST(Csub, LedCursorWalkEqualsTheLedList) {
    std::mt19937_64 rng(20250331);
    int nonEmpty = 0;
    // Starts with a new cursor each time. The position is kept in the cursor and the walk object
    // is const, so one object can be walked repeatedly.
    auto walkAll = [](const LedSubsets& w, Outcome& o) {
        LedSubsets::Cursor at;
        Courses out;
        try {
            while (w.next(at, out)) o.items.push_back(names(out));
        } catch (const ZorError& err) {
            o.error = err.what();
        }
    };
    for (int round = 0; round < 2000; ++round) {
        RandomCall call(rng);
        SCOPED_TRACE("round " + std::to_string(round));
        const Courses lead = leadOf(call, round);
        const Env& e = call.env;
        Outcome want, got;
        try {
            for (const Courses& x : csub12Led(lead, e.counters, e.totals, e.limits, e.second, e.exempt, call.budget,
                                              call.cands))
                want.items.push_back(names(x));
        } catch (const ZorError& err) {
            want.error = err.what();
        }
        try {
            // Built inside the try, so that an error raised while building counts as an outcome
            // too; one raised by next is caught in walkAll.
            const LedSubsets w(lead, e.counters, e.totals, e.limits, e.second, e.exempt, call.budget, call.cands);
            walkAll(w, got);
        } catch (const ZorError& err) {
            got.error = err.what();
        }
        ASSERT_EQ(got, want);
        nonEmpty += !want.items.empty();
    }
    EXPECT_GT(nonEmpty, 150);

    World w;
    CourseRef a = w.cat("A", 2), b = w.cat("B", 2), c = w.cat("C", 4), z = w.cat("Z", 0);
    CourseRef m1 = w.cat("M1", 2), m2 = w.cat("M2", 2);
    const Courses cands{a, z, b, m1, c, m2};
    // M1 and M2 exclude each other and C has a set maximum, so the interrupts also fall in walks
    // that meet refusals.
    const MutexCounters counters{{memberByIdentity({m1, m2}), 0}};
    const std::vector<SetLimit> limits{SetLimit{"S", memberByIdentity({c}), 0, 4}};
    const LedSubsets walk({}, counters, {0}, limits, {}, {}, 6, cands);
    Outcome want;
    walkAll(walk, want);
    // Counts the polls of one undisturbed walk, so that the loop below can interrupt at each of
    // them in turn.
    const std::uint64_t start = platform::pollsSoFar();
    Outcome again;
    walkAll(walk, again);
    const std::uint64_t total = platform::pollsSoFar() - start;
    ASSERT_EQ(again, want);
    ASSERT_GT(total, 10u);
    for (std::uint64_t k = 1; k <= total; ++k) {
        SCOPED_TRACE("interrupt at poll " + std::to_string(k));
        platform::throwAtPoll(k);
        Outcome got;
        // Lives outside the loop: after an interrupt, next is called again with the cursor as it
        // was left, not with a new one.
        LedSubsets::Cursor at;
        Courses out;
        int interrupts = 0;
        for (;;) {
            try {
                if (!walk.next(at, out)) break;
                got.items.push_back(names(out));
            } catch (const platform::UserInterrupt&) {
                ++interrupts;
            }
        }
        platform::clearInterrupts();
        // Exactly one shows that the interrupt did strike and did not strike again on the second
        // attempt.
        EXPECT_EQ(interrupts, 1);
        EXPECT_EQ(got, want);
    }
}

TEST(Csub, InterruptAtEveryPollResumesTheSameSequence) {
    World w;
    CourseRef a = w.cat("A", 2), b = w.cat("B", 2), c = w.cat("C", 4), z = w.cat("Z", 0);
    CourseRef m1 = w.cat("M1", 2), m2 = w.cat("M2", 2), n = w.nullc("NULL2", 2, {a});
    const Courses cands{a, z, b, m1, c, m2, n};
    Env e;
    e.counters = {{memberByIdentity({m1, m2}), 0}};
    e.limits = {SetLimit{"S", memberByIdentity({c}), 0, 4}};
    e.totals = {0};
    for (bool firstPass : {false, true}) {
        const Outcome want = fastOutcome(e, 6, cands, firstPass, 4);
        // The undisturbed sequence is checked against the plain recursion first, so the
        // interrupted runs are compared with a confirmed result.
        ASSERT_EQ(want, plainOutcome(e, 6, cands, firstPass, 4));
        const std::uint64_t start = platform::pollsSoFar();
        (void)fastOutcome(e, 6, cands, firstPass, 4);
        const std::uint64_t total = platform::pollsSoFar() - start;
        ASSERT_GT(total, 20u);
        for (std::uint64_t k = 1; k <= total; ++k) {
            SCOPED_TRACE("interrupt at poll " + std::to_string(k));
            Outcome got;
            int interrupts = 0;
            // The two lists have different element types; if constexpr keeps the branch that reads
            // first and second from being compiled for Courses.
            auto show = [&](const auto& x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Choice1>)
                    return names(x.first) + "/" + std::to_string(x.second);
                else
                    return names(x);
            };
            auto drive = [&](auto list) {
                // Set after the list has been made, which itself polls nothing, so k counts from
                // the first forced cell.
                platform::throwAtPoll(k);
                while (true) {
                    try {
                        if (list.empty()) break;
                        // Recorded before the list moves on. An interrupt inside tail() would
                        // record the item twice and fail the comparison, so polls must fall in
                        // empty() or head().
                        got.items.push_back(show(list.head()));
                        list = list.tail();
                    } catch (const platform::UserInterrupt&) {
                        ++interrupts;  // re-force the same cell
                    }
                }
            };
            if (firstPass)
                drive(run1(e, 6, cands, 4));
            else
                drive(run12(e, 6, cands));
            // Leaves no interrupt pending for the next round or test.
            platform::clearInterrupts();
            EXPECT_EQ(interrupts, 1);
            EXPECT_EQ(got, want);
        }
    }
}

}  // namespace
}  // namespace zor
