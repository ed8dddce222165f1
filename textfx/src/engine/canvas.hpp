#pragma once

// The grid a frame is composed on, and the one place that turns it into
// frame text: cursor positioning with both numbers, 24-bit foreground colour
// only when the colour changes, UTF-8 characters, nothing else. Blank cells
// are skipped (short gaps as spaces, longer ones with a cursor jump).

#include <string>
#include <vector>

#include "engine/colour.hpp"
#include "engine/geometry.hpp"
#include "engine/layout.hpp"

namespace textfx {

class Canvas {
public:
    Canvas(int columns, int rows);

    [[nodiscard]] int columns() const { return _columns; }
    [[nodiscard]] int rows() const { return _rows; }

    void clear();
    // Later puts win. Cells off the canvas and blank symbols are ignored.
    // (Inline: whole-canvas effects put every cell of the screen each frame.)
    void put(Cell cell, char32_t symbol, Colour colour) {
        if (cell.column < 0 || cell.row < 0 || cell.column >= _columns || cell.row >= _rows) return;
        Slot& slot = _slots[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(_columns) +
                            static_cast<std::size_t>(cell.column)];
        if (is_blank(symbol)) {
            if (slot.symbol != 0) {
                slot.symbol = 0;
                --_row_count[static_cast<std::size_t>(cell.row)];
            }
            return;
        }
        if (slot.symbol == 0) ++_row_count[static_cast<std::size_t>(cell.row)];
        slot = {symbol, colour};
    }
    [[nodiscard]] char32_t symbol_at(Cell cell) const;

    // The frame text of what is on the canvas now.
    [[nodiscard]] std::string to_frame();

private:
    struct Slot {
        char32_t symbol = 0;  // 0: empty
        Colour colour;
    };
    int _columns;
    int _rows;
    std::vector<Slot> _slots;
    std::vector<int> _row_count;  // filled slots per row, so empty rows cost nothing
    std::size_t _size_hint = 0;  // last frame's length, to reserve once
    std::vector<char> _row_text;  // one row's text is written here, then appended whole
};

}  // namespace textfx
