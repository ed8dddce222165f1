// The soak tool: plays every registered effect to its end, back to back and
// at full speed, through the program's own effect manager and renderer on an
// off-screen surface (3840 x 2160 by default), round after round, and prints
// per effect the frames, the time, the glyph cache's memory and the
// process's resident memory. Resident memory that keeps growing from one
// round to the next is a leak.
//
//   soak [--rounds N] [--size WxH] [--font-size N] [--effects A,B,...] [--art FILE] [--max-cells N]
//
// The cell size is the screensaver's own: no canvas of more than
// MAX_CANVAS_CELLS cells, whatever the font size (--max-cells sets another
// limit, to see what the limit saves).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "block_letters/default_banner.hpp"
#include "config/limits.hpp"
#include "effects/catalogue.hpp"
#include "effects/effect_manager.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"
#include "screensaver/monitor_effect.hpp"

namespace {

using namespace quorvane;

struct Options {
    int rounds = 2;
    int width = 3840;
    int height = 2160;
    int font_size = 18;
    std::vector<std::string> effects = get_available_effect_names();
    std::string art = DEFAULT_ASCII_ART;
    long long max_cells = MAX_CANVAS_CELLS;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << problem << "\nusage: soak [--rounds N] [--size WxH] [--font-size N] [--effects A,B,...] [--art FILE] [--max-cells N]\n";
    std::exit(2);
}

int positive(const std::string& text) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size() && value > 0) return value;
    } catch (const std::exception&) {
    }
    usage("not a positive number: " + text);
}

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") usage("");
        if (i + 1 >= argc) usage("missing value after " + flag);
        const std::string value = argv[++i];
        if (flag == "--rounds") {
            options.rounds = positive(value);
        } else if (flag == "--size") {
            const auto x = value.find('x');
            if (x == std::string::npos) usage("size must be WxH: " + value);
            options.width = positive(value.substr(0, x));
            options.height = positive(value.substr(x + 1));
        } else if (flag == "--font-size") {
            options.font_size = positive(value);
            if (options.font_size > MAX_FONT_POINT_SIZE) usage("font size above " + std::to_string(MAX_FONT_POINT_SIZE));
        } else if (flag == "--max-cells") {
            options.max_cells = positive(value);
        } else if (flag == "--art") {
            std::ifstream file(value, std::ios::binary);
            if (!file.is_open()) usage("cannot read " + value);
            std::ostringstream text;
            text << file.rdbuf();
            options.art = text.str();
        } else if (flag == "--effects") {
            options.effects.clear();
            std::stringstream names(value);
            for (std::string name; std::getline(names, name, ',');) {
                if (!AVAILABLE_EFFECTS.contains(name)) usage("no effect named " + name);
                options.effects.push_back(name);
            }
        } else {
            usage("unknown option " + flag);
        }
    }
    return options;
}

// Resident memory of this process in MB, where the system tells.
std::optional<double> resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long long pages_total = 0;
    long long pages_resident = 0;
    if (!(statm >> pages_total >> pages_resident)) return std::nullopt;
    return static_cast<double>(pages_resident) * 4096.0 / (1024.0 * 1024.0);
}

struct RoundTotals {
    long long frames = 0;
    double seconds = 0;
    std::optional<double> resident_at_end;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    const auto bounded = renderer_within_cell_limit(options.font_size, {0, 0, 0},
                                                    {MonitorInfo{0, 0, options.width, options.height}}, options.max_cells);
    ANSIRenderer& renderer = *bounded;
    const SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!surface) {
        std::cerr << "cannot make a " << options.width << "x" << options.height << " surface: " << SDL_GetError() << "\n";
        return 1;
    }
    const int columns = options.width / renderer.char_width;
    const int rows = options.height / renderer.char_height;
    std::printf("soak: %dx%d pixels, %dx%d cells, font size %d, %zu effects, %d rounds\n", options.width,
                options.height, columns, rows, renderer.font_size, options.effects.size(), options.rounds);
    std::printf("%-5s %-16s %7s %8s %8s %10s %9s\n", "round", "effect", "frames", "seconds", "fps", "glyphs KB",
                "RSS MB");

    std::vector<RoundTotals> totals;
    for (int round = 1; round <= options.rounds; ++round) {
        RoundTotals& total = totals.emplace_back();
        for (std::size_t index = 0; index < options.effects.size(); ++index) {
            const std::string& name = options.effects[index];
            const auto started = std::chrono::steady_clock::now();
            // A manager of its own per effect, started at that effect, as a
            // monitor slot starts; it prepares its next effect meanwhile.
            EffectManager manager(options.art, options.effects, columns, rows,
                                  static_cast<long long>(index));
            SDL_FillRect(surface.get(), nullptr, 0);
            Replay replay(renderer, {columns, rows});
            const long long frames = replay.play([&] { return manager.get_next_frame(); }, surface.get(),
                                                 [](long long, const CellMap&) { return true; });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const auto resident = resident_mb();
            total.frames += frames;
            total.seconds += seconds;
            total.resident_at_end = resident;
            std::printf("%-5d %-16s %7lld %8.2f %8.0f %10.0f %9s\n", round, name.c_str(), frames, seconds,
                        seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
                        static_cast<double>(renderer.glyph_bytes()) / 1024.0,
                        resident ? std::to_string(static_cast<int>(*resident + 0.5)).c_str() : "?");
            std::fflush(stdout);
        }
    }
    std::printf("\n%-5s %10s %10s %10s\n", "round", "frames", "seconds", "RSS MB");
    for (std::size_t round = 0; round < totals.size(); ++round) {
        std::printf("%-5zu %10lld %10.1f %10.0f\n", round + 1, totals[round].frames, totals[round].seconds,
                    totals[round].resident_at_end.value_or(0.0));
    }
    if (totals.size() >= 2 && totals[0].resident_at_end && totals.back().resident_at_end) {
        const double growth = (*totals.back().resident_at_end / *totals[0].resident_at_end - 1.0) * 100.0;
        std::printf("resident memory after the last round: %+.1f %% against the first\n", growth);
        return growth <= 10.0 ? 0 : 1;
    }
    return 0;
}
