#pragma once

// The grid a frame is composed on, and the one place that turns it into
// frame text: cursor positioning with both numbers, 24-bit foreground colour
// only when the colour changes, UTF-8 characters, nothing else. Blank cells
// are skipped (short gaps as spaces, longer ones with a cursor jump).

#include <string>
#include <vector>

#include "engine/colour.hpp"
#include "engine/geometry.hpp"

namespace textfx {

class Canvas {
public:
    Canvas(int columns, int rows);

    [[nodiscard]] int columns() const { return _columns; }
    [[nodiscard]] int rows() const { return _rows; }

    void clear();
    // Later puts win. Cells off the canvas and blank symbols are ignored.
    void put(Cell cell, char32_t symbol, Colour colour);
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
};

}  // namespace textfx
