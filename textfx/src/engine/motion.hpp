#pragma once

// Motion along paths. A path is a list of waypoints, each optionally bent by
// Bezier control points on the way to it; activating a path starts it from
// wherever the character stands, so an implicit first segment leads to the
// first waypoint. The path takes round(length / speed) ticks, whatever its
// easing, and the easing is applied to the whole length, not per segment.

#include <memory>
#include <optional>
#include <vector>

#include "engine/easing.hpp"
#include "engine/geometry.hpp"

namespace textfx {

struct Waypoint {
    Point target;
    // None for a straight segment, one for a quadratic curve, two for a cubic
    // one (any number works): the curve bends toward them without passing
    // through them.
    std::vector<Point> controls = {};
};

struct PathOptions {
    EasingCurve easing = Easing::linear;
    // The layer the character moves to while the path is active.
    std::optional<int> layer = std::nullopt;
    // How long the character rests on the last waypoint before the path
    // completes.
    double hold_seconds = 0.0;
    // Start over from the first waypoint at the end of every lap: a looping
    // path runs until it is replaced or stopped and never completes.
    bool loop = false;
};

class Path {
public:
    // `speed` is in cells per second, measured on screen (a row is two cells).
    Path(std::vector<Waypoint> waypoints, double speed, PathOptions options = {});

    // The usual case: one straight run to `target`.
    [[nodiscard]] static std::shared_ptr<const Path> to(Cell target, double speed, PathOptions options = {});

    [[nodiscard]] const std::vector<Waypoint>& waypoints() const { return _waypoints; }
    [[nodiscard]] double speed_per_tick() const { return _speed_per_tick; }
    [[nodiscard]] const PathOptions& options() const { return _options; }
    // Length from the first waypoint to the end (the leg to the first
    // waypoint depends on where the path starts).
    [[nodiscard]] double tail_length() const { return _segment_start.empty() ? 0.0 : _tail_length; }
    // Length of the segment into waypoint `index` (index > 0), and where it
    // begins, measured from the first waypoint.
    [[nodiscard]] double segment_length(std::size_t index) const { return _segment_length[index]; }
    [[nodiscard]] double segment_start(std::size_t index) const { return _segment_start[index]; }

private:
    std::vector<Waypoint> _waypoints;
    double _speed_per_tick;
    PathOptions _options;
    std::vector<double> _segment_length;
    std::vector<double> _segment_start;
    double _tail_length = 0.0;
};

// The on-screen length of the segment from `from` to `to` through `controls`.
[[nodiscard]] double segment_length(Point from, const Waypoint& to);
// The point at `t` (0...1, may overshoot) on that segment.
[[nodiscard]] Point segment_point(Point from, const Waypoint& to, double t);

// What happened during one tick of a motion.
struct MotionStep {
    bool moved = false;
    bool completed = false;
};

// A character's progress along its active path.
class Motion {
public:
    void start(std::shared_ptr<const Path> path, Point from);
    void stop() { _path.reset(); }
    MotionStep tick();

    [[nodiscard]] bool active() const { return _path != nullptr; }
    [[nodiscard]] const std::shared_ptr<const Path>& path() const { return _path; }
    [[nodiscard]] Point position() const { return _position; }
    // Fraction of the path's length covered so far (after easing).
    [[nodiscard]] double distance_fraction() const;
    // Fraction of the path's ticks elapsed.
    [[nodiscard]] double step_fraction() const;

private:
    // Where the path is `distance` along; moves _segment to the waypoint
    // reached there.
    [[nodiscard]] Point point_at(double distance);

    std::shared_ptr<const Path> _path;
    Point _origin;
    Point _position;
    double _first_length = 0.0;
    double _total_length = 0.0;
    double _travelled = 0.0;
    int _elapsed = 0;
    int _duration = 1;
    int _hold_left = 0;
    bool _holding = false;
    // The waypoint the last position lay before: the next tick's is found
    // from here, not from the path's start (staircase paths have hundreds).
    std::size_t _segment = 1;
};

}  // namespace textfx
