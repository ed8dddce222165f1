#pragma once

// Every cell of the canvas as something that plays scenes, for effects that
// sweep the whole canvas (beams, sweeps): art cells through their characters
// on the stage, blank cells here. A character for each blank cell would cost
// megabytes on a 4K canvas; a blank cell here is its look and a slot number.
// A blank cell's own symbol is a space, so a scene that ends on OWN_SYMBOL
// leaves it empty, and its scenes run on the clock (no path to follow).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/character.hpp"
#include "engine/geometry.hpp"
#include "engine/random.hpp"
#include "engine/scene.hpp"
#include "engine/stage.hpp"

namespace textfx {

class CanvasCells {
public:
    // The art characters are looked up by their home cells.
    CanvasCells(Stage& stage, const Rect& canvas, Random& random);
    CanvasCells(const CanvasCells&) = delete;
    CanvasCells& operator=(const CanvasCells&) = delete;

    [[nodiscard]] const Rect& area() const { return _area; }
    // The art character at home in `cell`, or null for a blank cell.
    [[nodiscard]] Character* art_at(Cell cell) const;
    // The colour the cell ends in: its art character's final colour. Blank
    // cells end empty whatever their colour, so they all give black and can
    // share their scenes.
    [[nodiscard]] Colour final_colour(Cell cell) const;

    // Starts `scene` on the cell from its first frame, replacing whatever it
    // plays; an art character is shown. Cells off the canvas are ignored.
    void play(Cell cell, std::shared_ptr<const Scene> scene);
    // Advances the blank cells' scenes by one tick (the stage ticks the art).
    void tick();
    [[nodiscard]] bool active() const { return !_playing.empty(); }
    // The blank cells' looks; draw them below the characters.
    void draw(Canvas& canvas) const;
    // Stops every blank cell's scene and empties it.
    void clear();

private:
    struct Playing {
        std::size_t index;
        Animation animation;
    };

    [[nodiscard]] std::size_t index(Cell cell) const;
    void show(std::size_t index, const Scene& scene, std::size_t frame);

    Stage& _stage;
    Random& _random;
    Rect _area;
    std::vector<std::int32_t> _art;       // art character index per cell, -1 for blank
    std::vector<Appearance> _looks;       // blank cells only
    std::vector<std::int32_t> _slot;      // where a blank cell plays in _playing, -1 when still
    std::vector<Playing> _playing;
    // The blank cells whose look shows a glyph, in no order, and where each
    // is in that list (-1 for none): most of a canvas is dark at any moment,
    // and drawing need not read every look.
    std::vector<std::uint32_t> _shown;
    std::vector<std::int32_t> _shown_at;
};

}  // namespace textfx
