/*
 * Geometry helpers that place effects on a canvas and scale distances and speeds to its size.
 * Angles are anticlockwise on screen while rows grow downwards, so the vertical term is negated,
 * and ROW_WEIGHT converts between rows and on-screen distance. Random placement draws from the
 * caller's generator, so the number of draws affects whatever that generator yields next.
 */
#include "engine/placement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/random.hpp"

namespace textfx {

namespace {

// The canvas the effects' distances and speeds are tuned on.
constexpr Rect TUNED_CANVAS{0, 0, 173, 50};

}  // namespace

Point point_on_circle(Point centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle) / ROW_WEIGHT};
}

double screen_angle(Point centre, Point p) { return std::atan2(-(p.y - centre.y) * ROW_WEIGHT, p.x - centre.x); }

Point random_point_in_circle(Point centre, double radius, Random& random) {
    // The square root spreads the points evenly over the area, not bunched at the centre.
    const double distance = radius * std::sqrt(random.real());
    return point_on_circle(centre, distance, random.real(0.0, 2.0 * std::numbers::pi));
}

Cell random_cell_on_border(const Rect& rect, Random& random) {
    if (rect.empty()) return {rect.left, rect.top};
    const int width = rect.width(), height = rect.height();
    // Walked clockwise from the top-left corner, every border cell once.
    const int bottom_cells = height > 1 ? width - 1 : 0;
    // Both corner cells of the left column already belong to the top and bottom runs, hence the
    // two fewer. A 4 by 3 rectangle gives 4 + 2 + 3 + 1 = 10 cells; a draw of 9 leaves 0 after the
    // first three runs and lands on the left column, one row above the bottom.
    const int left_cells = width > 1 ? std::max(0, height - 2) : 0;
    int at = static_cast<int>(random.below(static_cast<std::uint64_t>(width + (height - 1) + bottom_cells + left_cells)));
    if (at < width) return {rect.left + at, rect.top};
    at -= width;
    if (at < height - 1) return {rect.right, rect.top + 1 + at};
    at -= height - 1;
    if (at < bottom_cells) return {rect.right - 1 - at, rect.bottom};
    at -= bottom_cells;
    return {rect.left, rect.bottom - 1 - at};
}

Point clamp_into(const Rect& rect, Point p) {
    // std::clamp needs its low bound no greater than its high one, which an empty rectangle cannot
    // promise.
    if (rect.empty()) return p;
    return {std::clamp(p.x, static_cast<double>(rect.left), static_cast<double>(rect.right)),
            std::clamp(p.y, static_cast<double>(rect.top), static_cast<double>(rect.bottom))};
}

Cell clamp_into(const Rect& rect, Cell c) {
    if (rect.empty()) return c;
    return {std::clamp(c.column, rect.left, rect.right), std::clamp(c.row, rect.top, rect.bottom)};
}

double speed_within(double distance, double speed, double most_seconds) {
    // A limit of zero or less means no limit, and also keeps the division away from zero. Distance
    // 100 at speed 20 within 2 seconds gives 50.
    return most_seconds > 0.0 ? std::max(speed, distance / most_seconds) : speed;
}

double reach_factor(const Rect& canvas) {
    auto reach = [](const Rect& r) { return screen_distance(r.centre_point(), to_point({r.left, r.top})); };
    return std::max(1.0, reach(canvas) / reach(TUNED_CANVAS));
}

double height_factor(const Rect& canvas) {
    return std::max(1.0, static_cast<double>(canvas.height()) / TUNED_CANVAS.height());
}

}  // namespace textfx
