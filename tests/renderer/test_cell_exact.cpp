// Every cell exact: what delta drawing leaves on the surface is the picture
// of the last frame alone, for every effect, whether whole frames or only
// their changes are drawn; block and box-drawing characters fill and join
// their cells pixel for pixel; the glyph memory stays bounded; glyphs blend
// right on every target format.

#include <gtest/gtest.h>

#include <SDL.h>

#include <textfx/textfx.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "block_letters/default_banner.hpp"
#include "common/utf8.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/blit.hpp"
#include "renderer/replay.hpp"
#include "renderer/sdl_handles.hpp"
#include "renderer/surfaces.hpp"

namespace quorvane {
namespace {

using namespace test_surfaces;

constexpr RGB BACKGROUND{12, 14, 40};

void use_no_display() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// --- Delta drawing against a fresh picture, for every effect -------------

// The canvas of a 1080p screen at the default font size.
constexpr int COLUMNS = 174;
constexpr int ROWS = 51;
// Frames drawn through the delta path per effect: every frame up to this
// many; beyond, frames are skipped evenly (a slot that falls behind does
// the same) so that a long effect stays quick under the sanitizers. The
// last frame is always drawn and compared.
constexpr long long FRAME_BUDGET = 300;
// Effects are timed for this many frames at most.
constexpr long long MOST_FRAMES = static_cast<long long>(textfx::MAX_EFFECT_SECONDS) * textfx::TICKS_PER_SECOND;

// The first differing pixel, as "x,y", or "" when the surfaces agree.
std::string first_difference(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < a.h; ++y) {
        const auto* row_a = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(a.pixels) + y * a.pitch);
        const auto* row_b = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(b.pixels) + y * b.pitch);
        for (int x = 0; x < a.w; ++x) {
            if ((row_a[x] & 0xffffffu) != (row_b[x] & 0xffffffu)) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

// Where `screen` first differs from `frame` drawn alone on `fresh` (which
// is filled with the background first), or "".
std::string difference_from_fresh(ANSIRenderer& renderer, const SDL_Surface& screen, SDL_Surface& fresh,
                                  const std::string& frame) {
    SDL_FillRect(&fresh, nullptr, map_colour(fresh.format, BACKGROUND));
    Replay(renderer, {COLUMNS, ROWS}).draw(frame, &fresh);
    return first_difference(screen, fresh);
}

class EveryEffectDrawn : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { use_no_display(); }
};

TEST_P(EveryEffectDrawn, DeltaDrawingLeavesThePictureOfTheFrameAlone) {
    ANSIRenderer renderer{18, BACKGROUND, packaged_only()};
    const int width = COLUMNS * renderer.char_width;
    const int height = ROWS * renderer.char_height;
    const SurfacePtr screen = make_canvas(width, height, BACKGROUND);
    const SurfacePtr fresh = make_canvas(width, height, BACKGROUND);
    const auto compare = [&](const std::string& frame, long long index) {
        const std::string at = difference_from_fresh(renderer, *screen, *fresh, frame);
        EXPECT_EQ(at, "") << GetParam() << ": frame " << index << " differs from its fresh picture at " << at;
        return at.empty();
    };

    // The frames are drawn into a slot's cell map as the screensaver does.
    const auto effect = textfx::make_effect(GetParam(), DEFAULT_ASCII_ART, COLUMNS, ROWS, 7);
    const long long stride = (MOST_FRAMES + FRAME_BUDGET - 1) / FRAME_BUDGET;
    Replay replay(renderer, {COLUMNS, ROWS});
    std::string last;
    long long index = 0;
    long long next_check = 1;
    for (; auto frame = effect->next_frame(); ++index) {
        last = std::move(*frame);
        // Every frame at first; later every stride-th, the rest skipped.
        if (index >= FRAME_BUDGET / 2 && index % stride != 0) continue;
        replay.draw(last, screen.get());
        if (index >= next_check) {
            if (!compare(last, index)) return;
            next_check *= 4;
        }
    }
    ASSERT_GT(index, 0) << GetParam() << " gave no frame";
    replay.draw(last, screen.get());
    compare(last, index - 1);
}

TEST_P(EveryEffectDrawn, DrawingTheChangesLeavesThePictureOfTheFrameAlone) {
    // As a monitor slot plays an effect: only the cells that changed are
    // repainted, and frames it has no time for are skipped.
    ANSIRenderer renderer{18, BACKGROUND, packaged_only()};
    const int width = COLUMNS * renderer.char_width;
    const int height = ROWS * renderer.char_height;
    const SurfacePtr screen = make_canvas(width, height, BACKGROUND);
    const SurfacePtr fresh = make_canvas(width, height, BACKGROUND);
    const auto text = textfx::make_effect(GetParam(), DEFAULT_ASCII_ART, COLUMNS, ROWS, 11);
    const auto changing = textfx::make_effect(GetParam(), DEFAULT_ASCII_ART, COLUMNS, ROWS, 11);
    const long long stride = (MOST_FRAMES + FRAME_BUDGET - 1) / FRAME_BUDGET;
    std::vector<textfx::FrameCell> changes;
    std::vector<Cell> cells;
    std::string picture;  // the text of the last frame that showed anything
    long long index = 0;
    long long next_check = 1;
    for (;; ++index) {
        // Every frame at first; later only every stride-th.
        if (index >= FRAME_BUDGET / 2 && index % stride != 0) {
            const int skip = static_cast<int>(stride - index % stride);
            ASSERT_EQ(text->skip(skip), changing->skip(skip));
            index += skip;
        }
        auto frame = text->next_frame();
        const textfx::NextCells next = changing->next_changes(changes);
        if (!frame) {
            ASSERT_EQ(next, textfx::NextCells::ended);
            break;
        }
        ASSERT_NE(next, textfx::NextCells::ended) << GetParam() << ": frame " << index;
        if (!frame->empty()) picture = std::move(*frame);
        cells.clear();
        for (const textfx::FrameCell& c : changes) {
            cells.push_back({c.row, c.column, c.symbol, RGB{c.red, c.green, c.blue}});
        }
        renderer.render_changes(cells, screen.get(), 0, 0, COLUMNS, ROWS);
        if (index >= next_check || index % 97 == 0) {
            next_check = std::max(next_check, index) * 4;
            const std::string at = difference_from_fresh(renderer, *screen, *fresh, picture);
            ASSERT_EQ(at, "") << GetParam() << ": frame " << index << " differs from its fresh picture at " << at;
        }
    }
    ASSERT_GT(index, 0) << GetParam() << " gave no frame";
    const std::string at = difference_from_fresh(renderer, *screen, *fresh, picture);
    EXPECT_EQ(at, "") << GetParam() << ": the last frame differs from its fresh picture at " << at;
}

std::vector<std::string> effect_names() {
    std::vector<std::string> names;
    for (const std::string_view name : textfx::effect_names()) names.emplace_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEffectDrawn, ::testing::ValuesIn(effect_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// --- Block and box-drawing characters --------------------------------------

class DrawnCharacters : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { use_no_display(); }
    ANSIRenderer renderer{GetParam(), BACKGROUND, packaged_only()};

    // The coverage of a character's cell, row by row.
    std::vector<int> coverage(char32_t ch) {
        std::vector<int> cells(static_cast<std::size_t>(renderer.char_width * renderer.char_height), 0);
        const SDL_Surface* image = renderer.get_char_surface(ch, {255, 255, 255});
        if (image == nullptr) return cells;
        EXPECT_EQ(image->w, renderer.char_width);
        EXPECT_EQ(image->h, renderer.char_height);
        for (int y = 0; y < renderer.char_height; ++y) {
            for (int x = 0; x < renderer.char_width; ++x) cells[y * renderer.char_width + x] = alpha(*image, x, y);
        }
        return cells;
    }

    // The coverage along one edge of a cell: the right or left column, the
    // bottom or top row.
    enum class Edge { right, left, bottom, top };
    std::vector<int> edge(char32_t ch, Edge side) {
        const std::vector<int> all = coverage(ch);
        const int w = renderer.char_width;
        const int h = renderer.char_height;
        std::vector<int> line;
        if (side == Edge::right || side == Edge::left) {
            for (int y = 0; y < h; ++y) line.push_back(all[y * w + (side == Edge::right ? w - 1 : 0)]);
        } else {
            for (int x = 0; x < w; ++x) line.push_back(all[(side == Edge::bottom ? h - 1 : 0) * w + x]);
        }
        return line;
    }
};

TEST_P(DrawnCharacters, FullBlocksMakeOneSolidRectangle) {
    const RGB ink{200, 60, 90};
    const SurfacePtr canvas = make_canvas(20 * renderer.char_width, 8 * renderer.char_height, BACKGROUND);
    // Three rows of five blocks at column 2, row 1.
    const std::string row = "\x1b[38;2;200;60;90m\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88";
    Replay(renderer, {20, 8}).draw("\n  " + row + "\n  " + row + "\n  " + row, canvas.get());
    const int left = 2 * renderer.char_width;
    const int top = renderer.char_height;
    const int right = left + 5 * renderer.char_width;
    const int bottom = top + 3 * renderer.char_height;
    for (int y = 0; y < canvas->h; ++y) {
        for (int x = 0; x < canvas->w; ++x) {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            ASSERT_EQ(pixel(*canvas, x, y), inside ? ink : BACKGROUND) << x << "," << y;
        }
    }
}

TEST_P(DrawnCharacters, LinesMeetTheirNeighboursPixelToPixel) {
    // Pairs of neighbours whose lines run into each other: left and right,
    // then upper and lower.
    const std::vector<std::pair<char32_t, char32_t>> side_by_side{
        {U'═', U'═'}, {U'╔', U'═'}, {U'═', U'╗'}, {U'╚', U'╝'}, {U'╬', U'═'}, {U'═', U'╬'}, {U'╠', U'╣'},
        {U'─', U'─'}, {U'┼', U'─'}, {U'─', U'┼'}, {U'╚', U'╬'}, {U'┌', U'┐'}, {U'━', U'╋'}, {U'╭', U'╮'},
    };
    const std::vector<std::pair<char32_t, char32_t>> stacked{
        {U'║', U'║'}, {U'╔', U'║'}, {U'║', U'╚'}, {U'╗', U'╝'}, {U'╬', U'║'}, {U'║', U'╬'}, {U'╦', U'╩'},
        {U'│', U'│'}, {U'┼', U'│'}, {U'│', U'┼'}, {U'╔', U'╚'}, {U'┌', U'└'}, {U'┃', U'╋'}, {U'╮', U'╯'},
    };
    for (const auto& [a, b] : side_by_side) {
        const std::vector<int> right = edge(a, Edge::right);
        EXPECT_EQ(right, edge(b, Edge::left)) << static_cast<unsigned>(a) << " beside " << static_cast<unsigned>(b);
        EXPECT_GT(std::count(right.begin(), right.end(), 255), 0) << static_cast<unsigned>(a);
    }
    for (const auto& [a, b] : stacked) {
        const std::vector<int> bottom = edge(a, Edge::bottom);
        EXPECT_EQ(bottom, edge(b, Edge::top)) << static_cast<unsigned>(a) << " above " << static_cast<unsigned>(b);
        EXPECT_GT(std::count(bottom.begin(), bottom.end(), 255), 0) << static_cast<unsigned>(a);
    }
    // One light line, two double lines, at least a pixel each, and a line
    // ends at the cell edge only where its character has an arm.
    const auto lit = [](const std::vector<int>& line) { return std::count(line.begin(), line.end(), 255); };
    const auto runs = [](const std::vector<int>& line) {
        int count = 0;
        for (std::size_t i = 0; i < line.size(); ++i) count += line[i] == 255 && (i == 0 || line[i - 1] != 255);
        return count;
    };
    EXPECT_EQ(runs(edge(U'─', Edge::left)), 1);
    EXPECT_EQ(runs(edge(U'═', Edge::left)), 2);
    EXPECT_EQ(runs(edge(U'║', Edge::top)), 2);
    EXPECT_GT(lit(edge(U'━', Edge::left)), lit(edge(U'─', Edge::left)));
    EXPECT_EQ(lit(edge(U'╔', Edge::left)), 0);
    EXPECT_EQ(lit(edge(U'╔', Edge::top)), 0);
    EXPECT_EQ(lit(edge(U'╝', Edge::right)), 0);
    EXPECT_EQ(lit(edge(U'╝', Edge::bottom)), 0);
}

TEST_P(DrawnCharacters, HalvesSplitTheCellAtOneRow) {
    const std::vector<int> upper = coverage(U'▀');
    const std::vector<int> lower = coverage(U'▄');
    for (std::size_t i = 0; i < upper.size(); ++i) {
        ASSERT_EQ(upper[i] + lower[i], 255) << i;
        ASSERT_TRUE(upper[i] == 0 || upper[i] == 255) << i;
    }
    EXPECT_EQ(upper.front(), 255);
    EXPECT_EQ(lower.back(), 255);
    const std::vector<int> left = coverage(U'▌');
    const std::vector<int> right = coverage(U'▐');
    for (std::size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i] + right[i], 255) << i;
}

TEST_P(DrawnCharacters, ShadesAreDotPatternsThatContinueFromCellToCell) {
    // A block of each shade, placed one cell in from the corner so that cells
    // start at odd pixels too: every pixel is ink or background, the pattern
    // runs on across cell edges as one screen pattern, and covers its share.
    const RGB ink{230, 220, 40};
    const int columns = 9;
    const int rows = 5;
    const ShadePattern pattern =
        shade_pattern_for(line_widths_for(GetParam(), renderer.char_width, renderer.char_height));
    for (const auto& [shade, share] : {std::pair{U'░', 0.25}, std::pair{U'▒', 0.5}, std::pair{U'▓', 0.75}}) {
        const SurfacePtr canvas =
            make_canvas((columns + 2) * renderer.char_width, (rows + 2) * renderer.char_height, BACKGROUND);
        std::string line = "\x1b[38;2;230;220;40m ";
        for (int c = 0; c < columns; ++c) line += utf8::encode(shade).data();
        std::string frame = "\n";
        for (int r = 0; r < rows; ++r) frame += line + "\n";
        Replay(renderer, {columns + 2, rows + 2}).draw(frame, canvas.get());
        const int left = renderer.char_width;
        const int top = renderer.char_height;
        int lit = 0;
        for (int y = top; y < top + rows * renderer.char_height; ++y) {
            for (int x = left; x < left + columns * renderer.char_width; ++x) {
                const bool expected = pattern.lit(shade, x, y);
                ASSERT_EQ(pixel(*canvas, x, y), expected ? ink : BACKGROUND)
                    << static_cast<unsigned>(shade) << " at " << x << "," << y;
                lit += expected ? 1 : 0;
            }
        }
        const double covered = lit / static_cast<double>(columns * rows * renderer.char_width * renderer.char_height);
        EXPECT_NEAR(covered, share, 0.05) << static_cast<unsigned>(shade);
    }
}

TEST_P(DrawnCharacters, EveryCharacterOfTheRangesIsDrawnInsideItsCell) {
    // Nothing but the drawn characters, on a surface of exactly one cell
    // surrounded by a margin: no pixel of the margin changes, every
    // character draws something.
    for (char32_t ch = 0x2500; ch <= 0x259F; ++ch) {
        const std::vector<int> cells = coverage(ch);
        EXPECT_GT(std::count_if(cells.begin(), cells.end(), [](int value) { return value > 0; }), 0)
            << static_cast<unsigned>(ch);
    }
    const int w = renderer.char_width;
    const int h = renderer.char_height;
    const SurfacePtr canvas = make_canvas(3 * w, 3 * h, BACKGROUND);
    Replay replay(renderer, {3, 3});
    for (char32_t ch = 0x2500; ch <= 0x259F; ++ch) {
        std::string frame = "\n ";
        frame += utf8::encode(ch).data();
        replay.draw(frame, canvas.get());
        for (int y = 0; y < canvas->h; ++y) {
            for (int x = 0; x < canvas->w; ++x) {
                if (x >= w && x < 2 * w && y >= h && y < 2 * h) continue;
                ASSERT_EQ(pixel(*canvas, x, y), BACKGROUND) << static_cast<unsigned>(ch) << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, DrawnCharacters, ::testing::Values(8, 18, 37),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "pt";
                         });

// --- Glyph memory ----------------------------------------------------------------

class GlyphMemory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_no_display(); }
    ANSIRenderer renderer{37, BACKGROUND, packaged_only()};
};

TEST_F(GlyphMemory, ColoursCostNoGlyphMemory) {
    const SurfacePtr canvas = make_canvas(40 * renderer.char_width, 2 * renderer.char_height, BACKGROUND);
    Replay replay(renderer, {40, 2});
    replay.draw("A\xe2\x95\x90", canvas.get());
    const std::size_t one_colour = renderer.glyph_bytes();
    EXPECT_GT(one_colour, 0u);
    for (int shade = 0; shade < 256; ++shade) {
        const std::string colour = "\x1b[38;2;" + std::to_string(shade) + ";" + std::to_string(255 - shade) + ";9m";
        replay.draw(colour + "A" + colour + "\xe2\x95\x90", canvas.get());
    }
    EXPECT_EQ(renderer.glyph_bytes(), one_colour);
}

TEST_F(GlyphMemory, BudgetKeepsTheCacheBoundedAndEvictedGlyphsDrawTheSame) {
    const SurfacePtr canvas = make_canvas(40 * renderer.char_width, 2 * renderer.char_height, BACKGROUND);
    const SurfacePtr first_picture = make_canvas(40 * renderer.char_width, 2 * renderer.char_height, BACKGROUND);
    const std::string line = "The quick brown fox \xe2\x95\x94\xe2\x95\x90\xe2\x96\x88";
    Replay(renderer, {40, 2}).draw(line, first_picture.get());
    const std::size_t one_line = renderer.glyph_bytes();

    // Room for about a line's glyphs; hundreds of other characters pass.
    const std::size_t budget = one_line + one_line / 2;
    renderer.set_glyph_memory_budget(budget);
    Replay replay(renderer, {40, 2});
    std::size_t most = 0;
    for (char32_t base = 0x21; base < 0x21 + 40 * 12; base += 40) {
        std::string frame;
        for (char32_t ch = base; ch < base + 40; ++ch) frame += utf8::encode(ch).data();
        replay.draw(frame, canvas.get());
        most = std::max(most, renderer.glyph_bytes());
    }
    // The cache holds at most the budget plus the glyphs of one frame.
    EXPECT_LE(most, budget + 2 * one_line * 40 / 24);
    replay.draw("", canvas.get());
    EXPECT_LE(renderer.glyph_bytes(), budget);

    // The first line's glyphs are long gone; made again, they draw the same.
    const SurfacePtr again = make_canvas(40 * renderer.char_width, 2 * renderer.char_height, BACKGROUND);
    Replay(renderer, {40, 2}).draw(line, again.get());
    EXPECT_EQ(differing_pixels(*again, *first_picture), 0);
}

// --- Blending on every target format ----------------------------------------------

class Blending : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_no_display(); }
    ANSIRenderer renderer{17, BACKGROUND, packaged_only()};
};

