// Cost of one frame on a 4K window surface with the real font at size 18:
// parse + delta + blits, for an art-only frame and for a full coloured
// canvas with a tenth of its cells changing per frame, and for Matrix's
// frames. Also the cell map structure against a hash map doing the same
// delta walk.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <textfx/textfx.hpp>

#include "block_letters/default_banner.hpp"
#include "common/utf8.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"

namespace quorvane {
namespace {

constexpr int SURFACE_WIDTH = 3840;
constexpr int SURFACE_HEIGHT = 2160;
constexpr int FONT_SIZE = 18;

struct Scene {
    ANSIRenderer renderer{FONT_SIZE, {0, 0, 0}};
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, SURFACE_WIDTH, SURFACE_HEIGHT, 32, SDL_PIXELFORMAT_RGB888)};
    int columns = SURFACE_WIDTH / renderer.char_width;
    int rows = SURFACE_HEIGHT / renderer.char_height;

    Scene() {
        if (!surface) throw std::runtime_error(SDL_GetError());
    }
};

Scene& scene() {
    static Scene shared;
    return shared;
}

void append_cell(std::string& frame, RGB color, char32_t ch) {
    frame += "\x1b[38;2;" + std::to_string(color.r) + ';' + std::to_string(color.g) + ';' + std::to_string(color.b) +
             'm';
    frame += utf8::encode(ch).data();
}

// A frame as the effects write it: each row positioned, each cell coloured.
// `cell_at(row, col)` gives nothing for a blank.
template <typename CellAt>
std::string make_frame(int top, int left, int rows, int columns, CellAt&& cell_at) {
    std::string frame;
    for (int row = 0; row < rows; ++row) {
        frame += "\x1b[" + std::to_string(top + row + 1) + ';' + std::to_string(left + 1) + 'H';
        for (int col = 0; col < columns; ++col) {
            if (const auto cell = cell_at(row, col)) {
                append_cell(frame, cell->color, cell->ch);
            } else {
                frame += ' ';
            }
        }
    }
    frame += "\x1b[0m";
    return frame;
}

constexpr std::u32string_view ART_GLYPHS = U"█╗╔═╝║╚█";

// About 400 art cells (8 rows of 50) centred on the canvas, coloured by a
// gradient; the cells for which `shifted(index)` holds have it shifted.
template <typename Shifted>
std::string art_frame(const Scene& s, Shifted&& shifted) {
    constexpr int art_rows = 8;
    constexpr int art_columns = 50;
    return make_frame((s.rows - art_rows) / 2, (s.columns - art_columns) / 2, art_rows, art_columns,
                      [&](int row, int col) {
                          const int shade = (row * 7 + col * 3 + (shifted(row * art_columns + col) ? 40 : 0)) % 200;
                          return std::optional<Cell>(Cell{row, col, ART_GLYPHS[(row + col) % ART_GLYPHS.size()],
                                                          {55 + shade, 255 - shade, 128}});
                      });
}

std::string art_frame(const Scene& s, bool all_shifted) {
    return art_frame(s, [all_shifted](int) { return all_shifted; });
}

// Art frames in which a tenth of the cells changes colour from one frame to
// the next, in a cycle of 20 frames (as for the full canvas below).
std::vector<std::string> art_frames_tenth_changing(const Scene& s) {
    std::vector<std::string> frames;
    for (int k = 0; k < 20; ++k) {
        frames.push_back(art_frame(s, [k](int index) {
            // Toggled by frames index % 10, index % 10 + 10, ... up to k.
            const int toggles = k < index % 10 ? 0 : (k - index % 10) / 10 + 1;
            return toggles % 2 == 1;
        }));
    }
    return frames;
}

// Frames of the whole canvas, every cell coloured. Frame k toggles the tenth
// of cells whose index is k modulo 10, so each frame differs from the one
// before in 10 % of its cells and the cycle of 20 frames closes on itself.
std::vector<std::string> full_canvas_frames(const Scene& s) {
    const int cells = s.rows * s.columns;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> palette(0, 15);
    std::vector<RGB> base_color(cells);
    std::vector<RGB> alt_color(cells);
    constexpr std::u32string_view glyphs = U"01#*+=@%█▓▒░abcd";
    std::vector<char32_t> base_char(cells);
    std::vector<char32_t> alt_char(cells);
    const auto color_of = [](int index) { return RGB{index * 16, 255 - index * 12, (index * 53) % 256}; };
    for (int i = 0; i < cells; ++i) {
        base_color[i] = color_of(palette(random));
        alt_color[i] = color_of(palette(random));
        base_char[i] = glyphs[static_cast<std::size_t>(palette(random))];
        alt_char[i] = glyphs[static_cast<std::size_t>(palette(random))];
        if (alt_color[i] == base_color[i] && alt_char[i] == base_char[i]) alt_char[i] = U'X';
    }
    std::vector<bool> toggled(cells, false);
    std::vector<std::string> frames;
    for (int k = 0; k < 20; ++k) {
        for (int i = k % 10; i < cells; i += 10) toggled[i] = !toggled[i];
        frames.push_back(make_frame(0, 0, s.rows, s.columns, [&](int row, int col) {
            const int i = row * s.columns + col;
            return std::optional<Cell>(toggled[i] ? Cell{row, col, alt_char[i], alt_color[i]}
                                                  : Cell{row, col, base_char[i], base_color[i]});
        }));
    }
    return frames;
}

