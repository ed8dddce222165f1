#pragma once

// The base of every effect. Frame 0 is the built state, which shows the art
// at home (the hand-over: the renderer then owns those cells). From then on
// each frame is one tick: the effect's own logic, then every active
// character, then the picture, which is composed only for frames that are
// returned (a skipped frame is the tick alone). When the effect has nothing
// pending and no character is active, the finished picture is held for a
// while and the sequence ends. An effect that has not settled by the time limit jumps to
// its final picture, so every sequence ends, whatever the input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <textfx/textfx.hpp>

#include "engine/canvas.hpp"
#include "engine/gradient.hpp"
#include "engine/layout.hpp"
#include "engine/random.hpp"
#include "engine/stage.hpp"

namespace textfx {

struct EffectInput {
    std::string_view art;
    int columns = 0;
    int rows = 0;
    std::uint64_t seed = 0;
};

// How long the finished art stays still before the effect ends.
inline constexpr double HOLD_SECONDS = 2.0;
// No effect is over sooner: on a tiny art (one glyph, say) the animation
// can be done in a moment, and effects that change every two seconds make a
// restless screen, so the finished art then rests longer.
inline constexpr double SHORTEST_EFFECT_SECONDS = 6.0;

// How the art leaves the stage at the start of an effect: every glyph waits
// a random moment, fades from its final colour toward `to` (showing random
// `symbols` while it fades, when given) and vanishes.
struct ArtFadeOut {
    Colour to = BLACK;
    int colours = 8;
    double seconds_per_colour = 1.0 / 30.0;
    double most_delay_seconds = 0.4;
    std::vector<char32_t> symbols = {};
};

class Effect : public FrameSource {
public:
    explicit Effect(const EffectInput& input);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    std::optional<std::string> next_frame() final;
    [[nodiscard]] bool gives_cells() const final { return true; }
    NextCells next_cells(std::vector<FrameCell>& cells) final;
    NextCells next_changes(std::vector<FrameCell>& changes) final;
    int skip(int frames) final;

protected:
    // Runs once, after the opening frame and before the first tick.
    virtual void start() {}
    // The effect's own logic for one tick (release characters, change phase).
    virtual void update() = 0;
    // True while the effect still has work beyond its active characters.
    [[nodiscard]] virtual bool pending() const = 0;
    // Cells that the effect draws itself, below every character.
    virtual void draw_backdrop(Canvas& /*canvas*/) const {}
    // Marks that the effect places itself (Canvas::place), ranked with the
    // characters: crowds of small things (trails, particles) that need no
    // character of their own.
    virtual void draw_marks(Canvas& /*canvas*/) const {}
    // Jumps to the final picture; effects with state of their own clear it
    // and call this.
    virtual void finish_now();

    // Colours every art character by `gradient` laid over the art's bounds
    // and shows it at home in that colour.
    void set_final_gradient(const Gradient& gradient, Direction direction);
    // Starts the art's exit (see ArtFadeOut); returns when the last glyph is
    // gone, in seconds from now.
    double fade_out_art(const ArtFadeOut& fade);

    // Ticks since the opening frame.
    [[nodiscard]] int tick_count() const { return _tick; }
    // The art characters, in reading order.
    [[nodiscard]] std::vector<Character*> art_characters();

    Random random;
    Layout layout;
    Stage stage;

private:
    enum class State { opening, running, holding, ended };

    // Moves the state on to the next frame; false when there is none.
    bool advance();
    // Draws the present picture on the canvas.
    void compose();
    std::string render();

    Canvas _canvas;
    State _state = State::opening;
    int _tick = 0;
    int _hold_left = 0;
    // The finished picture, composed when first drawn: the hold may begin
    // in a frame that was skipped.
    std::optional<std::string> _held;
    // The hold's picture has been given as cells, and as changes.
    bool _cells_held = false;
    bool _changes_held = false;
};

}  // namespace textfx
