/*
 * Plays one effect while a detached thread builds a randomly chosen next one. The constructor
 * builds the first effect itself, then starts a worker, which leaves its result in the shared
 * state and sets an event. A switch waits briefly for that event, takes the result if there is one
 * and starts another worker. Frame requests all pass through one helper, which turns an exception
 * into the end of the effect.
 */
#include "effects/effect_manager.hpp"

#include <chrono>
#include <thread>
#include <utility>

namespace quorvane {

const std::vector<std::string> FALLBACK_EFFECTS{"Matrix", "Rain", "Decrypt"};

namespace {

constexpr auto SWITCH_WAIT = std::chrono::milliseconds(100);

// C++ remainders take the sign of the dividend, so a second step is needed: for -1 and n = 3, -1
// becomes 2. n must not be 0, which the fallback list ensures.
std::size_t floor_modulo(long long value, std::size_t n) {
    const auto m = static_cast<long long>(n);
    return static_cast<std::size_t>(((value % m) + m) % m);
}

}  // namespace

EffectManager::EffectManager(std::string text, const std::vector<std::string>& enabled_effects,
                             int canvas_width, int canvas_height,
                             std::optional<long long> start_index, EffectBuilder builder,
                             std::shared_ptr<EffectFailureLog> failures)
    : _state(std::make_shared<SharedState>()) {
    SharedState& s = *_state;
    s.text = std::move(text);
    s.canvas_width = canvas_width;
    s.canvas_height = canvas_height;
    for (const auto& name : enabled_effects) {
        // Order and repeats are kept, so a name listed twice holds two positions and can be drawn
        // for either.
        if (AVAILABLE_EFFECTS.contains(name)) s.enabled_effects.push_back(name);
    }
    if (s.enabled_effects.empty()) s.enabled_effects = FALLBACK_EFFECTS;
    s.builder = std::move(builder);
    s.failures = std::move(failures);

    const std::size_t n = s.enabled_effects.size();
    s._current_index = start_index
        ? floor_modulo(*start_index, n)
        : static_cast<std::size_t>(s.random.integer(0, static_cast<long long>(n) - 1));

    _current_iterator = s._create_effect_iterator(s._current_index);
    // Comes last because the worker may read the names, builder and current index as soon as it
    // starts.
    _start_background_preload();
}

std::unique_ptr<FrameSource> EffectManager::SharedState::_create_effect_iterator(std::size_t index) {
    // The library's effects take the whole canvas as their drawing area, centre
    // the text and do no pacing of their own: the main loop paces the frames.
    return builder(enabled_effects.at(index), text, canvas_width, canvas_height, random.seed());
}

template <typename Result, typename Take>
Result EffectManager::_take_next(int frames, Result ended, Take&& take) {
    if (!_current_iterator) return ended;
    try {
        // For frames = 5 this skips 4 and the call below takes the fifth; 1 or less just takes the
        // next frame.
        if (frames > 1) _current_iterator->skip(frames - 1);
        Result result = take(*_current_iterator);
        if (result == ended) _current_iterator.reset();  // ended: every further request reports the end
        return result;
    } catch (...) {
        // Workers only read this index, so the thread that makes the switches can read it without
        // the lock.
        _state->failures->report_current_exception(_state->enabled_effects[_state->_current_index]);
        _current_iterator.reset();  // a failing effect counts as ended
        return ended;
    }
}

std::optional<std::string> EffectManager::get_next_frame(int frames) {
    return _take_next(frames, std::optional<std::string>{}, [](FrameSource& source) { return source.next_frame(); });
}

bool EffectManager::current_gives_cells() const { return _current_iterator && _current_iterator->gives_cells(); }

textfx::NextCells EffectManager::get_next_cells(std::vector<textfx::FrameCell>& cells, int frames) {
    return _take_next(frames, textfx::NextCells::ended,
                      [&cells](FrameSource& source) { return source.next_cells(cells); });
}

textfx::NextCells EffectManager::get_next_changes(std::vector<textfx::FrameCell>& changes, int frames) {
    return _take_next(frames, textfx::NextCells::ended,
                      [&changes](FrameSource& source) { return source.next_changes(changes); });
}

void EffectManager::switch_to_next_effect() {
    // The result is ignored because the check under the lock decides. If nothing is there, the
    // current effect stays, and one that has ended goes on reporting its end until a later switch
    // succeeds.
    _state->_preload_ready.wait_for(SWITCH_WAIT);
    {
        std::lock_guard lock(_state->_preload_lock);
        if (_state->_next_iterator) {
            _state->_current_index = *_state->_next_index;
            _current_iterator = std::move(_state->_next_iterator);  // leaves nothing prepared
            _state->_next_index.reset();
        }
    }
    _start_background_preload();
}

std::string EffectManager::get_current_effect_name() const {
    return _state->enabled_effects[_state->_current_index];
}

void EffectManager::_start_background_preload() {
    // Must come before the thread starts: clearing afterwards could wipe out a fast worker's
    // signal and make the next switch wait its full time.
    _state->_preload_ready.clear();
    std::thread(_preload_worker, _state).detach();
}

void EffectManager::_preload_worker(const std::shared_ptr<SharedState>& state) {
    try {
        std::size_t current = 0;
        {
            std::lock_guard lock(state->_preload_lock);
            current = state->_current_index;
        }
        const std::size_t n = state->enabled_effects.size();
        std::size_t chosen = 0;
        if (n > 1) {
            // Uniform among the other positions: draw from n - 1 and skip the current one.
            chosen = static_cast<std::size_t>(state->random.integer(0, static_cast<long long>(n) - 2));
            // With n = 4 and current = 1, a draw of 0 stays 0, while 1 and 2 become 2 and 3. A
            // single effect skips this and follows itself.
            if (chosen >= current) ++chosen;
        }
        std::unique_ptr<FrameSource> prepared;
        try {
            prepared = state->_create_effect_iterator(chosen);
        } catch (...) {
            state->failures->report_current_exception(state->enabled_effects[chosen]);
            // Leaves before the hand-over, so this worker never sets the event.
            throw;
        }
        std::unique_ptr<FrameSource> replaced;
        {
            std::lock_guard lock(state->_preload_lock);
            // After a timed-out switch two workers may overlap, and the later hand-over wins.
            // Effect and index change under one lock so that the reported name matches what plays.
            replaced = std::exchange(state->_next_iterator, std::move(prepared));
            state->_next_index = chosen;
        }
        // Set only after the hand-over, so a switch woken by it does not look before the effect is
        // in place.
        state->_preload_ready.set();
        // `replaced` (an unplayed earlier hand-over) is dropped here, outside the lock.
    } catch (...) {
        // A failed build ends this worker only; the next switch finds nothing
        // prepared and starts another.
    }
}

}  // namespace quorvane
