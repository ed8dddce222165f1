// glyph_memory FONT_SIZE [ROUNDS]: plays every effect ROUNDS times (default
// 2) with the default banner on a 4K canvas through one renderer, as the
// screensaver's slot does, and prints the renderer's glyph memory and the
// process's resident memory after each round. One font size per process,
// so the resident figures are that size's alone.

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

#include <textfx/textfx.hpp>

#include "block_letters/default_banner.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long status_kib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quorvane;
    if (argc < 2) {
        std::cerr << "usage: glyph_memory FONT_SIZE [ROUNDS]\n";
        return 2;
    }
    const int font_size = std::atoi(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ANSIRenderer renderer(font_size, {0, 0, 0});
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 3840, 2160, 32, SDL_PIXELFORMAT_RGB888)};
    if (!surface) throw std::runtime_error(SDL_GetError());
    const int columns = surface->w / renderer.char_width;
    const int rows = surface->h / renderer.char_height;
    std::cout << "font " << font_size << " pt, cell " << renderer.char_width << "x" << renderer.char_height << ", "
              << columns << "x" << rows << " cells, RSS at start " << status_kib("VmRSS") / 1024 << " MiB\n";
    std::set<std::pair<char32_t, std::uint32_t>> pairs;
    std::set<char32_t> characters;
    long long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 1; round <= rounds; ++round) {
        for (const std::string_view name : textfx::effect_names()) {
            const auto effect = textfx::make_effect(name, DEFAULT_ASCII_ART, columns, rows, round);
            Replay replay(renderer, {columns, rows});
            frames += replay.play([&] { return effect->next_frame(); }, surface.get(), [&](long long, const CellMap& cells) {
                for (const Cell& cell : cells) {
                    const RGB c = cell.color.clamped();
                    pairs.emplace(cell.ch, (c.r << 16) | (c.g << 8) | c.b);
                    characters.insert(cell.ch);
                }
                return true;
            });
        }
        std::cout << "after round " << round << ": " << frames << " frames, " << characters.size()
                  << " characters in " << pairs.size() << " (character, colour) pairs, glyph bytes "
                  << renderer.glyph_bytes() << ", RSS " << status_kib("VmRSS") / 1024 << " MiB, peak RSS "
                  << status_kib("VmHWM") / 1024 << " MiB, "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
    }
    return 0;
}
