// The plan-search driver's entry, its run selector, the debug consumers and
// the start of navigation.
#include "driver/smplans.hpp"

#include <cstdio>
#include <optional>

#include "display/render.hpp"
#include "model/showtext.hpp"
#include "driver/search.hpp"
#include "generate/generate.hpp"
#include "navigate/nodes.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "rules/rules.hpp"

namespace zor {

// ---- debug lines ----

std::string nameListShow(const Courses& cs) {
    std::string out = "[";
    for (std::size_t i = 0; i < cs.size(); ++i) {
        if (i > 0) out += ',';
        out += showText(nameof(*cs[i]));
    }
    return out + "]";
}

// ---- run selector ----

RunChoice runChoice(const IsSet& isSet, std::int64_t y) {
    const bool debug = isSet(Options::Debug);
    auto year = [&](std::int64_t a, std::int64_t b) { return debug && (y == a || y == b); };
    if (year(0, 100)) return {RunConsumer::Count, RunTrees::FirstPass, false};
    if (year(10, 110)) return {RunConsumer::Count, RunTrees::SecondPass, false};
    if (year(20, 120)) return {RunConsumer::Count, RunTrees::Valid, true};
    if (year(1, 101)) return {RunConsumer::Dump, RunTrees::FirstPass, false};
    if (year(11, 111)) return {RunConsumer::Dump, RunTrees::SecondPass, false};
    if (year(21, 121)) return {RunConsumer::Dump, RunTrees::Valid, true};
    if (year(2, 102) || (isSet(Options::Unspec) && isSet(Options::PowerUser)))
        return {RunConsumer::Navigate, RunTrees::FirstPass, false};
    if (year(12, 112)) return {RunConsumer::Navigate, RunTrees::SecondPass, false};
    if (year(22, 122) || (debug && y >= 1000) || !debug) return {RunConsumer::Navigate, RunTrees::Valid, true};
    throw ZorError("invalid year");
}

PassResult pickRun(const IsSet& isSet, const When& start, const PlanConsumer& countPlans,
                    const PlanConsumer& dumpPlans, const PlanConsumer& navigatePlans, const TreeSource& firstPass,
                    const TreeSource& secondPass, const TreeSource& valid) {
    const RunChoice c = runChoice(isSet, start.wyr);
    const TreeSource& trees =
        c.trees == RunTrees::FirstPass ? firstPass : c.trees == RunTrees::SecondPass ? secondPass : valid;
    const PlanConsumer& consumer = c.consumer == RunConsumer::Count  ? countPlans
                                   : c.consumer == RunConsumer::Dump ? dumpPlans
                                                                     : navigatePlans;
    return consumer(c.validOnly, trees());
}

// ---- debug consumers ----

namespace {
constexpr std::uint64_t kBase = 1000000000000000000ULL;
}

PlanCount::PlanCount(std::uint64_t start) {
    for (; start != 0; start /= kBase) limbs_.push_back(start % kBase);
}

PlanCount& PlanCount::operator++() {
    for (std::uint64_t& l : limbs_) {
        if (++l < kBase) return *this;
        l = 0;
    }
    limbs_.push_back(1);
    return *this;
}

std::string PlanCount::str() const {
    if (limbs_.empty()) return "0";
    std::string out = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%018llu", static_cast<unsigned long long>(limbs_[i]));
        out += buf;
    }
    return out;
}

PassResult countPlans(const PrintFileState& printFile, bool validOnly, Plants trees) {
    std::ostream& out = platform::out();
    out << "Enter newline when ready to proceed: ";
    platform::readLine();
    // The label is on the screen while the count runs, which can be long.
    out << "Number of (V)Plants: ... ";
    out.flush();
    PlanCount n;
    // Trees a generator has not yet begun are walked as a list made aside,
    // so that not even the first-pass lists the count reads stay behind; the
    // walk lets go of what it has counted either way.
    if (std::optional<Plants> made = madeAside(trees)) trees = std::move(*made);
    numplantsInto(validOnly, n, std::move(trees));
    out << n.str() << '\n';
    return {DPX::Dquit, printFile};
}

PassResult dumpPlans(const IsSet& isSet, const PrintFileState& printFile, bool validOnly, const Plants& trees) {
    dumpPlans(validOnly, isSet, trees);
    return {DPX::Dquit, printFile};
}

// ---- navigation start ----

namespace {

// The navigation proper, as the first step of the start's level, inside
// navigateStartAbort: whether there is a first tree is found out here, and
// the first navigation runs under the abort and the suspension.
NavStep dplants(bool validOnly, const std::shared_ptr<const NavFixed>& fixed, const Plants& trees,
                const PrintRef& given) {
    if (trees.empty()) return NavStep::result(NavResult{Level{}, DPX::Dquit, given, nullptr});
    installHandler([given]() {
        std::ostream& out = platform::out();
        out << " search for study plans aborted!";
        out.flush();
        // A press held back while the text was written is taken by the
        // outermost handler once the result stands.
        return NavStep::run([given]() {
            platform::poll();
            return NavStep::result(NavResult{Level{}, DPX::Dok, given, nullptr});
        });
    });
    const NavState first = navStart(validOnly, fixed, trees, given);
    installHandler([first]() {
        std::ostream& out = platform::out();
        out << " search for initial valid study plan suspended ...";
        out.flush();
        NavState again = first;
        // Only an interior node can be shown suspended; a lone end node or
        // dead end would be refused as a misapplied suspension.
        if (navnode::kind(first.node) == navnode::Kind::Interior) again.node = navnode::suspended(first.node);
        // A press held back during the text takes effect as the restart
        // begins, and goes to the abort.
        return NavStep::run([again]() {
            platform::poll();
            return NavStep::enter(again);
        });
    });
    return NavStep::enter(first);
}

}  // namespace

