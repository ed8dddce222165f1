// The effect library on arbitrary art: the input chooses an effect, a canvas
// of up to 400 x 150 cells and a seed, and the rest is the art. The effect
// must end within MAX_EFFECT_SECONDS of frames, and its last frame must be in
// the frame grammar and show exactly the art at home.
#include <textfx/textfx.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "textfx/art_at_home.hpp"
#include "textfx/frame_grid.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t header = 1 + 2 + 1 + 8;
    if (size < header) return 0;
    const auto names = textfx::effect_names();
    const std::string_view name = names[data[0] % names.size()];
    const int columns = (data[1] | (data[2] << 8)) % 401;
    const int rows = data[3] % 151;
    std::uint64_t seed = 0;
    for (std::size_t i = 0; i < 8; ++i) seed = (seed << 8) | data[4 + i];
    const std::string art(reinterpret_cast<const char*>(data + header), size - header);

    auto effect = textfx::make_effect(name, art, columns, rows, seed);
    const std::size_t limit = static_cast<std::size_t>(textfx::MAX_EFFECT_SECONDS) * textfx::TICKS_PER_SECOND + 1;
    std::size_t frames = 0;
    std::string last;
    while (auto frame = effect->next_frame()) {
        last = std::move(*frame);
        if (++frames > limit) {
            std::fprintf(stderr, "%s did not end within %zu frames\n", std::string(name).c_str(), limit);
            std::abort();
        }
    }
    if (effect->next_frame()) std::abort();  // an ended effect stays ended

    std::set<char32_t> symbols;
    const frame_test::Grid home = frame_test::expected_art(art, columns, rows, symbols);
    const frame_test::ParsedFrame parsed = frame_test::parse_frame(last, columns, rows);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: last frame outside the grammar: %s\n", std::string(name).c_str(), parsed.error.c_str());
        std::abort();
    }
    if (frame_test::symbols_only(parsed.grid) != home) {
        std::fprintf(stderr, "%s: the last frame is not the art at home (%dx%d)\n", std::string(name).c_str(), columns,
                     rows);
        std::abort();
    }
    return 0;
}
