/*
 * Does the pixel work on 32-bit RGB888 surfaces: creating them, scaling by averaging, reducing
 * them to a palette, saving PNG files and arranging labelled thumbnails. Pixels are read and
 * written straight in surface memory, so surfaces of another format do not fit the helpers.
 * index_colours() keeps exact colours while they fit a palette and turns to common_colours() when
 * they do not. LabelledGrid fixes its cell sizes once in the constructor, and add() relies on them
 * to place each picture.
 */
#include "picture.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include <SDL_image.h>

namespace quorvane::frames {
namespace {

constexpr RGB GRID_BACKGROUND{36, 36, 40};
constexpr int GRID_GAP = 8;
constexpr int LABEL_FONT_SIZE = 14;
constexpr std::size_t MAX_COLOURS = 256;

// Does no bounds check, so x and y must lie inside the surface. The mask drops the unused top
// byte, which would otherwise make equal colours count as different ones.
std::uint32_t pixel_at(const SDL_Surface& s, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch)[x] &
           0xffffffu;
}

// The square root is left out because only the order of distances matters. The largest result, 3 x
// 255 x 255 = 195075, fits an int.
int squared_distance(std::uint32_t a, std::uint32_t b) {
    const int dr = static_cast<int>((a >> 16) & 0xffu) - static_cast<int>((b >> 16) & 0xffu);
    const int dg = static_cast<int>((a >> 8) & 0xffu) - static_cast<int>((b >> 8) & 0xffu);
    const int db = static_cast<int>(a & 0xffu) - static_cast<int>(b & 0xffu);
    return dr * dr + dg * dg + db * db;
}

// The palette of a picture with more than 256 colours: colours fall into
// boxes of 8 shades per channel, and the 256 fullest boxes give their mean
// colour. Near shades of one glyph colour (its anti-aliased edges) share a
// box, so rare but distinct colours keep their own entry.
std::vector<std::uint32_t> common_colours(const std::unordered_map<std::uint32_t, std::size_t>& counts) {
    struct Box {
        std::uint64_t r = 0, g = 0, b = 0, n = 0;
    };
    std::unordered_map<std::uint32_t, Box> boxes;
    for (const auto& [colour, n] : counts) {
        // The shift keeps the upper five bits of each channel, and the mask removes the bits that
        // slid in from the channel above. 0xff8040 gives the key 0x1f1008, which is 255, 128 and
        // 64 each divided by 8.
        Box& box = boxes[(colour >> 3) & 0x1f1f1fu];
        box.r += ((colour >> 16) & 0xffu) * n;
        box.g += ((colour >> 8) & 0xffu) * n;
        box.b += (colour & 0xffu) * n;
        box.n += n;
    }
    std::vector<Box> fullest;
    fullest.reserve(boxes.size());
    for (const auto& entry : boxes) fullest.push_back(entry.second);
    // More than 256 colours can still fall into fewer than 256 boxes, so the palette may come out
    // shorter than the limit.
    const auto keep = std::min(fullest.size(), MAX_COLOURS);
    std::partial_sort(fullest.begin(), fullest.begin() + static_cast<std::ptrdiff_t>(keep), fullest.end(),
                      [](const Box& a, const Box& b) { return a.n > b.n; });
    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < keep; ++i) {
        const Box& box = fullest[i];
        // A box exists only once a counted colour has fallen into it, so n is not zero. The sums
        // are weighted by pixel counts, which pulls the mean towards the more frequent shade.
        palette.push_back(static_cast<std::uint32_t>(((box.r / box.n) << 16) | ((box.g / box.n) << 8) | (box.b / box.n)));
    }
    return palette;
}

}  // namespace

SurfacePtr make_surface(int width, int height, RGB fill) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)};
    if (!surface) throw std::runtime_error(std::string("Cannot create a picture: ") + SDL_GetError());
    SDL_FillRect(surface.get(), nullptr, map_colour(surface->format, fill));
    return surface;
}

// Gives each target pixel the mean of its block of source pixels. Integer bounds make neighbouring
// blocks meet without gap or overlap when shrinking: 10 source rows on 4 target rows split into 2,
// 3, 2 and 3. The area must lie inside the target and is not clipped.
void scale_into(const SDL_Surface& source, SDL_Surface& target, const SDL_Rect& area) {
    for (int ty = 0; ty < area.h; ++ty) {
        const int y0 = static_cast<int>(static_cast<long long>(ty) * source.h / area.h);
        // When enlarging, both bounds can be equal; at least one row is taken, which repeats
        // source pixels and keeps the divisor n above zero.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(ty + 1) * source.h / area.h));
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                                     (area.y + ty) * target.pitch);
        for (int tx = 0; tx < area.w; ++tx) {
            const int x0 = static_cast<int>(static_cast<long long>(tx) * source.w / area.w);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(tx + 1) * source.w / area.w));
            std::uint64_t r = 0;
            std::uint64_t g = 0;
            std::uint64_t b = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = pixel_at(source, x, y);
                    r += (p >> 16) & 0xffu;
                    g += (p >> 8) & 0xffu;
                    b += p & 0xffu;
                }
            }
            const std::uint64_t n = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            row[area.x + tx] = static_cast<std::uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
        }
    }
}

