#pragma once

// The settings dialog's "Make art": typed text in block letters, and a
// warning when the art is wider than a common screen shows. Free of any
// widget, so it is tested without a display.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The screen width the art is measured against: the most common desktop.
inline constexpr int WARNING_SCREEN_WIDTH_PX = 1920;

struct ArtFromText {
    std::string art;
    // A line for the dialog when the art is wider than the screen shows at
    // the font size; empty when it fits or the width of a cell is unknown.
    std::string width_warning;
};

// The block art for the typed text and, where a cell is `cell_width` pixels
// wide at `font_size` points, the warning for its width. Throws
// BlockArtError (block_letters.hpp) when the text cannot be made.
[[nodiscard]] ArtFromText art_from_text(std::string_view text, std::optional<int> cell_width, int font_size);

// The warning for art of `columns` columns with cells of `cell_width`
// pixels; empty when WARNING_SCREEN_WIDTH_PX shows them all.
[[nodiscard]] std::string width_warning(std::size_t columns, int cell_width, int font_size);

}  // namespace quorvane
