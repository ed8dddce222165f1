// What a switch costs the main thread once the next effect is prepared: the
// hand-over under the lock, dropping the ended effect, starting the next
// worker, and the first frame of the new effect.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "block_letters/default_banner.hpp"
#include "effects/catalogue.hpp"
#include "effects/effect_manager.hpp"

namespace {

// Long enough for a worker to finish building on a 4K canvas.
constexpr auto PREPARE_TIME = std::chrono::milliseconds(400);

void BM_SwitchWithPreparedEffect(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    quorvane::EffectManager manager(quorvane::DEFAULT_ASCII_ART, quorvane::get_available_effect_names(),
                                    columns, rows, 0);
    for (auto _ : state) {
        state.PauseTiming();
        benchmark::DoNotOptimize(manager.get_next_frame());  // the ended effect has played a little
        std::this_thread::sleep_for(PREPARE_TIME);
        state.ResumeTiming();
        manager.switch_to_next_effect();
        benchmark::DoNotOptimize(manager.get_next_frame());
    }
    std::this_thread::sleep_for(PREPARE_TIME);  // let the last worker finish before the process ends
}
BENCHMARK(BM_SwitchWithPreparedEffect)
    ->Args({174, 51})
    ->Args({349, 102})
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
