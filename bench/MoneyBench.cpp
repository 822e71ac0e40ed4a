/*
 * Times money formatting for a small and a very large amount, and repeated addition to a 30-digit
 * balance.
 */
#include <benchmark/benchmark.h>

#include "common/Money.h"
#include "common/NumericsExtensions.h"

namespace {

void BM_ToUIStringSmall(benchmark::State& state) {
    const zrv::Money amount(123456);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zrv::NumericsExtensions::ToUIString(amount));
    }
}
BENCHMARK(BM_ToUIStringSmall);

void BM_ToUIStringHuge(benchmark::State& state) {
    // 10^90, a 91-digit amount; parsed once, outside the timed loop.
    const zrv::Money amount = *zrv::Money::TryParse("1" + std::string(90, '0'));
    for (auto _ : state) {
        benchmark::DoNotOptimize(zrv::NumericsExtensions::ToUIString(amount));
    }
}
BENCHMARK(BM_ToUIStringHuge);

void BM_MoneyAdd(benchmark::State& state) {
    zrv::Money balance = *zrv::Money::TryParse("123456789012345678901234567890");
    const zrv::Money reward(1234);
    for (auto _ : state) {
        // The balance carries over, so each iteration adds to a sum 1234 larger than the last.
        balance += reward;
        benchmark::DoNotOptimize(balance);
    }
}
BENCHMARK(BM_MoneyAdd);

}  // namespace
