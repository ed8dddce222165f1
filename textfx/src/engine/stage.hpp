#pragma once

// The stage owns an effect's characters, runs their paths and scenes and
// draws them. Per tick: every active character moves first, then animates (so
// path-synced scenes see the new position); a path's or scene's completion
// runs as that path or scene completes; characters with nothing left to do
// leave the active list.
//
// The one way to move a glyph and react to its arrival: activate a path with
// a completion, e.g. `stage.activate_path(glyph, home, {SetLayer{0}})`, or
// chain scenes with `ActivateScene{next, {...}}`.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/character.hpp"
#include "engine/layout.hpp"
#include "engine/random.hpp"

namespace textfx {

class Stage {
public:
    // Creates one art character per glyph of the layout, hidden, at home.
    Stage(const Layout& layout, Random& random);
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Characters keep their address for the stage's lifetime.
    [[nodiscard]] std::deque<Character>& characters() { return _characters; }
    [[nodiscard]] const std::deque<Character>& characters() const { return _characters; }
    [[nodiscard]] std::size_t art_count() const { return _art_count; }
    [[nodiscard]] Character& art(std::size_t index) { return _characters[index]; }
    // Adds a hidden character that is not part of the art.
    Character& add(char32_t symbol, Cell home);

    // Starts `path` from where the character stands, replacing its path and
    // dropping that path's completion; `then` runs when this path completes.
    void activate_path(Character& character, std::shared_ptr<const Path> path, Completion then = {});
    // Stops the path; its completion never runs.
    void deactivate_path(Character& character);
    // Shows `scene`'s first frame at once, replacing the scene and dropping
    // that scene's completion; `then` runs when this scene completes (an
    // empty scene never starts, so never completes).
    void activate_scene(Character& character, std::shared_ptr<const Scene> scene, Completion then = {});
    // Stops the scene where it is; its completion never runs.
    void deactivate_scene(Character& character);

    void tick();
    [[nodiscard]] bool has_active() const { return !_active.empty(); }
    [[nodiscard]] std::size_t active_count() const { return _active.size(); }

    // Places every visible character on the canvas (Canvas::place): where
    // several share a cell, the higher layer shows, then the denser glyph,
    // whatever order they were made in. Drawn over what is on the canvas.
    void draw(Canvas& canvas) const;

    // Puts every character to rest: no paths, no scenes, art characters at
    // home in their final colours, the others hidden.
    void settle();

private:
    void run(Character& character, Completion completion);
    void apply(Character& character, Action action);
    void show_frame(Character& character, const Scene& scene, std::size_t index);
    void enqueue(Character& character);

    Random& _random;
    std::deque<Character> _characters;
    std::size_t _art_count = 0;
    std::vector<Character*> _active;
};

// A capped supply of added characters that are used briefly and handed back
// (sparks, smoke): recycled instead of piling up.
class CharacterPool {
public:
    CharacterPool(Stage& stage, std::size_t capacity, char32_t symbol = U' ');
    // A free character, hidden and idle, or null when all are in use.
    Character* take();
    // A free character placed at `cell` and shown, or null when all are in use.
    Character* take_at(Cell cell);
    void give_back(Character& character);

private:
    Stage& _stage;
    std::size_t _capacity;
    char32_t _symbol;
    std::size_t _created = 0;
    std::vector<Character*> _free;
};

}  // namespace textfx
