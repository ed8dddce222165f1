/*
 * Draws short ANSI frames on off-screen surfaces and checks the renderer by the pixels it leaves
 * and by the cell maps it returns. Most drawing tests follow one path: a frame goes through
 * render_frame_delta with an empty map, and the map that comes back is handed in again with the
 * next frame, so only the differences are painted. That map must describe what is already on the
 * same canvas at the same offset, or old ink would stay. The usual yardstick is the last frame
 * drawn alone on a new canvas. Later tests cover the glyph cache, parsing, text dimensions, font
 * sizes and colour clamping.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "renderer/ansi_renderer.hpp"
#include "renderer/blit.hpp"
#include "renderer/sdl_handles.hpp"
#include "renderer/surfaces.hpp"

namespace quorvane {
namespace {

// The three components differ from each other, so a picture with swapped colour channels would not
// pass for background.
constexpr RGB BACKGROUND{10, 20, 30};
// Read from the machine rather than from the packaged assets, so the overhang test depends on this
// file being installed.
constexpr const char* SYSTEM_DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using namespace test_surfaces;

// An off-screen surface in the window surface's usual format, filled with
// the background.
SurfacePtr make_canvas(int width = 320, int height = 200, RGB fill = BACKGROUND) {
    // The call is qualified because the plain name would find this wrapper first and recurse
    // without end.
    return test_surfaces::make_canvas(width, height, fill);
}

// Copies the picture out row by row, so it can still be compared after the surface has been drawn
// on again.
std::vector<RGB> pixels(const SDL_Surface& surface) {
    std::vector<RGB> all;
    for (int y = 0; y < surface.h; ++y) {
        for (int x = 0; x < surface.w; ++x) all.push_back(pixel(surface, x, y));
    }
    return all;
}

// The area is half-open: x0 10 with width 10 covers x 10 to 19. Coordinates go to pixel()
// unchecked, so the area must lie inside the surface; a zero width or height gives false.
bool any_pixel_not(const SDL_Surface& surface, RGB color, int x0, int y0, int width, int height) {
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            if (pixel(surface, x, y) != color) return true;
        }
    }
    return false;
}

// Renders a frame on a fresh background: what any frame must look like
// however the delta drawing got there.
SurfacePtr fresh_render(ANSIRenderer& renderer, std::string_view frame, int offset_x = 0, int offset_y = 0) {
    // The size and the 20 x 8 grid are fixed here, so the result only compares with canvases of
    // the default 320 x 200 that were drawn with the same grid and offset.
    SurfacePtr canvas = make_canvas();
    (void)renderer.render_frame_delta(frame, canvas.get(), {}, offset_x, offset_y, 20, 8);
    return canvas;
}

// Each test gets its own renderer, so glyphs cached by one test are never seen by another.
class Renderer : public ::testing::Test {
protected:
    // Runs before the first fixture object exists, so the dummy driver is chosen before a renderer
    // is constructed. The final 1 overwrites a value already in the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // DejaVu Sans Mono at 17 points has a 10 x 20 pixel cell.
    ANSIRenderer renderer{17, BACKGROUND, packaged_only()};
};

TEST(GlyphPixelSize, TheFontSizeTimesTheScreensScaleWithinTheRenderersRange) {
    // Halves round up, as 18 x 1.25 = 22.5 gives 23. Results are then held to the range: 400 x 2
    // and 400 x 3 both end at the maximum, and 1 x 0.25 is raised to 1.
    const struct {
        int points;
        double scale;
        int pixels;
    } cases[] = {{18, 1.0, 18}, {18, 2.0, 36}, {18, 1.25, 23}, {18, 1.5, 27}, {1, 1.0, 1},
                 {400, 2.0, MAX_FONT_PIXEL_SIZE}, {400, 3.0, MAX_FONT_PIXEL_SIZE}, {1, 0.25, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(glyph_pixel_size(c.points, c.scale), c.pixels) << c.points << " pt at " << c.scale;
    }
}

TEST_F(Renderer, PackagedFontSitsBesideTheBuiltProgram) {
    const auto path = get_bundled_font_path(binary_dir());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, binary_dir() / "assets" / "font.ttf");
    // A folder without the font gives an empty optional, not a path that fails later on opening.
    EXPECT_FALSE(get_bundled_font_path(binary_dir() / "no such folder").has_value());
    // Pixel positions in the other tests of this fixture are worked out from a 10 x 20 cell, so a
    // different font would break them too.
    ASSERT_EQ(renderer.char_width, 10);
    ASSERT_EQ(renderer.char_height, 20);
}

TEST_F(Renderer, CellLandsAtOffsetPlusColumnAndRowTimesCellSize) {
    const SurfacePtr canvas = make_canvas();
    // Two newlines lead to row 2 and three spaces to column 3, so the glyph starts at x = 100 + 3
    // * 10 = 130 and y = 50 + 2 * 20 = 90.
    const CellMap cells = renderer.render_frame_delta("\n\n   #", canvas.get(), {}, 100, 50, 20, 8);
    ASSERT_EQ(cells.find(2, 3), (CellData{U'#', ANSIRenderer::default_fg_color}));

    // Every pixel is the glyph image laid with its top-left corner on
    // (130, 90) over the background: opaque glyph pixels are white, fully
    // transparent ones and everything outside the image are untouched.
    const SDL_Surface& glyph = *renderer.get_char_surface(U'#', ANSIRenderer::default_fg_color);
    int opaque = 0;
    for (int y = 0; y < canvas->h; ++y) {
        for (int x = 0; x < canvas->w; ++x) {
            const int gx = x - 130;
            const int gy = y - 90;
            const bool inside = gx >= 0 && gy >= 0 && gx < glyph.w && gy < glyph.h;
            const Uint8 a = inside ? alpha(glyph, gx, gy) : 0;
            // Only the two exact cases are asserted. Partly covered edge pixels are passed over,
            // since their value is a blend of both colours.
            if (a == 0) {
                ASSERT_EQ(pixel(*canvas, x, y), BACKGROUND) << x << "," << y;
            } else if (a == 255) {
                ASSERT_EQ(pixel(*canvas, x, y), (RGB{255, 255, 255})) << x << "," << y;
                ++opaque;
            }
        }
    }
    // Without this, a glyph image that was transparent throughout would pass the loop above.
    EXPECT_GT(opaque, 10);
}

TEST_F(Renderer, SameFrameTwiceChangesNoPixel) {
    // Mixes the three ways of setting a colour (basic, 24-bit and 256-colour) with letters, block
    // characters and spaces, so that each kind of cell is seen to be recognised as unchanged.
    const std::string frame = "\x1b[31mAB\x1b[38;2;1;200;3mC\n \x1b[38;5;67m\xe2\x96\x88\xe2\x96\x93 x";
    const SurfacePtr canvas = make_canvas();
    const CellMap first = renderer.render_frame_delta(frame, canvas.get(), {}, 7, 3, 20, 8);
    const auto before = pixels(*canvas);
    const CellMap second = renderer.render_frame_delta(frame, canvas.get(), first, 7, 3, 20, 8);
    EXPECT_EQ(second, first);
    // Blending an anti-aliased glyph over itself would darken its edges.
    EXPECT_TRUE(pixels(*canvas) == before);
}

TEST_F(Renderer, EmptyPreviousMapDrawsEveryCellWithoutClearing) {
    // A new cell is blended onto whatever is there: nothing clears under it.
    const RGB elsewhere{200, 0, 200};
    const SurfacePtr canvas = make_canvas(320, 200, elsewhere);
    const CellMap cells = renderer.render_frame_delta("A\n B", canvas.get(), {}, 0, 0, 20, 8);
    // The space before B makes no cell, so only A at (0, 0) and B at row 1, column 1 are mapped.
    // B's pixels therefore start at (10, 20).
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_TRUE(any_pixel_not(*canvas, elsewhere, 0, 0, 10, 20));
    EXPECT_TRUE(any_pixel_not(*canvas, elsewhere, 10, 20, 10, 20));
    // The corner pixel of a letter cell is never inked: it kept the old colour.
    EXPECT_EQ(pixel(*canvas, 0, 0), elsewhere);
}

TEST_F(Renderer, ColourChangeRedrawsTheCell) {
    const SurfacePtr canvas = make_canvas();
    const CellMap red = renderer.render_frame_delta("\x1b[31mA", canvas.get(), {}, 0, 0, 20, 8);
    const CellMap green = renderer.render_frame_delta("\x1b[32mA", canvas.get(), red, 0, 0, 20, 8);
    EXPECT_EQ(green.find(0, 0), (CellData{U'A', {0, 170, 0}}));
    // Equality with a fresh picture shows that the red glyph was cleared first; green blended over
    // it would leave reddish edges.
    EXPECT_EQ(differing_pixels(*canvas, *fresh_render(renderer, "\x1b[32mA")), 0);

    // One component is enough.
    const CellMap bluer = renderer.render_frame_delta("\x1b[38;2;0;170;1mA", canvas.get(), green, 0, 0, 20, 8);
    EXPECT_EQ(differing_pixels(*canvas, *fresh_render(renderer, "\x1b[38;2;0;170;1mA")), 0);
    (void)bluer;
}

TEST_F(Renderer, VanishedCellsBecomeBackground) {
    const SurfacePtr canvas = make_canvas();
    const CellMap full = renderer.render_frame_delta("AB\nCD", canvas.get(), {}, 30, 40, 20, 8);
    const CellMap some = renderer.render_frame_delta("A", canvas.get(), full, 30, 40, 20, 8);
    EXPECT_EQ(some.size(), 1u);
    // With the offset (30, 40), B covered the cell at (40, 40), and C and D the 20 pixels from
    // (30, 60).
    EXPECT_FALSE(any_pixel_not(*canvas, BACKGROUND, 40, 40, 10, 20));
    EXPECT_FALSE(any_pixel_not(*canvas, BACKGROUND, 30, 60, 20, 20));
    EXPECT_EQ(differing_pixels(*canvas, *fresh_render(renderer, "A", 30, 40)), 0);

    // A frame with nothing visible clears every remaining cell.
    const CellMap none = renderer.render_frame_delta(" \n ", canvas.get(), some, 30, 40, 20, 8);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(any_pixel_not(*canvas, BACKGROUND, 0, 0, canvas->w, canvas->h));
}

TEST_F(Renderer, PreviousMapIsOnlyRead) {
    const SurfacePtr canvas = make_canvas();
    const CellMap first = renderer.render_frame_delta("AB", canvas.get(), {}, 0, 0, 20, 8);
    // The second frame changes both cells and adds a third, so a renderer that updated the map it
    // was handed would make it differ from this copy.
    const CellMap copy = first;
    (void)renderer.render_frame_delta("xyz", canvas.get(), first, 0, 0, 20, 8);
    EXPECT_EQ(first, copy);
}

// A proportional font whose "W" is wider than its "M", the cell width: the
// font's glyph reaches into the next cell, and is cut off at its own.
TEST(RendererOverhang, WideGlyphIsCutAtItsCellSoClearingTheCellRemovesIt) {
    // There is no fixture here to choose the driver, so it is set before the renderer is built.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ANSIRenderer renderer{40, BACKGROUND, font_file(SYSTEM_DEJAVU_SANS)};
    // Rendered straight from the font to learn the uncut width. If W were no wider than the cell,
    // the cutting would never happen and the test would prove nothing.
    const SurfacePtr font_w{TTF_RenderUTF8_Blended(renderer.font.get(), "W", {255, 255, 255, 255})};
    ASSERT_GT(font_w->w, renderer.char_width) << "the test needs a glyph wider than its cell";
    const SDL_Surface& w_glyph = *renderer.get_char_surface(U'W', {255, 255, 255});
    EXPECT_EQ(w_glyph.w, renderer.char_width);
    EXPECT_EQ(w_glyph.h, renderer.char_height);

    // Column 0 changes to W and column 1 vanishes, changes or stays; then W
    // vanishes or gives way to a narrower letter. However the picture got
    // there, it is the picture of the last frame alone.
    const std::vector<std::vector<std::string>> sequences{
        {"AB", "W"}, {"AB", "WC"}, {"AB", "WB"}, {"W", ""}, {"WW", "i"}, {"W W", " W "}, {"WB", "W "},
    };
    for (const auto& frames : sequences) {
        SurfacePtr canvas = make_canvas(400, 100);
        // Starts empty because the canvas is new, and then carries each frame's map to the next;
        // starting every frame from an empty map would leave the earlier ink in place.
        CellMap prev;
        for (const std::string& frame : frames) prev = renderer.render_frame_delta(frame, canvas.get(), prev, 0, 0, 10, 2);
        SurfacePtr expected = make_canvas(400, 100);
        (void)renderer.render_frame_delta(frames.back(), expected.get(), {}, 0, 0, 10, 2);
        EXPECT_EQ(differing_pixels(*canvas, *expected), 0) << frames.front() << " -> " << frames.back();
    }
}

TEST_F(Renderer, GlyphCacheKeepsOneImagePerCharacterAndColour) {
    // The same pointer coming back is the sign of a cache hit, so the checks compare addresses
    // rather than pixels.
    SDL_Surface* first = renderer.get_char_surface(U'A', {1, 2, 3});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(renderer.get_char_surface(U'A', {1, 2, 3}), first);
    // Each colour differs from {1, 2, 3} in a single component, so a key that ignored red, green
    // or blue would return the first image.
    for (const RGB other : {RGB{2, 2, 3}, RGB{1, 3, 3}, RGB{1, 2, 4}}) {
        SDL_Surface* image = renderer.get_char_surface(U'A', other);
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image, first);
    }
    EXPECT_NE(renderer.get_char_surface(U'B', {1, 2, 3}), first);

    // After clearing, the character is rendered again, still as a glyph.
    renderer.clear_cache();
    // The earlier pointer is not used from here on, since clearing the cache may have freed its
    // image.
    SDL_Surface* again = renderer.get_char_surface(U'A', {1, 2, 3});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(renderer.get_char_surface(U'A', {1, 2, 3}), again);
}

TEST_F(Renderer, CharactersWithoutAGlyphDrawNothing) {
    for (const char32_t ch : {U'\x1b', U'\0', U'\t', U'\x7f', U'\x85', U'\U0001F600', U'\U0010FFFF', U'\u00a0'}) {
        EXPECT_EQ(renderer.get_char_surface(ch, {255, 255, 255}), nullptr) << static_cast<unsigned>(ch);
        // Asked a second time, so that the answer for a character already looked up is checked as
        // well.
        EXPECT_EQ(renderer.get_char_surface(ch, {255, 255, 255}), nullptr) << static_cast<unsigned>(ch);
    }
    // A frame full of them draws nothing and still maps every cell.
    const SurfacePtr canvas = make_canvas();
    const CellMap cells = renderer.render_frame_delta("\x1b[?25l\t\x1b\x7f\xf0\x9f\x98\x80", canvas.get(), {}, 0, 0,
                                                      20, 8);
    // The unsupported sequence is kept as text: ESC, [, ?, 2, 5 and l make six cells, and tab,
    // ESC, DEL and the emoji make ten.
    EXPECT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells.find(0, 1), (CellData{U'[', {255, 255, 255}}));
    EXPECT_FALSE(any_pixel_not(*canvas, BACKGROUND, 0, 0, 10, 20));  // the ESC
    EXPECT_TRUE(any_pixel_not(*canvas, BACKGROUND, 10, 0, 10, 20));  // the "["
}

TEST_F(Renderer, OutOfRangeColoursAndPositionsDrawWithoutFailing) {
    EXPECT_NE(renderer.get_char_surface(U'A', {300, -5, 1000000}), nullptr);
    const SurfacePtr canvas = make_canvas();
    // A and B follow each other on row 0, C is sent to row and column 99998 counted from zero, and
    // D to row 1, column 1. Some colour numbers are too large for an int.
    const std::string frame =
        "\x1b[38;2;300;0;99999999999999mA\x1b[38;5;99999999999mB\x1b[99999;99999HC\x1b[2;2H\x1b[38;5;300mD";
    CellMap cells;
    // Limits of INT_MAX keep C in the map although, at 10 x 20 pixels a cell, it lies near
    // (999980, 1999960), far outside the canvas.
    EXPECT_NO_THROW(cells = renderer.render_frame_delta(frame, canvas.get(), {}, 0, 0, INT_MAX, INT_MAX));
    EXPECT_EQ(cells.size(), 4u);
    // An empty frame makes all four cells vanish, so the clearing step must also cope with C's
    // distant position.
    EXPECT_NO_THROW((void)renderer.render_frame_delta("", canvas.get(), cells, 0, 0, INT_MAX, INT_MAX));
    // Clamped to white, (255, 255, 255), like an in-range white.
    EXPECT_EQ(differing_pixels(*fresh_render(renderer, "\x1b[38;5;300mD"), *fresh_render(renderer, "D")), 0);
}

TEST_F(Renderer, RenderFrameDrawsEveryCellInTextOrderWithoutClearing) {
    const SurfacePtr canvas = make_canvas();
    // The carriage return puts B in A's cell. A cell map holds one entry per position, whereas
    // this path draws both; the red carries over to B, which is why B alone is drawn in red below.
    renderer.render_frame("\x1b[31mA\rB", canvas.get(), 20, 10, 20, 8);
    // B lies over A: both glyphs' ink remains.
    const SurfacePtr only_a = make_canvas();
    renderer.render_frame("\x1b[31mA", only_a.get(), 20, 10, 20, 8);
    const SurfacePtr only_b = make_canvas();
    renderer.render_frame("\x1b[31mB", only_b.get(), 20, 10, 20, 8);
    EXPECT_GT(differing_pixels(*canvas, *only_a), 0);
    EXPECT_GT(differing_pixels(*canvas, *only_b), 0);
    // The cell spans x 20 to 29, so everything from x 30 to the right edge must be untouched.
    EXPECT_FALSE(any_pixel_not(*canvas, BACKGROUND, 30, 0, 290, 200));

    const SurfacePtr untouched = make_canvas();
    renderer.render_frame("   \n", untouched.get());
    EXPECT_FALSE(any_pixel_not(*untouched, BACKGROUND, 0, 0, untouched->w, untouched->h));
}

TEST_F(Renderer, TextDimensionsCountCharactersOfTheLongestLine) {
    // The longest line has 4 characters, 4 * 10 = 40. The trailing newline opens a third line, 3 *
    // 20 = 60, and for the same reason empty text still has the height of one line.
    EXPECT_EQ(renderer.calculate_text_dimensions("ab\nabcd\n"), (std::pair{40, 60}));
    EXPECT_EQ(renderer.calculate_text_dimensions(""), (std::pair{0, 20}));
    // Nine bytes of UTF-8 but three characters, so the width is 30 and not 90.
    EXPECT_EQ(renderer.calculate_text_dimensions("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88"), (std::pair{30, 20}));
}

// --- Parsing, font size and background ----------------------------------------

TEST(RendererParse, IsTheParsersOnACanvasOf200By100UnlessTold) {
    // Cursor positions count from 1, so A lands on the last cell of a 200 x 100 canvas, while B
    // aims one column and C one row beyond it.
    const std::string frame = "\x1b[100;200HA\x1b[100;201HB\x1b[101;1HC\x1b[31mD\x1b[1;1HE";
    EXPECT_EQ(ANSIRenderer::parse_ansi_frame_sparse(frame), ansi::parse_cells(frame, 200, 100));
    // The list keeps text order: A comes first although E is later placed at the top left.
    EXPECT_EQ(ANSIRenderer::parse_ansi_frame_sparse(frame).front(), (Cell{99, 199, U'A', ansi::DEFAULT_FOREGROUND}));
    EXPECT_EQ(ANSIRenderer::parse_to_dict(frame, 3, 2), ansi::parse_cell_map(frame, 3, 2));
}

// Holds no renderer, because the tests build their own with the size or background under test.
class FontSize : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_F(FontSize, EverySizeOfTheSettingsRangeDrawsAndNoneBelowIt) {
    // The settings hold the size to 1-400 points before it gets here.
    const ANSIRenderer tiny{1, {}, packaged_only()};
    EXPECT_GT(tiny.char_width, 0);
    EXPECT_GT(tiny.char_height, 0);
    ANSIRenderer huge{400, {}, packaged_only()};
    // The 17-point cell is 20 pixels high, so 400 points in proportion would need about 471.
    EXPECT_LE(huge.char_height, 500);
    EXPECT_NE(huge.get_char_surface(U'\u2588', {255, 255, 255}), nullptr);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_THROW((ANSIRenderer{0, {}, packaged_only()}), std::invalid_argument);
    EXPECT_THROW((ANSIRenderer{-50, {}, packaged_only()}), std::invalid_argument);
}

TEST_F(FontSize, ClearedCellsTakeTheClampedBackgroundColour) {
    ANSIRenderer renderer{17, {300, -4, 128}, packaged_only()};
    // Filled with a colour other than the expected one, so a pixel of the cell that the clearing
    // missed would show.
    const SurfacePtr canvas = make_canvas(100, 40, {1, 1, 1});
    const CellMap cells = renderer.render_frame_delta("A", canvas.get(), {}, 0, 0, 5, 2);
    (void)renderer.render_frame_delta("", canvas.get(), cells, 0, 0, 5, 2);
    // 300 is held to 255 and -4 to 0, while 128 stays. The whole cell is checked, including pixels
    // the letter never inked.
    EXPECT_FALSE(any_pixel_not(*canvas, {255, 0, 128}, 0, 0, renderer.char_width, renderer.char_height));
}

}  // namespace
}  // namespace quorvane
