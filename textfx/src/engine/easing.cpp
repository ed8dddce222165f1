/*
 * Turns progress 0...1 into eased progress. A curve object picks either the formula of a standard
 * easing or a numeric solution of a Bezier; both clamp their input and return the ends exactly
 * before doing any maths, so the formulas only see values strictly between 0 and 1. The memo sits
 * in front of a curve and keeps recent results, and the tracker feeds a curve with a step count
 * divided by its total. Only these two hold state that changes after construction.
 */
#include "engine/easing.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace textfx {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double BACK = 1.70158;
constexpr double BACK_IN_OUT = BACK * 1.525;
constexpr double ELASTIC = 2.0 * PI / 3.0;
constexpr double ELASTIC_IN_OUT = 2.0 * PI / 4.5;

// Four parabolas of the same steepness, each shifted so that it meets its neighbour at height 1;
// changing one offset alone makes the curve jump. For t = 0.5 the second piece applies: t becomes
// 0.5 - 1.5 / 2.75 = -0.04545, and 7.5625 * t * t + 0.75 gives 0.765625.
double bounce_out(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" half of each power family; out and in-out are derived from it.
double power_in(double t, int power) {
    double result = 1.0;
    for (int i = 0; i < power; ++i) result *= t;
    return result;
}

double power_out(double t, int power) { return 1.0 - power_in(1.0 - t, power); }

// Each half is the "in" curve at double speed and half height, the second one turned round, so
// they meet at 0.5. With power 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
double power_in_out(double t, int power) {
    return t < 0.5 ? power_in(2.0 * t, power) / 2.0 : 1.0 - power_in(-2.0 * t + 2.0, power) / 2.0;
}

// Indexed by the enum's value, so the order must match the declaration of Easing exactly; a
// swapped pair would still compile and give wrong names.
constexpr std::array<std::string_view, EASING_COUNT> NAMES = {
    "linear",
    "in_sine", "out_sine", "in_out_sine",
    "in_quad", "out_quad", "in_out_quad",
    "in_cubic", "out_cubic", "in_out_cubic",
    "in_quart", "out_quart", "in_out_quart",
    "in_quint", "out_quint", "in_out_quint",
    "in_expo", "out_expo", "in_out_expo",
    "in_circ", "out_circ", "in_out_circ",
    "in_back", "out_back", "in_out_back",
    "in_elastic", "out_elastic", "in_out_elastic",
    "in_bounce", "out_bounce", "in_out_bounce",
};

}  // namespace

std::array<Easing, EASING_COUNT> all_easings() {
    std::array<Easing, EASING_COUNT> result{};
    for (std::size_t i = 0; i < EASING_COUNT; ++i) result[i] = static_cast<Easing>(i);
    return result;
}

// A value outside the enumerators makes at() throw std::out_of_range.
std::string_view easing_name(Easing easing) { return NAMES.at(static_cast<std::size_t>(easing)); }

double ease(Easing easing, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Exact ends for every curve: callers rely on "progress 1 means arrived".
    if (t == 0.0) return 0.0;
    if (t == 1.0) return 1.0;
    switch (easing) {
    case Easing::linear: return t;
    case Easing::in_sine: return 1.0 - std::cos(t * PI / 2.0);
    case Easing::out_sine: return std::sin(t * PI / 2.0);
    case Easing::in_out_sine: return -(std::cos(PI * t) - 1.0) / 2.0;
    case Easing::in_quad: return power_in(t, 2);
    case Easing::out_quad: return power_out(t, 2);
    case Easing::in_out_quad: return power_in_out(t, 2);
    case Easing::in_cubic: return power_in(t, 3);
    case Easing::out_cubic: return power_out(t, 3);
    case Easing::in_out_cubic: return power_in_out(t, 3);
    case Easing::in_quart: return power_in(t, 4);
    case Easing::out_quart: return power_out(t, 4);
    case Easing::in_out_quart: return power_in_out(t, 4);
    case Easing::in_quint: return power_in(t, 5);
    case Easing::out_quint: return power_out(t, 5);
    case Easing::in_out_quint: return power_in_out(t, 5);
    // At t = 0 this formula would give 2^-10, about 0.001, which is why the ends are returned
    // before the switch.
    case Easing::in_expo: return std::pow(2.0, 10.0 * t - 10.0);
    case Easing::out_expo: return 1.0 - std::pow(2.0, -10.0 * t);
    case Easing::in_out_expo:
        return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    case Easing::in_circ: return 1.0 - std::sqrt(1.0 - t * t);
    case Easing::out_circ: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Easing::in_out_circ:
        return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                       : (std::sqrt(1.0 - (-2.0 * t + 2.0) * (-2.0 * t + 2.0)) + 1.0) / 2.0;
    // Dips below 0 before rising: t = 0.5 gives about -0.088, so callers must accept results
    // outside 0...1.
    case Easing::in_back: return (BACK + 1.0) * t * t * t - BACK * t * t;
    case Easing::out_back: {
        const double u = t - 1.0;
        return 1.0 + (BACK + 1.0) * u * u * u + BACK * u * u;
    }
    case Easing::in_out_back:
        return t < 0.5 ? (4.0 * t * t * ((BACK_IN_OUT + 1.0) * 2.0 * t - BACK_IN_OUT)) / 2.0
                       : ((2.0 * t - 2.0) * (2.0 * t - 2.0) * ((BACK_IN_OUT + 1.0) * (t * 2.0 - 2.0) + BACK_IN_OUT) + 2.0) / 2.0;
    case Easing::in_elastic: return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * ELASTIC);
    case Easing::out_elastic: return std::pow(2.0, -10.0 * t) * std::sin((t * 10.0 - 0.75) * ELASTIC) + 1.0;
    case Easing::in_out_elastic:
        return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * ELASTIC_IN_OUT)) / 2.0
                       : (std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * ELASTIC_IN_OUT)) / 2.0 + 1.0;
    case Easing::in_bounce: return 1.0 - bounce_out(1.0 - t);
    case Easing::out_bounce: return bounce_out(t);
    case Easing::in_out_bounce:
        return t < 0.5 ? (1.0 - bounce_out(1.0 - 2.0 * t)) / 2.0 : (1.0 + bounce_out(2.0 * t - 1.0)) / 2.0;
    }
    // Reached only by a value that is no enumerator; it then behaves as linear.
    return t;
}

