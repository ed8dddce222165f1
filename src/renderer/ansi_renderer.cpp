// The glyph renderer: the glyphs of the chosen font and the drawn
// characters, and the delta drawing of frames.

#include "renderer/ansi_renderer.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/utf8.hpp"

namespace quorvane {
namespace {

std::runtime_error sdl_failure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

bool is_control_character(char32_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

// The key of an image of get_char_surface: the character and its clamped
// colour packed into one integer.
std::uint64_t image_key(char32_t ch, RGB clamped) {
    return (static_cast<std::uint64_t>(ch) << 24) | (static_cast<std::uint64_t>(clamped.r) << 16) |
           (static_cast<std::uint64_t>(clamped.g) << 8) | static_cast<std::uint64_t>(clamped.b);
}

// The smallest rectangle of a width x height coverage outside which all is
// zero; empty (w = h = 0) when nothing is covered.
SDL_Rect covered_bounds(const std::vector<std::uint8_t>& coverage, int width, int height) {
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = coverage.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (row[x] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

int saturated_int(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The size is the settings' (held to its range as they are loaded) or a
// tool's; a font has no glyphs below one point.
int usable_font_size(int size) {
    if (size < 1) throw std::invalid_argument("font size " + std::to_string(size) + " is below 1 point");
    return size;
}

}  // namespace

int glyph_pixel_size(int font_size, double scale) {
    const double pixels = std::round(static_cast<double>(font_size) * scale);
    if (!(pixels >= 1.0)) return 1;  // also a scale that is not a number
    return static_cast<int>(std::min(pixels, static_cast<double>(MAX_FONT_PIXEL_SIZE)));
}

ANSIRenderer::ANSIRenderer(int requested_size, RGB background)
    : ANSIRenderer(requested_size, background, FontSources::installed()) {}

ANSIRenderer::ANSIRenderer(int requested_size, RGB background, const FontSources& sources)
    : font_size(usable_font_size(requested_size)),
      background_color(background),
      font(choose_monospace_font(font_size, sources)) {
    if (TTF_SizeUTF8(font.get(), "M", &char_width, &char_height) != 0) {
        throw std::runtime_error(std::string("Cannot measure the font: ") + TTF_GetError());
    }
    if (char_width <= 0 || char_height <= 0) {
        throw std::runtime_error("The font has no usable character size");
    }
    _line_widths = line_widths_for(font_size, char_width, char_height);
}

SDL_Surface* ANSIRenderer::get_char_surface(char32_t ch, RGB color) {
    const RGB clamped = color.clamped();
    return _glyphs.image(image_key(ch, clamped), [&] { return _coloured_image(ch, clamped); });
}

SurfacePtr ANSIRenderer::_coloured_image(char32_t ch, RGB clamped) {
    const Glyph& glyph = _glyph(_glyph_key(ch, 0, 0));
    if (glyph.coverage.empty()) return nullptr;
    SurfacePtr image{SDL_CreateRGBSurfaceWithFormat(0, char_width, char_height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!image) throw sdl_failure("Cannot create a glyph image");
    SDL_FillRect(image.get(), nullptr, 0);
    const std::uint32_t rgb = (static_cast<std::uint32_t>(clamped.r) << 16) |
                              (static_cast<std::uint32_t>(clamped.g) << 8) | static_cast<std::uint32_t>(clamped.b);
    for (int y = 0; y < glyph.ink.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(image->pixels) +
                                                     static_cast<std::ptrdiff_t>(glyph.ink.y + y) * image->pitch) +
                    glyph.ink.x;
        const std::uint8_t* coverage = glyph.coverage.data() + static_cast<std::ptrdiff_t>(y) * glyph.ink.w;
        for (int x = 0; x < glyph.ink.w; ++x) row[x] = (static_cast<std::uint32_t>(coverage[x]) << 24) | rgb;
    }
    SDL_SetSurfaceBlendMode(image.get(), SDL_BLENDMODE_BLEND);
    return image;
}

std::uint64_t ANSIRenderer::_glyph_key(char32_t ch, int x, int y) const {
    if (!is_shade(ch)) return ch;
    const ShadePattern pattern = shade_pattern_for(_line_widths);
    const auto phase_x = static_cast<std::uint64_t>(((x % pattern.period_x()) + pattern.period_x()) % pattern.period_x());
    const auto phase_y = static_cast<std::uint64_t>(((y % pattern.period_y()) + pattern.period_y()) % pattern.period_y());
    return (phase_x << 48) | (phase_y << 32) | ch;
}

const Glyph& ANSIRenderer::_glyph(std::uint64_t key) {
    return _glyphs.glyph(key, [this](std::uint64_t missing) { return _render_glyph(missing); });
}

MaskBlit ANSIRenderer::_mask(const Cell& cell, int x, int y) {
    const Glyph& glyph = _glyph(_glyph_key(cell.ch, x, y));
    if (glyph.coverage.empty()) return {nullptr, {}, {}, x, y};
    return {glyph.coverage.data(), glyph.ink, cell.color.clamped(), x, y, glyph.solid};
}

Glyph ANSIRenderer::_render_glyph(std::uint64_t key) const {
    const auto ch = static_cast<char32_t>(key & 0xFFFF'FFFFu);
    // The whole cell first, then only the part that holds ink is kept.
    std::vector<std::uint8_t> cell;
    if (is_cell_drawn(ch)) {
        cell.assign(static_cast<std::size_t>(char_width) * static_cast<std::size_t>(char_height), 0);
        draw_cell_glyph(ch, char_width, char_height, _line_widths, cell, static_cast<int>((key >> 48) & 0xFFFFu),
                        static_cast<int>((key >> 32) & 0xFFFFu));
    } else {
        cell = _font_coverage(ch);
    }
    if (cell.empty()) return {};
    // A glyph without a single visible pixel (a blank such as U+00A0) is
    // cached as "nothing to draw", which saves its blits for good.
    const SDL_Rect ink = covered_bounds(cell, char_width, char_height);
    if (ink.w <= 0 || ink.h <= 0) return {};
    Glyph glyph;
    glyph.ink = ink;
    glyph.coverage.resize(static_cast<std::size_t>(ink.w) * static_cast<std::size_t>(ink.h));
    for (int y = 0; y < ink.h; ++y) {
        std::memcpy(glyph.coverage.data() + static_cast<std::ptrdiff_t>(y) * ink.w,
                    cell.data() + static_cast<std::ptrdiff_t>(ink.y + y) * char_width + ink.x,
                    static_cast<std::size_t>(ink.w));
    }
    glyph.solid = ink.x == 0 && ink.y == 0 && ink.w == char_width && ink.h == char_height &&
                  std::ranges::all_of(glyph.coverage, [](std::uint8_t c) { return c == 255; });
    return glyph;
}

std::vector<std::uint8_t> ANSIRenderer::_font_coverage(char32_t ch) const {
    if (is_control_character(ch) || ch > 0x10FFFF) return {};
    if (TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(ch)) == 0) return {};
    const auto text = utf8::encode(ch);
    // A render failure (zero width, for one) also means nothing to draw, and
    // caching that spares the font the same question every frame.
    const SurfacePtr image{TTF_RenderUTF8_Blended(font.get(), text.data(), SDL_Color{255, 255, 255, 255})};
    if (!image || image->w <= 0 || image->h <= 0 || image->format->BytesPerPixel != 4 ||
        image->format->Amask == 0) {
        return {};
    }
    if (SDL_MUSTLOCK(image.get()) && SDL_LockSurface(image.get()) != 0) return {};
    // The glyph as the font places it, its top-left corner on the cell's;
    // whatever reaches beyond the cell is cut off, so that clearing the cell
    // always takes all of it away.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(char_width) * static_cast<std::size_t>(char_height), 0);
    const int width = std::min(image->w, char_width);
    const int height = std::min(image->h, char_height);
    const Uint32 alpha_mask = image->format->Amask;
    const Uint8 alpha_shift = image->format->Ashift;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(image->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * image->pitch);
        for (int x = 0; x < width; ++x) {
            cell[static_cast<std::size_t>(y) * static_cast<std::size_t>(char_width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((row[x] & alpha_mask) >> alpha_shift);
        }
    }
    if (SDL_MUSTLOCK(image.get())) SDL_UnlockSurface(image.get());
    return cell;
}

std::optional<std::pair<int, int>> ANSIRenderer::_cell_origin(const Cell& cell, int offset_x, int offset_y) const {
    // SDL adds sizes to positions in int; a cell this far out lies off every
    // surface anyway.
    constexpr std::int64_t reach = INT_MAX / 2;
    const std::int64_t x = offset_x + static_cast<std::int64_t>(cell.col) * char_width;
    const std::int64_t y = offset_y + static_cast<std::int64_t>(cell.row) * char_height;
    if (x < -reach || x > reach || y < -reach || y > reach) return std::nullopt;
    return std::pair{static_cast<int>(x), static_cast<int>(y)};
}

namespace {

bool on_canvas(const Cell& cell, int canvas_width, int canvas_height) {
    return cell.row >= 0 && cell.col >= 0 && cell.row < canvas_height && cell.col < canvas_width;
}

SDL_Surface& drawing_target(SDL_Surface* surface) {
    if (surface == nullptr) throw std::invalid_argument("No surface to draw on");
    return *surface;
}

}  // namespace

void ANSIRenderer::_report_cell(ChangedArea* changed, const SDL_Surface& surface, std::pair<int, int> origin) const {
    if (changed == nullptr) return;
    const SDL_Rect cell{origin.first, origin.second, char_width, char_height};
    SDL_Rect visible;
    if (SDL_IntersectRect(&cell, &surface.clip_rect, &visible) == SDL_TRUE) changed->add(visible);
}

CellMap ANSIRenderer::render_frame_delta(std::string_view frame, SDL_Surface* surface, const CellMap& prev_cells,
                                         int offset_x, int offset_y, int canvas_width, int canvas_height,
                                         ChangedArea* changed) {
    CellMap curr = ansi::parse_cell_map(frame, canvas_width, canvas_height);
    _paint_delta(prev_cells, curr, surface, offset_x, offset_y, changed);
    return curr;
}

CellMap ANSIRenderer::render_frame_delta(std::string_view frame, SDL_Surface* surface, CellMap&& prev_cells,
                                         int offset_x, int offset_y, int canvas_width, int canvas_height,
                                         ChangedArea* changed) {
    // A full-screen frame holds tens of thousands of cells: parsing into
    // storage that an earlier frame's map gave back saves allocating (and
    // the system zeroing) a fresh megabyte or two every frame.
    _spare_cells.clear();
    ansi::parse_cells_into(frame, canvas_width, canvas_height, _spare_cells);
    CellMap curr = CellMap::from_cells(std::move(_spare_cells));
    _paint_delta(prev_cells, curr, surface, offset_x, offset_y, changed);
    _spare_cells = std::move(prev_cells).take_cells();
    return curr;
}

CellMap ANSIRenderer::render_cells_delta(std::vector<Cell>& cells, SDL_Surface* surface, CellMap&& prev_cells,
                                         int offset_x, int offset_y, int canvas_width, int canvas_height,
                                         ChangedArea* changed) {
    std::erase_if(cells, [&](const Cell& cell) {
        return !on_canvas(cell, canvas_width, canvas_height);
    });
    CellMap curr = CellMap::from_cells(std::move(cells));
    _paint_delta(prev_cells, curr, surface, offset_x, offset_y, changed);
    cells = std::move(prev_cells).take_cells();
    cells.clear();
    return curr;
}

void ANSIRenderer::_add_paint(const Cell& cell, bool clear, bool draw, const SDL_Surface* surface, int offset_x,
                              int offset_y, ChangedArea* changed) {
    const auto origin = _cell_origin(cell, offset_x, offset_y);
    if (!origin) return;
    const CellPaint op{draw ? _mask(cell, origin->first, origin->second)
                            : MaskBlit{nullptr, {}, {}, origin->first, origin->second},
                       clear};
    if (op.clear || op.glyph.coverage != nullptr) _paint_list.push_back(op);
    if (surface != nullptr) _report_cell(changed, *surface, *origin);
}

void ANSIRenderer::render_changes(std::span<const Cell> changes, SDL_Surface* surface, int offset_x, int offset_y,
                                  int canvas_width, int canvas_height, ChangedArea* changed) {
    _glyphs.begin_use();
    _paint_list.clear();
    for (const Cell& cell : changes) {
        if (!on_canvas(cell, canvas_width, canvas_height)) continue;
        // What the cell showed before is not known here: it is always cleared.
        _add_paint(cell, true, cell.ch != 0, surface, offset_x, offset_y, changed);
    }
    if (!_paint_list.empty()) {
        paint_cells(drawing_target(surface), char_width, char_height, background_color, _paint_list);
    }
}

void ANSIRenderer::_paint_delta(const CellMap& prev_cells, const CellMap& curr, SDL_Surface* surface, int offset_x,
                                int offset_y, ChangedArea* changed) {
    _glyphs.begin_use();
    _paint_list.clear();
    // Every cell position is met once, in the walk's row-major order,
    // whether it is cleared, drawn or both.
    const auto paint = [&](const Cell& cell, bool clear, bool draw) {
        _add_paint(cell, clear, draw, surface, offset_x, offset_y, changed);
    };

    // Both maps are sorted by position: one merge walk finds the vanished
    // (only in prev), the new (only in curr) and the changed cells.
    const auto before = prev_cells.cells();
    const auto after = curr.cells();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < before.size() && j < after.size()) {
        const Cell& old_cell = before[i];
        const Cell& new_cell = after[j];
        if (position_before(old_cell, new_cell)) {
            paint(old_cell, true, false);
            ++i;
        } else if (position_before(new_cell, old_cell)) {
            paint(new_cell, false, true);
            ++j;
        } else {
            if (old_cell.ch != new_cell.ch || old_cell.color != new_cell.color) paint(new_cell, true, true);
            ++i;
            ++j;
        }
    }
    for (; i < before.size(); ++i) paint(before[i], true, false);
    for (; j < after.size(); ++j) paint(after[j], false, true);

    // Every glyph stays inside its own cell, so clearing a cell removes all
    // it drew, and no two cells share a pixel.
    if (!_paint_list.empty()) {
        paint_cells(drawing_target(surface), char_width, char_height, background_color, _paint_list);
    }
}

void ANSIRenderer::render_frame(std::string_view frame, SDL_Surface* surface, int offset_x, int offset_y,
                                int canvas_width, int canvas_height, ChangedArea* changed) {
    const std::vector<Cell> cells = ansi::parse_cells(frame, canvas_width, canvas_height);
    if (cells.empty()) return;
    _glyphs.begin_use();
    _draw_list.clear();
    for (const Cell& cell : cells) {
        if (const auto origin = _cell_origin(cell, offset_x, offset_y)) {
            if (const MaskBlit glyph = _mask(cell, origin->first, origin->second); glyph.coverage != nullptr) {
                _draw_list.push_back(glyph);
            }
            if (surface != nullptr) _report_cell(changed, *surface, *origin);
        }
    }
    if (!_draw_list.empty()) blit_masks(drawing_target(surface), _draw_list);
}

std::pair<int, int> ANSIRenderer::calculate_text_dimensions(std::string_view text) const {
    std::int64_t longest = 0;
    std::int64_t current = 0;
    std::int64_t lines = 1;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '\n') {
            longest = std::max(longest, current);
            current = 0;
            ++lines;
            ++pos;
            continue;
        }
        pos += utf8::decode(text, pos).length;
        ++current;
    }
    longest = std::max(longest, current);
    return {saturated_int(longest * char_width), saturated_int(lines * char_height)};
}

}  // namespace quorvane
