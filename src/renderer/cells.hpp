#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "common/rgb.hpp"

namespace quorvane {

// One visible character of a frame at its canvas position.
struct Cell {
    int row = 0;
    int col = 0;
    char32_t ch = 0;
    RGB color;

    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// What a cell shows: its character and its colour.
struct CellData {
    char32_t ch = 0;
    RGB color;

    friend constexpr bool operator==(const CellData&, const CellData&) = default;
};

// The cells of one frame keyed by position, at most one per position.
//
// Stored as a vector sorted by (row, column): building it from a frame's cells
// is a copy (text order is already row-major for most frames), and comparing
// the maps of two frames is one merge walk over two arrays, an order of
// magnitude faster than hashing every position.
class CellMap {
public:
    CellMap() = default;

    // The map of a cell list in text order: where several cells share a
    // position, the last one wins.
    [[nodiscard]] static CellMap from_cells(std::vector<Cell> cells);

    [[nodiscard]] bool empty() const noexcept { return _cells.empty(); }
    [[nodiscard]] std::size_t size() const noexcept { return _cells.size(); }
    [[nodiscard]] bool contains(int row, int col) const { return find(row, col).has_value(); }
    [[nodiscard]] std::optional<CellData> find(int row, int col) const;

    // Every entry, ordered by row, then column.
    [[nodiscard]] std::span<const Cell> cells() const noexcept { return _cells; }
    [[nodiscard]] auto begin() const noexcept { return _cells.begin(); }
    [[nodiscard]] auto end() const noexcept { return _cells.end(); }

    // Gives up the storage (for reuse); the map is left empty.
    [[nodiscard]] std::vector<Cell> take_cells() && noexcept {
        std::vector<Cell> cells = std::move(_cells);
        _cells.clear();
        return cells;
    }

    friend bool operator==(const CellMap&, const CellMap&) = default;

private:
    std::vector<Cell> _cells;
};

// Row-major order of positions.
[[nodiscard]] constexpr bool position_before(const Cell& a, const Cell& b) noexcept {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
}

}  // namespace quorvane
