/*
 * Mixes colours and scales their lightness, in RGB or by way of HSL. lerp() works on the bytes
 * directly; lerp_hue() and scale_lightness() convert with to_hsl(), change the components as
 * doubles and return through from_hsl(), so rounding to bytes comes last.
 */
#include "engine/colour.hpp"

#include <algorithm>
#include <cmath>

namespace textfx {

namespace {

std::uint8_t to_byte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

struct Hsl {
    double h, s, l;  // hue in [0, 1), saturation and lightness in [0, 1]
};

Hsl to_hsl(Colour c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double l = (high + low) / 2.0;
    // Greys leave here, so the divisions below never meet a zero divisor.
    if (high == low) return {0.0, 0.0, l};
    const double d = high - low;
    const double s = l > 0.5 ? d / (2.0 - high - low) : d / (high + low);
    double h;
    if (high == r) {
        // Adding 6 keeps the hue from going negative: magenta (255, 0, 255) gives -1 + 6 = 5, five
        // sixths of a turn.
        h = (g - b) / d + (g < b ? 6.0 : 0.0);
    } else if (high == g) {
        h = (b - r) / d + 2.0;
    } else {
        h = (r - g) / d + 4.0;
    }
    return {h / 6.0, s, l};
}

double hue_to_channel(double p, double q, double t) {
    // One wrap is enough: the hue is in [0, 1) and callers shift it by at most a third.
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
    if (t < 1.0 / 2.0) return q;
    if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

Colour from_hsl(Hsl c) {
    if (c.s == 0.0) {
        const auto grey = to_byte(c.l * 255.0);
        return {grey, grey, grey};
    }
    const double q = c.l < 0.5 ? c.l * (1.0 + c.s) : c.l + c.s - c.l * c.s;
    const double p = 2.0 * c.l - q;
    return {to_byte(hue_to_channel(p, q, c.h + 1.0 / 3.0) * 255.0),
            to_byte(hue_to_channel(p, q, c.h) * 255.0),
            to_byte(hue_to_channel(p, q, c.h - 1.0 / 3.0) * 255.0)};
}

}  // namespace

Colour lerp(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](std::uint8_t x, std::uint8_t y) { return to_byte(x + (y - x) * t); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

Colour lerp_hue(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    Hsl from = to_hsl(a), to = to_hsl(b);
    if (from.s == 0.0) from.h = to.h;
    if (to.s == 0.0) to.h = from.h;
    double turn = to.h - from.h;
    // From hue 0.9 to 0.1 the turn of -0.8 becomes 0.2; halfway the hue reaches 1.0, which the
    // floor below brings back to 0.
    if (turn > 0.5) turn -= 1.0;
    if (turn < -0.5) turn += 1.0;
    const double h = from.h + turn * t;
    return from_hsl({h - std::floor(h), from.s + (to.s - from.s) * t, from.l + (to.l - from.l) * t});
}

Colour scale_lightness(Colour colour, double factor) {
    Hsl hsl = to_hsl(colour);
    // Pure red has lightness 0.5, so a factor of 2 already gives white.
    hsl.l = std::clamp(hsl.l * factor, 0.0, 1.0);
    return from_hsl(hsl);
}

}  // namespace textfx
