// The parser against a reference: a shift-reduce automaton built here, from
// the grammar's numbered rules alone, by the LR(0) construction with one
// default action per state (reduce by the state's completed rule, else a
// syntax error). On token sequences, valid and broken, the parser must accept
// exactly what the automaton accepts and stop at exactly the token where the
// automaton finds its error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "config/Zor_SchemaParser.hpp"

namespace zor {
namespace {

using TK = TokenKind;

// Symbols: the 19 terminals (by TokenKind), then the nonterminals.
constexpr int kTerminals = 19;
enum Nonterminal : int {
    Start0 = kTerminals, Start1, Schemas, Schema_, PSchemas, PSchema, Schesuper, Scheprior, Scheblocks, Scheblock,
    Scheterms, Scheterm, Tfroms, Tfrom, TAtleast, TAtmost, Ssomewhere, Snowhere, VSNames, VSName, VSName0,
    SchNames, SchName, SchName0, kSymbols
};
constexpr int t(TK k) { return static_cast<int>(k); }

struct Rule {
    int lhs;
    std::vector<int> rhs;
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> r = {
        /*0*/ {Start0, {Schemas}},
        /*1*/ {Start1, {PSchemas}},
        /*2*/ {Schemas, {Schemas, Schema_}},
        /*3*/ {Schemas, {}},
        /*4*/ {Schema_, {t(TK::TokenSchema), VSName, Scheprior, Scheblocks, Scheterms, Ssomewhere, Snowhere}},
        /*5*/ {Schema_, {t(TK::TokenSubschema), VSName, Schesuper, Scheprior, Scheblocks, Scheterms, Ssomewhere, Snowhere}},
        /*6*/ {PSchemas, {PSchemas, PSchema}},
        /*7*/ {PSchemas, {}},
        /*8*/ {PSchema, {t(TK::TokenSchema), VSName, Scheprior, Scheblocks, Scheterms, Tfroms, Ssomewhere, Snowhere}},
        /*9*/ {PSchema, {t(TK::TokenSubschema), VSName, Schesuper, Scheprior, Scheblocks, Scheterms, Tfroms, Ssomewhere, Snowhere}},
        /*10*/ {Schesuper, {t(TK::TokenExtends), VSName}},
        /*11*/ {Scheprior, {t(TK::TokenPriors), VSNames}},
        /*12*/ {Scheprior, {}},
        /*13*/ {Scheblocks, {Scheblocks, Scheblock}},
        /*14*/ {Scheblocks, {}},
        /*15*/ {Scheblock, {t(TK::TokenBlock), VSName, t(TK::TokenInt), VSName0}},
        /*16*/ {Scheterms, {Scheterms, Scheterm}},
        /*17*/ {Scheterms, {}},
        /*18*/ {Scheterm, {t(TK::TokenCourses), SchName0}},
        /*19*/ {Tfroms, {Tfroms, Tfrom}},
        /*20*/ {Tfroms, {}},
        /*21*/ {Tfrom, {t(TK::TokenTotalfrom), VSName, TAtleast, TAtmost}},
        /*22*/ {TAtleast, {t(TK::TokenAtleast), t(TK::TokenInt)}},
        /*23*/ {TAtleast, {}},
        /*24*/ {TAtmost, {t(TK::TokenAtmost), t(TK::TokenInt)}},
        /*25*/ {TAtmost, {}},
        /*26*/ {Ssomewhere, {t(TK::TokenSomewhere), VSNames}},
        /*27*/ {Ssomewhere, {}},
        /*28*/ {Snowhere, {t(TK::TokenNowhere), SchNames}},
        /*29*/ {Snowhere, {}},
        /*30*/ {VSNames, {VSNames, VSName}},
        /*31*/ {VSNames, {VSName}},
        /*32*/ {VSName, {t(TK::TokenunqName)}},
        /*33*/ {VSName, {t(TK::TokenString)}},
        /*34*/ {VSName0, {VSName0, VSName}},
        /*35*/ {VSName0, {}},
        /*36*/ {SchNames, {SchNames, SchName}},
        /*37*/ {SchNames, {SchName}},
        /*38*/ {SchName, {t(TK::TokenunqName)}},
        /*39*/ {SchName, {t(TK::TokenString)}},
        /*40*/ {SchName, {t(TK::TokenSubstringset)}},
        /*41*/ {SchName0, {SchName0, SchName}},
        /*42*/ {SchName0, {}},
    };
    return r;
}

// The LR(0) automaton: item sets, transitions and each state's default.
struct Automaton {
    using Item = std::pair<int, std::size_t>;  // rule, dot
    std::vector<std::set<Item>> states;
    std::vector<std::map<int, int>> next;  // symbol -> state
    std::vector<int> reduce;               // rule 2..42, or -1
    std::vector<bool> accepts;             // holds a completed start rule
    int start[2] = {0, 0};

