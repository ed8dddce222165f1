#pragma once

// Public interface of the text-effect library: build a named effect for a
// canvas of character cells and pull its frames, one per tick. A player that
// keeps time passes over the ticks it has no time to show with skip().

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace textfx {

// The nominal frame rate: every effect is timed for this many frames (ticks)
// per second. The program's default frame rate matches it.
inline constexpr int TICKS_PER_SECOND = 120;

// No effect runs longer than this many seconds of frames (at
// TICKS_PER_SECOND), its closing hold included: an effect that has not
// settled by then jumps to its final picture. Every sequence is finite,
// whatever the art or canvas.
inline constexpr int MAX_EFFECT_SECONDS = 100;

// One character a frame shows: its place on the canvas (from 0), the
// character (never a blank or control character) and its colour.
struct FrameCell {
    int row = 0;
    int column = 0;
    char32_t symbol = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const FrameCell&, const FrameCell&) = default;
};

// What next_cells() or next_changes() gave.
enum class NextCells {
    ended,       // the sequence has ended; `cells` is left as it was
    new_frame,   // `cells` holds the next frame (next_changes: its changes)
    same_frame,  // the next frame shows what the frame given last showed; `cells` is left as it
                 // was (next_changes: `changes` is empty)
};

// One running effect. Frames are produced on demand; the sequence is finite
// and, once ended, every further call returns no value.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual std::optional<std::string> next_frame() = 0;
    // Whether next_cells() can give this source's frames.
    [[nodiscard]] virtual bool gives_cells() const { return false; }
    // The next frame, as next_frame() would give it, as the cells it shows:
    // row by row, left to right, one per place, all on the canvas. A player
    // that draws cells spares the frame text and reading it back, which on
    // a full screen cost more than the animation. Only for a source that
    // gives_cells(); any other throws std::logic_error.
    virtual NextCells next_cells(std::vector<FrameCell>& /*cells*/) {
        throw std::logic_error("this frame source gives its frames as text only");
    }
    // The next frame as the cells in which it differs from the frame the
    // last call of next_changes() gave (the first call: from an empty
    // canvas), row by row, left to right: a cell that now shows nothing
    // comes with symbol 0. A player that keeps what it drew needs no more,
    // and most frames change a small part of the canvas. Frames given by
    // the other calls or skipped in between do not count; `same_frame`
    // when nothing differs, and for a frame that shows nothing at all (its
    // text would be empty: a player keeps the picture it has). Only for a
    // source that gives_cells(); any other throws std::logic_error.
    virtual NextCells next_changes(std::vector<FrameCell>& /*changes*/) {
        throw std::logic_error("this frame source gives its frames as text only");
    }
    // Moves on by `frames` frames, as that many calls of next_frame() would,
    // without returning them; gives the number passed, fewer when the
    // sequence ended first. The library's effects compose no text for frames
    // skipped, so a skipped frame costs only the animation's own step.
    virtual int skip(int frames) {
        int passed = 0;
        while (passed < frames && next_frame()) ++passed;
        return passed;
    }
};

// The names of every effect the library can build, in catalogue order.
std::span<const std::string_view> effect_names();

// True when `name` (case-sensitive) is one of effect_names().
bool has_effect(std::string_view name);

// Builds the named effect with `art` centred on a canvas of `columns` x `rows`
// cells. Deterministic for a given seed; safe to call from several threads at
// once. Throws std::invalid_argument for an unknown name.
std::unique_ptr<FrameSource> make_effect(std::string_view name, std::string_view art,
                                         int columns, int rows, std::uint64_t seed);

}  // namespace textfx
