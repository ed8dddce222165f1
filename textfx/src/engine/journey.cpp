/*
 * Plans when characters set off and hands them out as their ticks come. A timetable keeps one list
 * and a cursor into it: adding appends, and asking for what is due moves the cursor on. A round
 * trip runs two timetables in turn, the second filled only once the first is used up and the stage
 * is at rest.
 */
#include "engine/journey.hpp"

#include <algorithm>
#include <cmath>

#include "engine/gradient.hpp"
#include "engine/stage.hpp"
#include "engine/time.hpp"

namespace textfx {

std::shared_ptr<Scene> distance_fade(Colour from, Colour to, int count, char32_t symbol) {
    auto scene = std::make_shared<Scene>();
    const char32_t symbols[] = {symbol};
    // Frame durations do not matter to a synced scene.
    scene->add_gradient(symbols, fade(from, to, std::max(1, count)), 0.0);
    scene->sync = SceneSync::distance;
    return scene;
}

double speed_to_cover(Cell from, Cell to, double seconds) {
    constexpr double LEAST_SPEED = 1e-3;
    // The floor on seconds avoids dividing by zero; the floor on speed matters because Path throws
    // unless its speed is positive.
    return std::max(LEAST_SPEED, screen_distance(from, to) / std::max(seconds, 1e-3));
}

void Timetable::add(int tick, Character& character) {
    if (!_entries.empty() && tick < _entries.back().tick) _sorted = false;
    _entries.push_back({tick, &character});
}

int Timetable::add_batches(std::span<Character* const> characters, int first_tick, int interval,
                           const std::function<int()>& batch_size) {
    int tick = first_tick;
    std::size_t at = 0;
    while (at < characters.size()) {
        const auto take = std::min(characters.size() - at, static_cast<std::size_t>(std::max(1, batch_size())));
        for (std::size_t i = 0; i < take; ++i) add(tick, *characters[at + i]);
        at += take;
        // Moves on only if characters remain, so the result is the last batch's tick: five in
        // batches of two from tick 10, three apart, go at 10, 13 and 16.
        if (at < characters.size()) tick += std::max(1, interval);
    }
    return tick;
}

int Timetable::spread(std::span<Character* const> characters, int first_tick, double seconds) {
    const double apart = characters.empty() ? 0.0 : fractional_ticks(std::max(0.0, seconds)) / static_cast<double>(characters.size());
    int tick = first_tick;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // Each tick is worked out from the start, so rounding does not add up: 2.5 apart gives
        // offsets 0, 2, 5, 7.
        tick = first_tick + static_cast<int>(std::floor(apart * static_cast<double>(i)));
        add(tick, *characters[i]);
    }
    return tick;
}

std::span<Character* const> Timetable::due(int now) {
    if (!_sorted) {
        // Entries before the cursor are already handed out and must stay there, or they could go
        // out twice.
        std::stable_sort(_entries.begin() + static_cast<std::ptrdiff_t>(_next), _entries.end(),
                         [](const Entry& a, const Entry& b) { return a.tick < b.tick; });
        _sorted = true;
    }
    // The returned span views this buffer, so it holds only until the next call.
    _due.clear();
    while (_next < _entries.size() && _entries[_next].tick <= now) _due.push_back(_entries[_next++].character);
    return _due;
}

RoundTrip::RoundTrip(Handler leave, Handler arrive, Planner plan_back)
    : _leave(std::move(leave)), _arrive(std::move(arrive)), _plan_back(std::move(plan_back)) {}

void RoundTrip::update(int now, const Stage& stage) {
    for (Character* character : _out.due(now)) _leave(*character);
    // Asked after this tick's departures, so glyphs they set moving still hold back the plan.
    if (!_planned && _out.done() && !stage.has_active()) {
        _plan_back(_back, now);
        _planned = true;
    }
    if (_planned) {
        for (Character* character : _back.due(now)) _arrive(*character);
    }
}

}  // namespace textfx
