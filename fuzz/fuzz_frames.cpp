// The frame parser and the delta drawing on arbitrary frame text: a canvas
// size and two frames come from the input; the first frame is drawn, then
// the second over it as a delta, on an off-screen surface with a border
// around the canvas. No cell may lie outside the canvas, the returned cell
// maps must be the frames' own, and nothing may be drawn more than one cell
// beyond the canvas (a glyph's ink may overhang its cell a little).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"

namespace {

using quorvane::ANSIRenderer;
using quorvane::CellMap;

constexpr Uint32 SENTINEL = 0x00ABCDEF;

quorvane::ANSIRenderer& renderer() {
    // One renderer for the whole run: opening a font costs far more than a frame.
    static ANSIRenderer instance(6, {0, 0, 0});
    return instance;
}

void check_inside(const CellMap& cells, int columns, int rows) {
    for (const auto& cell : cells) {
        if (cell.row < 0 || cell.row >= rows || cell.col < 0 || cell.col >= columns) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int columns = 1 + (data[0] | (data[1] << 8)) % 200;
    const int rows = 1 + data[2] % 80;
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t split = text.size() * data[3] / 256;
    const std::string_view first = text.substr(0, split);
    const std::string_view second = text.substr(split);

    for (const std::string_view frame : {first, second}) {
        for (const auto& cell : ANSIRenderer::parse_ansi_frame_sparse(frame, columns, rows)) {
            if (cell.row < 0 || cell.row >= rows || cell.col < 0 || cell.col >= columns) std::abort();
        }
    }

    ANSIRenderer& painter = renderer();
    const int margin_x = 2 * painter.char_width;
    const int margin_y = 2 * painter.char_height;
    const int width = columns * painter.char_width + 2 * margin_x;
    const int height = rows * painter.char_height + 2 * margin_y;
    const quorvane::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!surface) std::abort();
    SDL_FillRect(surface.get(), nullptr, SENTINEL);

    quorvane::Replay replay(painter, {columns, rows, margin_x, margin_y});
    check_inside(replay.draw(first, surface.get()), columns, rows);
    const CellMap& redrawn = replay.draw(second, surface.get());
    check_inside(redrawn, columns, rows);
    if (redrawn != ANSIRenderer::parse_to_dict(second, columns, rows)) std::abort();

    // The ring more than one cell away from the canvas stays as it was.
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        const bool outer_row = y < painter.char_height || y >= height - painter.char_height;
        for (int x = 0; x < width; ++x) {
            const bool outer = outer_row || x < painter.char_width || x >= width - painter.char_width;
            if (outer && row[x] != SENTINEL) std::abort();
            if (!outer_row && x == painter.char_width) x = width - painter.char_width - 1;
        }
    }
    return 0;
}
