// frames: renders chosen frames of a text effect through the screensaver's
// own renderer onto an off-screen surface and writes them as PNG files, with
// an optional contact sheet of frames spread over the whole effect. No window
// is opened: the renderer draws on plain surfaces.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <textfx/textfx.hpp>

#include "config/config.hpp"
#include "options.hpp"
#include "png.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/sdl_handles.hpp"

namespace quorvane::frames {
namespace {

// An effect that never ends would keep the tool busy for ever.
constexpr long long MAX_FRAMES = 1'000'000;

constexpr RGB SHEET_BACKGROUND{36, 36, 40};
constexpr int SHEET_GAP = 8;
constexpr int LABEL_FONT_SIZE = 14;

std::string read_art(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("Cannot read the art file " + path.string());
    std::string art((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The settings keep art with "\n" line breaks and no final one.
    std::erase(art, '\r');
    while (!art.empty() && art.back() == '\n') art.pop_back();
    if (art.empty()) throw std::runtime_error("The art file " + path.string() + " is empty");
    return art;
}

// Effect names as file-name parts: letters and digits, the rest "-".
std::string file_part(std::string_view name) {
    std::string part;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        part += plain ? c : '-';
    }
    return part;
}

SurfacePtr make_surface(int width, int height, RGB fill) {
    // The window surface's own format, so the pictures are what a screen shows.
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)};
    if (!surface) throw std::runtime_error(std::string("Cannot create a picture: ") + SDL_GetError());
    SDL_FillRect(surface.get(), nullptr,
                 SDL_MapRGB(surface->format, static_cast<Uint8>(fill.r), static_cast<Uint8>(fill.g),
                            static_cast<Uint8>(fill.b)));
    return surface;
}

// Shrinks (or grows) `source` into `area` of `target` by averaging every
// source pixel that falls on a target pixel: fine glyph strokes turn grey
// instead of vanishing. Both surfaces are RGB888.
void scale_into(const SDL_Surface& source, SDL_Surface& target, const SDL_Rect& area) {
    const auto pixel_at = [](const SDL_Surface& s, int x, int y) -> std::uint32_t {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch)[x];
    };
    for (int ty = 0; ty < area.h; ++ty) {
        const int y0 = static_cast<int>(static_cast<long long>(ty) * source.h / area.h);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(ty + 1) * source.h / area.h));
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                                     (area.y + ty) * target.pitch);
        for (int tx = 0; tx < area.w; ++tx) {
            const int x0 = static_cast<int>(static_cast<long long>(tx) * source.w / area.w);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(tx + 1) * source.w / area.w));
            std::uint64_t r = 0;
            std::uint64_t g = 0;
            std::uint64_t b = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = pixel_at(source, x, y);
                    r += (p >> 16) & 0xffu;
                    g += (p >> 8) & 0xffu;
                    b += p & 0xffu;
                }
            }
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            row[area.x + tx] = static_cast<std::uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
        }
    }
}

// The contact sheet: thumbnails in a grid, each with a label under it.
class ContactSheet {
public:
    ContactSheet(int count, int sheet_width, int picture_width, int picture_height)
        : _label_renderer(LABEL_FONT_SIZE, SHEET_BACKGROUND) {
        _columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const int rows = (count + _columns - 1) / _columns;
        _thumb_w = std::max(1, (sheet_width - (_columns + 1) * SHEET_GAP) / _columns);
        _thumb_h = std::max(1, static_cast<int>(static_cast<long long>(_thumb_w) * picture_height / picture_width));
        _label_h = _label_renderer.char_height + 4;
        _surface = make_surface(sheet_width, SHEET_GAP + rows * (_thumb_h + _label_h + SHEET_GAP), SHEET_BACKGROUND);
    }

    void add(int slot, const SDL_Surface& picture, const std::string& label) {
        const int x = SHEET_GAP + (slot % _columns) * (_thumb_w + SHEET_GAP);
        const int y = SHEET_GAP + (slot / _columns) * (_thumb_h + _label_h + SHEET_GAP);
        scale_into(picture, *_surface, {x, y, _thumb_w, _thumb_h});
        const int label_columns = std::max(1, _thumb_w / _label_renderer.char_width);
        _label_renderer.render_frame("\x1b[38;2;210;210;215m" + label, _surface.get(), x, y + _thumb_h + 2,
                                     label_columns, 1);
    }

    [[nodiscard]] SDL_Surface& surface() { return *_surface; }

private:
    ANSIRenderer _label_renderer;
    SurfacePtr _surface;
    int _columns = 1;
    int _thumb_w = 1;
    int _thumb_h = 1;
    int _label_h = 1;
};

long long count_frames(const Options& options, const std::string& art, int columns, int rows) {
    const auto effect = textfx::make_effect(options.effect, art, columns, rows, options.seed);
    long long count = 0;
    while (effect->next_frame()) {
        if (++count > MAX_FRAMES) {
            throw std::runtime_error("The effect did not end within " + std::to_string(MAX_FRAMES) + " frames");
        }
    }
    return count;
}