// Renders `frames` in a cycle; the first pass warms the glyph cache.
void run_frames(benchmark::State& state, const std::vector<std::string>& frames) {
    Scene& s = scene();
    Replay replay(s.renderer, {s.columns, s.rows});
    for (const auto& frame : frames) replay.draw(frame, s.surface.get());
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(replay.draw(frames[next], s.surface.get()));
        next = (next + 1) % frames.size();
    }
    state.counters["cells"] = static_cast<double>(replay.cells().size());
}

// (a) The art standing still, as at the end of an effect: parse and compare
// only.
void BM_ArtFrameUnchanged(benchmark::State& state) {
    run_frames(state, {art_frame(scene(), false)});
}
BENCHMARK(BM_ArtFrameUnchanged)->Unit(benchmark::kMicrosecond);

// (a) A tenth of the art cells change colour every frame.
void BM_ArtFrameTenthChanging(benchmark::State& state) {
    static const std::vector<std::string> frames = art_frames_tenth_changing(scene());
    run_frames(state, frames);
}
BENCHMARK(BM_ArtFrameTenthChanging)->Unit(benchmark::kMicrosecond);

// (a) Every art cell changes colour every frame: 400 clears and 400 glyphs.
void BM_ArtFrameAllChanging(benchmark::State& state) {
    run_frames(state, {art_frame(scene(), false), art_frame(scene(), true)});
}
BENCHMARK(BM_ArtFrameAllChanging)->Unit(benchmark::kMicrosecond);

// (b) The full canvas coloured, 10 % of cells changing per frame.
void BM_FullCanvasTenthChanging(benchmark::State& state) {
    static const std::vector<std::string> frames = full_canvas_frames(scene());
    run_frames(state, frames);
    state.counters["frame_bytes"] = static_cast<double>(frames.front().size());
}
BENCHMARK(BM_FullCanvasTenthChanging)->Unit(benchmark::kMicrosecond);

// Parts of (b): the parse into a cell map alone.
void BM_FullCanvasParseOnly(benchmark::State& state) {
    static const std::vector<std::string> frames = full_canvas_frames(scene());
    const Scene& s = scene();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ANSIRenderer::parse_to_dict(frames[next], s.columns, s.rows));
        next = (next + 1) % frames.size();
    }
}
BENCHMARK(BM_FullCanvasParseOnly)->Unit(benchmark::kMicrosecond);

// (c) Matrix's frames on the whole 4K canvas, as the screensaver draws them:
// 240 consecutive frames (two seconds) from the middle of its rain.
const std::vector<std::string>& matrix_frames() {
    static const std::vector<std::string> frames = [] {
        const Scene& s = scene();
        const auto effect = textfx::make_effect("Matrix", DEFAULT_ASCII_ART, s.columns, s.rows, 1);
        std::vector<std::string> kept;
        for (int tick = 0; tick < 600 + 240; ++tick) {
            auto frame = effect->next_frame();
            if (!frame) break;
            if (tick >= 600) kept.push_back(std::move(*frame));
        }
        return kept;
    }();
    return frames;
}

void BM_MatrixFrames(benchmark::State& state) {
    run_frames(state, matrix_frames());
    std::size_t bytes = 0;
    for (const auto& frame : matrix_frames()) bytes += frame.size();
    state.counters["frame_bytes"] = static_cast<double>(bytes) / static_cast<double>(matrix_frames().size());
}
BENCHMARK(BM_MatrixFrames)->Unit(benchmark::kMicrosecond);

void BM_MatrixFramesParseOnly(benchmark::State& state) {
    const auto& frames = matrix_frames();
    const Scene& s = scene();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ANSIRenderer::parse_to_dict(frames[next], s.columns, s.rows));
        next = (next + 1) % frames.size();
    }
}
BENCHMARK(BM_MatrixFramesParseOnly)->Unit(benchmark::kMicrosecond);

