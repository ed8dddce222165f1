#pragma once

// Foreground colours. Frames carry 24-bit colour only, so a colour is three
// bytes; hex literals ("8A008A"_hex) are checked while compiling.

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace textfx {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(const Colour&, const Colour&) = default;

    // "8A008A" or "#8a008a". Throws std::invalid_argument for anything else;
    // in a constant expression that is a compile error.
    static constexpr Colour from_hex(std::string_view text) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        if (text.size() != 6) throw std::invalid_argument("colour must have six hex digits");
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw std::invalid_argument("colour has a character that is not a hex digit");
        };
        auto byte = [&](std::size_t at) {
            return static_cast<std::uint8_t>(digit(text[at]) * 16 + digit(text[at + 1]));
        };
        return Colour{byte(0), byte(2), byte(4)};
    }

    [[nodiscard]] constexpr std::uint32_t packed() const {
        return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
};

consteval Colour operator""_hex(const char* text, std::size_t length) {
    return Colour::from_hex(std::string_view(text, length));
}

inline constexpr Colour WHITE{255, 255, 255};
inline constexpr Colour BLACK{0, 0, 0};

// Straight-line mix in RGB: t = 0 gives a, t = 1 gives b (t is clamped).
[[nodiscard]] Colour lerp(Colour a, Colour b, double t);

// A mix that turns the hue the shorter way round the colour wheel and mixes
// saturation and lightness in a straight line, so the way between two
// saturated colours stays saturated where the RGB line would pass through
// grey (red to cyan) or mud (green to blue). A grey end takes the other's hue.
[[nodiscard]] Colour lerp_hue(Colour a, Colour b, double t);

// The colour with its HSL lightness multiplied by `factor` (clamped to 0...1):
// below 1 dims it, above 1 brightens it toward white.
[[nodiscard]] Colour scale_lightness(Colour colour, double factor);

}  // namespace textfx
