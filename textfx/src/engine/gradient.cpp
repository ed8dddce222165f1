/*
 * Stretches colour stops once, at construction, into a flat list, so that a later lookup is only a
 * rounding and an index. A lookup by cell first becomes a fraction through fraction_in, then takes
 * the same route as a lookup by fraction. Both the stretching and fade get their colours from mix.
 */
#include "engine/gradient.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace textfx {

Gradient::Gradient(std::vector<Colour> stops, std::vector<int> steps, bool loop, Blend blend) {
    if (stops.empty()) throw std::invalid_argument("a gradient needs at least one colour stop");
    if (stops.size() == 1) {
        _spectrum = std::move(stops);
        return;
    }
    if (steps.empty()) steps.push_back(1);
    // Closing the loop is just one more pair: two stops with steps {3} give 3 + 3 + 1 = 7 colours,
    // the last equal to the first.
    if (loop) stops.push_back(stops.front());
    for (std::size_t pair = 0; pair + 1 < stops.size(); ++pair) {
        const int count = std::max(1, steps[std::min(pair, steps.size() - 1)]);
        // Stops short of the pair's end colour, which the next pair begins with; the final stop is
        // added after the loop.
        for (int k = 0; k < count; ++k) {
            _spectrum.push_back(mix(stops[pair], stops[pair + 1], static_cast<double>(k) / count, blend));
        }
    }
    _spectrum.push_back(stops.back());
}

Gradient::Gradient(std::initializer_list<Colour> stops, int steps, bool loop, Blend blend)
    : Gradient(std::vector<Colour>(stops), std::vector<int>{steps}, loop, blend) {}

Colour Gradient::at(double fraction) const {
    fraction = std::clamp(fraction, 0.0, 1.0);
    const auto last = static_cast<double>(_spectrum.size() - 1);
    // With five colours, 0.4 gives 1.6 and so entry 2. The constructor leaves at least one colour,
    // so the size less one cannot wrap.
    return _spectrum[static_cast<std::size_t>(std::lround(fraction * last))];
}

Colour Gradient::at(const Rect& area, Cell cell, Direction direction) const {
    return at(fraction_in(area, cell, direction));
}

double fraction_in(const Rect& area, Cell cell, Direction direction) {
    if (area.empty()) return 0.0;
    const double across = area.width() - 1, up = area.height() - 1;
    // Rows grow downward, so height is counted back from the bottom.
    const double from_left = cell.column - area.left, from_bottom = area.bottom - cell.row;
    switch (direction) {
    case Direction::horizontal: return across > 0 ? from_left / across : 0.0;
    case Direction::vertical: return up > 0 ? from_bottom / up : 0.0;
    case Direction::diagonal: return across + up > 0 ? (from_left + from_bottom) / (across + up) : 0.0;
    case Direction::radial: return std::min(1.0, normalised_distance_from_centre(area, to_point(cell)));
    }
    return 0.0;
}

std::vector<Colour> fade(Colour from, Colour to, int count, Blend blend) {
    std::vector<Colour> colours;
    if (count <= 1) return {to};
    colours.reserve(static_cast<std::size_t>(count));
    // Dividing by one less than the count makes the last colour exactly `to`: three colours use 0,
    // 0.5 and 1.
    for (int i = 0; i < count; ++i) colours.push_back(mix(from, to, static_cast<double>(i) / (count - 1), blend));
    return colours;
}

Colour mix(Colour a, Colour b, double t, Blend blend) {
    return blend == Blend::hue ? lerp_hue(a, b, t) : lerp(a, b, t);
}

}  // namespace textfx