// The cost of a glyph cache miss: one cell drawn right after the cache was
// emptied, so the character is made anew each time (a frame of one cell on
// a small surface: the parse and the blit are a small part of it).
void glyph_miss(benchmark::State& state, const char* cell) {
    Scene& s = scene();
    SurfacePtr small{SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888)};
    const std::string frame = std::string("\x1b[38;2;200;180;40m") + cell;
    for (auto _ : state) {
        s.renderer.clear_cache();
        benchmark::DoNotOptimize(s.renderer.render_frame_delta(frame, small.get(), {}, 0, 0, 1, 1));
    }
}

// A character the program draws itself (a box-drawing line).
void BM_GlyphMissDrawnCharacter(benchmark::State& state) {
    glyph_miss(state, "\xe2\x95\xac");  // U+256C
}
BENCHMARK(BM_GlyphMissDrawnCharacter)->Unit(benchmark::kMicrosecond);

// A character from the font.
void BM_GlyphMissFontGlyph(benchmark::State& state) {
    glyph_miss(state, "g");
}
BENCHMARK(BM_GlyphMissFontGlyph)->Unit(benchmark::kMicrosecond);

// --- Cell map structure: build the map of a frame and walk the delta ------

// What the delta walk yields, counted so nothing is optimised away.
struct DeltaCount {
    std::size_t cleared = 0;
    std::size_t drawn = 0;
};

DeltaCount sorted_delta(const CellMap& prev, const CellMap& curr) {
    DeltaCount count;
    const auto before = prev.cells();
    const auto after = curr.cells();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() && j < after.size()) {
        if (position_before(before[i], after[j])) {
            ++count.cleared;
            ++i;
        } else if (position_before(after[j], before[i])) {
            ++count.drawn;
            ++j;
        } else {
            if (before[i] != after[j]) {
                ++count.cleared;
                ++count.drawn;
            }
            ++i;
            ++j;
        }
    }
    count.cleared += before.size() - i;
    count.drawn += after.size() - j;
    return count;
}

using HashCellMap = std::unordered_map<std::uint64_t, CellData>;

std::uint64_t position_key(const Cell& cell) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.row)) << 32) |
           static_cast<std::uint32_t>(cell.col);
}

HashCellMap hash_map_of(const std::vector<Cell>& cells) {
    HashCellMap map;
    map.reserve(cells.size());
    for (const Cell& cell : cells) map.insert_or_assign(position_key(cell), CellData{cell.ch, cell.color});
    return map;
}

DeltaCount hash_delta(const HashCellMap& prev, const HashCellMap& curr) {
    DeltaCount count;
    for (const auto& [key, data] : prev) count.cleared += !curr.contains(key);
    for (const auto& [key, data] : curr) {
        const auto old = prev.find(key);
        if (old == prev.end()) {
            ++count.drawn;
        } else if (old->second != data) {
            ++count.cleared;
            ++count.drawn;
        }
    }
    return count;
}

// The cell lists of the (b) frames, parsed once: the structures are compared
// on building and diffing only.
const std::vector<std::vector<Cell>>& full_canvas_cells() {
    static const std::vector<std::vector<Cell>> lists = [] {
        std::vector<std::vector<Cell>> parsed;
        for (const auto& frame : full_canvas_frames(scene())) {
            parsed.push_back(ANSIRenderer::parse_ansi_frame_sparse(frame, scene().columns, scene().rows));
        }
        return parsed;
    }();
    return lists;
}

void BM_CellMapSortedVector(benchmark::State& state) {
    const auto& lists = full_canvas_cells();
    CellMap prev = CellMap::from_cells(lists.back());
    std::size_t next = 0;
    for (auto _ : state) {
        CellMap curr = CellMap::from_cells(lists[next]);
        benchmark::DoNotOptimize(sorted_delta(prev, curr));
        prev = std::move(curr);
        next = (next + 1) % lists.size();
    }
}
BENCHMARK(BM_CellMapSortedVector)->Unit(benchmark::kMicrosecond);

void BM_CellMapHashMap(benchmark::State& state) {
    const auto& lists = full_canvas_cells();
    HashCellMap prev = hash_map_of(lists.back());
    std::size_t next = 0;
    for (auto _ : state) {
        HashCellMap curr = hash_map_of(lists[next]);
        benchmark::DoNotOptimize(hash_delta(prev, curr));
        prev = std::move(curr);
        next = (next + 1) % lists.size();
    }
}
BENCHMARK(BM_CellMapHashMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvane

BENCHMARK_MAIN();
