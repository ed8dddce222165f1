#pragma once

// Character objects: every visible thing an effect moves or animates. Art
// characters come from the art (one per visible glyph, home = its cell);
// effects add others (drops, sparks, beams). A character is drawn while
// visible and ticked while active, that is while it has a path or a scene
// in progress; the two are independent.

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/colour.hpp"
#include "engine/geometry.hpp"
#include "engine/motion.hpp"
#include "engine/scene.hpp"

namespace textfx {

class Character;

enum class Event {
    path_activated,
    segment_entered,
    segment_exited,
    path_holding,
    path_complete,
    scene_activated,
    scene_complete,
};

// What a hook does when its event fires.
struct ActivatePath {
    std::shared_ptr<const Path> path;
};
struct DeactivatePath {};
struct ActivateScene {
    std::shared_ptr<const Scene> scene;
};
struct DeactivateScene {};
struct SetLayer {
    int layer = 0;
};
struct SetCell {
    Cell cell;
};
struct SetVisible {
    bool visible = true;
};
// Back to the character's own symbol in its final colour.
struct ResetAppearance {};
struct Callback {
    std::function<void(Character&)> function;
};
using Action = std::variant<ActivatePath, DeactivatePath, ActivateScene, DeactivateScene, SetLayer, SetCell,
                            SetVisible, ResetAppearance, Callback>;

struct Hook {
    Event event;
    // The path or scene whose event this is, or null for any.
    const void* source = nullptr;
    Action action;
};

struct Appearance {
    char32_t symbol = U' ';
    Colour colour;
};

class Character {
public:
    Character(int id, char32_t symbol, Cell home) : id(id), symbol(symbol), home(home), cell(home), look{symbol, WHITE} {}

    [[nodiscard]] bool active() const { return motion.active() || animation.active(); }

    int id;            // creation order; breaks ties between equal layers
    char32_t symbol;   // the input symbol
    Cell home;
    Cell cell;         // where it is drawn now
    int layer = 0;
    bool visible = false;
    Appearance look;   // what is drawn
    Colour final_colour = WHITE;  // the colour it ends in, for art characters
    Motion motion;
    Animation animation;
    std::vector<Hook> hooks;

private:
    friend class Stage;
    bool _queued = false;  // in the stage's active list
};

}  // namespace textfx
