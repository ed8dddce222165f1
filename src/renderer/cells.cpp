#include "renderer/cells.hpp"

#include <algorithm>
#include <iterator>

namespace quorvane {

CellMap CellMap::from_cells(std::vector<Cell> cells) {
    const auto strictly_after = [](const Cell& a, const Cell& b) { return !position_before(a, b); };
    // Most frames are written row by row without overwriting anything: then
    // the text order already is the map's order.
    if (std::adjacent_find(cells.begin(), cells.end(), strictly_after) != cells.end()) {
        std::stable_sort(cells.begin(), cells.end(), position_before);
        // Of cells sharing a position the last in text order wins; stable
        // sorting left it last in its run.
        auto out = cells.begin();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            if (out != cells.begin() && !position_before(*std::prev(out), *it)) {
                *std::prev(out) = *it;
            } else {
                *out++ = *it;
            }
        }
        cells.erase(out, cells.end());
    }
    CellMap map;
    map._cells = std::move(cells);
    return map;
}

std::optional<CellData> CellMap::find(int row, int col) const {
    const Cell probe{row, col, 0, {}};
    const auto it = std::lower_bound(_cells.begin(), _cells.end(), probe, position_before);
    if (it == _cells.end() || it->row != row || it->col != col) {
        return std::nullopt;
    }
    return CellData{it->ch, it->color};
}

}  // namespace quorvane
