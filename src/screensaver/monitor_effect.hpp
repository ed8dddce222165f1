#pragma once

#include <SDL.h>

#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "effects/effect_manager.hpp"
#include "renderer/ansi_renderer.hpp"
#include "renderer/replay.hpp"
#include "screensaver/desktop.hpp"
#include "screensaver/effect_clock.hpp"

namespace quorvane {

// One monitor's own effect sequence on its own character grid, drawn into
// the shared window at the monitor's place with the renderer of the
// monitor's scale.
class MonitorEffect {
public:
    MonitorEffect(const MonitorInfo& monitor, const Config& config, ANSIRenderer& renderer,
                  std::pair<int, int> virtual_origin, long long start_index = 0,
                  EffectBuilder builder = catalogue_builder(),
                  std::shared_ptr<EffectFailureLog> failures = std::make_shared<EffectFailureLog>());

    // Draws the changes of the frame `frames` frames on (the ones between
    // are passed over; 0 draws nothing); at the end of an effect switches to
    // the prepared one and draws its first frame over the old picture. With
    // `changed`, adds to it the pixels drawn or cleared.
    void update_and_render(SDL_Surface* surface, ChangedArea* changed = nullptr, int frames = 1);

    // The pass of a run at `now`: the effect moves on by the time since the
    // slot's previous pass, so it plays at its own speed whatever the rate
    // of passes.
    void update_and_render_at(EffectClock::clock::time_point now, SDL_Surface* surface,
                              ChangedArea* changed = nullptr);

    MonitorInfo monitor;
    Config config;
    ANSIRenderer& renderer;  // shared by the slots of monitors of one scale; owned by the run
    int offset_x;
    int offset_y;
    int canvas_width;
    int canvas_height;
    EffectManager effect_manager;

private:
    // Draws the current effect's frame `frames` frames on; false when the
    // effect has ended.
    bool _draw_next(SDL_Surface* surface, ChangedArea* changed, int frames);

    // The canvas at the monitor's place, and what it shows, for an effect
    // that gives its frames as text.
    Replay _replay;
    EffectClock _effect_clock;
    // A frame's changed cells as the effect gives them and as they are
    // drawn, kept from pass to pass for their storage.
    std::vector<textfx::FrameCell> _frame_cells;
    std::vector<Cell> _cells_to_draw;
};

// What the slot building needs from the run.
struct SlotPlan {
    std::pair<int, int> virtual_origin;
    std::vector<MonitorInfo> monitors;
};

// The drawing origin and monitors of a run: the virtual desktop's origin and
// every monitor in full-screen mode, one pseudo-monitor covering the window
// at the scale of the monitor it is on (`window_scale`) otherwise.
[[nodiscard]] SlotPlan plan_slots(bool fullscreen, std::pair<int, int> window_size, const Platform& platform,
                                  double window_scale = 1.0);

// Every effect builds a character with its own motion and colours for each
// art cell on its canvas, and the next effect is prepared while one plays,
// so memory and the time of a pass grow with a canvas's cells: a 16 MB art
// at 1 point fills a million cells on a 1920 x 1080 screen. No monitor's
// canvas holds more cells than this; where the font size asked for would
// give more, the characters are drawn larger (a smallest cell size).
inline constexpr long long MAX_CANVAS_CELLS = 1LL << 17;

// The most cells any of the monitors' canvases has with the renderer's cell size.
[[nodiscard]] long long largest_canvas_cells(const ANSIRenderer& renderer, const std::vector<MonitorInfo>& monitors);

// The renderer for the monitors: at the font size asked for, or at the
// smallest larger size at which no canvas holds more than `max_cells` cells.
[[nodiscard]] std::unique_ptr<ANSIRenderer> renderer_within_cell_limit(int font_size, RGB background,
                                                                       const std::vector<MonitorInfo>& monitors,
                                                                       long long max_cells = MAX_CANVAS_CELLS);

// A renderer and the monitor scale it draws for.
struct ScaledRenderer {
    double scale = 1.0;
    std::unique_ptr<ANSIRenderer> renderer;
};

// The renderers for the monitors: one per distinct scale, in the order the
// scales first come, each at glyph_pixel_size (or larger, within the cell
// limit for the monitors of its scale). Monitors of one scale share a
// renderer, so a glyph is made once for all of them.
//
// The renderers share one glyph memory budget, `glyph_budget` in all: each
// gets the part of it that its cell's area has of all the cells' areas, as
// a glyph's memory grows with its cell. So each keeps about as many glyphs
// as the others, one renderer alone keeps the whole budget, and the run's
// glyph memory stays within the budget however many scales there are
// (beyond it only by the glyphs of the frame being drawn).
[[nodiscard]] std::vector<ScaledRenderer> renderers_for(int font_size, RGB background,
                                                        const std::vector<MonitorInfo>& monitors,
                                                        long long max_cells = MAX_CANVAS_CELLS,
                                                        std::size_t glyph_budget = GLYPH_MEMORY_BUDGET);

// The renderer of `scale` among `renderers`, which must hold one.
[[nodiscard]] ANSIRenderer& renderer_of_scale(const std::vector<ScaledRenderer>& renderers, double scale);

// Writes "Detected N monitor(s)" and one line per monitor, with its scale
// where that is not 100 %.
void log_monitors(std::ostream& log, const std::vector<MonitorInfo>& monitors);

// The first effect position of the monitor at `place` of `count`, before the
// random part: spreads the monitors over the enabled list.
[[nodiscard]] long long spread_start_index(std::size_t place, std::size_t count, std::size_t num_effects);

}  // namespace quorvane
