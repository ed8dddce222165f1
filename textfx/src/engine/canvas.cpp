#include "engine/canvas.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <textfx/utf8.hpp>

#include "engine/layout.hpp"

namespace textfx {

namespace {

// A cursor jump costs about eight bytes, so shorter gaps are bridged with
// spaces, which the parser steps over without drawing.
constexpr int LONGEST_SPACE_GAP = 6;

// The most text one cell can take: a cursor jump with two ten-digit
// numbers (longer than a line feed and a gap of spaces), a colour with three
// three-digit components, a four-byte character.
constexpr std::size_t MOST_BYTES_PER_CELL = (2 + 10 + 1 + 10 + 1) + (7 + 3 + 1 + 3 + 1 + 3 + 1) + 4;
// Room behind the last cell: a colour component is copied four bytes at a time.
constexpr std::size_t ROW_TEXT_SLACK = 4;

// The decimal text of every byte value, four bytes each, and its length:
// colour components are written with one copy and no division.
struct ByteDigits {
    std::array<std::array<char, 4>, 256> text{};
    std::array<std::uint8_t, 256> length{};
};

constexpr ByteDigits make_byte_digits() {
    ByteDigits digits;
    for (int value = 0; value < 256; ++value) {
        auto& text = digits.text[static_cast<std::size_t>(value)];
        std::size_t length = 0;
        if (value >= 100) text[length++] = static_cast<char>('0' + value / 100);
        if (value >= 10) text[length++] = static_cast<char>('0' + value / 10 % 10);
        text[length++] = static_cast<char>('0' + value % 10);
        digits.length[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(length);
    }
    return digits;
}

constexpr ByteDigits BYTE_DIGITS = make_byte_digits();

// The writers below put text at `out` and return the position behind it;
// the caller has made room.
char* write_text(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* write_number(char* out, int value) {
    return std::to_chars(out, out + 11, value).ptr;
}

char* write_component(char* out, std::uint8_t value) {
    std::memcpy(out, BYTE_DIGITS.text[value].data(), 4);
    return out + BYTE_DIGITS.length[value];
}

char* write_colour(char* out, Colour colour) {
    out = write_text(out, "\x1b[38;2;");
    out = write_component(out, colour.r);
    *out++ = ';';
    out = write_component(out, colour.g);
    *out++ = ';';
    out = write_component(out, colour.b);
    *out++ = 'm';
    return out;
}

}  // namespace

Canvas::Canvas(int columns, int rows)
    : _columns(std::max(0, columns)),
      _rows(std::max(0, rows)),
      _slots(static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows)),
      _row_used(static_cast<std::size_t>(_rows), 0) {}

void Canvas::clear() {
    for (int row = 0; row < _rows; ++row) {
        if (_row_used[static_cast<std::size_t>(row)] == 0) continue;
        const auto begin = _slots.begin() + static_cast<std::ptrdiff_t>(row) * _columns;
        std::fill(begin, begin + _columns, Slot{});
        _row_used[static_cast<std::size_t>(row)] = 0;
    }
}

bool Canvas::empty() const {
    // A used slot may be a placed blank, which shows nothing.
    for (int row = 0; row < _rows; ++row) {
        if (_row_used[static_cast<std::size_t>(row)] == 0) continue;
        const auto begin = _slots.begin() + static_cast<std::ptrdiff_t>(row) * _columns;
        if (std::any_of(begin, begin + _columns, [](const Slot& slot) { return slot.symbol != 0; })) return false;
    }
    return true;
}

char32_t Canvas::symbol_at(Cell cell) const {
    if (!on_canvas(cell)) return 0;
    return _slots[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(_columns) +
                  static_cast<std::size_t>(cell.column)].symbol;
}

Colour Canvas::colour_at(Cell cell) const {
    if (!on_canvas(cell)) return BLACK;
    return _slots[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(_columns) +
                  static_cast<std::size_t>(cell.column)].colour;
}

std::string Canvas::to_frame() {
    std::string out;
    out.reserve(_size_hint + _size_hint / 8);
    _row_text.resize(static_cast<std::size_t>(_columns) * MOST_BYTES_PER_CELL + ROW_TEXT_SLACK);
    bool have_colour = false;
    Colour colour;
    int cursor_row = -1, cursor_column = -1;
    for (int row = 0; row < _rows; ++row) {
        if (_row_used[static_cast<std::size_t>(row)] == 0) continue;
        const Slot* slots = &_slots[static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns)];
        char* const line = _row_text.data();
        char* at = line;
        for (int column = 0; column < _columns; ++column) {
            const Slot& slot = slots[column];
            if (slot.symbol == 0) continue;
            if (row == cursor_row && column >= cursor_column && column - cursor_column <= LONGEST_SPACE_GAP) {
                at = std::fill_n(at, column - cursor_column, ' ');
            } else if (row == cursor_row + 1 && column <= LONGEST_SPACE_GAP && cursor_row >= 0) {
                *at++ = '\n';
                at = std::fill_n(at, column, ' ');
            } else {
                at = write_text(at, "\x1b[");
                at = write_number(at, row + 1);
                *at++ = ';';
                at = write_number(at, column + 1);
                *at++ = 'H';
            }
            if (!have_colour || slot.colour != colour) {
                at = write_colour(at, slot.colour);
                colour = slot.colour;
                have_colour = true;
            }
            at += utf8::encode(slot.symbol, at);
            cursor_row = row;
            cursor_column = column + 1;
        }
        out.append(line, at);
    }
    _size_hint = out.size();
    return out;
}

void Canvas::to_cells(std::vector<FrameCell>& cells) const {
    cells.clear();
    for (int row = 0; row < _rows; ++row) {
        if (_row_used[static_cast<std::size_t>(row)] == 0) continue;
        const Slot* slots = &_slots[static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns)];
        for (int column = 0; column < _columns; ++column) {
            const Slot& slot = slots[column];
            if (slot.symbol == 0) continue;
            cells.push_back({row, column, slot.symbol, slot.colour.r, slot.colour.g, slot.colour.b});
        }
    }
}

void Canvas::to_changes(std::vector<FrameCell>& changes) {
    changes.clear();
    if (_shown.size() != _slots.size()) {
        _shown.assign(_slots.size(), 0);
        _row_shown.assign(static_cast<std::size_t>(_rows), 0);
    }
    for (int row = 0; row < _rows; ++row) {
        const std::size_t r = static_cast<std::size_t>(row);
        if (_row_used[r] == 0 && _row_shown[r] == 0) continue;
        const std::size_t first = r * static_cast<std::size_t>(_columns);
        const Slot* slots = &_slots[first];
        std::uint64_t* shown = &_shown[first];
        for (int column = 0; column < _columns; ++column) {
            const std::uint64_t key = shown_key(slots[column]);
            if (key == shown[column]) continue;
            shown[column] = key;
            const Slot& slot = slots[column];
            const Colour colour = slot.symbol == 0 ? BLACK : slot.colour;
            changes.push_back({row, column, slot.symbol, colour.r, colour.g, colour.b});
        }
        // What shows in the row is among its used slots (a placed blank is
        // used and shows nothing: such a row is merely looked at once more).
        _row_shown[r] = static_cast<char>(_row_used[r] != 0);
    }
}

}  // namespace textfx
