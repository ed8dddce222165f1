#pragma once

// Motion along paths. A path is a list of waypoints, each optionally bent by
// Bezier control points on the way to it; activating a path starts it from
// wherever the character stands, so an implicit first segment leads to the
// first waypoint. The path takes round(length / speed) ticks, whatever its
// easing, and the easing is applied to the whole length, not per segment.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
    // Its segments refer to its waypoints' control points.
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    Path(Path&&) = default;
    Path& operator=(Path&&) = default;

    // The usual case: one straight run to `target`.
    [[nodiscard]] static std::shared_ptr<const Path> to(Cell target, double speed, PathOptions options = {});

    [[nodiscard]] const std::vector<Waypoint>& waypoints() const { return _waypoints; }
    [[nodiscard]] double speed_per_tick() const { return _speed_per_tick; }
    [[nodiscard]] const PathOptions& options() const { return _options; }
    // Length from the first waypoint to the end (the leg to the first
    // waypoint depends on where the path starts).
    [[nodiscard]] double tail_length() const { return _tail_length; }

    // The segment into waypoint `index` (index > 0): where it begins, measured
    // from the first waypoint, and its length. Kept in one list, since a
    // motion reads all of it every tick.
    struct Segment {
        Point from;
        Point to;
        double start = 0.0;
        double length = 0.0;
        std::span<const Point> controls;  // the waypoint's
    };
    [[nodiscard]] const Segment& segment(std::size_t index) const { return _segments[index]; }
    [[nodiscard]] std::span<const Segment> segments() const { return _segments; }

private:
    std::vector<Waypoint> _waypoints;
    double _speed_per_tick;
    PathOptions _options;
    std::vector<Segment> _segments;
    double _tail_length = 0.0;
};

// The on-screen length of the segment from `from` to `to` through `controls`.
[[nodiscard]] double segment_length(Point from, const Waypoint& to);
// The point at `t` (0...1, may overshoot) on that segment.
[[nodiscard]] Point segment_point(Point from, const Waypoint& to, double t);
[[nodiscard]] Point segment_point(Point from, std::span<const Point> controls, Point to, double t);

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
    // A memo shared by many motions saves working out their easing again.
    MotionStep tick(EasingMemo* memo = nullptr);

    [[nodiscard]] bool active() const { return _path != nullptr; }
    [[nodiscard]] const std::shared_ptr<const Path>& path() const { return _path; }
    [[nodiscard]] Point position() const { return _position; }
    // Fraction of the path's length covered so far (after easing).
    [[nodiscard]] double distance_fraction() const;
    // Fraction of the path's ticks elapsed.
    [[nodiscard]] double step_fraction() const;

private:
    // Where the path is `distance` along.
    [[nodiscard]] Point point_at(double distance);
    // Copies the leg from the start to the first waypoint into the segment
    // fields below.
    void load_first_leg();
    // Finds and copies the segment `along` lies on, past the first leg.
    void find_segment(double along);

    // What every tick reads is kept here, copied from the path: thousands of
    // characters move at once, each on a path of its own, and most paths
    // are one straight run, whose ticks then read nothing but this motion.
    std::shared_ptr<const Path> _path;
    EasingCurve _easing;
    Point _origin;
    Point _position;
    double _first_length = 0.0;
    double _total_length = 0.0;
    double _travelled = 0.0;
    int _elapsed = 0;
    int _duration = 1;
    int _hold_left = 0;
    bool _holding = false;
    bool _single_waypoint = true;
    // The segment the last position lay on: 0 for the leg to the first
    // waypoint, else the waypoint it leads to. Past the first leg, the next
    // tick's segment is found from the last one (`_walk_from`), not from the
    // path's start (staircase paths have hundreds).
    std::uint32_t _segment = 0;
    std::uint32_t _walk_from = 1;
    const Path::Segment* _segments = nullptr;  // the path's, by waypoint
    std::uint32_t _segment_count = 1;
    Point _segment_from;
    Point _segment_to;
    double _segment_start = 0.0;
    double _segment_length = 0.0;
    std::span<const Point> _segment_controls;
    // At or before this, the position is on an earlier segment.
    double _previous_end = 0.0;
};

}  // namespace textfx
