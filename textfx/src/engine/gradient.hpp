#pragma once

// Gradients: a few colour stops stretched into a fixed spectrum. Every colour
// an effect shows comes from spectra like these, so however long the
// screensaver runs the renderer only ever meets a bounded set of colours.

#include <initializer_list>
#include <span>
#include <vector>

#include "engine/colour.hpp"
#include "engine/geometry.hpp"

namespace textfx {

// How a gradient is laid over a rectangle: horizontal runs from the left
// column (first stop) to the right; vertical from the bottom row up;
// diagonal from bottom-left to top-right; radial from the centre out to the
// corners.
enum class Direction { horizontal, vertical, diagonal, radial };

// How the colours between two stops are mixed: in a straight line in RGB, or
// round the hue wheel (lerp_hue), for rainbows and other saturated stops that
// would otherwise pass through grey.
enum class Blend { rgb, hue };

class Gradient {
public:
    // `steps` colours lead from each stop to the next (a short list repeats
    // its last value); `loop` adds the way back from the last stop to the
    // first. The spectrum has sum(steps) + 1 colours; one stop gives just it.
    Gradient(std::vector<Colour> stops, std::vector<int> steps, bool loop = false, Blend blend = Blend::rgb);
    Gradient(std::initializer_list<Colour> stops, int steps, bool loop = false, Blend blend = Blend::rgb);

    [[nodiscard]] std::span<const Colour> spectrum() const { return _spectrum; }
    [[nodiscard]] Colour first() const { return _spectrum.front(); }
    [[nodiscard]] Colour last() const { return _spectrum.back(); }
    // The spectrum entry nearest to `fraction` (clamped to 0...1).
    [[nodiscard]] Colour at(double fraction) const;
    // The colour of `cell` when the gradient is laid over `area`. A side of
    // one cell (or an empty area) gives the first colour along that side.
    [[nodiscard]] Colour at(const Rect& area, Cell cell, Direction direction) const;

private:
    std::vector<Colour> _spectrum;
};

// `count` colours from `from` to `to`, both ends included (one gives `to`).
[[nodiscard]] std::vector<Colour> fade(Colour from, Colour to, int count, Blend blend = Blend::rgb);

// The mix of `a` and `b` at `t` (0...1) by `blend`.
[[nodiscard]] Colour mix(Colour a, Colour b, double t, Blend blend);

// Where `cell` lies in `area` along `direction`, 0...1.
[[nodiscard]] double fraction_in(const Rect& area, Cell cell, Direction direction);

}  // namespace textfx