CubicBezierEasing::CubicBezierEasing(double x1, double y1, double x2, double y2)
    : _x1(std::clamp(x1, 0.0, 1.0)), _y1(y1), _x2(std::clamp(x2, 0.0, 1.0)), _y2(y2) {}

double CubicBezierEasing::operator()(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0) return t;
    // One coordinate of the curve at parameter s. The end points 0 and 1 are built in: the first
    // has no term and the last is the bare s * s * s. The same function serves x and y.
    auto coordinate = [](double s, double p1, double p2) {
        const double u = 1.0 - s;
        return 3.0 * u * u * s * p1 + 3.0 * u * s * s * p2 + s * s * s;
    };
    auto slope = [](double s, double p1, double p2) {
        const double u = 1.0 - s;
        return 3.0 * u * u * p1 + 6.0 * u * s * (p2 - p1) + 3.0 * s * s * (1.0 - p2);
    };
    // Find the curve parameter whose x is t: Newton's method, with bisection
    // as the fallback where the slope is too flat to trust.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(s, _x1, _x2) - t;
        if (std::abs(error) < 1e-7) return coordinate(s, _y1, _y2);
        const double d = slope(s, _x1, _x2);
        // Dividing by a slope near zero would throw s far away. This happens near the start when
        // x1 is 0, for example.
        if (std::abs(d) < 1e-6) break;
        s -= error / d;
    }
    // Starts afresh from t, since Newton's last s may be of no use. Bisection works because x
    // never falls as s grows from 0 to 1, so the sought parameter stays between low and high.
    double low = 0.0, high = 1.0;
    s = t;
    for (int i = 0; i < 60; ++i) {
        const double x = coordinate(s, _x1, _x2);
        if (std::abs(x - t) < 1e-9) break;
        (x < t ? low : high) = s;
        s = (low + high) / 2.0;
    }
    return coordinate(s, _y1, _y2);
}

double EasingCurve::operator()(double t) const {
    if (const auto* standard = std::get_if<Easing>(&_curve)) return ease(*standard, t);
    return std::get<CubicBezierEasing>(_curve)(t);
}

bool EasingCurve::is_linear() const {
    const auto* standard = std::get_if<Easing>(&_curve);
    return standard && *standard == Easing::linear;
}

double EasingMemo::operator()(const EasingCurve& curve, double t) {
    if (curve.is_linear()) return curve(t);
    // Progress values are tick counts over durations: their bits mix well.
    const auto bits = std::bit_cast<std::uint64_t>(t);
    // The shift leaves the top 6 bits, an index of 0...63, so it must change together with the
    // size of _entries. The curve is not part of the index: two curves asked at the same t share a
    // slot and replace each other.
    Entry& entry = _entries[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 58)];
    // Both t and the curve are compared, so a shared slot costs a recalculation but never returns
    // another curve's value.
    if (entry.t != t || !(entry.curve == curve)) entry = {curve, t, curve(t)};
    return entry.eased;
}

// At least one step, because progress() divides by _steps.
EasingTracker::EasingTracker(EasingCurve curve, int steps) : _curve(curve), _steps(std::max(1, steps)) {}

double EasingTracker::step() {
    // Further calls after the last step stay at progress 1 and keep returning the final value.
    if (_step < _steps) ++_step;
    _eased = _curve(progress());
    return _eased;
}

double EasingTracker::progress() const { return static_cast<double>(_step) / _steps; }

}  // namespace textfx
