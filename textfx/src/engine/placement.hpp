#pragma once

// Where effects put things on a canvas: points on and in screen-round
// circles, cells on a rectangle's border, points kept inside it, and how far
// a canvas reaches compared with the 1080p one, so that effects tuned there
// spread as far and take about as long on larger canvases.

#include "engine/geometry.hpp"

namespace textfx {

class Random;

// The point at on-screen distance `radius` from `centre` in direction
// `angle` (radians, anticlockwise from the right as seen on screen), on the
// same round circles as circle_points().
[[nodiscard]] Point point_on_circle(Point centre, double radius, double angle);
// The direction of `p` seen from `centre`, as point_on_circle() measures it.
[[nodiscard]] double screen_angle(Point centre, Point p);
// A uniformly chosen point within on-screen distance `radius` of `centre`.
[[nodiscard]] Point random_point_in_circle(Point centre, double radius, Random& random);
// A uniformly chosen cell of a non-empty rectangle's border.
[[nodiscard]] Cell random_cell_on_border(const Rect& rect, Random& random);
// The nearest point or cell inside a non-empty rectangle.
[[nodiscard]] Point clamp_into(const Rect& rect, Point p);
[[nodiscard]] Cell clamp_into(const Rect& rect, Cell c);

// `speed`, or faster where needed for `distance` to take at most
// `most_seconds`: eased trips across a large canvas would otherwise crawl
// through their tails for seconds.
[[nodiscard]] double speed_within(double distance, double speed, double most_seconds);

// The on-screen distance from the canvas's centre to its corner, in units of
// the 1080p canvas's (174 x 51 cells), never below 1: about 2 on a 4K canvas.
[[nodiscard]] double reach_factor(const Rect& canvas);

// The canvas's height in units of the 1080p canvas's 51 rows, never below 1:
// 2 on a 4K canvas. Speeds of things that cross the canvas from top to
// bottom grow by it, so a 4K screen takes no longer than 1080p.
[[nodiscard]] double height_factor(const Rect& canvas);

}  // namespace textfx
