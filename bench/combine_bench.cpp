// Resolving and combining a long chain of extended configurations (every
// part read), and validating and combining the delivered configurations.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/combine.hpp"
#include "config/inherit.hpp"
#include "config/validate.hpp"
#include "definition/definition.hpp"

namespace zor {
namespace {

std::string named(const char* stem, int i) {
    std::string out = stem;
    return out += std::to_string(i);
}

// c0 <- c1 <- ... <- c(n-1), each adding one name to every part; latest first.
std::vector<Schema> chain(int n) {
    std::vector<Schema> out;
    for (int i = n - 1; i >= 0; --i) {
        Schema s;
        s.schname = named("c", i);
        s.sschname = i == 0 ? SchemaParent::Absent() : SchemaParent::Named(named("c", i - 1));
        s.schpriors = {named("p", i)};
        s.schblocks = {{"B", i, {named("b", i % 7)}}};
        s.schterms = {{SchemaItem::Name(named("t", i)), SchemaItem::Name("NULL6")}};
        s.schlimits = {{"S", i, std::nullopt}};
        s.schsomewhere = {named("w", i % 10)};
        s.schnowhere = {SchemaItem::Name(named("n", i))};
        out.push_back(std::move(s));
    }
    return out;
}

void BM_ResolveChain(benchmark::State& st) {
    const auto list = chain(static_cast<int>(st.range(0)));
    const HP hp;
    for (auto _ : st) benchmark::DoNotOptimize(forceSchema(schinhs(hp, list.front(), list)));
    st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_ResolveChain)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The combination of a script that is one long chain, after the built-in ones.
void BM_CombineChain(benchmark::State& st) {
    const auto list = chain(static_cast<int>(st.range(0)));
    const std::vector<Schema> script(list.rbegin(), list.rend());
    std::vector<Schema> builtins(1);
    builtins[0].schname = "builtin";
    for (auto _ : st) benchmark::DoNotOptimize(scomb(superKnown(HP{}), builtins, script, std::nullopt, false));
    st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_CombineChain)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_CombineAndCheckDelivered(benchmark::State& st) {
    const HP& hp = programHP();
    const IsSet none = [](Options) { return false; };
    for (auto _ : st) {
        const auto list = scomb(superKnown(hp), builtinSchemas(), {}, hp.exclusives, false);
        benchmark::DoNotOptimize(checkschemas(programSymtab(), none, list));
    }
}
BENCHMARK(BM_CombineAndCheckDelivered)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zor