// Glyph coverage laid on every 32-bit format, and on a 16- and a 24-bit
// one, gives what SDL gives for the glyph's image, alpha included.
TEST_F(Blending, GlyphsBlendOnEveryFormatAsSdlDoes) {
    const std::vector<Uint32> formats{
        SDL_PIXELFORMAT_RGB888,   SDL_PIXELFORMAT_BGR888,   SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA8888,
        SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_BGRA8888, SDL_PIXELFORMAT_RGBX8888, SDL_PIXELFORMAT_BGRX8888,
        SDL_PIXELFORMAT_RGB565,   SDL_PIXELFORMAT_RGB24,
    };
    const std::u32string text = U"A\u2593g\u2554@\u2588";
    for (const Uint32 format : formats) {
        for (const Uint8 under_alpha : {Uint8{255}, Uint8{90}}) {
            SurfacePtr ours{SDL_CreateRGBSurfaceWithFormat(0, 90, 30, 0, format)};
            SurfacePtr sdl{SDL_CreateRGBSurfaceWithFormat(0, 90, 30, 0, format)};
            ASSERT_TRUE(ours && sdl) << SDL_GetPixelFormatName(format);
            for (SDL_Surface* target : {ours.get(), sdl.get()}) {
                SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 30, 160, 90, under_alpha));
                const SDL_Rect clip{3, 2, 80, 25};
                SDL_SetClipRect(target, &clip);
            }
            std::vector<MaskBlit> glyphs;
            std::vector<std::vector<std::uint8_t>> masks(text.size());
            for (std::size_t i = 0; i < text.size(); ++i) {
                const RGB color{static_cast<int>(40 * i), 220, 255 - static_cast<int>(30 * i)};
                const SDL_Point at{static_cast<int>(i) * 13 - 4, static_cast<int>(i % 3) * 5};
                SDL_Surface* image = renderer.get_char_surface(text[i], color);
                ASSERT_NE(image, nullptr);
                SDL_Rect where{at.x, at.y, 0, 0};
                ASSERT_EQ(SDL_BlitSurface(image, nullptr, sdl.get(), &where), 0);
                // The mask itself, read back from the image's alpha.
                for (int y = 0; y < image->h; ++y) {
                    for (int x = 0; x < image->w; ++x) masks[i].push_back(alpha(*image, x, y));
                }
                glyphs.push_back({masks[i].data(), {0, 0, image->w, image->h}, color, at.x, at.y});
            }
            blit_masks(*ours, glyphs);
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 90; ++x) {
                    Uint32 a = 0;
                    Uint32 b = 0;
                    const int bytes = ours->format->BytesPerPixel;
                    std::memcpy(&a, static_cast<unsigned char*>(ours->pixels) + y * ours->pitch + x * bytes, bytes);
                    std::memcpy(&b, static_cast<unsigned char*>(sdl->pixels) + y * sdl->pitch + x * bytes, bytes);
                    SDL_Color ca{};
                    SDL_Color cb{};
                    SDL_GetRGBA(a, ours->format, &ca.r, &ca.g, &ca.b, &ca.a);
                    SDL_GetRGBA(b, sdl->format, &cb.r, &cb.g, &cb.b, &cb.a);
                    // SDL divides by 256 where 255 is exact; on a 16-bit
                    // target it also cuts the alpha to 5 bits.
                    const int tolerance = bytes == 2 ? 20 : 3;
                    ASSERT_LE(std::max({std::abs(ca.r - cb.r), std::abs(ca.g - cb.g), std::abs(ca.b - cb.b),
                                        std::abs(ca.a - cb.a)}),
                              tolerance)
                        << x << "," << y << " on " << SDL_GetPixelFormatName(format) << " under alpha "
                        << int{under_alpha};
                }
            }
        }
    }
}

