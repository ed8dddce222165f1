#pragma once

// Journeys of characters: a look that follows the distance covered along a
// path, and a timetable that lets characters go at planned ticks. Effects
// that take the art apart and bring it home again are built from these.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/character.hpp"
#include "engine/scene.hpp"

namespace textfx {

class Stage;

// `count` frames of `symbol` fading from `from` to `to`, shown by the fraction
// of the active path's length covered: the colour arrives with the glyph.
[[nodiscard]] std::shared_ptr<Scene> distance_fade(Colour from, Colour to, int count, char32_t symbol = OWN_SYMBOL);

// The speed (cells per second) that covers the on-screen distance between two
// cells in `seconds`. A trip of no length gets a small positive speed, so it
// still makes a path (of one tick).
[[nodiscard]] double speed_to_cover(Cell from, Cell to, double seconds);

// Characters waiting for the tick planned for them.
class Timetable {
public:
    void add(int tick, Character& character);
    // Plans `characters` in their order in batches, the first at
    // `first_tick`, then one every `interval` ticks; `batch_size` is asked
    // for each batch's size (a batch takes at least one). Returns the tick of
    // the last batch (or `first_tick` when there is none).
    int add_batches(std::span<Character* const> characters, int first_tick, int interval,
                    const std::function<int()>& batch_size);
    // Plans `characters` in their order evenly over `seconds` from
    // `first_tick`: the first at `first_tick`, the rest one `seconds` / count
    // apart (several on one tick when that is under a tick). Returns the tick
    // of the last.
    int spread(std::span<Character* const> characters, int first_tick, double seconds);

    // The characters planned up to `now` that were not handed out before, by
    // planned tick (equal ticks in the order added).
    std::span<Character* const> due(int now);
    [[nodiscard]] bool done() const { return _next == _entries.size(); }
    [[nodiscard]] std::size_t size() const { return _entries.size(); }

private:
    struct Entry {
        int tick;
        Character* character;
    };
    std::vector<Entry> _entries;
    std::vector<Character*> _due;
    std::size_t _next = 0;
    bool _sorted = true;
};

// The two acts of an effect that takes the art apart and brings it home:
// the glyphs leave on one timetable and, once the last has left and nothing
// moves any more, the way back is planned on another.
class RoundTrip {
public:
    using Handler = std::function<void(Character&)>;
    // Plans the way back; `now` is the tick on which everything came to rest.
    using Planner = std::function<void(Timetable& back, int now)>;

    RoundTrip(Handler leave, Handler arrive, Planner plan_back);

    [[nodiscard]] Timetable& way_out() { return _out; }
    // Starts the trips that are due. When the way out is over and no
    // character of the stage is active, plans the way back, which may start
    // on that same tick.
    void update(int now, const Stage& stage);
    // Every glyph has set off on its way back.
    [[nodiscard]] bool done() const { return _planned && _back.done(); }

private:
    Handler _leave;
    Handler _arrive;
    Planner _plan_back;
    Timetable _out;
    Timetable _back;
    bool _planned = false;
};

}  // namespace textfx
