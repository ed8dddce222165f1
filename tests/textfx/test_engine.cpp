// The effect engine's primitives, where a slip would show in every effect.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/easing.hpp"
#include "engine/geometry.hpp"
#include "engine/gradient.hpp"
#include "engine/layout.hpp"
#include "engine/motion.hpp"
#include "engine/orders.hpp"
#include "engine/stage.hpp"
#include "engine/time.hpp"

namespace textfx {
namespace {

// Checks the parts that effects are built from: easing curves, tick conversion, gradients and
// colour blends, art layout, canvas output, paths, scenes and the orders characters are visited
// in. The tests on moving and drawing share one flow: a Layout places the art, a Stage is built on
// it, paths and scenes are activated on its characters, tick() advances them, and draw() composes
// them onto a Canvas that is read back. Tests build their own objects and seed Random with fixed
// numbers, so runs repeat and no state passes between them.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    const auto easings = all_easings();
    std::set<std::string_view> names;
    for (Easing easing : easings) {
        SCOPED_TRACE(easing_name(easing));
        names.insert(easing_name(easing));
        // The ends are compared exactly, not within a tolerance: a motion that ended at 0.999
        // would miss its target. Times outside 0 to 1 are held to the nearest end, so -3.0 gives 0
        // and 7.0 gives 1.
        EXPECT_EQ(ease(easing, 0.0), 0.0);
        EXPECT_EQ(ease(easing, 1.0), 1.0);
        EXPECT_EQ(ease(easing, -3.0), 0.0);
        EXPECT_EQ(ease(easing, 7.0), 1.0);
        EXPECT_TRUE(std::isfinite(ease(easing, 0.37)));
    }
    // A set drops duplicates, so this fails if two curves share a name as well as if all_easings()
    // leaves one out.
    EXPECT_EQ(names.size(), EASING_COUNT);
}

TEST(Easing, KnownValuesOfTheStandardCurves) {
    struct Case {
        Easing easing;
        double t;
        double expected;
    };
    // The expected values follow from the curves' formulas. For in_out_cubic at 0.75 the second
    // half applies: 1 - (2 - 1.5)^3 / 2 = 1 - 0.0625 = 0.9375. The out_bounce case at 1 / 2.75
    // sits on the joint between the first two arcs, where 7.5625 * t * t comes to 1.
    const Case cases[] = {
        {Easing::linear, 0.25, 0.25},
        {Easing::in_quad, 0.5, 0.25},
        {Easing::out_quad, 0.5, 0.75},
        {Easing::in_out_quad, 0.25, 0.125},
        {Easing::in_cubic, 0.5, 0.125},
        {Easing::in_out_cubic, 0.75, 0.9375},
        {Easing::in_quart, 0.5, 0.0625},
        {Easing::out_quint, 0.5, 0.96875},
        {Easing::in_sine, 0.5, 1.0 - std::cos(M_PI / 4.0)},
        {Easing::in_out_sine, 0.5, 0.5},
        {Easing::in_expo, 0.5, std::pow(2.0, -5.0)},
        {Easing::in_out_expo, 0.5, 0.5},
        {Easing::out_circ, 0.5, std::sqrt(0.75)},
        {Easing::in_back, 0.5, 2.70158 * 0.125 - 1.70158 * 0.25},
        {Easing::out_bounce, 1.0 / 2.75, 1.0},
        {Easing::out_bounce, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
        {Easing::in_out_bounce, 0.5, 0.5},
        {Easing::in_out_elastic, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(easing_name(c.easing));
        EXPECT_NEAR(ease(c.easing, c.t), c.expected, 1e-9);
    }
    // Back curves overshoot: that is their point.
    EXPECT_LT(ease(Easing::in_back, 0.2), 0.0);
    EXPECT_GT(ease(Easing::out_back, 0.8), 1.0);
}

TEST(Easing, CubicBezierMatchesKnownCurves) {
    const CubicBezierEasing straight(0.0, 0.0, 1.0, 1.0);
    const CubicBezierEasing css_ease(0.25, 0.1, 0.25, 1.0);
    for (double t : {0.0, 0.1, 0.5, 0.9, 1.0}) EXPECT_NEAR(straight(t), t, 1e-6);
    // The argument is the curve's x, not its parameter, so x has to be solved for before y is
    // known. Inner points therefore get a looser tolerance, while both ends must be exact.
    EXPECT_NEAR(css_ease(0.5), 0.8024, 1e-3);
    EXPECT_EQ(css_ease(0.0), 0.0);
    EXPECT_EQ(css_ease(1.0), 1.0);
    const EasingCurve curve = css_ease;
    EXPECT_NEAR(curve(0.5), 0.8024, 1e-3);
}

TEST(Time, SecondsBecomeTicksAtTheNominalRate) {
    EXPECT_EQ(TICKS_PER_SECOND, 120);
    EXPECT_EQ(ticks(1.0), 120);
    EXPECT_EQ(ticks(1.0 / 60.0), 2);  // one tick of a 60-per-second clock
    EXPECT_EQ(ticks(0.0), 1);         // a frame that shows at all shows once
    EXPECT_EQ(ticks_or_none(0.0), 0);
    EXPECT_EQ(ticks(15.0), 1800);
    EXPECT_DOUBLE_EQ(per_tick(120.0), 1.0);
}

TEST(Gradient, SpectrumRunsFromFirstToLastStop) {
    const Gradient two({"000000"_hex, "ffffff"_hex}, 4);
    // Four steps between two stops give five colours, since both ends are included. at(0.5) then
    // picks the middle one, 127.5 rounded up to 128.
    ASSERT_EQ(two.spectrum().size(), 5u);
    EXPECT_EQ(two.first(), BLACK);
    EXPECT_EQ(two.last(), WHITE);
    EXPECT_EQ(two.at(0.5), (Colour{128, 128, 128}));

    const Gradient three({"ff0000"_hex, "00ff00"_hex, "0000ff"_hex}, {2, 6});
    // Each pair of stops has its own step count: 2 + 6 steps plus the closing colour make 9, and
    // the middle stop lands at index 2.
    EXPECT_EQ(three.spectrum().size(), 9u);
    EXPECT_EQ(three.spectrum()[2], "00ff00"_hex);

    // Looping adds a run from the last stop back to the first, so 3 + 3 steps plus the closing
    // colour make 7, and a repeat has no visible jump.
    const Gradient looped({"ff0000"_hex, "00ff00"_hex}, {3}, true);
    EXPECT_EQ(looped.spectrum().size(), 7u);
    EXPECT_EQ(looped.last(), "ff0000"_hex);

    const Gradient single({"eda000"_hex}, 12);
    EXPECT_EQ(single.spectrum().size(), 1u);
    EXPECT_EQ(single.at(0.7), "eda000"_hex);
}

TEST(Gradient, DirectionsPutTheFirstStopWhereTheyShould) {
    const Gradient g({BLACK, WHITE}, 10);
    // Rect bounds are inclusive: columns 10 to 19 and rows 5 to 9. Rows grow downward while the
    // vertical and diagonal gradients start at the bottom, so row 9 gets the first stop.
    const Rect area{10, 5, 19, 9};  // 10 x 5
    EXPECT_EQ(g.at(area, {10, 7}, Direction::horizontal), BLACK);
    EXPECT_EQ(g.at(area, {19, 7}, Direction::horizontal), WHITE);
    EXPECT_EQ(g.at(area, {12, 9}, Direction::vertical), BLACK);  // bottom row
    EXPECT_EQ(g.at(area, {12, 5}, Direction::vertical), WHITE);
    EXPECT_EQ(g.at(area, {10, 9}, Direction::diagonal), BLACK);  // bottom-left
    EXPECT_EQ(g.at(area, {19, 5}, Direction::diagonal), WHITE);
    EXPECT_EQ(g.at(area, {10, 5}, Direction::radial), WHITE);  // a corner
    // A single cell has no extent to measure a position along, so the answer is the first stop.
    EXPECT_EQ(g.at(Rect{0, 0, 0, 0}, {0, 0}, Direction::diagonal), BLACK);
}

TEST(Colour, LightnessScalingDimsAndBrightens) {
    EXPECT_EQ(scale_lightness("eda000"_hex, 1.0), "eda000"_hex);
    EXPECT_EQ(scale_lightness("eda000"_hex, 0.0), BLACK);
    // 808080 has a lightness just over one half, so doubling it passes 1 and must be held at
    // white.
    EXPECT_EQ(scale_lightness("808080"_hex, 2.0), WHITE);
    EXPECT_EQ(fade(BLACK, WHITE, 3), (std::vector<Colour>{BLACK, {128, 128, 128}, WHITE}));
}

TEST(Colour, HueBlendStaysSaturatedBetweenSaturatedEnds) {
    const auto spread = [](Colour c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    struct Case {
        Colour from, to;
    };
    // Red to cyan and green to blue cross grey and mud in RGB.
    for (const Case& c : {Case{"ff0000"_hex, "00ffff"_hex}, Case{"79c314"_hex, "487de7"_hex},
                          Case{"70369d"_hex, "e81416"_hex}}) {
        const auto colours = fade(c.from, c.to, 9, Blend::hue);
        EXPECT_EQ(colours.front(), c.from);
        EXPECT_EQ(colours.back(), c.to);
        // At least nine tenths of the duller end's spread must remain. Red to cyan needs 229 of
        // 255, whereas a plain RGB blend would fall to about 0 at its midpoint.
        for (Colour colour : colours) EXPECT_GE(spread(colour), std::min(spread(c.from), spread(c.to)) * 9 / 10);
    }
    // A grey end keeps the other end's hue: white to red is pink, not grey.
    const Colour pink = lerp_hue(WHITE, "ff0000"_hex, 0.5);
    EXPECT_GT(pink.r, pink.g);
    EXPECT_EQ(pink.g, pink.b);
    // The shorter way round: from magenta to red passes nowhere near green.
    EXPECT_LT(lerp_hue("ff00ff"_hex, "ff0000"_hex, 0.5).g, 10);
}

TEST(Layout, CentresTheArtRoundingDown) {
    struct Case {
        const char* art;
        int columns, rows;
        Rect text;
        std::size_t glyphs;
    };
    // Left is floor((columns - width) / 2), and right is left + width - 1. The floor must go
    // downward for negatives too: art 6 wide on 3 columns gives -1.5, so -2, where integer
    // division would give -1. Empty art has no width, so its right edge falls one short of its
    // left: {2, 2, 1, 1}.
    const Case cases[] = {
        {"abc\nde", 10, 5, {3, 1, 5, 2}, 5},
        {"ab  \n\n", 5, 5, {1, 2, 2, 2}, 2},       // trailing blanks and lines dropped
        {"a\tb\r\nc", 6, 2, {1, 0, 3, 1}, 3},      // a tab is one blank column
        {"abcdef", 3, 1, {-2, 0, 3, 0}, 3},        // wider than the canvas
        {"", 4, 4, {2, 2, 1, 1}, 0},
        {"abc", 0, 0, {-2, -1, 0, -1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        const Layout layout(c.art, c.columns, c.rows);
        EXPECT_EQ(layout.text(), c.text);
        EXPECT_EQ(layout.glyphs().size(), c.glyphs);
        for (const ArtGlyph& glyph : layout.glyphs()) EXPECT_TRUE(layout.on_canvas(glyph.home));
    }
}

TEST(Layout, AnArtMuchLargerThanTheCanvasGivesOnlyTheGlyphsThatMeetIt) {
    // 1000 lines of 1000 glyphs with CR LF line ends, trailing blanks and
    // empty lines after it, on a canvas of 80 x 24 cells.
    std::string art;
    // The @ marks the last column of each line. Centred, it falls on column 539, far outside the
    // canvas, so none of them may turn up among the glyphs.
    for (int line = 0; line < 1000; ++line) art += std::string(999, '#') + "@  \r\n";
    art += "\n\n";
    const Layout layout(art, 80, 24);
    // (80 - 1000) / 2 = -460 and (24 - 1000) / 2 = -488. The trailing blanks, line ends and empty
    // lines must not count, or the art would be measured larger and shift.
    EXPECT_EQ(layout.text(), (Rect{-460, -488, 539, 511}));
    ASSERT_EQ(layout.glyphs().size(), 80u * 24u);
    EXPECT_EQ(layout.glyphs().front().home, (Cell{0, 0}));
    EXPECT_EQ(layout.glyphs().back().home, (Cell{79, 23}));
    for (const ArtGlyph& glyph : layout.glyphs()) EXPECT_EQ(glyph.symbol, U'#');
}

TEST(Canvas, WritesColourOnlyWhenItChanges) {
    Canvas canvas(20, 3);
    canvas.put({0, 0}, U'a', "ff0000"_hex);
    canvas.put({1, 0}, U'b', "ff0000"_hex);
    canvas.put({5, 0}, U'c', "00ff00"_hex);  // short gap: spaces
    canvas.put({18, 0}, U'█', "00ff00"_hex);  // long gap: a jump
    canvas.put({2, 2}, U'x', "00ff00"_hex);
    canvas.put({3, 2}, U'\t', "00ff00"_hex);  // never written
    // Terminal positions are 1-based with the row first, so column 18 of row 0 becomes 1;19. The
    // three cells between b and c are filled with spaces in the old colour, before green is set.
    // The x in row 2 needs no colour code, because green is still in force after the jump.
    EXPECT_EQ(canvas.to_frame(),
              "\x1b[1;1H\x1b[38;2;255;0;0mab   \x1b[38;2;0;255;0mc\x1b[1;19H█\x1b[3;3Hx");
    canvas.clear();
    EXPECT_EQ(canvas.to_frame(), "");
}

TEST(Canvas, ChangesAreTheCellsThatDifferFromTheLastChanges) {
    Canvas canvas(6, 3);
    std::vector<FrameCell> changes;
    // FrameCell takes the row first, whereas the cell given to put is column first; this helper
    // follows FrameCell.
    const auto cell = [](int row, int column, char32_t symbol, Colour colour) {
        return FrameCell{row, column, symbol, colour.r, colour.g, colour.b};
    };
    canvas.put({0, 0}, U'a', "ff0000"_hex);
    canvas.put({4, 0}, U'b', "ff0000"_hex);
    canvas.put({2, 2}, U'c', "00ff00"_hex);
    // to_changes refills the vector and remembers the picture as the base for the next call. Cells
    // come in row order, then column order. On the first call the base is blank.
    canvas.to_changes(changes);
    EXPECT_EQ(changes, (std::vector{cell(0, 0, U'a', "ff0000"_hex), cell(0, 4, U'b', "ff0000"_hex),
                                    cell(2, 2, U'c', "00ff00"_hex)}));

    // The same picture drawn again: nothing.
    canvas.clear();
    canvas.put({0, 0}, U'a', "ff0000"_hex);
    canvas.put({4, 0}, U'b', "ff0000"_hex);
    canvas.put({2, 2}, U'c', "00ff00"_hex);
    canvas.to_changes(changes);
    EXPECT_TRUE(changes.empty());

    // Another colour, another symbol, a cell emptied on a row left empty, a new cell.
    canvas.clear();
    canvas.put({0, 0}, U'a', "0000ff"_hex);
    canvas.put({4, 0}, U'z', "ff0000"_hex);
    canvas.put({5, 1}, U'd', "ffffff"_hex);
    canvas.to_changes(changes);
    // The c of the last picture is reported as symbol 0 in black: a cell that goes empty must be
    // listed, or the old glyph would stay on screen.
    EXPECT_EQ(changes, (std::vector{cell(0, 0, U'a', "0000ff"_hex), cell(0, 4, U'z', "ff0000"_hex),
                                    cell(1, 5, U'd', "ffffff"_hex), cell(2, 2, 0, BLACK)}));

    // A blank placed over a cell empties it; a canvas of blanks shows nothing.
    canvas.clear();
    canvas.place({5, 1}, U' ', BLACK, 1);
    EXPECT_TRUE(canvas.empty());
    canvas.put({5, 1}, U'd', "ffffff"_hex);
    EXPECT_FALSE(canvas.empty());

    // Frame text in between does not count.
    canvas.clear();
    EXPECT_TRUE(canvas.empty());
    EXPECT_EQ(canvas.to_frame(), "");
    canvas.to_changes(changes);
    // to_frame left the base alone, so the a, z and d of the third picture are still to be
    // emptied. The d put and cleared since then never reached to_changes. After this call the base
    // is blank, and the next one finds nothing.
    EXPECT_EQ(changes, (std::vector{cell(0, 0, 0, BLACK), cell(0, 4, 0, BLACK), cell(1, 5, 0, BLACK)}));
    canvas.to_changes(changes);
    EXPECT_TRUE(changes.empty());
}

TEST(Motion, PathTakesLengthOverSpeedAndArrivesExactly) {
    Random random(1);
    const Layout layout("x", 40, 20);
    Stage stage(layout, random);
    Character& c = stage.art(0);
    c.cell = {0, 0};
    // 12 columns right and 4 rows down: on screen sqrt(144 + 64) = 14.42 cells.
    const auto path = Path::to({12, 4}, 14.4222 * TICKS_PER_SECOND / 10.0, {.easing = Easing::in_out_quad, .layer = 2});
    int completions = 0;
    // The path's layer applies as soon as it is activated; SetLayer{0} is part of the completion
    // and changes the layer again on arrival.
    stage.activate_path(c, path, {Callback{[&](Character&) { ++completions; }}, SetLayer{0}});
    EXPECT_EQ(c.layer, 2);
    int ticks_taken = 0;
    // The cap of 100 ticks makes a path that never ends fail the count below instead of hanging
    // the test.
    while (stage.has_active() && ticks_taken < 100) {
        stage.tick();
        ++ticks_taken;
    }
    EXPECT_EQ(ticks_taken, 10);
    EXPECT_EQ(c.cell, (Cell{12, 4}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(c.layer, 0);
}

TEST(Motion, CurvedSegmentsBendTowardTheirControls) {
    const Waypoint curved{{10, 0}, {{5, 10}}};
    // Half way, a curve with one control weighs its start, control and end by 1/4, 1/2 and 1/4: x
    // = 5 * 1/2 + 10 * 1/4 = 5 and y = 10 * 1/2 = 5.
    const Point middle = segment_point({0, 0}, curved, 0.5);
    EXPECT_NEAR(middle.x, 5.0, 1e-9);
    EXPECT_NEAR(middle.y, 5.0, 1e-9);  // halfway to the control, not on the chord
    EXPECT_GT(segment_length({0, 0}, curved), 10.0);
}

TEST(Motion, CurvesOfAnyOrderGiveTheBezierPointsExactly) {
    // Curves of one or two controls are worked out on their own; every
    // frame of a curving effect depends on them matching the general case
    // to the last bit.
    const Point from{-3.25, 7.5}, to{41.0, -2.75};
    const std::vector<Point> controls{{5.5, 30.25}, {-12.0, 1.125}, {17.75, -9.5}, {3.0, 3.0}};
    for (std::size_t count = 0; count <= controls.size(); ++count) {
        const std::span<const Point> used(controls.data(), count);
        std::vector<Point> all{from};
        all.insert(all.end(), used.begin(), used.end());
        all.push_back(to);
        // Values below 0 and above 1 belong here because easings that overshoot ask for points
        // beyond both ends.
        for (const double t : {0.0, 0.1, 0.37, 0.5, 0.999, 1.0, 1.25, -0.2}) {
            const Point expected = count == 0 ? lerp(from, to, t) : bezier_point(all, t);
            const Point got = segment_point(from, used, to, t);
            EXPECT_EQ(got, expected) << count << " controls at " << t;
        }
    }
}

TEST(Motion, LongPathsGiveThePointsFoundFromTheirStartEveryTick) {
    // A motion finds each tick's segment from the last one; worked out from
    // the start instead it must land on the same points, on a staircase
    // of short legs (one of them empty), fast enough to cross several in a
    // tick and with easings that run back and past the end.
    std::vector<Waypoint> stairs;
    Point at{2.0, 1.0};
    for (int i = 0; i < 40; ++i) {
        // Even steps go down by 1 to 3 rows and odd ones go right by 2 or 4 columns. At i = 10, 20
        // and 30 nothing is added, which gives legs of zero length.
        at = i % 2 == 0 ? Point{at.x, at.y + (i % 10 == 0 ? 0.0 : 1.0 + i % 3)} : Point{at.x + 1.0 + i % 4, at.y};
        stairs.push_back({at});
    }
    const Point start{0.0, 0.0};
    for (const double speed : {20.0, 90.0, 900.0}) {
        for (const Easing easing : {Easing::linear, Easing::in_out_back, Easing::out_elastic}) {
            auto path = std::make_shared<const Path>(stairs, speed, PathOptions{.easing = easing});
            // The first leg depends on where the motion starts, so it is measured apart from the
            // path, whose own lengths count from the first waypoint.
            const double first = segment_length(start, stairs.front());
            const double total = first + path->tail_length();
            Motion motion;
            motion.start(path, start);
            for (int tick = 0; motion.active() && tick < 10'000; ++tick) {
                const bool done = motion.tick().completed;
                // The distance is worked out afresh each tick from the eased fraction. With
                // in_out_back it can be negative, which extends the first leg backward, or exceed
                // the total, which extends the last one.
                const double travelled = EasingCurve(easing)(motion.step_fraction()) * total;
                Point expected = path->segments().back().to;
                if (motion.step_fraction() < 1.0 && travelled <= first) {
                    expected = lerp(start, stairs.front().target, first > 0.0 ? travelled / first : 1.0);
                } else if (motion.step_fraction() < 1.0) {
                    const double along = travelled - first;
                    std::size_t i = 1;
                    // The search stops at the last segment, so an overshoot stays on it. A
                    // distance equal to a segment's end still belongs to that segment.
                    while (i + 1 < path->segments().size() &&
                           along > path->segment(i).start + path->segment(i).length) {
                        ++i;
                    }
                    const Path::Segment& segment = path->segment(i);
                    expected = lerp(segment.from, segment.to,
                                    segment.length > 0.0 ? (along - segment.start) / segment.length : 1.0);
                }
                ASSERT_EQ(motion.position(), expected) << "speed " << speed << ", tick " << tick;
                if (done) motion.stop();
            }
        }
    }
}

TEST(Scene, RunsItsFramesThenKeepsTheLastLook) {
    Random random(1);
    const Layout layout("Q", 5, 1);
    Stage stage(layout, random);
    Character& c = stage.art(0);
    auto scene = std::make_shared<Scene>();
    // Durations are in seconds, so 2.0 / TICKS_PER_SECOND is two ticks. OWN_SYMBOL shows the
    // character's own glyph, here Q.
    scene->add(U'▓', "00ff00"_hex, 2.0 / TICKS_PER_SECOND).add(OWN_SYMBOL, "eda000"_hex, 1.0 / TICKS_PER_SECOND);
    auto next = std::make_shared<Scene>();
    next->add(U'*', WHITE, 1.0);
    stage.activate_scene(c, scene, {ActivateScene{next}});
    EXPECT_EQ(c.look.symbol, U'▓');  // shown at once
    stage.tick();
    EXPECT_EQ(c.look.symbol, U'▓');
    stage.tick();
    EXPECT_EQ(c.look.symbol, U'Q');
    EXPECT_EQ(c.look.colour, "eda000"_hex);
    stage.tick();  // completes, and its completion starts the next scene
    EXPECT_EQ(c.look.symbol, U'*');
}

TEST(Stage, SharedCellsShowTheHigherLayerThenTheDenserGlyphInAnyOrder) {
    struct Contender {
        char32_t symbol;
        int layer;
        Colour colour;
    };
    struct Case {
        const char* what;
        Contender first, second;
        char32_t shows;  // 0: the cell stays empty
        Colour colour;
    };
    const Colour red = "ff0000"_hex, blue = "0000ff"_hex;
    // Layer decides first, then glyph density, then code point, then colour value: red beats blue
    // because ff0000 is the larger number. A blank takes part like other glyphs, so on the higher
    // layer it wins and the cell comes out empty, without even the backdrop.
    const Case cases[] = {
        {"full block over double line", {U'█', 1, red}, {U'═', 1, blue}, U'█', red},
        {"dark shade over medium shade", {U'▓', 0, red}, {U'▒', 0, blue}, U'▓', red},
        {"medium shade over light shade", {U'▒', 0, red}, {U'░', 0, blue}, U'▒', red},
        {"light shade over a box line", {U'░', 0, red}, {U'╔', 0, blue}, U'░', red},
        {"double line over light line", {U'═', 0, red}, {U'─', 0, blue}, U'═', red},
        {"heavy line over light line", {U'┃', 0, red}, {U'│', 0, blue}, U'┃', red},
        {"letter over light line", {U'A', 0, red}, {U'─', 0, blue}, U'A', red},
        {"letter over a dot", {U'x', 0, red}, {U'.', 0, blue}, U'x', red},
        {"glyph over blank", {U'.', 0, red}, {U' ', 0, blue}, U'.', red},
        {"higher layer first", {U'─', 2, red}, {U'█', 1, blue}, U'─', red},
        {"negative layers too", {U'.', -1, red}, {U'█', -2, blue}, U'.', red},
        {"blank on a higher layer empties the cell", {U' ', 1, red}, {U'█', 0, blue}, 0, BLACK},
        {"equal density: higher code point", {U'b', 0, red}, {U'a', 0, blue}, U'b', red},
        {"same glyph: higher colour value", {U'#', 0, red}, {U'#', 0, blue}, U'#', red},
    };
    for (const Case& c : cases) {
        // Each pair is made in both orders, since a rule that let the last one drawn win would
        // pass in one order and fail in the other.
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (swapped ? ", made in the other order" : ""));
            Random random(1);
            const Layout layout("", 3, 1);
            Stage stage(layout, random);
            for (const Contender& contender : swapped ? std::array{c.second, c.first} : std::array{c.first, c.second}) {
                Character& character = stage.add(contender.symbol, {1, 0});
                character.visible = true;
                character.layer = contender.layer;
                character.look = {contender.symbol, contender.colour};
            }
            Canvas canvas(3, 1);
            canvas.put({1, 0}, U'@', WHITE);  // a backdrop: characters draw over it
            stage.draw(canvas);
            EXPECT_EQ(canvas.symbol_at({1, 0}), c.shows);
            if (c.shows != 0) {
                EXPECT_EQ(canvas.colour_at({1, 0}), c.colour);
            }
        }
    }
}

TEST(Stage, CrowdedCellsShowTheSameWhateverTheCreationOrder) {
    // Many characters crowd few cells, on layers that change between frames
    // (negative ones too), some hidden, some off the canvas, some blank: two
    // stages with the same characters made in opposite orders must compose
    // the same frame, and every cell must show its best contender.
    Random random(7);
    const Layout empty("", 4, 3);
    Random unused(1);
    Stage forward(empty, unused), backward(empty, unused);
    const std::u32string symbols = U"█▓▒░═║╔─│┼#Ax.  ";
    constexpr int COUNT = 40;
    for (int i = 0; i < COUNT; ++i) {
        forward.add(U'?', {});
        backward.add(U'?', {});
    }
    Canvas a(4, 3), b(4, 3);
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        // The lowest layer stays -1 while the upper limit goes from -1 to 2 and round again. On
        // every fourth frame all characters share one layer, so density and the tie-breaks decide
        // alone.
        const int layers = 1 + frame % 4;
        for (int i = 0; i < COUNT; ++i) {
            Character& c = forward.characters()[static_cast<std::size_t>(i)];
            c.visible = !random.chance(0.2);
            c.cell = {random.integer(-1, 4), random.integer(0, 3)};
            c.layer = random.integer(-1, layers - 2);
            c.look = {symbols[random.below(symbols.size())], Colour{0, 0, static_cast<std::uint8_t>(random.below(4))}};
            // Index 0 is mirrored at 39, 1 at 38 and so on, so the stages hold equal characters in
            // opposite order.
            Character& mirror = backward.characters()[static_cast<std::size_t>(COUNT - 1 - i)];
            mirror.visible = c.visible;
            mirror.cell = c.cell;
            mirror.layer = c.layer;
            mirror.look = c.look;
        }
        a.clear();
        b.clear();
        forward.draw(a);
        backward.draw(b);
        EXPECT_EQ(a.to_frame(), b.to_frame());
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                const Character* best = nullptr;
                for (const Character& c : forward.characters()) {
                    if (!c.visible || c.cell != Cell{column, row}) continue;
                    // A plain search for the winner, against which the stage's result is checked.
                    // It keeps the first of equal contenders, so its symbol may differ from the
                    // one drawn.
                    if (best == nullptr || c.layer > best->layer ||
                        (c.layer == best->layer && glyph_density(c.look.symbol) > glyph_density(best->look.symbol))) {
                        best = &c;
                    }
                }
                const char32_t expected = best == nullptr || is_blank(best->look.symbol) ? 0 : best->look.symbol;
                if (expected == 0) {
                    EXPECT_EQ(a.symbol_at({column, row}), 0u) << column << "," << row;
                } else {
                    // Ties of layer and density are for the code point to break.
                    EXPECT_EQ(glyph_density(a.symbol_at({column, row})), glyph_density(expected)) << column << "," << row;
                }
            }
        }
    }
}

TEST(Orders, GroupsAndWalksCoverEveryCellOnce) {
    Random random(3);
    const Layout layout("abc\ndef", 3, 2);
    Stage stage(layout, random);
    std::vector<Character*> all;
    for (std::size_t i = 0; i < stage.art_count(); ++i) all.push_back(&stage.art(i));
    const auto rows = group_characters(all, Grouping::rows_bottom_to_top);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].front()->symbol, U'd');
    // Three columns and two rows have 3 + 2 - 1 = 4 diagonals, and the first holds the corner a.
    const auto diagonals = group_characters(all, Grouping::diagonals_top_left_to_bottom_right, {}, true);
    ASSERT_EQ(diagonals.size(), 4u);
    EXPECT_EQ(diagonals[0].front()->symbol, U'a');

    const Rect area{2, 3, 11, 8};
    for (const auto& order : {prim_order(area, {5, 5}, random), backtracker_order(area, {50, 50}, random)}) {
        // Inclusive bounds make the area 10 x 6 = 60 cells. A list of 60 that stays 60 as a set
        // has no repeats.
        EXPECT_EQ(order.size(), 60u);
        EXPECT_EQ(std::set<Cell>(order.begin(), order.end()).size(), 60u);
        for (std::size_t i = 1; i < order.size(); ++i) EXPECT_TRUE(area.contains(order[i]));
    }

    SequenceEaser easer(7, Easing::out_bounce, 50);
    std::size_t covered = 0;
    bool retreated = false;
    while (!easer.done()) {
        // The changes are half-open index ranges. out_bounce falls back between its bounces, so a
        // step can take items away again; only the net count must come to 7.
        const auto change = easer.step();
        covered += change.added_end - change.added_begin;
        covered -= change.removed_end - change.removed_begin;
        retreated = retreated || change.removed_end > change.removed_begin;
    }
    EXPECT_EQ(covered, 7u);
    EXPECT_TRUE(retreated);
}

}  // namespace
}  // namespace textfx
