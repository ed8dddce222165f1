#include "engine/motion.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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
    if (to.controls.empty()) return lerp(from, to.target, t);
    std::vector<Point> points;
    points.reserve(to.controls.size() + 2);
    points.push_back(from);
    points.insert(points.end(), to.controls.begin(), to.controls.end());
    points.push_back(to.target);
    return bezier_point(points, t);
}

Path::Path(std::vector<Waypoint> waypoints, double speed, PathOptions options)
    : _waypoints(std::move(waypoints)), _speed_per_tick(per_tick(speed)), _options(std::move(options)) {
    if (_waypoints.empty()) throw std::invalid_argument("a path needs at least one waypoint");
    if (!(speed > 0.0)) throw std::invalid_argument("a path's speed must be positive");
    _segment_length.assign(_waypoints.size(), 0.0);
    _segment_start.assign(_waypoints.size(), 0.0);
    for (std::size_t i = 1; i < _waypoints.size(); ++i) {
        _segment_start[i] = _tail_length;
        _segment_length[i] = textfx::segment_length(_waypoints[i - 1].target, _waypoints[i]);
        _tail_length += _segment_length[i];
    }
}

std::shared_ptr<const Path> Path::to(Cell target, double speed, PathOptions options) {
    return std::make_shared<const Path>(std::vector<Waypoint>{{to_point(target)}}, speed, std::move(options));
}

void Motion::start(std::shared_ptr<const Path> path, Point from) {
    _path = std::move(path);
    _origin = from;
    _position = from;
    _first_length = segment_length(from, _path->waypoints().front());
    _total_length = _first_length + _path->tail_length();
    _travelled = 0.0;
    _elapsed = 0;
    _duration = std::max(1, static_cast<int>(std::lround(_total_length / _path->speed_per_tick())));
    _hold_left = ticks_or_none(_path->options().hold_seconds);
    _holding = false;
    _segment = 1;
}

MotionStep Motion::tick() {
    MotionStep step;
    if (!_path) return step;
    if (_holding) {
        if (--_hold_left <= 0) step.completed = true;
        return step;
    }
    ++_elapsed;
    const double progress = std::min(1.0, static_cast<double>(_elapsed) / _duration);
    _travelled = _path->options().easing(progress) * _total_length;
    _position = progress >= 1.0 ? _path->waypoints().back().target : point_at(_travelled);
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
    const auto& waypoints = _path->waypoints();
    if (distance <= _first_length || waypoints.size() == 1) {
        const double t = _first_length > 0.0 ? distance / _first_length : 1.0;
        return segment_point(_origin, waypoints.front(), t);
    }
    const double along = distance - _first_length;
    // The first segment whose end lies at or beyond `along` (the last one
    // past the path's end). Ends only grow along the path, so it is found by
    // walking from the previous tick's segment, either way: an easing that
    // overshoots moves back.
    const auto end_of = [this](std::size_t segment) {
        return _path->segment_start(segment) + _path->segment_length(segment);
    };
    std::size_t index = std::clamp<std::size_t>(_segment, 1, waypoints.size() - 1);
    while (index > 1 && along <= end_of(index - 1)) --index;
    while (index + 1 < waypoints.size() && along > end_of(index)) ++index;
    _segment = index;
    const double length = _path->segment_length(index);
    const double t = length > 0.0 ? (along - _path->segment_start(index)) / length : 1.0;
    return segment_point(waypoints[index - 1].target, waypoints[index], t);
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
