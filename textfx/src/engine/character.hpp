#pragma once

// Character objects: every visible thing an effect moves or animates. Art
// characters come from the art (one per visible glyph, home = its cell);
// effects add others (drops, sparks, beams). A character is drawn while
// visible and ticked while active, that is while it has a path or a scene
// in progress; the two are independent.

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/colour.hpp"
#include "engine/geometry.hpp"
#include "engine/motion.hpp"
#include "engine/scene.hpp"

namespace textfx {

class Character;
struct Action;

// What happens when one activation of a path or scene completes: the actions
// run once, in order. A completion belongs to that activation alone: when the
// character's path (or scene) is replaced or stopped first, it is dropped, so
// it can never fire for anything else.
using Completion = std::vector<Action>;

// Their constructors are defined below Action: a completion can only be
// made once Action is complete.
struct ActivatePath {
    ActivatePath(std::shared_ptr<const Path> path);  // NOLINT: a path alone is the usual case
    ActivatePath(std::shared_ptr<const Path> path, Completion then);
    std::shared_ptr<const Path> path;
    Completion then;
};
struct ActivateScene {
    ActivateScene(std::shared_ptr<const Scene> scene);  // NOLINT: a scene alone is the usual case
    ActivateScene(std::shared_ptr<const Scene> scene, Completion then);
    std::shared_ptr<const Scene> scene;
    Completion then;
};
struct SetLayer {
    int layer = 0;
};
struct SetVisible {
    bool visible = true;
};
struct Callback {
    std::function<void(Character&)> function;
};

struct Action {
    using Kind = std::variant<ActivatePath, ActivateScene, SetLayer, SetVisible, Callback>;

    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, Action> && std::constructible_from<Kind, T &&>)
    Action(T&& kind) : kind(std::forward<T>(kind)) {}  // NOLINT: any action kind is an action

    Kind kind;
};

inline ActivatePath::ActivatePath(std::shared_ptr<const Path> path) : path(std::move(path)) {}
inline ActivatePath::ActivatePath(std::shared_ptr<const Path> path, Completion then)
    : path(std::move(path)), then(std::move(then)) {}
inline ActivateScene::ActivateScene(std::shared_ptr<const Scene> scene) : scene(std::move(scene)) {}
inline ActivateScene::ActivateScene(std::shared_ptr<const Scene> scene, Completion then)
    : scene(std::move(scene)), then(std::move(then)) {}

struct Appearance {
    char32_t symbol = U' ';
    Colour colour;
};

class Character {
public:
    Character(int id, char32_t symbol, Cell home) : id(id), symbol(symbol), home(home), cell(home), look{symbol, WHITE} {}

    [[nodiscard]] bool active() const { return motion.active() || animation.active(); }

    int id;            // creation order (an art character's index in the art)
    char32_t symbol;   // the input symbol
    Cell home;
    Cell cell;         // where it is drawn now
    int layer = 0;
    bool visible = false;
    Appearance look;   // what is drawn
    Colour final_colour = WHITE;  // the colour it ends in, for art characters
    Motion motion;
    Animation animation;

private:
    friend class Stage;
    bool _queued = false;  // in the stage's active list
    Completion _path_done;   // for the path now active
    Completion _scene_done;  // for the scene now active
};

}  // namespace textfx
