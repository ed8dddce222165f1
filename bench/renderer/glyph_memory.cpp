// glyph_memory FONT_SIZE [ROUNDS [SCALE...]]: plays every effect ROUNDS
// times (default 2) with the default banner on a 4K canvas through one
// renderer, as the screensaver's slot does, and prints the renderer's glyph
// memory and the process's resident memory after each round. With scales,
// a 4K monitor for each scale, drawn with the renderers the screensaver
// makes for them (one per scale, sharing one glyph budget), every effect
// played on each in turn; the memory is then all the renderers'. One font
// size per process, so the resident figures are that size's alone.

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <textfx/textfx.hpp>

#include "block_letters/default_banner.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"
#include "screensaver/monitor_effect.hpp"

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
        std::cerr << "usage: glyph_memory FONT_SIZE [ROUNDS [SCALE...]]\n";
        return 2;
    }
    const int font_size = std::atoi(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::vector<MonitorInfo> monitors;
    for (int i = 3; i < argc; ++i) monitors.push_back({(i - 3) * 3840, 0, 3840, 2160, std::atof(argv[i])});
    std::vector<ScaledRenderer> renderers;
    if (monitors.empty()) {
        renderers.push_back({1.0, std::make_unique<ANSIRenderer>(font_size, RGB{0, 0, 0})});
    } else {
        renderers = renderers_for(font_size, {0, 0, 0}, monitors);
    }
    const auto glyph_bytes = [&] {
        std::size_t bytes = 0;
        for (const ScaledRenderer& r : renderers) bytes += r.renderer->glyph_bytes();
        return bytes;
    };
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 3840, 2160, 32, SDL_PIXELFORMAT_RGB888)};
    if (!surface) throw std::runtime_error(SDL_GetError());
    for (const ScaledRenderer& r : renderers) {
        std::cout << "font " << font_size << " pt at scale " << r.scale << ": " << r.renderer->font_size
                  << " px, cell " << r.renderer->char_width << "x" << r.renderer->char_height << ", "
                  << surface->w / r.renderer->char_width << "x" << surface->h / r.renderer->char_height
                  << " cells, glyph budget " << r.renderer->glyph_memory_budget() << "\n";
    }
    std::cout << "RSS at start " << status_kib("VmRSS") / 1024 << " MiB\n";
    std::set<std::pair<char32_t, std::uint32_t>> pairs;
    std::set<char32_t> characters;
    long long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 1; round <= rounds; ++round) {
        for (const std::string_view name : textfx::effect_names()) {
            for (const ScaledRenderer& r : renderers) {
                ANSIRenderer& renderer = *r.renderer;
                const int columns = surface->w / renderer.char_width;
                const int rows = surface->h / renderer.char_height;
                const auto effect = textfx::make_effect(name, DEFAULT_ASCII_ART, columns, rows, round);
                Replay replay(renderer, {columns, rows});
                frames += replay.play([&] { return effect->next_frame(); }, surface.get(),
                                      [&](long long, const CellMap& cells) {
                                          for (const Cell& cell : cells) {
                                              const RGB c = cell.color.clamped();
                                              pairs.emplace(cell.ch, (c.r << 16) | (c.g << 8) | c.b);
                                              characters.insert(cell.ch);
                                          }
                                          return true;
                                      });
            }
        }
        std::cout << "after round " << round << ": " << frames << " frames, " << characters.size()
                  << " characters in " << pairs.size() << " (character, colour) pairs, glyph bytes "
                  << glyph_bytes() << ", RSS " << status_kib("VmRSS") / 1024 << " MiB, peak RSS "
                  << status_kib("VmHWM") / 1024 << " MiB, "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << " s\n";
    }
    return 0;
}
