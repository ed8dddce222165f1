#include "engine/stage.hpp"

#include <algorithm>
#include <utility>

namespace textfx {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

Stage::Stage(const Layout& layout, Random& random) : _random(random) {
    for (const ArtGlyph& glyph : layout.glyphs()) add(glyph.symbol, glyph.home);
    _art_count = _characters.size();
}

Character& Stage::add(char32_t symbol, Cell home) {
    return _characters.emplace_back(static_cast<int>(_characters.size()), symbol, home);
}

void Stage::enqueue(Character& character) {
    if (!character._queued) {
        character._queued = true;
        _active.push_back(&character);
    }
}

void Stage::activate_path(Character& character, std::shared_ptr<const Path> path, Completion then) {
    if (const auto& layer = path->options().layer) character.layer = *layer;
    character.motion.start(std::move(path), to_point(character.cell));
    character._path_done = std::move(then);
    enqueue(character);
}

void Stage::deactivate_path(Character& character) {
    character.motion.stop();
    character._path_done.clear();
}

void Stage::activate_scene(Character& character, std::shared_ptr<const Scene> scene, Completion then) {
    character.animation.start(std::move(scene));
    character._scene_done.clear();
    if (character.animation.active()) {
        character._scene_done = std::move(then);
        show_frame(character, *character.animation.scene(), 0);
        enqueue(character);
    }
}

void Stage::deactivate_scene(Character& character) {
    character.animation.stop();
    character._scene_done.clear();
}

void Stage::show_frame(Character& character, const Scene& scene, std::size_t index) {
    character.look = {frame_symbol(scene, index, character.symbol, _random), scene.frames()[index].colour};
}

void Stage::tick() {
    // Characters activated by completions during this tick start moving next tick.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        Character& character = *_active[i];
        if (character.motion.active()) {
            const MotionStep step = character.motion.tick();
            if (step.moved) character.cell = to_cell(character.motion.position());
            if (step.completed) {
                std::shared_ptr<const Path> finished = character.motion.path();
                if (finished->options().loop) {
                    activate_path(character, std::move(finished), std::exchange(character._path_done, {}));
                } else {
                    // Taken before it runs: it may start another path.
                    Completion then = std::exchange(character._path_done, {});
                    character.motion.stop();
                    run(character, std::move(then));
                }
            }
        }
        if (character.animation.active()) {
            // Kept alive here: a scene that completes lets go of it.
            const auto scene = character.animation.scene();
            const double fraction = scene->sync == SceneSync::step ? character.motion.step_fraction()
                                                                  : character.motion.distance_fraction();
            const AnimationStep step = character.animation.tick(fraction, character.motion.active());
            if (step.frame_changed) show_frame(character, *scene, character.animation.frame());
            if (step.completed) run(character, std::exchange(character._scene_done, {}));
        }
    }
    std::erase_if(_active, [](Character* character) {
        if (character->active()) return false;
        character->_queued = false;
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
    for (const Character& character : _characters) {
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
