/*
 * Makes the block art first, then measures its columns against the screen width to word any
 * warning.
 */
#include "config_dialog/art_from_text.hpp"

#include "block_letters/block_letters.hpp"

namespace quorvane {

ArtFromText art_from_text(std::string_view text, std::optional<int> cell_width, int font_size) {
    ArtFromText made{make_block_art(text), {}};
    if (cell_width) made.width_warning = width_warning(art_columns(made.art), *cell_width, font_size);
    return made;
}

std::string width_warning(std::size_t columns, int cell_width, int font_size) {
    // Keeps the division below from dividing by zero.
    if (cell_width <= 0) return {};
    // Only whole cells count: at 11 pixels, 1920 / 11 gives 174, so 175 columns bring the warning.
    const auto shown = static_cast<std::size_t>(WARNING_SCREEN_WIDTH_PX / cell_width);
    if (columns <= shown) return {};
    return "This art is " + std::to_string(columns) + " columns wide, but a " +
           std::to_string(WARNING_SCREEN_WIDTH_PX) + "-pixel screen shows only " + std::to_string(shown) + " at " +
           std::to_string(font_size) + " points.";
}

}  // namespace quorvane
