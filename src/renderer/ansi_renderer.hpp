#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/rgb.hpp"
#include "platform/font_lookup.hpp"
#include "renderer/blit.hpp"
#include "renderer/cell_glyphs.hpp"
#include "renderer/changed_area.hpp"
#include "renderer/cells.hpp"
#include "renderer/sdl_handles.hpp"

namespace quorvane {

// The system font families tried, in this order, when the packaged font is
// missing.
inline constexpr std::array<std::string_view, 9> MONOSPACE_FONT_FAMILIES{
    "cascadia code", "cascadia mono",    "jetbrains mono",   "consolas", "courier new",
    "courier",       "liberation mono", "dejavu sans mono", "monospace"};

// What the glyph cache may hold before it lets the least recently drawn
// glyphs go. Glyphs are kept as one byte of coverage per pixel, whatever
// their colours, so this holds every character the effects use (some 560)
// up to about 200 points and the few hundred of any stretch of a run at
// 400 points (about 60 KB a glyph there), while the memory stays bounded
// whatever the size, the colours and the length of the run.
inline constexpr std::size_t GLYPH_MEMORY_BUDGET = std::size_t{48} << 20;

// The packaged font, assets/font.ttf under `program_root`, if it exists.
[[nodiscard]] std::optional<std::filesystem::path> get_bundled_font_path(const std::filesystem::path& program_root);

// The packaged font beside the running executable (never looked up from the
// current directory), if it exists.
[[nodiscard]] std::optional<std::filesystem::path> get_bundled_font_path();

// The family name the font file gives itself ("DejaVu Sans Mono"); no value
// when it cannot be opened as a font or names no family.
[[nodiscard]] std::optional<std::string> font_family_name(const std::filesystem::path& font_file);

// The font linked into the program itself (the same file as the packaged
// one), opened at `point_size`. Throws std::runtime_error if it cannot be
// opened.
[[nodiscard]] FontPtr open_embedded_font(int point_size);

// Where the renderer looks for a font before it falls back to the embedded
// one. The program uses installed(); tests substitute their own answers.
struct FontSources {
    std::function<std::optional<std::filesystem::path>()> packaged_font;
    std::function<std::optional<SystemFontFile>(std::string_view family)> system_font;

    [[nodiscard]] static FontSources installed();
};

// Turns ANSI frame text into cells and paints cells as cached anti-aliased
// glyphs, repainting only what changed since the previous frame.
//
// The parser half (the static functions) needs no font and no display. The
// drawing half is for one thread only: the glyph cache has no lock.
class ANSIRenderer {
public:
    static constexpr RGB default_fg_color{255, 255, 255};

    explicit ANSIRenderer(int font_size = 20, RGB background_color = {0, 0, 0});
    ANSIRenderer(int font_size, RGB background_color, const FontSources& sources);

    ANSIRenderer(ANSIRenderer&&) noexcept = default;
    ANSIRenderer& operator=(ANSIRenderer&&) = delete;
    ANSIRenderer(const ANSIRenderer&) = delete;
    ANSIRenderer& operator=(const ANSIRenderer&) = delete;
    ~ANSIRenderer() = default;

    // --- Frame parsing ---------------------------------------------------

    // The visible characters of `frame` that fall inside the canvas, in text
    // order. Never fails: unknown sequences become text, invalid UTF-8
    // becomes U+FFFD.
    [[nodiscard]] static std::vector<Cell> parse_ansi_frame_sparse(std::string_view frame, int canvas_width = 200,
                                                                   int canvas_height = 100);

    // The same cells keyed by position; the character written last wins.
    [[nodiscard]] static CellMap parse_to_dict(std::string_view frame, int canvas_width, int canvas_height);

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
    // clip rectangle).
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

    // Draws every cell of the frame in text order, without clearing. With
    // `changed`, adds to it the pixels of every cell drawn.
    void render_frame(std::string_view frame, SDL_Surface* surface, int offset_x = 0, int offset_y = 0,
                      int canvas_width = 200, int canvas_height = 100, ChangedArea* changed = nullptr);