// The bytes of two surfaces of the same size and format agree.
bool same_pixels(const SDL_Surface& a, const SDL_Surface& b) {
    const auto row_bytes = static_cast<std::size_t>(a.w) * a.format->BytesPerPixel;
    for (int y = 0; y < a.h; ++y) {
        if (std::memcmp(static_cast<const unsigned char*>(a.pixels) + y * a.pitch,
                        static_cast<const unsigned char*>(b.pixels) + y * b.pitch, row_bytes) != 0) {
            return false;
        }
    }
    return true;
}

// Cells cleared, redrawn in another colour, vanished and new, on every kind
// of target and with cells cut by the clip rectangle: after each frame the
// surface is what the frame alone draws on the background. The previous map
// is handed over as the screensaver does, so its storage is reused.
TEST_F(Blending, DeltaDrawingOnEveryFormatAndClipGivesTheFramesPicture) {
    const std::vector<std::string> frames{
        "\x1b[38;2;200;100;50mAB\u2588\n\x1b[38;5;45m\u2554\u2550g",
        "A\x1b[31mB \n   xyz\x1b[38;2;7;77;177m\u2593",
        "",
        "W\u2593\u2593\nQ\x1b[38;2;1;2;3m\u2588",
        "W\u2593\u2593\nQ\x1b[38;2;1;2;3m\u2588",
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGRA8888,
                                SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24}) {
        for (const SDL_Point offset : {SDL_Point{0, 0}, SDL_Point{-4, -7}, SDL_Point{3, 2}}) {
            const auto make_target = [&] {
                SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 90, 60, 0, format)};
                if (!surface) throw std::runtime_error(SDL_GetError());
                SDL_FillRect(surface.get(), nullptr, map_colour(surface->format, BACKGROUND));
                const SDL_Rect clip{5, 3, 70, 45};
                if (offset.x != 0) SDL_SetClipRect(surface.get(), &clip);
                return surface;
            };
            const SurfacePtr screen = make_target();
            const CanvasPlace place{8, 3, offset.x, offset.y};
            Replay replay(renderer, place);
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const CellMap& drawn = replay.draw(frames[i], screen.get());
                const SurfacePtr fresh = make_target();
                Replay alone(renderer, place);
                EXPECT_EQ(drawn, alone.draw(frames[i], fresh.get())) << "frame " << i;
                EXPECT_TRUE(same_pixels(*screen, *fresh))
                    << SDL_GetPixelFormatName(format) << " offset " << offset.x << "," << offset.y << " frame " << i;
            }
        }
    }
}

}  // namespace
}  // namespace quorvane
