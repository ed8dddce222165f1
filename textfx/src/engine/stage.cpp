#include "engine/stage.hpp"

#include <algorithm>
#include <utility>

#include "engine/prefetch.hpp"

namespace textfx {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// How many characters ahead a loop asks for their memory.
constexpr std::size_t TICK_PREFETCH_AHEAD = 8;
constexpr std::size_t DRAW_PREFETCH_AHEAD = 16;

}  // namespace

Stage::Stage(const Layout& layout, Random& random) : _random(random) {
    for (const ArtGlyph& glyph : layout.glyphs()) add(glyph.symbol, glyph.home);
    _art_count = _characters.size();
}

Character& Stage::add(char32_t symbol, Cell home) {
    _completions.emplace_back();
    return _characters.emplace_back(static_cast<int>(_characters.size()), symbol, home, _behaviours.emplace_back());
}

void Stage::enqueue(Character& character) {
    if (!character._queued) {
        character._queued = true;
        _active.push_back({&character, &_behaviours[static_cast<std::size_t>(character.id)]});
    }
}

void Stage::activate_path(Character& character, std::shared_ptr<const Path> path, Completion then) {
    if (const auto& layer = path->options().layer) character.layer = *layer;
    character.motion.start(std::move(path), to_point(character.cell));
    done(character).path_done = std::move(then);
    enqueue(character);
}

void Stage::deactivate_path(Character& character) {
    character.motion.stop();
    done(character).path_done.clear();
}

void Stage::activate_scene(Character& character, std::shared_ptr<const Scene> scene, Completion then) {
    character.animation.start(std::move(scene));
    done(character).scene_done.clear();
    if (character.animation.active()) {
        done(character).scene_done = std::move(then);
        show_frame(character, *character.animation.scene(), 0);
        enqueue(character);
    }
}

void Stage::deactivate_scene(Character& character) {
    character.animation.stop();
    done(character).scene_done.clear();
}

void Stage::show_frame(Character& character, const Scene& scene, std::size_t index) {
    character.look = {frame_symbol(scene, index, character.symbol, _random), scene.frames()[index].colour};
}

void Stage::tick() {
    // Characters activated by completions during this tick start moving next tick.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Thousands of characters, each on lines of its own: their memory is
        // asked for a few characters ahead, so the waits overlap.
        if (i + TICK_PREFETCH_AHEAD < count) {
            const Active& ahead = _active[i + TICK_PREFETCH_AHEAD];
            prefetch(ahead.character, sizeof(Character));
            prefetch(ahead.behaviour, sizeof(Behaviour));
        }
        // Nearer, whose own memory has come in by now: the scene it plays,
        // often one of its own.
        if (i + TICK_PREFETCH_AHEAD / 2 < count) {
            if (const Scene* scene = _active[i + TICK_PREFETCH_AHEAD / 2].behaviour->animation.scene().get()) {
                prefetch(scene, sizeof(Scene));
            }
        }
        Character& character = *_active[i].character;
        Behaviour& behaviour = *_active[i].behaviour;
        if (behaviour.motion.active()) {
            const MotionStep step = behaviour.motion.tick(&_easing_memo);
            if (step.moved) character.cell = to_cell(behaviour.motion.position());
            if (step.completed) {
                std::shared_ptr<const Path> finished = behaviour.motion.path();
                if (finished->options().loop) {
                    activate_path(character, std::move(finished), std::exchange(done(character).path_done, {}));
                } else {
                    // Taken before it runs: it may start another path.
                    Completion then = std::exchange(done(character).path_done, {});
                    behaviour.motion.stop();
                    run(character, std::move(then));
                }
            }
        }
        if (behaviour.animation.active()) {
            // A scene that completes is handed over in the step, so it lives on
            // while its last frame is shown.
            const Scene* scene = behaviour.animation.scene().get();
            const double fraction = scene->sync == SceneSync::step ? behaviour.motion.step_fraction()
                                                                  : behaviour.motion.distance_fraction();
            const AnimationStep step = behaviour.animation.tick(fraction, behaviour.motion.active());
            if (step.frame_changed) show_frame(character, *scene, behaviour.animation.frame());
            if (step.completed) run(character, std::exchange(done(character).scene_done, {}));
        }
    }
    std::erase_if(_active, [](const Active& active) {
        if (active.behaviour->motion.active() || active.behaviour->animation.active()) return false;
        active.character->_queued = false;
        return true;
    });
}

void Stage::run(Character& character, Completion completion) {
    for (Action& action : completion) apply(character, std::move(action));
}

void Stage::apply(Character& character, Action action) {
    std::visit(Overloaded{
                   [&](ActivatePath& a) { activate_path(character, std::move(a.path), std::move(a.then)); },
                   [&](ActivateScene& a) { activate_scene(character, std::move(a.scene), std::move(a.then)); },
                   [&](const SetLayer& a) { character.layer = a.layer; },
                   [&](const SetVisible& a) { character.visible = a.visible; },
                   [&](Callback& a) { a.function(character); },
               },
               action.kind);
}

void Stage::draw(Canvas& canvas) const {
    // The canvas ranks what meets in a cell (layer, then density), so the
    // characters are drawn in any order: one pass, no sorting.
    // Walked with iterators, which step through the deque's blocks; a
    // character's line is asked for well ahead, and the canvas cell it
    // stands on once that line is in (characters on the move land anywhere).
    const auto end = _characters.end();
    auto far = _characters.begin(), near = far;
    for (std::size_t i = 0; i < DRAW_PREFETCH_AHEAD && far != end; ++i, ++far) {
        prefetch(&*far);
        if (i == DRAW_PREFETCH_AHEAD / 2) near = far;
    }
    for (auto it = _characters.begin(); it != end; ++it) {
        if (far != end) {
            prefetch(&*far);
            ++far;
        }
        if (near != end) {
            if (near->visible) canvas.prefetch_cell(near->cell);
            ++near;
        }
        const Character& character = *it;
        if (character.visible) canvas.place(character.cell, character.look.symbol, character.look.colour, character.layer);
    }
}

void Stage::settle() {
    for (std::size_t i = 0; i < _characters.size(); ++i) {
        Character& character = _characters[i];
        deactivate_path(character);
        deactivate_scene(character);
        character._queued = false;
        if (i < _art_count) {
            character.cell = character.home;
            character.layer = 0;
            character.visible = true;
            character.look = {character.symbol, character.final_colour};
        } else {
            character.visible = false;
        }
    }
    _active.clear();
}

CharacterPool::CharacterPool(Stage& stage, std::size_t capacity, char32_t symbol)
    : _stage(stage), _capacity(capacity), _symbol(symbol) {}

Character* CharacterPool::take() {
    if (!_free.empty()) {
        Character* character = _free.back();
        _free.pop_back();
        return character;
    }
    if (_created >= _capacity) return nullptr;
    ++_created;
    return &_stage.add(_symbol, Cell{});
}

Character* CharacterPool::take_at(Cell cell) {
    Character* character = take();
    if (character != nullptr) {
        character->cell = cell;
        character->visible = true;
    }
    return character;
}

void CharacterPool::give_back(Character& character) {
    _stage.deactivate_path(character);
    _stage.deactivate_scene(character);
    character.visible = false;
    _free.push_back(&character);
}

}  // namespace textfx