IndexedPicture index_colours(const SDL_Surface& rgb888, const SDL_Rect& area) {
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) ++counts[pixel_at(rgb888, x, y)];
    }
    IndexedPicture picture;
    std::unordered_map<std::uint32_t, std::uint8_t> index_of;
    if (counts.size() <= MAX_COLOURS) {
        for (const auto& entry : counts) {
            // The index is the palette's size before the colour is appended, so it is at most 255
            // and fits a byte. The palette's order follows the hash map and carries no meaning.
            index_of.emplace(entry.first, static_cast<std::uint8_t>(picture.palette.size()));
            picture.palette.push_back(entry.first);
        }
    } else {
        picture.palette = common_colours(counts);
        // Each distinct colour looks for its nearest entry once.
        for (const auto& entry : counts) {
            std::size_t best = 0;
            for (std::size_t i = 1; i < picture.palette.size(); ++i) {
                // The strict comparison keeps the lower index when two entries are equally near.
                if (squared_distance(entry.first, picture.palette[i]) <
                    squared_distance(entry.first, picture.palette[best])) {
                    best = i;
                }
            }
            index_of.emplace(entry.first, static_cast<std::uint8_t>(best));
        }
    }
    picture.pixels.reserve(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
    for (int y = area.y; y < area.y + area.h; ++y) {
        // at() finds every pixel because the counting pass went over the same area. The indices
        // are packed row after row, area.w to a row and without padding, and both the GIF and the
        // PNG writer depend on that.
        for (int x = area.x; x < area.x + area.w; ++x) picture.pixels.push_back(index_of.at(pixel_at(rgb888, x, y)));
    }
    return picture;
}

PngSession::PngSession() {
    // IMG_Init() returns the set of formats that are ready, so the PNG bit itself is tested.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        throw std::runtime_error(std::string("Cannot load PNG support: ") + IMG_GetError());
    }
}

PngSession::~PngSession() { IMG_Quit(); }

void write_png(const std::filesystem::path& path, const SDL_Surface& surface, bool paletted) {
    SurfacePtr converted;
    if (paletted) {
        const IndexedPicture indexed = index_colours(surface, {0, 0, surface.w, surface.h});
        converted.reset(SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 8, SDL_PIXELFORMAT_INDEX8));
        if (!converted) throw std::runtime_error(std::string("Cannot create a picture: ") + SDL_GetError());
        std::vector<SDL_Color> colours;
        for (const std::uint32_t c : indexed.palette) {
            colours.push_back({static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), 255});
        }
        SDL_SetPaletteColors(converted->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
        for (int y = 0; y < surface.h; ++y) {
            // Copied row by row because the surface's pitch can be longer than its width, while
            // the index rows have no padding.
            std::copy_n(indexed.pixels.begin() + static_cast<std::ptrdiff_t>(y) * surface.w, surface.w,
                        static_cast<std::uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(y) * converted->pitch);
        }
    } else {
        // The file holds three bytes a pixel, not the surface's unused fourth.
        converted.reset(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_RGB24, 0));
        if (!converted) throw std::runtime_error(std::string("Cannot convert the picture: ") + SDL_GetError());
    }
    // Written beside the target and renamed over it: a failed write leaves
    // no half a file under the real name.
    std::filesystem::path part = path;
    part += ".part";
    if (IMG_SavePNG(converted.get(), part.string().c_str()) != 0) {
        const std::string why = IMG_GetError();
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw std::runtime_error("Cannot write " + path.string() + ": " + why);
    }
    std::filesystem::rename(part, path);
}

LabelledGrid::LabelledGrid(int count, int columns, int grid_width, int picture_width, int picture_height)
    : _label_renderer(LABEL_FONT_SIZE, GRID_BACKGROUND) {
    // Without a column count the grid is made about square: 10 pictures give 4 columns, the root
    // 3.16 rounded up, and then 3 rows.
    _columns = columns > 0 ? columns : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + _columns - 1) / _columns;
    // There is one gap more than there are columns. A width of 1920 with 4 columns leaves 1880
    // pixels, so 470 for each thumbnail, and a 1920x1080 picture becomes 264 high. Pixels lost in
    // the division stay as background at the right edge.
    _thumb_w = std::max(1, (grid_width - (_columns + 1) * GRID_GAP) / _columns);
    _thumb_h = std::max(1, static_cast<int>(static_cast<long long>(_thumb_w) * picture_height / picture_width));
    // The four extra pixels are two above the text, which add() inserts, and two below it.
    _label_h = _label_renderer.char_height + 4;
    _surface = make_surface(grid_width, GRID_GAP + rows * (_thumb_h + _label_h + GRID_GAP), GRID_BACKGROUND);
}

// Slots count from 0, left to right and then down; with 4 columns, slot 5 is the second cell of
// the second row. The slot must be below the count given to the constructor, which set the sheet's
// height.
void LabelledGrid::add(int slot, const SDL_Surface& picture, const std::string& label) {
    const int x = GRID_GAP + (slot % _columns) * (_thumb_w + GRID_GAP);
    const int y = GRID_GAP + (slot / _columns) * (_thumb_h + _label_h + GRID_GAP);
    scale_into(picture, *_surface, {x, y, _thumb_w, _thumb_h});
    // Only whole characters are counted, and at least one column is passed on even when the
    // thumbnail is narrower than a character.
    const int label_columns = std::max(1, _thumb_w / _label_renderer.char_width);
    _label_renderer.render_frame("\x1b[38;2;210;210;215m" + label, _surface.get(), x, y + _thumb_h + 2,
                                 label_columns, 1);
}

}  // namespace quorvane::frames
