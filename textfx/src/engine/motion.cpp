#include "engine/motion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/prefetch.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

// Curved segments are measured along this many chords: plenty for cells.
constexpr int CURVE_SAMPLES = 16;

}  // namespace

double segment_length(Point from, const Waypoint& to) {
    if (to.controls.empty()) return screen_distance(from, to.target);
    double length = 0.0;
    Point previous = from;
    for (int i = 1; i <= CURVE_SAMPLES; ++i) {
        const Point next = segment_point(from, to, static_cast<double>(i) / CURVE_SAMPLES);
        length += screen_distance(previous, next);
        previous = next;
    }
    return length;
}

Point segment_point(Point from, const Waypoint& to, double t) {
    return segment_point(from, to.controls, to.target, t);
}

Point segment_point(Point from, std::span<const Point> controls, Point to, double t) {
    // Curved paths are followed every tick, and nearly all bend through one
    // or two control points: those are worked out directly, by the same steps
    // as bezier_point, so the points are the same to the last bit.
    switch (controls.size()) {
    case 0: return lerp(from, to, t);
    case 1: {
        const Point c = controls[0];
        return lerp(lerp(from, c, t), lerp(c, to, t), t);
    }
    case 2: {
        const Point c0 = controls[0], c1 = controls[1];
        const Point a = lerp(from, c0, t), b = lerp(c0, c1, t), c = lerp(c1, to, t);
        return lerp(lerp(a, b, t), lerp(b, c, t), t);
    }
    default: break;
    }
    const std::size_t count = controls.size() + 2;
    if (count > SMALL_BEZIER) {
        std::vector<Point> points{from};
        points.insert(points.end(), controls.begin(), controls.end());
        points.push_back(to);
        return bezier_point(points, t);
    }
    std::array<Point, SMALL_BEZIER> points;
    points[0] = from;
    std::ranges::copy(controls, points.begin() + 1);
    points[count - 1] = to;
    return bezier_point(std::span<const Point>(points.data(), count), t);
}

Path::Path(std::vector<Waypoint> waypoints, double speed, PathOptions options)
    : _waypoints(std::move(waypoints)), _speed_per_tick(per_tick(speed)), _options(std::move(options)) {
    if (_waypoints.empty()) throw std::invalid_argument("a path needs at least one waypoint");
    if (!(speed > 0.0)) throw std::invalid_argument("a path's speed must be positive");
    _segments.resize(_waypoints.size());
    for (std::size_t i = 1; i < _waypoints.size(); ++i) {
        Segment& segment = _segments[i];
        segment.from = _waypoints[i - 1].target;
        segment.to = _waypoints[i].target;
        segment.start = _tail_length;
        segment.length = textfx::segment_length(segment.from, _waypoints[i]);
        segment.controls = _waypoints[i].controls;
        _tail_length += segment.length;
    }
}

std::shared_ptr<const Path> Path::to(Cell target, double speed, PathOptions options) {
    return std::make_shared<const Path>(std::vector<Waypoint>{{to_point(target)}}, speed, std::move(options));
}

void Motion::start(std::shared_ptr<const Path> path, Point from) {
    _path = std::move(path);
    const Path& started = *_path;
    _easing = started.options().easing;
    _origin = from;
    _position = from;
    _first_length = segment_length(from, started.waypoints().front());
    _total_length = _first_length + started.tail_length();
    _travelled = 0.0;
    _elapsed = 0;
    _duration = std::max(1, static_cast<int>(std::lround(_total_length / started.speed_per_tick())));
    _hold_left = ticks_or_none(started.options().hold_seconds);
    _holding = false;
    _single_waypoint = started.waypoints().size() == 1;
    _walk_from = 1;
    _segments = started.segments().data();
    _segment_count = static_cast<std::uint32_t>(started.segments().size());
    load_first_leg();
}

