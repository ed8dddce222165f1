#pragma once

// Easing curves map progress 0...1 to eased progress: linear, the thirty
// standard in/out/in-out curves, and CSS-style cubic Bezier curves. Paths use
// them over their whole length, scenes to spread their frames over time, and
// the sequence easer to reveal groups of characters.

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

namespace textfx {

enum class Easing : std::uint8_t {
    linear,
    in_sine, out_sine, in_out_sine,
    in_quad, out_quad, in_out_quad,
    in_cubic, out_cubic, in_out_cubic,
    in_quart, out_quart, in_out_quart,
    in_quint, out_quint, in_out_quint,
    in_expo, out_expo, in_out_expo,
    in_circ, out_circ, in_out_circ,
    in_back, out_back, in_out_back,
    in_elastic, out_elastic, in_out_elastic,
    in_bounce, out_bounce, in_out_bounce,
};

inline constexpr std::size_t EASING_COUNT = 31;

// Every easing, in declaration order.
[[nodiscard]] std::array<Easing, EASING_COUNT> all_easings();
[[nodiscard]] std::string_view easing_name(Easing easing);

// `t` is clamped to 0...1; 0 and 1 map to 0 and 1 exactly. Back and elastic
// curves leave 0...1 in between.
[[nodiscard]] double ease(Easing easing, double t);

// A cubic Bezier from (0, 0) to (1, 1) with control points (x1, y1) and
// (x2, y2), read as y over x like CSS cubic-bezier(). x1 and x2 are clamped
// to 0...1 so that x grows monotonically.
class CubicBezierEasing {
public:
    CubicBezierEasing(double x1, double y1, double x2, double y2);
    [[nodiscard]] double operator()(double t) const;
    friend bool operator==(const CubicBezierEasing&, const CubicBezierEasing&) = default;

private:
    double _x1, _y1, _x2, _y2;
};

// Either a standard easing or a cubic Bezier; what paths and scenes carry.
class EasingCurve {
public:
    constexpr EasingCurve() = default;
    constexpr EasingCurve(Easing easing) : _curve(easing) {}  // NOLINT: implicit on purpose
    EasingCurve(CubicBezierEasing bezier) : _curve(bezier) {}  // NOLINT: implicit on purpose
    [[nodiscard]] double operator()(double t) const;
    [[nodiscard]] bool is_linear() const;
    friend bool operator==(const EasingCurve&, const EasingCurve&) = default;

private:
    std::variant<Easing, CubicBezierEasing> _curve{Easing::linear};
};

// Curves already worked out, by curve and progress. Characters that move
// together (a banner folding as one) ask for the same point of the same
// curve thousands of times a tick; a lookup gives exactly what working it
// out again would.
class EasingMemo {
public:
    [[nodiscard]] double operator()(const EasingCurve& curve, double t);

private:
    struct Entry {
        EasingCurve curve;
        double t = -1.0;  // no progress is negative: an empty entry
        double eased = 0.0;
    };
    std::array<Entry, 64> _entries{};
};

// Steps an easing over a fixed number of steps: step() advances by one and
// returns the eased progress; done() once the last step was taken.
class EasingTracker {
public:
    EasingTracker(EasingCurve curve, int steps);
    double step();
    [[nodiscard]] bool done() const { return _step >= _steps; }
    [[nodiscard]] double progress() const;
    [[nodiscard]] double eased() const { return _eased; }

private:
    EasingCurve _curve;
    int _steps;
    int _step = 0;
    double _eased = 0.0;
};

}  // namespace textfx
