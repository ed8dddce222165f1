#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/ansi_renderer.hpp"
#include "renderer/cells.hpp"
#include "renderer/changed_area.hpp"

namespace quorvane {

// Where frames are drawn: a canvas of columns x rows cells whose top-left
// corner is at pixel (x, y) of the surface.
struct CanvasPlace {
    int columns = 0;
    int rows = 0;
    int x = 0;
    int y = 0;
};

// Plays an effect's frames through a renderer onto a surface as a monitor
// slot does: every frame repaints only the cells that differ from the
// frame drawn before it. The screensaver's slots, the tools, the benchmarks
// and the tests all draw frames this way.
class Replay {
public:
    Replay(ANSIRenderer& renderer, CanvasPlace place) : _renderer(renderer), _place(place) {}

    // Draws `frame` over the frame drawn before; with `changed`, adds the
    // pixels cleared or drawn to it. Returns the frame's cells.
    const CellMap& draw(std::string_view frame, SDL_Surface* surface, ChangedArea* changed = nullptr) {
        _cells = _renderer.render_frame_delta(frame, surface, std::move(_cells), _place.x, _place.y, _place.columns,
                                              _place.rows, changed);
        return _cells;
    }

    // The same for a frame given as its cells (see
    // ANSIRenderer::render_cells_delta); `cells` comes back empty, with
    // storage to reuse.
    const CellMap& draw(std::vector<Cell>& cells, SDL_Surface* surface, ChangedArea* changed = nullptr) {
        _cells = _renderer.render_cells_delta(cells, surface, std::move(_cells), _place.x, _place.y, _place.columns,
                                              _place.rows, changed);
        return _cells;
    }

    // The next frame is drawn as if the canvas were empty; the picture on
    // the surface stays as it is.
    void forget() { _cells = CellMap{}; }

    // Draws every frame `next()` gives until it gives none, or until
    // `visit(index, cells)` (after each frame drawn, index from 0) returns
    // false. Returns the number of frames drawn.
    template <typename Next, typename Visit>
    long long play(Next&& next, SDL_Surface* surface, Visit&& visit) {
        long long index = 0;
        while (std::optional<std::string> frame = next()) {
            const CellMap& cells = draw(*frame, surface);
            if (!visit(index++, cells)) break;
        }
        return index;
    }

    // The cells of the frame drawn last.
    [[nodiscard]] const CellMap& cells() const noexcept { return _cells; }
    [[nodiscard]] const CanvasPlace& place() const noexcept { return _place; }

private:
    ANSIRenderer& _renderer;
    CanvasPlace _place;
    CellMap _cells;
};

}  // namespace quorvane
