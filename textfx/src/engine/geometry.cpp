/*
 * Works out cells and points for shapes, lines, curves and random places. Round shapes are
 * computed as real-valued points or distances with rows weighted by ROW_WEIGHT, and then rounded
 * or filtered to cells, while lines and rectangles stay in whole numbers throughout. The functions
 * keep no state; the random ones advance the generator they are given.
 */
#include "engine/geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/random.hpp"

namespace textfx {

namespace {

// De Casteljau in place on `count` points; the first one is the result.
Point de_casteljau(Point* work, std::size_t count, double t) {
    // Needs at least one point, since count - 1 would wrap round at zero; bezier_point returns
    // early for an empty span.
    for (std::size_t level = count - 1; level > 0; --level) {
        // Going upwards, work[i + 1] still holds the previous level when it is read. At t = 0.5
        // the x values 0, 10, 10 become 5, 10 and then 7.5.
        for (std::size_t i = 0; i < level; ++i) work[i] = lerp(work[i], work[i + 1], t);
    }
    return work[0];
}

}  // namespace

double screen_distance(Point a, Point b) {
    // From (0, 0) to (3, 2) this is hypot(3, 4) = 5.
    return std::hypot(b.x - a.x, (b.y - a.y) * ROW_WEIGHT);
}

std::vector<Point> circle_points(Point centre, double radius, int count) {
    std::vector<Point> points;
    if (count <= 0) return points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count;
        // The sine is subtracted because rows grow downwards. Radius 4 with 4 points gives offsets
        // (4, 0), (0, -2), (-4, 0) and (0, 2).
        points.push_back({centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle) / ROW_WEIGHT});
    }
    return points;
}

std::vector<Cell> circle_outline(Cell centre, double radius) {
    std::vector<Cell> cells;
    if (radius <= 0.0) return {centre};
    // Enough samples that neighbouring samples never skip a cell.
    const int samples = std::max(8, static_cast<int>(std::ceil(2.0 * std::numbers::pi * radius * 2.0)));
    for (const Point& p : circle_points(to_point(centre), radius, samples)) {
        const Cell c = to_cell(p);
        // Neighbouring samples often round to the same cell, hence the test against the last one.
        // The test against the first catches the end of the turn, where the samples come back to
        // the starting cell.
        if (cells.empty() || (cells.back() != c && cells.front() != c)) cells.push_back(c);
    }
    return cells;
}

std::vector<Cell> cells_in_circle(Cell centre, double radius) {
    std::vector<Cell> cells;
    if (radius < 0.0) return cells;
    const int reach_x = static_cast<int>(std::floor(radius));
    const int reach_y = static_cast<int>(std::floor(radius / ROW_WEIGHT));
    for (int dy = -reach_y; dy <= reach_y; ++dy) {
        for (int dx = -reach_x; dx <= reach_x; ++dx) {
            const Cell c{centre.column + dx, centre.row + dy};
            // The small margin keeps cells that lie exactly on the rim despite rounding. Radius 2
            // gives five cells in the middle row and one each above and below.
            if (screen_distance(centre, c) <= radius + 1e-9) cells.push_back(c);
        }
    }
    return cells;
}

std::vector<Cell> line_cells(Cell a, Cell b) {
    std::vector<Cell> cells;
    const int dx = std::abs(b.column - a.column), sx = a.column < b.column ? 1 : -1;
    const int dy = -std::abs(b.row - a.row), sy = a.row < b.row ? 1 : -1;
    // Bresenham's line with dy kept negative, so one error term serves every direction. From (0,
    // 0) to (3, 1) it visits (0, 0), (1, 0), (2, 1), (3, 1).
    int error = dx + dy;
    Cell c = a;
    cells.reserve(static_cast<std::size_t>(std::max(dx, -dy)) + 1);
    for (;;) {
        cells.push_back(c);
        if (c == b) break;
        // Taken once for both tests: the first one changes error, and the second must still judge
        // the old value to allow a diagonal step.
        const int twice = 2 * error;
        if (twice >= dy) error += dy, c.column += sx;
        if (twice <= dx) error += dx, c.row += sy;
    }
    return cells;
}

std::vector<Cell> rect_cells(const Rect& rect) {
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(rect.height()));
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int column = rect.left; column <= rect.right; ++column) cells.push_back({column, row});
    }
    return cells;
}

std::vector<Cell> rect_outline(const Rect& rect) {
    std::vector<Cell> cells;
    if (rect.empty()) return cells;
    for (int column = rect.left; column <= rect.right; ++column) cells.push_back({column, rect.top});
    for (int row = rect.top + 1; row <= rect.bottom; ++row) cells.push_back({rect.right, row});
    if (rect.bottom > rect.top) {
        for (int column = rect.right - 1; column >= rect.left; --column) cells.push_back({column, rect.bottom});
    }
    // Without this test a single column would be listed a second time on the way back up; the test
    // above does the same for a single row.
    if (rect.right > rect.left) {
        for (int row = rect.bottom - 1; row > rect.top; --row) cells.push_back({rect.left, row});
    }
    return cells;
}

Point bezier_point(std::span<const Point> points, double t) {
    if (points.empty()) return {};
    // Paths rarely have more than 4 points: those are worked on the stack.
    if (points.size() <= SMALL_BEZIER) {
        std::array<Point, SMALL_BEZIER> work;
        std::ranges::copy(points, work.begin());
        return de_casteljau(work.data(), points.size(), t);
    }
    std::vector<Point> work(points.begin(), points.end());
    return de_casteljau(work.data(), work.size(), t);
}

Point extrapolate(Point from, Point through, double distance) {
    const double length = screen_distance(from, through);
    // Two equal points give no direction, so the result stays at `through`.
    if (length == 0.0) return through;
    const double scale = distance / length;
    return {through.x + (through.x - from.x) * scale, through.y + (through.y - from.y) * scale};
}

double normalised_distance_from_centre(const Rect& rect, Point p) {
    const Point centre = rect.centre_point();
    const double corner = screen_distance(centre, to_point({rect.left, rect.top}));
    // A single cell has its corner at its centre; this avoids dividing by zero.
    if (corner == 0.0) return 0.0;
    return screen_distance(centre, p) / corner;
}

Cell random_cell(const Rect& rect, Random& random) {
    // Braces evaluate from left to right, so the column is always drawn before the row and a seed
    // gives repeatable cells.
    return {random.integer(rect.left, rect.right), random.integer(rect.top, rect.bottom)};
}

Cell random_cell_outside(const Rect& rect, Random& random) {
    // An empty side counts as 1, so there is always something to pick from.
    const int width = std::max(1, rect.width()), height = std::max(1, rect.height());
    // Pick a side in proportion to its length so every border cell is as likely.
    const auto pick = random.below(static_cast<std::uint64_t>(2 * width + 2 * height));
    const auto along = static_cast<int>(pick);
    // The pick runs along the top, bottom, left and right sides in turn. For width 3 and height 2,
    // picks 0-2 lie above, 3-5 below, 6-7 left and 8-9 right; the diagonal corners are never
    // chosen.
    if (along < width) return {rect.left + along, rect.top - 1};
    if (along < 2 * width) return {rect.left + along - width, rect.top + height};
    if (along < 2 * width + height) return {rect.left - 1, rect.top + along - 2 * width};
    return {rect.left + width, rect.top + along - 2 * width - height};
}

}  // namespace textfx