    std::set<Item> closure(std::set<Item> items) const {
        std::vector<Item> work(items.begin(), items.end());
        while (!work.empty()) {
            const Item it = work.back();
            work.pop_back();
            const Rule& r = rules()[static_cast<std::size_t>(it.first)];
            if (it.second >= r.rhs.size() || r.rhs[it.second] < kTerminals) continue;
            for (std::size_t k = 0; k < rules().size(); ++k)
                if (rules()[k].lhs == r.rhs[it.second] && items.insert({static_cast<int>(k), 0}).second)
                    work.push_back({static_cast<int>(k), 0});
        }
        return items;
    }
    int intern(const std::set<Item>& s) {
        const auto found = std::find(states.begin(), states.end(), s);
        if (found != states.end()) return static_cast<int>(found - states.begin());
        states.push_back(s);
        next.emplace_back();
        return static_cast<int>(states.size() - 1);
    }
    Automaton() {
        start[0] = intern(closure({{0, 0}}));
        start[1] = intern(closure({{1, 0}}));
        for (std::size_t q = 0; q < states.size(); ++q) {
            std::map<int, std::set<Item>> moves;
            for (const Item& it : states[q]) {
                const Rule& r = rules()[static_cast<std::size_t>(it.first)];
                if (it.second < r.rhs.size()) moves[r.rhs[it.second]].insert({it.first, it.second + 1});
            }
            for (const auto& [sym, kernel] : moves) {
                const int p = intern(closure(kernel));
                next[q][sym] = p;
            }
        }
        for (const auto& s : states) {
            int red = -1;
            bool acc = false;
            for (const Item& it : s) {
                if (it.second != rules()[static_cast<std::size_t>(it.first)].rhs.size()) continue;
                if (it.first <= 1) acc = true;
                else {
                    EXPECT_EQ(red, -1) << "two rules to reduce by in one state";
                    red = it.first;
                }
            }
            reduce.push_back(red);
            accepts.push_back(acc);
        }
    }

    // Runs a token sequence (ending in TokenEOF): nothing when accepted,
    // else the index of the token at which the error is found.
    std::optional<std::size_t> run(bool power, const std::vector<TK>& toks) const {
        std::vector<int> stack{start[power ? 1 : 0]};
        std::size_t i = 0;
        for (;;) {
            const int q = stack.back();
            const int a = t(toks[i]);
            const auto sh = next[static_cast<std::size_t>(q)].find(a);
            if (sh != next[static_cast<std::size_t>(q)].end()) {
                stack.push_back(sh->second);
                ++i;
            } else if (toks[i] == TK::TokenEOF && accepts[static_cast<std::size_t>(q)]) {
                return std::nullopt;
            } else if (reduce[static_cast<std::size_t>(q)] >= 0) {
                const Rule& r = rules()[static_cast<std::size_t>(reduce[static_cast<std::size_t>(q)])];
                stack.resize(stack.size() - r.rhs.size());
                stack.push_back(next[static_cast<std::size_t>(stack.back())].at(r.lhs));
            } else {
                return i;
            }
        }
    }
};

const Automaton& automaton() {
    static const Automaton a;
    return a;
}

// One source form per terminal (TokenDefschema has none).
std::string sourceOf(TK k) {
    switch (k) {
        case TK::TokenSchema: return "#newschema";
        case TK::TokenSubschema: return "#schema";
        case TK::TokenExtends: return "#extends";
        case TK::TokenPriors: return "#priors";
        case TK::TokenCourses: return "#courses";
        case TK::TokenBlock: return "#block";
        case TK::TokenTotalfrom: return "#totalfrom";
        case TK::TokenAtmost: return "#atmost";
        case TK::TokenAtleast: return "#atleast";
        case TK::TokenSomewhere: return "#somewhere";
        case TK::TokenNowhere: return "#nowhere";
        case TK::TokenInt: return "7";
        case TK::TokenString: return "\"q\"";
        case TK::TokenunqName: return "n";
        case TK::TokenBadHash: return "#bogus";
        case TK::TokenBadOther: return ";";
        case TK::TokenSubstringset: return "<p>";
        default: return "";
    }
}

// The parser on the tokens, one per line: the line of an error tells the
// token (line k + 1 is token k; the end of the text stands on the line after
// the last token).
std::optional<std::size_t> parserRun(bool power, const std::vector<TK>& toks) {
    std::string text;
    for (TK k : toks)
        if (k != TK::TokenEOF) text += sourceOf(k) + "\n";
    try {
        power ? powerParse(text, 1, "r.dds") : schemaParse(text, 1, "r.dds");
        return std::nullopt;
    } catch (const SchemaParseError& e) {
        return static_cast<std::size_t>(e.line - 1);
    }
}

TEST(EngineReference, TableShape) {
    const Automaton& a = automaton();
    EXPECT_EQ(a.states.size(), 74u);
    EXPECT_EQ(std::count(a.accepts.begin(), a.accepts.end(), true), 2);
}

TEST(EngineReference, RandomTokenSequences) {
    const Automaton& a = automaton();
    std::mt19937 rng(20);
    std::vector<TK> all;
    for (int k = 1; k < kTerminals; ++k)
        if (static_cast<TK>(k) != TK::TokenEOF) all.push_back(static_cast<TK>(k));
    int accepted = 0, rejected = 0;
    for (int round = 0; round < 1500; ++round) {
        const bool power = round % 2 == 1;
        // Mostly tokens the automaton can take, so that the walks go deep;
        // now and then any token, and the end of the text at any point.
        std::vector<TK> toks;
        const std::size_t len = rng() % 30;
        for (std::size_t i = 0; i < len; ++i) {
            std::vector<TK> ok;
            for (TK k : all) {
                std::vector<TK> probe = toks;
                probe.push_back(k);
                probe.push_back(TK::TokenEOF);
                const auto at = a.run(power, probe);
                if (!at || *at > toks.size()) ok.push_back(k);
            }
            const bool wild = ok.empty() || rng() % 25 == 0;
            toks.push_back(wild ? all[rng() % all.size()] : ok[rng() % ok.size()]);
        }
        toks.push_back(TK::TokenEOF);
        const auto want = a.run(power, toks);
        want ? ++rejected : ++accepted;
        std::string trace;
        for (TK k : toks) trace += std::string(terminalName(k)) + " ";
        SCOPED_TRACE(std::string(power ? "power: " : "ordinary: ") + trace);
        ASSERT_EQ(parserRun(power, toks), want);
    }
    // Both outcomes were well exercised.
    EXPECT_GT(accepted, 200);
    EXPECT_GT(rejected, 200);
}

}  // namespace
}  // namespace zor
