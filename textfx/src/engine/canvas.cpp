#include "engine/canvas.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/layout.hpp"
#include "engine/utf8.hpp"

namespace textfx {

namespace {

// A cursor jump costs about eight bytes, so shorter gaps are bridged with
// spaces, which the parser steps over without drawing.
constexpr int LONGEST_SPACE_GAP = 6;

void append_number(std::string& out, int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_colour(std::string& out, Colour colour) {
    out.append("\x1b[38;2;");
    append_number(out, colour.r);
    out.push_back(';');
    append_number(out, colour.g);
    out.push_back(';');
    append_number(out, colour.b);
    out.push_back('m');
}

}  // namespace

Canvas::Canvas(int columns, int rows)
    : _columns(std::max(0, columns)),
      _rows(std::max(0, rows)),
      _slots(static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows)),
      _row_count(static_cast<std::size_t>(_rows), 0) {}

void Canvas::clear() {
    for (int row = 0; row < _rows; ++row) {
        if (_row_count[static_cast<std::size_t>(row)] == 0) continue;
        const auto begin = _slots.begin() + static_cast<std::ptrdiff_t>(row) * _columns;
        std::fill(begin, begin + _columns, Slot{});
        _row_count[static_cast<std::size_t>(row)] = 0;
    }
}

void Canvas::put(Cell cell, char32_t symbol, Colour colour) {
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

char32_t Canvas::symbol_at(Cell cell) const {
    if (cell.column < 0 || cell.row < 0 || cell.column >= _columns || cell.row >= _rows) return 0;
    return _slots[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(_columns) +
                  static_cast<std::size_t>(cell.column)].symbol;
}

std::string Canvas::to_frame() {
    std::string out;
    out.reserve(_size_hint + _size_hint / 8);
    bool have_colour = false;
    Colour colour;
    int cursor_row = -1, cursor_column = -1;
    for (int row = 0; row < _rows; ++row) {
        if (_row_count[static_cast<std::size_t>(row)] == 0) continue;
        const Slot* slots = &_slots[static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns)];
        for (int column = 0; column < _columns; ++column) {
            const Slot& slot = slots[column];
            if (slot.symbol == 0) continue;
            if (row == cursor_row && column >= cursor_column && column - cursor_column <= LONGEST_SPACE_GAP) {
                out.append(static_cast<std::size_t>(column - cursor_column), ' ');
            } else if (row == cursor_row + 1 && column <= LONGEST_SPACE_GAP && cursor_row >= 0) {
                out.push_back('\n');
                out.append(static_cast<std::size_t>(column), ' ');
            } else {
                out.append("\x1b[");
                append_number(out, row + 1);
                out.push_back(';');
                append_number(out, column + 1);
                out.push_back('H');
            }
            if (!have_colour || slot.colour != colour) {
                append_colour(out, slot.colour);
                colour = slot.colour;
                have_colour = true;
            }
            append_utf8(out, slot.symbol);
            cursor_row = row;
            cursor_column = column + 1;
        }
    }
    _size_hint = out.size();
    return out;
}

}  // namespace textfx
