#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/rgb.hpp"
#include "renderer/ansi_parser.hpp"
#include "renderer/blit.hpp"
#include "renderer/cell_glyphs.hpp"
#include "renderer/cells.hpp"
#include "renderer/changed_area.hpp"
#include "renderer/font_choice.hpp"
#include "renderer/glyph_cache.hpp"
#include "renderer/sdl_handles.hpp"

namespace quorvane {

// The largest size in pixels a renderer opens its font at: 400 points on a
// screen at 200 %. A cell is then some 480 x 900 pixels, the most of a 4K
// screen that still shows a whole glyph with room beside it.
inline constexpr int MAX_FONT_PIXEL_SIZE = 800;

// The size in pixels at which glyphs of `font_size` points (at 100 %) are
// drawn on a screen of `scale` (its DPI / 96): the size times the scale,
// rounded, within 1 and MAX_FONT_PIXEL_SIZE.
[[nodiscard]] int glyph_pixel_size(int font_size, double scale);

// Turns ANSI frame text into cells and paints cells as cached anti-aliased
// glyphs, repainting only what changed since the previous frame. Its parts
// have their own files: the frame parser (ansi_parser.hpp, which needs no
// font and no display), the font choice (font_choice.hpp), the glyph cache
// (glyph_cache.hpp) and the drawn block and box characters
// (cell_glyphs.hpp); this class holds the font and its cell size, makes the
// glyphs and paints the cells.
//
// For one thread only: the glyph cache has no lock.
class ANSIRenderer {
    // SDL_ttf stays started while the renderer lives: the first member, so
    // it outlives the font.
    TtfSession _ttf;

public:
    static constexpr RGB default_fg_color = ansi::DEFAULT_FOREGROUND;

    explicit ANSIRenderer(int font_size = 20, RGB background_color = {0, 0, 0});
    ANSIRenderer(int font_size, RGB background_color, const FontSources& sources);

    ANSIRenderer(ANSIRenderer&&) noexcept = default;
    ANSIRenderer& operator=(ANSIRenderer&&) = delete;
    ANSIRenderer(const ANSIRenderer&) = delete;
    ANSIRenderer& operator=(const ANSIRenderer&) = delete;
    ~ANSIRenderer() = default;

    // --- Frame parsing (ansi_parser.hpp) ----------------------------------

    // The visible characters of `frame` that fall inside the canvas, in text
    // order. Never fails: unknown sequences become text, invalid UTF-8
    // becomes U+FFFD.
    [[nodiscard]] static std::vector<Cell> parse_ansi_frame_sparse(std::string_view frame, int canvas_width = 200,
                                                                   int canvas_height = 100) {
        return ansi::parse_cells(frame, canvas_width, canvas_height);
    }

    // The same cells keyed by position; the character written last wins.
    [[nodiscard]] static CellMap parse_to_dict(std::string_view frame, int canvas_width, int canvas_height) {
        return ansi::parse_cell_map(frame, canvas_width, canvas_height);
    }

    // --- Drawing ---------------------------------------------------------

    // The glyph image of `ch` in `color` (components clamped to 0-255) as it
    // is drawn: a cell-sized ARGB image, its top-left corner on the cell's,
    // with everything outside the cell cut off. It is owned by the cache and
    // stays valid until the cache lets it go, at the earliest in the next
    // call that draws or asks for another image. nullptr when nothing is
    // drawn for the character (no glyph, a control character, zero width).
    [[nodiscard]] SDL_Surface* get_char_surface(char32_t ch, RGB color);

    // Parses `frame` and repaints on `surface`, at the pixel offset, the
    // cells that differ from `prev_cells`: vanished and changed cells are
    // cleared to the background, then changed and new cells are drawn.
    // Returns the frame's cell map for the next call. With `changed`, adds
    // to it the pixels of every cell cleared or drawn (within the surface's
    // clip rectangle). A Replay (replay.hpp) keeps the map from frame to
    // frame.
    CellMap render_frame_delta(std::string_view frame, SDL_Surface* surface, const CellMap& prev_cells,
                               int offset_x = 0, int offset_y = 0, int canvas_width = 200, int canvas_height = 100,
                               ChangedArea* changed = nullptr);

    // The same, taking over the storage of `prev_cells` for the next frame's
    // parse: a caller that replaces its map with the result each frame
    // (prev = render_frame_delta(..., std::move(prev), ...)) allocates
    // nothing once warm.
    CellMap render_frame_delta(std::string_view frame, SDL_Surface* surface, CellMap&& prev_cells,
                               int offset_x = 0, int offset_y = 0, int canvas_width = 200, int canvas_height = 100,
                               ChangedArea* changed = nullptr);

