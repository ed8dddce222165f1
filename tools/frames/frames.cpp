// frames: renders chosen frames of a text effect through the screensaver's
// own renderer onto an off-screen surface and writes them as PNG files, with
// an optional contact sheet of frames spread over the whole effect and an
// optional animated GIF of it; or one frame of every effect as a gallery.
// No window is opened: the renderer draws on plain surfaces.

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

#include "block_letters/block_letters.hpp"
#include "block_letters/default_banner.hpp"
#include "gif.hpp"
#include "options.hpp"
#include "picture.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"
#include "renderer/sdl_handles.hpp"

namespace quorvane::frames {
namespace {

// An effect that never ends would keep the tool busy for ever.
constexpr long long MAX_FRAMES = 1'000'000;

constexpr int GALLERY_COLUMNS = 5;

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

// The art the options ask for: typed text in block letters, a file, or the
// built-in banner. Text the font cannot draw throws BlockArtError.
std::string art_for(const Options& options) {
    if (options.text) return make_block_art(*options.text);
    return options.art_file ? read_art(*options.art_file) : DEFAULT_ASCII_ART;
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

std::string joined(std::span<const std::string_view> names) {
    std::string text;
    for (const auto name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// The canvas the effect plays on, in cells and in pixels.
struct Canvas {
    int columns = 1;
    int rows = 1;
    int width = 1;
    int height = 1;
};

Canvas canvas_for(const Options& options, const ANSIRenderer& renderer) {
    Canvas canvas;
    canvas.columns = options.cells ? options.cells->first : options.width_px / renderer.char_width;
    canvas.rows = options.cells ? options.cells->second : options.height_px / renderer.char_height;
    if (canvas.columns < 1 || canvas.rows < 1) {
        throw std::runtime_error("The canvas holds no character at this font size");
    }
    canvas.width = options.cells ? canvas.columns * renderer.char_width : options.width_px;
    canvas.height = options.cells ? canvas.rows * renderer.char_height : options.height_px;
    return canvas;
}

std::unique_ptr<textfx::FrameSource> make_effect(std::string_view name, const std::string& art, const Canvas& canvas,
                                                 std::uint64_t seed) {
    return textfx::make_effect(name, art, canvas.columns, canvas.rows, seed);
}

long long count_frames(std::string_view name, const std::string& art, const Canvas& canvas, std::uint64_t seed) {
    const auto effect = make_effect(name, art, canvas, seed);
    long long count = 0;
    while (effect->next_frame()) {
        if (++count > MAX_FRAMES) {
            throw std::runtime_error("The effect did not end within " + std::to_string(MAX_FRAMES) + " frames");
        }
    }
    if (count == 0) throw std::runtime_error("The effect " + std::string(name) + " gave no frame at all");
    return count;
}

// The frame at `percent` of a run of `total` frames (0: the first, 100: the last).
long long frame_at(double percent, long long total) {
    return std::llround(percent / 100.0 * static_cast<double>(total - 1));
}

// Plays up to `limit` frames of the effect onto a fresh picture and shows
// each to `visit(index, picture)`. Every frame is drawn as the screensaver
// draws it, with delta updates from the one before, so the pictures show
// exactly what a screen would. Returns how many frames there were.
template <typename Visit>
long long play(std::string_view name, const std::string& art, const Canvas& canvas, const Options& options,
               ANSIRenderer& renderer, long long limit, Visit visit) {
    const SurfacePtr picture = make_surface(canvas.width, canvas.height, options.background);
    const auto effect = make_effect(name, art, canvas, options.seed);
    Replay replay(renderer, {canvas.columns, canvas.rows});
    if (limit <= 0) return 0;
    return replay.play([&] { return effect->next_frame(); }, picture.get(), [&](long long index, const CellMap&) {
        visit(index, *picture);
        return index + 1 < limit;
    });
}

// Effect time to GIF time: the GIF shows every `step`th frame, and its
// delays, in hundredths of a second, add up to the effect's own time. The
// step rounds up, so the GIF never shows more pictures a second than asked:
// viewers play delays under 2/100 s as a slow 1/10 s.
struct GifClock {
    long long step;

    explicit GifClock(int fps)
        : step(std::max(1LL, static_cast<long long>(std::ceil(static_cast<double>(textfx::TICKS_PER_SECOND) / fps)))) {}

    [[nodiscard]] int delay_after(long long frame) const {
        const auto at = [this](long long picture) {
            return std::llround(static_cast<double>(picture * step) * 100.0 / textfx::TICKS_PER_SECOND);
        };
        const long long picture = frame / step;
        return static_cast<int>(at(picture + 1) - at(picture));
    }
};

int run(const Options& options) {
    const std::string art = art_for(options);
    ANSIRenderer renderer(glyph_pixel_size(options.font_size, options.screen_scale), options.background);
    const Canvas canvas = canvas_for(options, renderer);
    const std::string stem = file_part(options.effect) + "-seed" + std::to_string(options.seed) + "-" +
                             std::to_string(canvas.columns) + "x" + std::to_string(canvas.rows);

    // The whole length is needed for "last", percentages and the sheet only.
    std::optional<long long> total;
    if (options.frames.needs_length() || options.sheet > 0) {
        total = count_frames(options.effect, art, canvas, options.seed);
    }
    std::cout << options.effect << ", seed " << options.seed << ", " << canvas.columns << "x" << canvas.rows
              << " cells (" << canvas.width << "x" << canvas.height << " px, cell " << renderer.char_width << "x"
              << renderer.char_height << " px at " << options.font_size << " pt";
    if (options.screen_scale != 1.0) std::cout << " scaled " << options.screen_scale << " to " << renderer.font_size << " px";
    std::cout << ")";
    if (total) std::cout << ": " << *total << " frames";
    std::cout << "\n";

    std::set<long long> singles(options.frames.indices.begin(), options.frames.indices.end());
    if (options.frames.last) singles.insert(*total - 1);
    for (const double percent : options.frames.percentages) singles.insert(frame_at(percent, *total));
    std::map<long long, int> sheet_slots;  // frame index -> position on the sheet
    std::optional<LabelledGrid> sheet;
    if (options.sheet > 0) {
        const int count = static_cast<int>(std::min<long long>(options.sheet, *total));
        for (int i = 0; i < count; ++i) {
            const long long index = count == 1 ? *total - 1 : i * (*total - 1) / (count - 1);
            sheet_slots.emplace(index, static_cast<int>(sheet_slots.size()));
        }
        sheet.emplace(static_cast<int>(sheet_slots.size()), 0, options.sheet_width, canvas.width, canvas.height);
    }
    long long end = 0;
    if (!singles.empty()) end = *singles.rbegin() + 1;
    if (!sheet_slots.empty()) end = std::max(end, sheet_slots.rbegin()->first + 1);
    if (!singles.empty() || sheet) std::filesystem::create_directories(options.out_dir);

    // The GIF plays the whole effect, scaled down.
    std::optional<GifWriter> gif;
    SurfacePtr gif_picture;
    const GifClock gif_clock(options.gif_fps);
    if (options.gif) {
        const int gif_w = std::max(1, static_cast<int>(std::lround(canvas.width * options.gif_scale)));
        const int gif_h = std::max(1, static_cast<int>(std::lround(canvas.height * options.gif_scale)));
        if (options.gif->has_parent_path()) std::filesystem::create_directories(options.gif->parent_path());
        gif.emplace(*options.gif, gif_w, gif_h);
        gif_picture = make_surface(gif_w, gif_h, options.background);
        end = MAX_FRAMES + 1;
    }

    const long long played = play(options.effect, art, canvas, options, renderer, end,
                                  [&](long long index, const SDL_Surface& picture) {
        if (singles.contains(index)) {
            std::ostringstream name;
            name << stem << "-frame" << std::setfill('0') << std::setw(5) << index << ".png";
            const auto path = options.out_dir / name.str();
            write_png(path, picture);
            std::cout << path.string() << "\n";
        }
        if (const auto slot = sheet_slots.find(index); slot != sheet_slots.end()) {
            std::string label = "#" + std::to_string(index);
            if (total) label += " / " + std::to_string(*total - 1);
            sheet->add(slot->second, picture, label);
        }
        if (gif && index % gif_clock.step == 0) {
            scale_into(picture, *gif_picture, {0, 0, gif_picture->w, gif_picture->h});
            gif->add(*gif_picture, gif_clock.delay_after(index));
        }
    });
    if (gif) {
        if (played > MAX_FRAMES) {
            throw std::runtime_error("The effect did not end within " + std::to_string(MAX_FRAMES) + " frames");
        }
        gif->finish();
        std::cout << options.gif->string() << " (" << gif->pictures_stored() << " pictures of " << gif_picture->w
                  << "x" << gif_picture->h << " px, " << every_nth_frame(gif_clock.step) << " of " << played << ")\n";
    }
    if (sheet) {
        const auto path = options.out_dir / (stem + "-sheet.png");
        write_png(path, sheet->surface());
        std::cout << path.string() << "\n";
    }
    if (!gif && played < end) {
        std::cerr << "frames: the effect ended after " << played << " frames (0 to " << played - 1
                  << "); frame " << *singles.rbegin() << " does not exist\n";
        return 1;
    }
    return 0;
}

// The gallery's table: one frame per effect.
std::map<std::string, FrameChoice, std::less<>> read_gallery_table(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("Cannot read the gallery table " + path.string());
    std::map<std::string, FrameChoice, std::less<>> table;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::string where = path.string() + " line " + std::to_string(number) + ": ";
        line.erase(std::min(line.find('#'), line.size()));
        std::istringstream words(line);
        std::string name;
        std::string frame;
        std::string extra;
        if (!(words >> name)) continue;
        if (!(words >> frame) || (words >> extra)) throw std::runtime_error(where + "write EFFECT FRAME");
        try {
            FrameChoice choice = parse_frame_choice(frame);
            if (choice.indices.size() + choice.percentages.size() + (choice.last ? 1 : 0) != 1) {
                throw UsageError("name one frame, not " + frame);
            }
            if (!table.emplace(name, std::move(choice)).second) throw UsageError(name + " has a second line");
        } catch (const UsageError& error) {
            throw std::runtime_error(where + error.what());
        }
    }
    return table;
}

// One labelled frame of every effect, five to a row.
int run_gallery(const Options& options) {
    const auto table = read_gallery_table(*options.gallery);
    const auto names = textfx::effect_names();
    std::vector<std::string_view> missing;
    for (const auto name : names) {
        if (!table.contains(name)) missing.push_back(name);
    }
    if (!missing.empty()) {
        throw std::runtime_error("The gallery table " + options.gallery->string() + " has no frame for " +
                                 joined(missing));
    }
    const std::string art = art_for(options);
    ANSIRenderer renderer(glyph_pixel_size(options.font_size, options.screen_scale), options.background);
    const Canvas canvas = canvas_for(options, renderer);
    LabelledGrid grid(static_cast<int>(names.size()), GALLERY_COLUMNS, options.sheet_width, canvas.width,
                      canvas.height);
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        const std::string_view name = names[slot];
        const FrameChoice& choice = table.find(name)->second;
        std::optional<long long> total;
        if (choice.needs_length()) total = count_frames(name, art, canvas, options.seed);
        const long long wanted = !choice.indices.empty()      ? choice.indices.front()
                                 : !choice.percentages.empty() ? frame_at(choice.percentages.front(), *total)
                                                               : *total - 1;
        const long long played = play(name, art, canvas, options, renderer, wanted + 1,
                                      [&](long long index, const SDL_Surface& picture) {
            if (index == wanted) grid.add(static_cast<int>(slot), picture, std::string(name));
        });
        if (played <= wanted) {
            throw std::runtime_error("The effect " + std::string(name) + " has " + std::to_string(played) +
                                     " frames: frame " + std::to_string(wanted) + " does not exist");
        }
        std::cout << name << ": frame " << wanted;
        if (total) std::cout << " of " << *total;
        std::cout << "\n";
    }
    std::filesystem::create_directories(options.out_dir);
    const auto path = options.out_dir / "gallery.png";
    write_png(path, grid.surface(), true);
    std::cout << path.string() << "\n";
    return 0;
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
    if (!options.gallery && !textfx::has_effect(options.effect)) {
        std::cerr << "frames: there is no effect \"" << options.effect << "\" (names are case-sensitive). "
                  << "Effects: " << joined(names) << "\n";
        return 2;
    }
    // Nothing here opens a window; should anything ask SDL for video, it
    // gets the driver that needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    try {
        const PngSession png;
        return options.gallery ? run_gallery(options) : run(options);
    } catch (const std::exception& error) {
        std::cerr << "frames: " << error.what() << "\n";
        return 1;
    }
}