PassResult navigatePlans(const NavigateContext& ctx, bool validOnly, const Plants& trees) {
    // Standard input and output need no switching here: key reads are
    // unbuffered on their own, and every read flushes the output first.
    std::ostream& out = platform::out();
    if (ctx.isSet(Options::Windows)) {
        out << "windows mode - enter newline when ready to proceed";
        out.flush();
        platform::readLine();
        platform::clearScreen();
    }
    out << "Starting ...";
    out.flush();

    auto fixed = std::make_shared<NavFixed>();
    fixed->hp = ctx.searchHP;
    fixed->symtab = ctx.symtab;
    fixed->isSet = ctx.isSet;
    fixed->rulePriors = ctx.rulePriors;
    fixed->terms = termsFrom(ctx.searchHP->semseq, ctx.start);
    fixed->confText = ctx.confText;
    const PrintRef given = printRef(ctx.printFile);
    NavResult r = runNav(NavStep::run([validOnly, fixed = std::shared_ptr<const NavFixed>(fixed), trees, given]() {
        installHandler([given]() {
            platform::warn(" initial search for valid study plan aborted ...");
            return NavStep::result(NavResult{Level{}, DPX::Dquit, given, nullptr});
        });
        return dplants(validOnly, fixed, trees, given);
    }));
    // A press held back during the message above goes on to the top level.
    platform::poll();
    return {r.outcome, r.printFile ? *r.printFile : ctx.printFile};
}

// ---- the entry ----

namespace {

// The tree lists of one search. Each source makes its list; the list's
// roots (and with them the generators' inputs) are computed only when the
// consumer first asks for a tree, and nothing but the consumer holds it.
struct SearchTrees {
    TreeSource firstPass;  // converted to plan trees
    TreeSource secondPass;
    TreeSource valid;
};

SearchTrees searchTrees(const std::shared_ptr<const Search>& search, const IsSet& isSet, const When& start) {
    auto env = std::make_shared<Lazy<Env>>([search, isSet] { return searchEnv(*search, isSet); });
    auto first = [search, env, start] {
        return PPlants::delay([search, env, start] { return firstPassTrees(*search, env->get(), start); });
    };
    auto second = [search, env, start, first] {
        return Plants::delay([search, env, start, first] {
            return secondPassTrees(*search, env->get(), start, first());
        });
    };
    SearchTrees t;
    t.firstPass = [isSet, start, first] {
        return Plants::delay([isSet, start, first] { return pp2ps(isSet, start, first()); });
    };
    t.secondPass = second;
    // Validated over the second pass's own list, which the generator then
    // validates as it makes it.
    t.valid = [search, env, start, first] {
        return Plants::delay([search, env, start, first] {
            return validTrees(*search, env->get(), start, secondPassTrees(*search, env->get(), start, first()));
        });
    };
    return t;
}

}  // namespace

PassResult smplansH(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                     const std::vector<std::vector<SchemaItem>>& rows, const Courses& priors, const Courses& blocks,
                     const std::string& confText, const PrintFileState& printFile, const When& start,
                     const std::vector<std::string>& somewheres, const std::vector<SchemaItem>& nowheres) {
    SearchInputs in;
    in.hp = std::make_shared<const HP>(hp);
    in.symtab = symtab;
    in.rows = rows;
    in.priors = priors;
    in.blocks = blocks;
    in.somewhereNames = somewheres;
    in.nowhereItems = nowheres;
    const auto search = std::make_shared<const Search>(std::move(in));
    const Search& s = *search;
    std::ostream& out = platform::out();

    if (isSet(Options::Debug)) {
        // Each label goes out before its list is computed, so a failing
        // lookup is reported after the label that needed it.
        const std::pair<const char*, const Courses& (Search::*)() const> lines[] = {
            {"prioverse: ", &Search::prioverse},           {"secoverse: ", &Search::secoverse},
            {"rulePriors: ", &Search::rulePriors},         {"ruleCommitments: ", &Search::ruleCommitments},
            {"gen1Commitments: ", &Search::gen1Commitments}, {"genCommitments: ", &Search::genCommitments},
        };
        for (const auto& [label, list] : lines) {
            out << label;
            out << nameListShow((s.*list)()) << '\n';
        }
    }

    const std::string& conflicts = s.commitmentConflicts();
    if (!conflicts.empty()) throw ZorError(conflicts);

    out << "Maximum duration (allowing for any prior credit): ";
    out << s.maxDuration() << '\n';
    out.flush();
    out << '\n';

    const SearchTrees trees = searchTrees(search, isSet, start);
    const PlanConsumer count = [&printFile](bool v, Plants t) { return countPlans(printFile, v, std::move(t)); };
    const PlanConsumer dump = [&isSet, &printFile](bool v, Plants t) { return dumpPlans(isSet, printFile, v, t); };
    const PlanConsumer navigate = [&](bool v, Plants t) {
        NavigateContext ctx{isSet, symtab, confText, printFile, start, s.rulePriors(), s.searchHP()};
        return navigatePlans(ctx, v, t);
    };
    return pickRun(isSet, start, count, dump, navigate, trees.firstPass, trees.secondPass, trees.valid);
}

}  // namespace zor
