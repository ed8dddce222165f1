#include "engine/stage.hpp"

#include <algorithm>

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

void Stage::activate_path(Character& character, std::shared_ptr<const Path> path) {
    const Path* source = path.get();
    character.motion.start(std::move(path), to_point(character.cell));
    if (const auto& layer = source->options().layer) character.layer = *layer;
    enqueue(character);
    fire(character, Event::path_activated, source);
}

void Stage::deactivate_path(Character& character) { character.motion.stop(); }

void Stage::activate_scene(Character& character, std::shared_ptr<const Scene> scene) {
    const Scene* source = scene.get();
    character.animation.start(std::move(scene));
    if (character.animation.active()) {
        show_frame(character, *character.animation.scene(), 0);
        enqueue(character);
    }
    fire(character, Event::scene_activated, source);
}

void Stage::deactivate_scene(Character& character) { character.animation.stop(); }

void Stage::on(Character& character, Event event, const void* source, Action action) {
    character.hooks.push_back({event, source, std::move(action)});
}

void Stage::show_frame(Character& character, const Scene& scene, std::size_t index) {
    character.look = {frame_symbol(scene, index, character.symbol, _random), scene.frames()[index].colour};
}

void Stage::tick() {
    // Characters activated by hooks during this tick start moving next tick.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        Character& character = *_active[i];
        if (character.motion.active()) {
            const Path* path = character.motion.path().get();
            const MotionStep step = character.motion.tick();
            if (step.moved) character.cell = to_cell(character.motion.position());
            if (step.segment_exited >= 0) fire(character, Event::segment_exited, path);
            if (step.segment_entered >= 0) fire(character, Event::segment_entered, path);
            if (step.began_holding) fire(character, Event::path_holding, path);
            if (step.completed) {
                // Keep the path alive while its hooks run; a hook may start
                // another path, which then replaces the loop.
                const auto finished = character.motion.path();
                character.motion.stop();
                fire(character, Event::path_complete, path);
                if (finished->options().loop && !character.motion.active()) activate_path(character, finished);
            }
        }
        if (character.animation.active()) {
            const auto scene = character.animation.scene();
            const double fraction = scene->sync == SceneSync::step ? character.motion.step_fraction()
                                                                   : character.motion.distance_fraction();
            const AnimationStep step = character.animation.tick(fraction, character.motion.active());
            if (step.frame_changed) show_frame(character, *scene, character.animation.frame());
            if (step.completed) fire(character, Event::scene_complete, scene.get());
        }
    }
    std::erase_if(_active, [](Character* character) {
        if (character->active()) return false;
        character->_queued = false;
        return true;
    });
}

void Stage::fire(Character& character, Event event, const void* source) {
    // Hooks may add hooks; only those present when the event fired run. A
    // hook may also clear the list (a pooled character handed back).
    const std::size_t count = character.hooks.size();
    for (std::size_t i = 0; i < count && i < character.hooks.size(); ++i) {
        const Hook& hook = character.hooks[i];
        if (hook.event != event || (hook.source != nullptr && hook.source != source)) continue;
        const Action action = hook.action;  // the hook list may grow while it runs
        apply(character, action);
    }
}

void Stage::apply(Character& character, const Action& action) {
    std::visit(Overloaded{
                   [&](const ActivatePath& a) { activate_path(character, a.path); },
                   [&](const DeactivatePath&) { deactivate_path(character); },
                   [&](const ActivateScene& a) { activate_scene(character, a.scene); },
                   [&](const DeactivateScene&) { deactivate_scene(character); },
                   [&](const SetLayer& a) { character.layer = a.layer; },
                   [&](const SetCell& a) { character.cell = a.cell; },
                   [&](const SetVisible& a) { character.visible = a.visible; },
                   [&](const ResetAppearance&) { character.look = {character.symbol, character.final_colour}; },
                   [&](const Callback& a) { a.function(character); },
               },
               action);
}

void Stage::draw(Canvas& canvas) const {
    bool layered = false;
    int first_layer = 0;
    bool any = false;
    for (const Character& character : _characters) {
        if (!character.visible) continue;
        if (!any) first_layer = character.layer;
        layered = layered || character.layer != first_layer;
        any = true;
    }
    if (!layered) {
        // The usual case: one layer, so creation order is drawing order.
        for (const Character& character : _characters) {
            if (character.visible) canvas.put(character.cell, character.look.symbol, character.look.colour);
        }
        return;
    }
    std::vector<const Character*> order;
    for (const Character& character : _characters) {
        if (character.visible) order.push_back(&character);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Character* a, const Character* b) { return a->layer < b->layer; });
    for (const Character* character : order) canvas.put(character->cell, character->look.symbol, character->look.colour);
}

void Stage::settle() {
    for (std::size_t i = 0; i < _characters.size(); ++i) {
        Character& character = _characters[i];
        character.motion.stop();
        character.animation.stop();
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
    character.hooks.clear();
    _free.push_back(&character);
}

}  // namespace textfx