    // The same for a frame given as its cells rather than its text: row by
    // row, left to right, at most one per position (any other order is
    // sorted, the last of a position winning); cells off the canvas are
    // left out. `cells` is taken over and on return holds storage to reuse,
    // empty.
    CellMap render_cells_delta(std::vector<Cell>& cells, SDL_Surface* surface, CellMap&& prev_cells,
                               int offset_x = 0, int offset_y = 0, int canvas_width = 200, int canvas_height = 100,
                               ChangedArea* changed = nullptr);

    // Repaints the cells in `changes`, each one what its cell of the canvas
    // shows now (a cell of character 0 shows nothing): cleared to the
    // background, then drawn. For a player that is given the cells that
    // changed instead of whole frames. Cells off the canvas are left out;
    // with `changed`, adds the pixels of every cell repainted to it.
    void render_changes(std::span<const Cell> changes, SDL_Surface* surface, int offset_x, int offset_y,
                        int canvas_width, int canvas_height, ChangedArea* changed = nullptr);

    // Draws every cell of the frame in text order, without clearing. With
    // `changed`, adds to it the pixels of every cell drawn.
    void render_frame(std::string_view frame, SDL_Surface* surface, int offset_x = 0, int offset_y = 0,
                      int canvas_width = 200, int canvas_height = 100, ChangedArea* changed = nullptr);

    // (longest line x char_width, number of lines x char_height), the lines
    // being the text split at every "\n".
    [[nodiscard]] std::pair<int, int> calculate_text_dimensions(std::string_view text) const;

    void clear_cache() { _glyphs.clear(); }

    // The bytes the glyph cache holds now (coverage, images and their
    // bookkeeping).
    [[nodiscard]] std::size_t glyph_bytes() const noexcept { return _glyphs.bytes(); }

    // The most the glyph cache keeps between frames (GLYPH_MEMORY_BUDGET
    // unless set). Within one frame it also holds every glyph that frame
    // draws.
    void set_glyph_memory_budget(std::size_t bytes) { _glyphs.set_budget(bytes); }
    [[nodiscard]] std::size_t glyph_memory_budget() const noexcept { return _glyphs.budget(); }

    // Set by the constructor; fixed for the renderer's life. The size the
    // font is opened at, which is its size in pixels (a point is a pixel
    // to the font library); the screensaver's is the settings' size scaled
    // for the monitor. A size below 1 is refused (std::invalid_argument).
    int font_size;
    RGB background_color;
    FontPtr font;
    // The cell: the size in pixels of "M" in the font.
    int char_width = 0;
    int char_height = 0;

private:
    // A glyph's cache key: the character, and for the shades where the cell
    // lies within their pattern (as the pattern is fixed to the screen).
    [[nodiscard]] std::uint64_t _glyph_key(char32_t ch, int x, int y) const;
    [[nodiscard]] const Glyph& _glyph(std::uint64_t key);
    [[nodiscard]] Glyph _render_glyph(std::uint64_t key) const;
    [[nodiscard]] std::vector<std::uint8_t> _font_coverage(char32_t ch) const;
    // The glyph image of get_char_surface, made from the glyph's coverage.
    [[nodiscard]] SurfacePtr _coloured_image(char32_t ch, RGB clamped);
    // The cell's glyph placed at (x, y); no coverage when nothing is drawn
    // for its character.
    [[nodiscard]] MaskBlit _mask(const Cell& cell, int x, int y);
    void _paint_delta(const CellMap& prev_cells, const CellMap& curr, SDL_Surface* surface, int offset_x,
                      int offset_y, ChangedArea* changed);
    void _report_cell(ChangedArea* changed, const SDL_Surface& surface, std::pair<int, int> origin) const;
    // Adds the cell to the paint list: cleared first or not, drawn or not.
    void _add_paint(const Cell& cell, bool clear, bool draw, const SDL_Surface* surface, int offset_x, int offset_y,
                    ChangedArea* changed);
    [[nodiscard]] std::optional<std::pair<int, int>> _cell_origin(const Cell& cell, int offset_x,
                                                                  int offset_y) const;

    // Glyphs (one per character, per place in the pattern for the shades)
    // and the images of get_char_surface (per character and clamped colour).
    GlyphCache _glyphs;
    LineWidths _line_widths;

    // Reused from frame to frame so that drawing allocates nothing once warm.
    std::vector<CellPaint> _paint_list;
    std::vector<MaskBlit> _draw_list;
    std::vector<Cell> _spare_cells;
};

}  // namespace quorvane