    // (longest line x char_width, number of lines x char_height), the lines
    // being the text split at every "\n".
    [[nodiscard]] std::pair<int, int> calculate_text_dimensions(std::string_view text) const;

    void clear_cache();

    // The bytes the glyph cache holds now (coverage, images and their
    // bookkeeping).
    [[nodiscard]] std::size_t glyph_bytes() const noexcept { return _glyph_bytes; }

    // The most the glyph cache keeps between frames (GLYPH_MEMORY_BUDGET
    // unless set). Within one frame it also holds every glyph that frame
    // draws.
    void set_glyph_memory_budget(std::size_t bytes);

    // Set by the constructor; fixed for the renderer's life. A size below
    // 1 point is refused (std::invalid_argument); the screensaver's comes
    // held to its range from the settings.
    int font_size;
    RGB background_color;

private:
    TtfSession _ttf;  // first member: outlives the font

public:
    FontPtr font;
    int char_width = 0;
    int char_height = 0;

private:
    // A cached glyph: its coverage within the cell (one byte a pixel, only
    // the rectangle that holds ink; empty when nothing is drawn for the
    // character) and when it was last used.
    struct Glyph {
        std::vector<std::uint8_t> coverage;
        SDL_Rect ink{};
        std::uint64_t last_use = 0;
    };
    // An image handed out by get_char_surface.
    struct Image {
        SurfacePtr surface;
        std::uint64_t last_use = 0;
    };

    [[nodiscard]] static RGB _parse_color_codes(std::span<const std::optional<int>> codes, RGB current_color);
    [[nodiscard]] static RGB _basic_color(int index, bool bright = false);
    [[nodiscard]] static RGB _xterm_to_rgb(int color_num);
    template <typename CellSink>
    static void _parse(std::string_view frame, int canvas_width, int canvas_height, CellSink&& sink);
    // Appends the frame's cells, in text order, to `cells`.
    static void _parse_into(std::string_view frame, int canvas_width, int canvas_height, std::vector<Cell>& cells);

    [[nodiscard]] static FontPtr _get_monospace_font(int size, const FontSources& sources);
    // A glyph's cache key: the character, and for the shades where the cell
    // lies within their pattern (as the pattern is fixed to the screen).
    [[nodiscard]] std::uint64_t _glyph_key(char32_t ch, int x, int y) const;
    [[nodiscard]] const Glyph& _glyph(std::uint64_t key);
    [[nodiscard]] Glyph _render_glyph(std::uint64_t key) const;
    [[nodiscard]] std::vector<std::uint8_t> _font_coverage(char32_t ch) const;
    // The cell's glyph placed at (x, y); no coverage when nothing is drawn
    // for its character.
    [[nodiscard]] MaskBlit _mask(const Cell& cell, int x, int y);
    void _paint_delta(const CellMap& prev_cells, const CellMap& curr, SDL_Surface* surface, int offset_x,
                      int offset_y, ChangedArea* changed);
    void _report_cell(ChangedArea* changed, const SDL_Surface& surface, std::pair<int, int> origin) const;
    void _keep_within_budget();
    [[nodiscard]] std::optional<std::pair<int, int>> _cell_origin(const Cell& cell, int offset_x,
                                                                  int offset_y) const;

    // One glyph per character (per place in the pattern for the shades),
    // drawn in any colour; the images of get_char_surface keyed by the code
    // point and the clamped colour packed into one integer. Both count
    // towards the budget.
    std::unordered_map<std::uint64_t, Glyph> _char_cache;
    std::unordered_map<std::uint64_t, Image> _images;
    std::size_t _glyph_bytes = 0;
    std::size_t _glyph_budget = GLYPH_MEMORY_BUDGET;
    std::uint64_t _use_clock = 1;  // advances with every frame drawn
    LineWidths _line_widths;

    // Reused from frame to frame so that drawing allocates nothing once warm.
    std::vector<CellPaint> _paint_list;
    std::vector<MaskBlit> _draw_list;
    std::vector<Cell> _spare_cells;
};

}  // namespace quorvane
