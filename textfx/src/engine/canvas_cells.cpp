/*
 * Keeps two lists beside a full grid of blank-cell looks, so that ticking follows the cells in
 * motion and not the canvas size. play() hands art cells to the stage and gives a blank cell an
 * entry in the playing list; tick() advances those entries and passes each changed frame to
 * show(), which updates the look and the list of visible cells that draw() may use. Both lists
 * drop an entry by moving the last into its place, so the position kept per cell must follow each
 * such move.
 */
#include "engine/canvas_cells.hpp"

#include <algorithm>

#include "engine/layout.hpp"

namespace textfx {

CanvasCells::CanvasCells(Stage& stage, const Rect& canvas, Random& random)
    : _stage(stage),
      _random(random),
      _area(canvas),
      _art(static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()), -1),
      _looks(_art.size()),
      _slot(_art.size(), -1),
      _shown_at(_art.size(), -1) {
    for (std::size_t i = 0; i < stage.art_count(); ++i) {
        const Cell home = stage.art(i).home;
        if (_area.contains(home)) _art[index(home)] = static_cast<std::int32_t>(i);
    }
}

// Valid only for a cell inside the area, so callers test contains() first. With left 1, top 1 and
// width 80, row 3, column 6 gives 2 * 80 + 5 = 165.
std::size_t CanvasCells::index(Cell cell) const {
    return static_cast<std::size_t>(cell.row - _area.top) * static_cast<std::size_t>(_area.width()) +
           static_cast<std::size_t>(cell.column - _area.left);
}

Character* CanvasCells::art_at(Cell cell) const {
    if (!_area.contains(cell)) return nullptr;
    const std::int32_t art = _art[index(cell)];
    return art < 0 ? nullptr : &_stage.art(static_cast<std::size_t>(art));
}

Colour CanvasCells::final_colour(Cell cell) const {
    const Character* art = art_at(cell);
    return art ? art->final_colour : BLACK;
}

void CanvasCells::play(Cell cell, std::shared_ptr<const Scene> scene) {
    if (!_area.contains(cell) || !scene || scene->empty()) return;
    if (Character* character = art_at(cell)) {
        character->visible = true;
        _stage.activate_scene(*character, std::move(scene));
        return;
    }
    const std::size_t at = index(cell);
    if (_slot[at] < 0) {
        _slot[at] = static_cast<std::int32_t>(_playing.size());
        _playing.push_back({at, {}});
    }
    // Taken before the move, which may leave `scene` null; show() needs it to put up frame 0
    // without waiting for a tick.
    const Scene& shown = *scene;
    _playing[static_cast<std::size_t>(_slot[at])].animation.start(std::move(scene));
    show(at, shown, 0);
}

void CanvasCells::show(std::size_t index, const Scene& scene, std::size_t frame) {
    _looks[index] = {frame_symbol(scene, frame, U' ', _random), scene.frames()[frame].colour};
    const bool shows = !is_blank(_looks[index].symbol);
    std::int32_t& at = _shown_at[index];
    if (shows && at < 0) {
        at = static_cast<std::int32_t>(_shown.size());
        _shown.push_back(static_cast<std::uint32_t>(index));
    } else if (!shows && at >= 0) {
        // The last one takes its place.
        const std::uint32_t last = _shown.back();
        _shown[static_cast<std::size_t>(at)] = last;
        // Removing the last entry itself works too: `last` is then `index`, and the -1 written
        // below replaces this position. From 7, 3, 9, removing 7 leaves 9, 3.
        _shown_at[last] = at;
        _shown.pop_back();
        at = -1;
    }
}

void CanvasCells::tick() {
    for (std::size_t i = 0; i < _playing.size();) {
        Playing& playing = _playing[i];
        const Scene* scene = playing.animation.scene().get();  // the step keeps a completed one
        const AnimationStep step = playing.animation.tick(1.0, false);
        if (step.frame_changed) show(playing.index, *scene, playing.animation.frame());
        if (!step.completed) {
            ++i;
            continue;
        }
        // Finished: the last entry takes this one's place.
        _slot[playing.index] = -1;
        // `i` stays where it is, since the entry moved here has not been ticked yet. The finished
        // cell keeps its last look.
        if (i + 1 != _playing.size()) {
            playing = std::move(_playing.back());
            _slot[playing.index] = static_cast<std::int32_t>(i);
        }
        _playing.pop_back();
    }
}

void CanvasCells::draw(Canvas& canvas) const {
    // A zero-width area has no looks, and the row loop below must not index an empty vector.
    if (_looks.empty()) return;
    const std::size_t width = static_cast<std::size_t>(_area.width());
    // Few shown: those alone. Many: every look in reading order, which
    // reads and writes memory in turn.
    if (_shown.size() * 4 < _looks.size()) {
        // On 80 by 24 cells, 479 shown come this way and 480 take the full scan.
        for (const std::uint32_t index : _shown) {
            const Appearance& look = _looks[index];
            canvas.put({_area.left + static_cast<int>(index % width), _area.top + static_cast<int>(index / width)},
                       look.symbol, look.colour);
        }
        return;
    }
    for (int row = 0; row < _area.height(); ++row) {
        const Appearance* looks = &_looks[static_cast<std::size_t>(row) * width];
        for (std::size_t column = 0; column < width; ++column) {
            if (!is_blank(looks[column].symbol)) {
                canvas.put({_area.left + static_cast<int>(column), _area.top + row}, looks[column].symbol,
                           looks[column].colour);
            }
        }
    }
}

void CanvasCells::clear() {
    // The lists name the cells whose positions need resetting, so they are walked before being
    // emptied.
    for (const Playing& playing : _playing) _slot[playing.index] = -1;
    _playing.clear();
    std::fill(_looks.begin(), _looks.end(), Appearance{});
    for (const std::uint32_t index : _shown) _shown_at[index] = -1;
    _shown.clear();
}

}  // namespace textfx
