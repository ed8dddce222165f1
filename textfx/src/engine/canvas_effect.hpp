#pragma once

// The base of effects that play scenes on every cell of the canvas (beams,
// sweeps): the blank cells are drawn below the characters, and jumping to
// the final picture empties them.

#include "engine/canvas_cells.hpp"
#include "engine/effect.hpp"

namespace textfx {

class CanvasEffect : public Effect {
public:
    explicit CanvasEffect(const EffectInput& input) : Effect(input), cells(stage, layout.canvas(), random) {}

protected:
    void draw_backdrop(Canvas& canvas) const override { cells.draw(canvas); }
    void finish_now() override {
        cells.clear();
        Effect::finish_now();
    }

    CanvasCells cells;
};

}  // namespace textfx
