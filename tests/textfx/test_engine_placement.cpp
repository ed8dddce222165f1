// Placement helpers: round circles on screen, border cells, clamping and
// the canvas reach that scales effects beyond the 1080p canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "engine/placement.hpp"
#include "engine/random.hpp"

namespace textfx {
namespace {

// These tests check placement arithmetic on a grid where a row counts as tall as two columns.
// Points built from a centre, a radius and an angle must match the evenly divided circle and give
// their angle back. Random border draws are collected in a set until they fill the whole border of
// a rectangle. The last test covers clamping, canvas scaling and speed choice with fixed numbers.
TEST(Placement, CirclesAreRoundOnScreenAndAnglesRoundTrip) {
    const Point centre{50.0, 20.0};
    // A row is two columns on screen: radius 10 reaches 10 columns sideways but 5 rows up.
    const Point right = point_on_circle(centre, 10.0, 0.0);
    // Rows grow downwards, so a quarter turn lowers the row: 20 - 10 / 2 = 15.
    const Point up = point_on_circle(centre, 10.0, std::numbers::pi / 2);
    EXPECT_NEAR(right.x, 60.0, 1e-9);
    EXPECT_NEAR(right.y, 20.0, 1e-9);
    EXPECT_NEAR(up.x, 50.0, 1e-9);
    EXPECT_NEAR(up.y, 15.0, 1e-9);
    const auto points = circle_points(centre, 10.0, 12);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / 12.0;
        const Point p = point_on_circle(centre, 10.0, angle);
        EXPECT_NEAR(p.x, points[i].x, 1e-9);
        EXPECT_NEAR(p.y, points[i].y, 1e-9);
        // The remainder folds whole turns away, so 3/2 pi and -1/2 pi count as the same angle.
        EXPECT_NEAR(std::remainder(screen_angle(centre, p) - angle, 2.0 * std::numbers::pi), 0.0, 1e-9);
    }
    Random random(3);
    for (int i = 0; i < 500; ++i) {
        EXPECT_LE(screen_distance(centre, random_point_in_circle(centre, 7.0, random)), 7.0 + 1e-9);
    }
}

TEST(Placement, BorderCellsCoverTheWholeBorderAndNothingElse) {
    struct Case {
        Rect rect;
        std::size_t border_cells;
    };
    // Edges are inclusive: columns 2 to 9 and rows 3 to 7 are 8 by 5, so the border has 2 * 8 + 2
    // * 5 - 4 = 22 cells, corners counted once.
    for (const Case& c : {Case{{2, 3, 9, 7}, 22}, Case{{0, 0, 0, 0}, 1}, Case{{0, 0, 5, 0}, 6}, Case{{4, 1, 4, 6}, 6},
                          Case{{0, 0, 1, 1}, 4}}) {
        Random random(11);
        std::set<Cell> seen;
        for (int i = 0; i < 2000; ++i) {
            const Cell cell = random_cell_on_border(c.rect, random);
            ASSERT_TRUE(c.rect.contains(cell));
            ASSERT_TRUE(cell.column == c.rect.left || cell.column == c.rect.right || cell.row == c.rect.top ||
                        cell.row == c.rect.bottom);
            seen.insert(cell);
        }
        EXPECT_EQ(seen.size(), c.border_cells);
    }
}

TEST(Placement, ClampingAndReach) {
    const Rect canvas{0, 0, 173, 50};
    EXPECT_EQ(clamp_into(canvas, Cell{-4, 60}), (Cell{0, 50}));
    EXPECT_EQ(clamp_into(canvas, Cell{100, 20}), (Cell{100, 20}));
    const Point p = clamp_into(canvas, Point{180.5, -2.0});
    EXPECT_DOUBLE_EQ(p.x, 173.0);
    EXPECT_DOUBLE_EQ(p.y, 0.0);
    EXPECT_DOUBLE_EQ(reach_factor(canvas), 1.0);
    // A small canvas does not shrink effects: the factor stops at 1.
    EXPECT_DOUBLE_EQ(reach_factor(Rect{0, 0, 9, 4}), 1.0);
    EXPECT_NEAR(reach_factor(Rect{0, 0, 348, 101}), 2.0, 0.02);
    // Short trips keep their speed, long ones speed up to fit their time.
    EXPECT_DOUBLE_EQ(speed_within(30.0, 60.0, 1.0), 60.0);
    EXPECT_DOUBLE_EQ(speed_within(150.0, 60.0, 1.0), 150.0);
    // A time limit of zero leaves the given speed as it is.
    EXPECT_DOUBLE_EQ(speed_within(150.0, 60.0, 0.0), 60.0);
}

}  // namespace
}  // namespace textfx