MotionStep Motion::tick(EasingMemo* memo) {
    MotionStep step;
    if (!_path) return step;
    if (_holding) {
        if (--_hold_left <= 0) step.completed = true;
        return step;
    }
    ++_elapsed;
    const double progress = std::min(1.0, static_cast<double>(_elapsed) / _duration);
    _travelled = (memo ? (*memo)(_easing, progress) : _easing(progress)) * _total_length;
    if (progress < 1.0) {
        _position = point_at(_travelled);
    } else {
        _position = _single_waypoint ? _segment_to : _segments[_segment_count - 1].to;
    }
    step.moved = true;
    if (progress >= 1.0) {
        if (_hold_left > 0) {
            _holding = true;
        } else {
            step.completed = true;
        }
    }
    return step;
}

Point Motion::point_at(double distance) {
    if (distance <= _first_length || _single_waypoint) {
        if (_segment != 0) load_first_leg();
        const double t = _first_length > 0.0 ? distance / _first_length : 1.0;
        return _segment_controls.empty() ? lerp(_segment_from, _segment_to, t)
                                         : segment_point(_segment_from, _segment_controls, _segment_to, t);
    }
    const double along = distance - _first_length;
    if (_segment == 0 || along <= _previous_end ||
        (_segment + 1 < _segment_count && along > _segment_start + _segment_length)) {
        find_segment(along);
    }
    const double t = _segment_length > 0.0 ? (along - _segment_start) / _segment_length : 1.0;
    return _segment_controls.empty() ? lerp(_segment_from, _segment_to, t)
                                     : segment_point(_segment_from, _segment_controls, _segment_to, t);
}

void Motion::load_first_leg() {
    const Waypoint& first = _path->waypoints().front();
    _segment = 0;
    _segment_from = _origin;
    _segment_to = first.target;
    _segment_controls = first.controls;
}

void Motion::find_segment(double along) {
    // The first segment whose end lies at or beyond `along` (the last one
    // past the path's end). Ends only grow along the path, so it is found by
    // walking from the previous tick's segment, either way: an easing that
    // overshoots moves back.
    const Path::Segment* segments = _segments;
    const std::size_t count = _segment_count;
    const auto end_of = [segments](std::size_t index) { return segments[index].start + segments[index].length; };
    std::size_t index = 0;
    double previous_end = 0.0;  // where segment `index - 1` ends
    const double current_end = _segment_start + _segment_length;
    if (_segment != 0 && along > current_end && _segment + 1 < count) {
        // Moving on, as paths nearly always do: the segment left behind is
        // the one copied here, so only the segments ahead are read (each a
        // wait on memory, for thousands of motions).
        index = _segment + 1;
        previous_end = current_end;
        while (index + 1 < count && along > end_of(index)) previous_end = end_of(index++);
    } else {
        index = std::clamp<std::size_t>(_walk_from, 1, count - 1);
        while (index > 1 && along <= end_of(index - 1)) --index;
        while (index + 1 < count && along > end_of(index)) ++index;
        if (index > 1) previous_end = end_of(index - 1);
    }
    _segment = _walk_from = static_cast<std::uint32_t>(index);
    const Path::Segment& segment = segments[index];
    _segment_from = segment.from;
    _segment_to = segment.to;
    _segment_start = segment.start;
    _segment_length = segment.length;
    _segment_controls = segment.controls;
    _previous_end = index > 1 ? previous_end : -std::numeric_limits<double>::infinity();
    // Paths run forward: the segment after this one is asked for now, so
    // that moving on to it does not wait.
    if (index + 1 < count) prefetch(&segments[index + 1]);
}

double Motion::distance_fraction() const {
    if (!_path) return 1.0;
    return _total_length > 0.0 ? std::clamp(_travelled / _total_length, 0.0, 1.0) : std::min(1.0, step_fraction());
}

double Motion::step_fraction() const {
    if (!_path) return 1.0;
    return std::min(1.0, static_cast<double>(_elapsed) / _duration);
}

}  // namespace textfx
