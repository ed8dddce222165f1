#pragma once

// Positions on the canvas. Cells are whole (column, row) with row 0 at the
// top; points are real-valued positions along paths. Distances are measured
// "on screen": a row counts as two columns, because a cell is about twice as
// tall as it is wide, so that circles come out round.

#include <cmath>
#include <compare>
#include <cstddef>
#include <span>
#include <vector>

namespace textfx {

class Random;

struct Cell {
    int column = 0;
    int row = 0;
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
    friend constexpr auto operator<=>(const Cell&, const Cell&) = default;
};

struct Point {
    double x = 0.0;  // column
    double y = 0.0;  // row
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

inline constexpr double ROW_WEIGHT = 2.0;

[[nodiscard]] constexpr Point to_point(Cell c) { return {static_cast<double>(c.column), static_cast<double>(c.row)}; }
namespace geometry_detail {
// std::lround for the range of cells, without the call into the maths
// library (every moving character rounds its position every tick): the
// fraction x - trunc(x) is exact, so halves go away from zero as there.
[[nodiscard]] inline int round_half_away(double x) {
    if (!(std::abs(x) < 1e9)) return static_cast<int>(std::lround(x));
    const auto whole = static_cast<int>(x);
    const double fraction = x - whole;
    return whole + static_cast<int>(fraction >= 0.5) - static_cast<int>(fraction <= -0.5);
}
}  // namespace geometry_detail

// The nearest cell (halves round away from zero). Inline: it runs for every
// moving character every tick.
[[nodiscard]] inline Cell to_cell(Point p) {
    return {geometry_detail::round_half_away(p.x), geometry_detail::round_half_away(p.y)};
}

[[nodiscard]] double screen_distance(Point a, Point b);
[[nodiscard]] inline double screen_distance(Cell a, Cell b) { return screen_distance(to_point(a), to_point(b)); }

// An inclusive rectangle of cells. Empty when right < left or bottom < top.
struct Rect {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    [[nodiscard]] constexpr int width() const { return right < left ? 0 : right - left + 1; }
    [[nodiscard]] constexpr int height() const { return bottom < top ? 0 : bottom - top + 1; }
    [[nodiscard]] constexpr bool empty() const { return width() == 0 || height() == 0; }
    [[nodiscard]] constexpr bool contains(Cell c) const {
        return c.column >= left && c.column <= right && c.row >= top && c.row <= bottom;
    }
    // The middle cell; of two middle columns the left one, of two middle rows
    // the lower one.
    [[nodiscard]] constexpr Cell centre() const {
        return {left + (width() - 1) / 2, top + height() / 2};
    }
    // The geometric centre, between cells when a side is even.
    [[nodiscard]] constexpr Point centre_point() const {
        return {(left + right) / 2.0, (top + bottom) / 2.0};
    }
};

// `count` points evenly spaced on a circle of on-screen radius `radius`
// (so `radius` columns wide and radius / 2 rows tall), starting to the right
// of the centre and going anticlockwise as seen on screen.
[[nodiscard]] std::vector<Point> circle_points(Point centre, double radius, int count);
// The distinct cells on a circle's outline, in angular order.
[[nodiscard]] std::vector<Cell> circle_outline(Cell centre, double radius);
// Every cell within on-screen distance `radius` of the centre.
[[nodiscard]] std::vector<Cell> cells_in_circle(Cell centre, double radius);
// The cells of a straight line from a to b, both ends included.
[[nodiscard]] std::vector<Cell> line_cells(Cell a, Cell b);
// Every cell of the rectangle, row by row from the top.
[[nodiscard]] std::vector<Cell> rect_cells(const Rect& rect);
// The cells of the rectangle's border, clockwise from the top-left corner.
[[nodiscard]] std::vector<Cell> rect_outline(const Rect& rect);

[[nodiscard]] constexpr Point lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
// The point at t on the Bezier curve through `points` (start, any number of
// control points, end). Up to SMALL_BEZIER points take no allocation.
inline constexpr std::size_t SMALL_BEZIER = 8;
[[nodiscard]] Point bezier_point(std::span<const Point> points, double t);
// The point `distance` (on screen) beyond `through`, on the ray from `from`.
[[nodiscard]] Point extrapolate(Point from, Point through, double distance);
// On-screen distance of `p` from the rectangle's geometric centre, scaled so
// that the corners are at 1.
[[nodiscard]] double normalised_distance_from_centre(const Rect& rect, Point p);

// A uniformly chosen cell of a non-empty rectangle.
[[nodiscard]] Cell random_cell(const Rect& rect, Random& random);
// A cell one step outside the rectangle, next to a random one of its border cells.
[[nodiscard]] Cell random_cell_outside(const Rect& rect, Random& random);

}  // namespace textfx
