// The glyph renderer: font choice, glyph cache and delta drawing.

#include "renderer/ansi_renderer.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

#include "renderer/embedded_font.hpp"
#include "common/utf8.hpp"

namespace quorvane {
namespace {

// SDL_ttf takes file names as UTF-8 on every system.
std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::runtime_error sdl_failure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

bool is_control_character(char32_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

std::uint64_t glyph_key(char32_t ch, RGB clamped) {
    return (static_cast<std::uint64_t>(ch) << 24) | (static_cast<std::uint64_t>(clamped.r) << 16) |
           (static_cast<std::uint64_t>(clamped.g) << 8) | static_cast<std::uint64_t>(clamped.b);
}

int saturated_int(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

std::optional<std::filesystem::path> get_bundled_font_path(const std::filesystem::path& program_root) {
    std::filesystem::path candidate = program_root / "assets" / "font.ttf";
    std::error_code error;
    if (std::filesystem::exists(candidate, error)) return candidate;
    return std::nullopt;
}

std::optional<std::filesystem::path> get_bundled_font_path() {
    if (const auto folder = executable_folder()) return get_bundled_font_path(*folder);
    return std::nullopt;
}

FontPtr open_embedded_font(int point_size) {
    const auto data = embedded_font_data();
    SDL_RWops* source = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (source == nullptr) throw sdl_failure("Cannot read the built-in font");
    // freesrc = 1: the font owns the stream, and SDL_ttf closes it on failure too.
    FontPtr font{TTF_OpenFontRW(source, 1, point_size)};
    if (!font) throw std::runtime_error(std::string("Cannot open the built-in font: ") + TTF_GetError());
    return font;
}

FontSources FontSources::installed() {
    return {[] { return get_bundled_font_path(); },
            [](std::string_view family) { return find_system_font(family); }};
}

ANSIRenderer::ANSIRenderer(int requested_size, RGB background)
    : ANSIRenderer(requested_size, background, FontSources::installed()) {}

ANSIRenderer::ANSIRenderer(int requested_size, RGB background, const FontSources& sources)
    : font_size(std::clamp(requested_size, MIN_FONT_POINT_SIZE, MAX_FONT_POINT_SIZE)),
      background_color(background),
      font(_get_monospace_font(font_size, sources)) {
    if (TTF_SizeUTF8(font.get(), "M", &char_width, &char_height) != 0) {
        throw std::runtime_error(std::string("Cannot measure the font: ") + TTF_GetError());
    }
    if (char_width <= 0 || char_height <= 0) {
        throw std::runtime_error("The font has no usable character size");
    }
    _bg_tile.reset(SDL_CreateRGBSurfaceWithFormat(0, char_width, char_height, 32, SDL_PIXELFORMAT_RGB888));
    if (!_bg_tile) throw sdl_failure("Cannot create the background tile");
    SDL_FillRect(_bg_tile.get(), nullptr, map_colour(_bg_tile->format, background_color));
}

FontPtr ANSIRenderer::_get_monospace_font(int size, const FontSources& sources) {
    // Every candidate but the last may fail; the next one is then tried
    // without a word.
    try {
        if (sources.packaged_font) {
            if (const auto path = sources.packaged_font()) {
                if (FontPtr font{TTF_OpenFont(utf8_path(*path).c_str(), size)}) return font;
            }
        }
    } catch (const std::exception&) {
    }
    for (const std::string_view family : MONOSPACE_FONT_FAMILIES) {
        try {
            if (!sources.system_font) break;
            if (const auto file = sources.system_font(family)) {
                if (FontPtr font{TTF_OpenFontIndex(utf8_path(file->path).c_str(), size, file->face_index)}) {
                    return font;
                }
            }
        } catch (const std::exception&) {
        }
    }
    return open_embedded_font(size);
}

SDL_Surface* ANSIRenderer::get_char_surface(char32_t ch, RGB color) {
    return _glyph(ch, color).image.get();
}

const ANSIRenderer::Glyph& ANSIRenderer::_glyph(char32_t ch, RGB color) {
    const RGB clamped = color.clamped();
    const auto [entry, inserted] = _char_cache.try_emplace(glyph_key(ch, clamped));
    if (inserted) {
        try {
            entry->second = _render_glyph(ch, clamped);
        } catch (...) {
            _char_cache.erase(entry);
            throw;
        }
    }
    return entry->second;
}

ANSIRenderer::Glyph ANSIRenderer::_render_glyph(char32_t ch, RGB color) const {
    if (is_control_character(ch) || ch > 0x10FFFF) return {};
    if (TTF_GlyphIsProvided32(font.get(), static_cast<Uint32>(ch)) == 0) return {};
    const auto text = utf8::encode(ch);
    const SDL_Color fg{static_cast<Uint8>(color.r), static_cast<Uint8>(color.g), static_cast<Uint8>(color.b), 255};
    // A render failure (zero width, for one) also means nothing to draw, and
    // caching that spares the font the same question every frame.
    SurfacePtr image{TTF_RenderUTF8_Blended(font.get(), text.data(), fg)};
    if (!image || image->w <= 0 || image->h <= 0) return {};
    // A glyph without a single visible pixel (a blank such as U+00A0) is
    // cached as "nothing to draw", which saves its blits for good.
    const SDL_Rect ink = ink_bounds(*image);
    if (ink.w <= 0 || ink.h <= 0) return {};
    return {std::move(image), ink};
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

SDL_Surface& drawing_target(SDL_Surface* surface) {
    if (surface == nullptr) throw std::invalid_argument("No surface to draw on");
    return *surface;
}

}  // namespace

CellMap ANSIRenderer::render_frame_delta(std::string_view frame, SDL_Surface* surface, const CellMap& prev_cells,
                                         int offset_x, int offset_y, int canvas_width, int canvas_height) {
    CellMap curr = parse_to_dict(frame, canvas_width, canvas_height);

    _clear_list.clear();
    _draw_list.clear();
    const auto clear = [&](const Cell& cell) {
        if (const auto origin = _cell_origin(cell, offset_x, offset_y)) {
            _clear_list.push_back({_bg_tile.get(), {0, 0, char_width, char_height}, origin->first, origin->second});
        }
    };
    const auto draw = [&](const Cell& cell) {
        if (const auto origin = _cell_origin(cell, offset_x, offset_y)) {
            if (const Glyph& glyph = _glyph(cell.ch, cell.color); glyph.image) {
                _draw_list.push_back({glyph.image.get(), glyph.ink, origin->first, origin->second});
            }
        }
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
            clear(old_cell);
            ++i;
        } else if (position_before(new_cell, old_cell)) {
            draw(new_cell);
            ++j;
        } else {
            if (old_cell.ch != new_cell.ch || old_cell.color != new_cell.color) {
                clear(old_cell);
                draw(new_cell);
            }
            ++i;
            ++j;
        }
    }
    for (; i < before.size(); ++i) clear(before[i]);
    for (; j < after.size(); ++j) draw(after[j]);

    // Every clear lands before any glyph it could touch, so a glyph reaching
    // into a neighbour that is cleared in the same frame stays whole. Both
    // lists are in row-major order, as blit_layers needs for its one sweep.
    if (!_clear_list.empty() || !_draw_list.empty()) blit_layers(drawing_target(surface), _clear_list, _draw_list);
    return curr;
}

void ANSIRenderer::render_frame(std::string_view frame, SDL_Surface* surface, int offset_x, int offset_y,
                                int canvas_width, int canvas_height) {
    const std::vector<Cell> cells = parse_ansi_frame_sparse(frame, canvas_width, canvas_height);
    if (cells.empty()) return;
    _draw_list.clear();
    for (const Cell& cell : cells) {
        const auto origin = _cell_origin(cell, offset_x, offset_y);
        if (!origin) continue;
        if (const Glyph& glyph = _glyph(cell.ch, cell.color); glyph.image) {
            _draw_list.push_back({glyph.image.get(), glyph.ink, origin->first, origin->second});
        }
    }
    if (!_draw_list.empty()) blit_all(drawing_target(surface), _draw_list);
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

void ANSIRenderer::clear_cache() {
    _char_cache.clear();
}

std::size_t ANSIRenderer::glyph_cache_bytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, glyph] : _char_cache) {
        if (glyph.image) bytes += static_cast<std::size_t>(glyph.image->pitch) * static_cast<std::size_t>(glyph.image->h);
    }
    return bytes;
}

}  // namespace quorvane
