// Build cost and mean frame time (frame text included, and given as cells
// as the screensaver takes them) of every effect on the 1080p-sized
// (174 x 51) and 4K-sized (349 x 102) canvases with the default banner,
// plus the memory a built effect holds. Targets: build <= 5 ms for
// effects that animate the art (20 ms for whole-canvas ones), a frame
// <= 0.25 ms for art-only effects (2 ms whole-canvas, 4K), under 8 MB built.
// "4K-full" plays an art that fills the whole 4K canvas (portraits made from
// photos do): every effect's frame <= 2 ms there too.

#include <benchmark/benchmark.h>

#include <textfx/textfx.hpp>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "block_letters/default_banner.hpp"

namespace {

const std::string& BANNER = quorvane::DEFAULT_ASCII_ART;

// A block of shades and letters that covers every cell of the canvas.
std::string filling_art(int columns, int rows) {
    static constexpr std::string_view SYMBOLS[] = {"█", "▓", "▒", "░", "#", "A", "q", "M", "x", "7"};
    std::string art;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            art += SYMBOLS[static_cast<std::size_t>((column * 7 + row * 13 + column * row) % 10)];
        }
        art += '\n';
    }
    return art;
}

struct Canvas {
    const char* name;
    int columns;
    int rows;
    bool filled = false;  // the art fills the canvas, else the banner

    [[nodiscard]] const std::string& art() const {
        static const std::string FULL_4K = filling_art(349, 102);
        return filled ? FULL_4K : BANNER;
    }
};
constexpr Canvas CANVASES[] = {{"1080p", 174, 51}, {"4K", 349, 102}, {"4K-full", 349, 102, true}};

std::size_t heap_in_use() { return mallinfo2().uordblks; }

void build(benchmark::State& state, std::string name, Canvas canvas) {
    std::uint64_t seed = 1;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        auto effect = textfx::make_effect(name, canvas.art(), canvas.columns, canvas.rows, seed++);
        bytes = heap_in_use() - before;
        benchmark::DoNotOptimize(effect);
        state.PauseTiming();
        effect.reset();
        state.ResumeTiming();
    }
    state.counters["built_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Whole runs, frame after frame; each iteration is one frame.
void frames(benchmark::State& state, std::string name, Canvas canvas) {
    std::uint64_t seed = 1;
    auto effect = textfx::make_effect(name, canvas.art(), canvas.columns, canvas.rows, seed);
    std::size_t bytes = 0, peak = 0, count = 0;
    const std::size_t base = heap_in_use();
    for (auto _ : state) {
        auto frame = effect->next_frame();
        if (!frame) {
            state.PauseTiming();
            effect = textfx::make_effect(name, canvas.art(), canvas.columns, canvas.rows, ++seed);
            state.ResumeTiming();
            frame = effect->next_frame();
        }
        bytes += frame->size();
        ++count;
        if ((count & 63) == 0) peak = std::max(peak, heap_in_use() - base);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["frame_KB"] = count ? static_cast<double>(bytes) / static_cast<double>(count) / 1024.0 : 0.0;
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

// What a frame is given as: all its cells, or the cells that changed.
using CellCall = textfx::NextCells (textfx::FrameSource::*)(std::vector<textfx::FrameCell>&);

// The same frames given as cells (or as the changes the screensaver draws);
// each iteration is one frame.
void cells(benchmark::State& state, std::string name, Canvas canvas, CellCall call) {
    std::uint64_t seed = 1;
    auto effect = textfx::make_effect(name, canvas.art(), canvas.columns, canvas.rows, seed);
    std::vector<textfx::FrameCell> given;
    std::size_t shown = 0, count = 0;
    for (auto _ : state) {
        textfx::NextCells next = ((*effect).*call)(given);
        if (next == textfx::NextCells::ended) {
            state.PauseTiming();
            effect = textfx::make_effect(name, canvas.art(), canvas.columns, canvas.rows, ++seed);
            state.ResumeTiming();
            next = ((*effect).*call)(given);
        }
        if (next == textfx::NextCells::new_frame) shown += given.size();
        ++count;
        benchmark::DoNotOptimize(next);
        benchmark::DoNotOptimize(given.data());
    }
    state.counters["cells"] = count ? static_cast<double>(shown) / static_cast<double>(count) : 0.0;
}

// Frames passed over without their text (a pass that came late); each
// iteration is one frame.
void skips(benchmark::State& state, std::string name, Canvas canvas) {
    std::uint64_t seed = 1;
    auto effect = textfx::make_effect(name, canvas.art(), canvas.columns, canvas.rows, seed);
    for (auto _ : state) {
        if (effect->skip(1) == 0) {
            state.PauseTiming();
            effect = textfx::make_effect(name, canvas.art(), canvas.columns, canvas.rows, ++seed);
            state.ResumeTiming();
            effect->skip(1);
        }
    }
}

const bool registered = [] {
    for (std::string_view name : textfx::effect_names()) {
        for (const Canvas& canvas : CANVASES) {
            const std::string suffix = std::string(name) + "/" + canvas.name;
            benchmark::RegisterBenchmark(("build/" + suffix).c_str(), build, std::string(name), canvas)
                ->Unit(benchmark::kMillisecond);
            // Long enough to cover several whole runs of the longest effect
            // (on the filled canvas, most of one run: its frames cost more).
            const int iterations = canvas.filled ? 2400 : 12000;
            benchmark::RegisterBenchmark(("frame/" + suffix).c_str(), frames, std::string(name), canvas)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(iterations);
            benchmark::RegisterBenchmark(("cells/" + suffix).c_str(), cells, std::string(name), canvas,
                                         &textfx::FrameSource::next_cells)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(iterations);
            benchmark::RegisterBenchmark(("changes/" + suffix).c_str(), cells, std::string(name), canvas,
                                         &textfx::FrameSource::next_changes)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(iterations);
            benchmark::RegisterBenchmark(("skip/" + suffix).c_str(), skips, std::string(name), canvas)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(iterations);
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