int run(const Options& options) {
    std::string art = options.art_file ? read_art(*options.art_file) : DEFAULT_ASCII_ART;

    ANSIRenderer renderer(options.font_size, options.background);
    const int columns = options.cells ? options.cells->first : options.width_px / renderer.char_width;
    const int rows = options.cells ? options.cells->second : options.height_px / renderer.char_height;
    if (columns < 1 || rows < 1) throw std::runtime_error("The canvas holds no character at this font size");
    const int width = options.cells ? columns * renderer.char_width : options.width_px;
    const int height = options.cells ? rows * renderer.char_height : options.height_px;
    const std::string stem = file_part(options.effect) + "-seed" + std::to_string(options.seed) + "-" +
                             std::to_string(columns) + "x" + std::to_string(rows);

    // The whole length is needed for "last" and for the sheet only.
    std::optional<long long> total;
    if (options.frames.last || options.sheet > 0) {
        total = count_frames(options, art, columns, rows);
        if (*total == 0) throw std::runtime_error("The effect gave no frame at all");
    }
    std::cout << options.effect << ", seed " << options.seed << ", " << columns << "x" << rows << " cells ("
              << width << "x" << height << " px, cell " << renderer.char_width << "x" << renderer.char_height
              << " px at " << renderer.font_size << " pt)";
    if (total) std::cout << ": " << *total << " frames";
    std::cout << "\n";

    std::set<long long> singles(options.frames.indices.begin(), options.frames.indices.end());
    if (options.frames.last) singles.insert(*total - 1);
    std::map<long long, int> sheet_slots;  // frame index -> position on the sheet
    std::optional<ContactSheet> sheet;
    if (options.sheet > 0) {
        const int count = static_cast<int>(std::min<long long>(options.sheet, *total));
        for (int i = 0; i < count; ++i) {
            const long long index = count == 1 ? *total - 1 : i * (*total - 1) / (count - 1);
            sheet_slots.emplace(index, static_cast<int>(sheet_slots.size()));
        }
        sheet.emplace(static_cast<int>(sheet_slots.size()), options.sheet_width, width, height);
    }
    long long end = 0;
    if (!singles.empty()) end = *singles.rbegin() + 1;
    if (!sheet_slots.empty()) end = std::max(end, sheet_slots.rbegin()->first + 1);

    std::filesystem::create_directories(options.out_dir);
    // Every frame is drawn as the screensaver draws it, with delta updates
    // from the one before, so the pictures show exactly what a screen would.
    const SurfacePtr picture = make_surface(width, height, options.background);
    const auto effect = textfx::make_effect(options.effect, art, columns, rows, options.seed);
    CellMap previous;
    long long index = 0;
    for (; index < end; ++index) {
        const auto frame = effect->next_frame();
        if (!frame) break;
        previous = renderer.render_frame_delta(*frame, picture.get(), previous, 0, 0, columns, rows);
        if (singles.contains(index)) {
            std::ostringstream name;
            name << stem << "-frame" << std::setfill('0') << std::setw(5) << index << ".png";
            const auto path = options.out_dir / name.str();
            write_png(path, *picture);
            std::cout << path.string() << "\n";
        }
        if (const auto slot = sheet_slots.find(index); slot != sheet_slots.end()) {
            std::string label = "#" + std::to_string(index);
            if (total) label += " / " + std::to_string(*total - 1);
            sheet->add(slot->second, *picture, label);
        }
    }
    if (sheet) {
        const auto path = options.out_dir / (stem + "-sheet.png");
        write_png(path, sheet->surface());
        std::cout << path.string() << "\n";
    }
    if (index < end) {
        std::cerr << "frames: the effect ended after " << index << " frames (0 to " << index - 1
                  << "); frame " << *singles.rbegin() << " does not exist\n";
        return 1;
    }
    return 0;
}

std::string joined(std::span<const std::string_view> names) {
    std::string text;
    for (const auto name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

}  // namespace
}  // namespace quorvane::frames

int main(int argc, char** argv) {
    using namespace quorvane::frames;
    Options options;
    try {
        options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "frames: " << error.what() << "\nTry frames --help.\n";
        return 2;
    }
    if (options.help) {
        std::cout << usage_text();
        return 0;
    }
    const auto names = textfx::effect_names();
    if (names.empty()) {
        std::cerr << "frames: the effect library has no effects yet, so there is nothing to render\n";
        return 1;
    }
    if (options.list) {
        for (const auto name : names) std::cout << name << "\n";
        return 0;
    }
    if (!textfx::has_effect(options.effect)) {
        std::cerr << "frames: there is no effect \"" << options.effect << "\" (names are case-sensitive). "
                  << "Effects: " << joined(names) << "\n";
        return 2;
    }
    // Nothing here opens a window; should anything ask SDL for video, it
    // gets the driver that needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::cerr << "frames: " << error.what() << "\n";
        return 1;
    }
}
