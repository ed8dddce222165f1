/*
 * Runs an effect as a sequence of frames that a caller can take as text, as cells, as changes or
 * not at all. Each way of asking first calls advance(), which moves the one shared state from
 * opening through running and holding to ended, and only then composes a picture if one is needed.
 * The forms can therefore be mixed, and skipped frames still run the effect's logic. The remaining
 * helpers prepare the art characters for derived effects.
 */
#include "engine/effect.hpp"

#include <algorithm>

#include "engine/time.hpp"

namespace textfx {

namespace {

// The animation must settle early enough that its hold still fits within
// the overall limit.
int animation_tick_limit() { return ticks(MAX_EFFECT_SECONDS - HOLD_SECONDS - 1.0); }

}  // namespace

// Members are initialised in the order of their declaration, and stage is built from layout and
// random, so both must stay declared before it.
Effect::Effect(const EffectInput& input)
    : random(input.seed),
      layout(input.art, input.columns, input.rows),
      stage(layout, random),
      _canvas(layout.columns(), layout.rows()) {}

std::optional<std::string> Effect::next_frame() {
    if (!advance()) return std::nullopt;
    if (_state == State::running) return render();
    // Holding, or the hold's last frame: the picture no longer changes.
    if (!_held) _held = render();
    // The text can be moved out because the next call stops at advance() and never reads _held
    // again.
    if (_state == State::ended) return std::move(*_held);
    return *_held;
}

NextCells Effect::next_cells(std::vector<FrameCell>& cells) {
    if (!advance()) return NextCells::ended;
    if (_state != State::running) {
        // Holding: the picture of the hold's first frame stays.
        if (_cells_held) return NextCells::same_frame;
        // Cells and changes have separate flags, so a caller who switches form during the hold
        // still gets the finished picture once in the new form.
        _cells_held = true;
    }
    compose();
    _canvas.to_cells(cells);
    return NextCells::new_frame;
}

NextCells Effect::next_changes(std::vector<FrameCell>& changes) {
    if (!advance()) return NextCells::ended;
    if (_state != State::running) {
        if (_changes_held) {
            // Cleared so that the caller does not apply the previous frame's changes again.
            changes.clear();
            return NextCells::same_frame;
        }
        _changes_held = true;
    }
    compose();
    // A frame with nothing on it leaves the picture as it is, as its empty
    // text and its empty cells do: the changes stay those from the picture
    // the player last drew.
    if (_canvas.empty()) {
        changes.clear();
        return NextCells::same_frame;
    }
    _canvas.to_changes(changes);
    return changes.empty() ? NextCells::same_frame : NextCells::new_frame;
}

// Returns fewer than `frames` only when the sequence has ended. The count is tested before
// advance(), so no extra tick is run.
int Effect::skip(int frames) {
    int passed = 0;
    while (passed < frames && advance()) ++passed;
    return passed;
}

bool Effect::advance() {
    switch (_state) {
    case State::opening:
        _state = State::running;
        return true;
    case State::running:
        // True only for the first running frame, since the count rises right after it.
        if (_tick == 0) start();
        ++_tick;
        if (_tick > animation_tick_limit()) {
            finish_now();
        } else {
            update();
            stage.tick();
        }
        // Checked after the tick, so characters released by this update still count as active.
        // Past the limit the hold begins even if pending() remains true.
        if (_tick > animation_tick_limit() || (!pending() && !stage.has_active())) {
            _state = State::holding;
            // Frames still to come after this one. An effect that settles after 1 second rests for
            // 5 more, one that settles after 5 seconds rests for 2.
            _hold_left = std::max(ticks(HOLD_SECONDS), ticks(SHORTEST_EFFECT_SECONDS) - _tick);
            _held.reset();
            _cells_held = false;
            _changes_held = false;
        }
        return true;
    case State::holding:
        // The hold's last frame still counts; the call after it ends the sequence.
        if (--_hold_left <= 0) _state = State::ended;
        return true;
    case State::ended:
        return false;
    }
    return false;
}

void Effect::compose() {
    _canvas.clear();
    draw_backdrop(_canvas);
    stage.draw(_canvas);
    draw_marks(_canvas);
}

std::string Effect::render() {
    compose();
    return _canvas.to_frame();
}

void Effect::finish_now() { stage.settle(); }

void Effect::set_final_gradient(const Gradient& gradient, Direction direction) {
    for (std::size_t i = 0; i < stage.art_count(); ++i) {
        Character& character = stage.art(i);
        character.final_colour = gradient.at(layout.text(), character.home, direction);
        character.look = {character.symbol, character.final_colour};
        character.cell = character.home;
        character.visible = true;
    }
}

double Effect::fade_out_art(const ArtFadeOut& fade) {
    int longest = 0;
    for (std::size_t i = 0; i < stage.art_count(); ++i) {
        Character& character = stage.art(i);
        auto scene = std::make_shared<Scene>();
        const double delay = random.real(0.0, fade.most_delay_seconds);
        if (delay > 0.0) scene->add(OWN_SYMBOL, character.final_colour, delay);
        const char32_t symbol = fade.symbols.empty() ? OWN_SYMBOL : RANDOM_SYMBOL;
        // Qualified because the parameter `fade` hides the function of that name.
        for (Colour colour : textfx::fade(character.final_colour, fade.to, fade.colours)) {
            scene->add(symbol, colour, fade.seconds_per_colour);
        }
        scene->pool = fade.symbols;
        // Must be read before the scene is moved away in the call below.
        longest = std::max(longest, scene->total_ticks());
        stage.activate_scene(character, std::move(scene), {SetVisible{false}});
    }
    return seconds(longest);
}

std::vector<Character*> Effect::art_characters() {
    std::vector<Character*> result;
    result.reserve(stage.art_count());
    for (std::size_t i = 0; i < stage.art_count(); ++i) result.push_back(&stage.art(i));
    return result;
}

}  // namespace textfx
