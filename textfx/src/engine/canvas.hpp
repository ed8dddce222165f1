#pragma once

// The grid a frame is composed on, and the one place that turns it into
// frame text: cursor positioning with both numbers, 24-bit foreground colour
// only when the colour changes, UTF-8 characters, nothing else. Blank cells
// are skipped (short gaps as spaces, longer ones with a cursor jump).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/colour.hpp"
#include "engine/density.hpp"
#include "engine/geometry.hpp"
#include "engine/layout.hpp"
#include "engine/prefetch.hpp"
#include "textfx/textfx.hpp"

namespace textfx {

class Canvas {
public:
    Canvas(int columns, int rows);

    [[nodiscard]] int columns() const { return _columns; }
    [[nodiscard]] int rows() const { return _rows; }

    void clear();
    // Nothing shows on the canvas.
    [[nodiscard]] bool empty() const;
    // An overlay: later puts win, whatever was there. Cells off the canvas
    // are ignored; a blank symbol empties the cell. (Inline: whole-canvas
    // effects put every cell of the screen each frame.)
    void put(Cell cell, char32_t symbol, Colour colour) {
        if (!on_canvas(cell)) return;
        Slot& slot = slot_at(cell);
        const bool was_used = slot.used();
        slot = is_blank(symbol) ? Slot{} : Slot{symbol, colour};
        count(cell, was_used, slot.used());
    }
    // A competitor for the cell: of everything placed on it since the last
    // clear(), the highest layer shows, then the denser glyph (glyph_density),
    // then the higher code point, then the higher colour value, so the
    // result never depends on the order of the calls. A blank placed on a
    // higher layer empties the cell. Placing wins over what was put.
    void place(Cell cell, char32_t symbol, Colour colour, int layer) {
        if (!on_canvas(cell)) return;
        Slot& slot = slot_at(cell);
        if (is_blank(symbol)) symbol = 0;
        if (slot.placed && !outranks(symbol, colour, layer, slot)) return;
        const bool was_used = slot.used();
        slot = {symbol, colour, true, layer};
        count(cell, was_used, true);
    }
    // Asks for a cell's memory ahead of placing on it: crowds of marks land
    // all over the canvas.
    void prefetch_cell(Cell cell) const {
        if (on_canvas(cell)) prefetch(&_slots[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(_columns) +
                                              static_cast<std::size_t>(cell.column)]);
    }
    [[nodiscard]] char32_t symbol_at(Cell cell) const;
    [[nodiscard]] Colour colour_at(Cell cell) const;

    // The frame text of what is on the canvas now.
    [[nodiscard]] std::string to_frame();
    // What is on the canvas now as the cells it shows, row by row, into
    // `cells` (replacing what it held): the frame text's cells.
    void to_cells(std::vector<FrameCell>& cells) const;
    // The cells in which the canvas now differs from what the last call
    // found, row by row, into `changes` (replacing what it held); a cell
    // that emptied comes with symbol 0. The first call compares with an
    // empty canvas.
    void to_changes(std::vector<FrameCell>& changes);

private:
    struct Slot {
        char32_t symbol = 0;  // 0: nothing shows
        Colour colour;
        bool placed = false;  // by place(): later competitors are ranked against it
        int layer = 0;
        [[nodiscard]] bool used() const { return symbol != 0 || placed; }
    };

    // A slot's look as one number, compared in one step: its symbol and
    // colour, and 0 for a cell that shows nothing whatever its colour.
    [[nodiscard]] static std::uint64_t shown_key(const Slot& slot) {
        const std::uint64_t colour = slot.symbol == 0 ? 0 : slot.colour.packed();
        return (std::uint64_t{slot.symbol} << 32) | colour;
    }
    [[nodiscard]] bool on_canvas(Cell cell) const {
        return cell.column >= 0 && cell.row >= 0 && cell.column < _columns && cell.row < _rows;
    }
    [[nodiscard]] Slot& slot_at(Cell cell) {
        return _slots[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(_columns) +
                      static_cast<std::size_t>(cell.column)];
    }
    void count(Cell cell, bool was_used, bool is_used) {
        _row_used[static_cast<std::size_t>(cell.row)] += static_cast<int>(is_used) - static_cast<int>(was_used);
    }
    // Only meets collisions, so the ranks are worked out here, not kept.
    [[nodiscard]] static bool outranks(char32_t symbol, Colour colour, int layer, const Slot& slot) {
        if (layer != slot.layer) return layer > slot.layer;
        const int density = glyph_density(symbol), held = glyph_density(slot.symbol);
        if (density != held) return density > held;
        if (symbol != slot.symbol) return symbol > slot.symbol;
        return colour.packed() > slot.colour.packed();
    }

    int _columns;
    int _rows;
    std::vector<Slot> _slots;
    std::vector<int> _row_used;  // used slots per row, so empty rows cost nothing
    // What to_changes() last found: each cell's look (shown_key), and per
    // row whether anything may have shown. Made at the first call: a player
    // of frame text or whole frames never needs it.
    std::vector<std::uint64_t> _shown;
    std::vector<char> _row_shown;
    std::size_t _size_hint = 0;  // last frame's length, to reserve once
    std::vector<char> _row_text;  // one row's text is written here, then appended whole
};

}  // namespace textfx
