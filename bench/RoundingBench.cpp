/*
 * Times how fast an amount is rounded to two decimals: by a rule named as text, starting from
 * doubles or from ready-made decimals, and by plain std::round beside them. The benchmarks all
 * round the same million generated amounts per iteration and report calls per second, so their
 * rates compare directly.
 */
#include "core/Rounding.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int Calls = 1000000;

// Amounts as the charge windows see them: cents and mills over a wide range, with the
// ties that make rounding rules matter.
std::vector<double> Amounts()
{
    // The fixed seed gives each benchmark the same list. Whole mills divided by 1000 have three
    // decimals, so about one value in ten ends in 5 and is a tie at two places: 12345 mills
    // becomes 12.345.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<long long> mills(-100000000LL, 100000000LL);
    std::vector<double> values(Calls);
    for (double& v : values)
        v = static_cast<double>(mills(rng)) / 1000.0;
    return values;
}

void BM_RoundByRule(benchmark::State& state, const char* rule)
{
    const std::vector<double> values = Amounts();
    const QString name = QString::fromUtf8(rule);
    for (auto _ : state) {
        for (double v : values)
            benchmark::DoNotOptimize(RoundByRule(2, name, v));
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(Calls), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RoundByRuleDecimal(benchmark::State& state)
{
    // Converted before the loop, so fromDouble is not timed. The rule is that of the five_six
    // capture, which makes the two comparable.
    std::vector<Decimal> values;
    values.reserve(Calls);
    for (double v : Amounts())
        values.push_back(*Decimal::fromDouble(v));
    const QString name = QStringLiteral("五舍六入");
    for (auto _ : state) {
        for (const Decimal& v : values)
            benchmark::DoNotOptimize(RoundDecimalByRule(2, name, v));
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(Calls), benchmark::Counter::kIsIterationInvariantRate);
}

// The floor: plain binary rounding with no decimal text at all.
void BM_StdRound(benchmark::State& state)
{
    const std::vector<double> values = Amounts();
    for (auto _ : state) {
        for (double v : values)
            benchmark::DoNotOptimize(std::round(v * 100.0) / 100.0);
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(Calls), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK_CAPTURE(BM_RoundByRule, half_up, "四舍五入")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoundByRule, five_six, "五舍六入")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundByRuleDecimal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRound)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
