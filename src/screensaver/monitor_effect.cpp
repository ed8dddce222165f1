/*
 * Splits the desktop into slots and plays an effect sequence in each. A run first plans its
 * monitors, then builds one renderer per scale with the glyph budget divided among them, and gives
 * each slot the renderer of its scale. In a pass, the slot's clock turns time into a number of
 * frames, the effect manager moves on by that many, and the result is drawn either as changed
 * cells or as text through the replay. Slots of one scale share a renderer, so the renderers must
 * outlive the slots.
 */
#include "screensaver/monitor_effect.hpp"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "config/limits.hpp"

namespace quorvane {

// The initialisers depend on the declaration order in the class: offsets and canvas size come
// first, as effect_manager and _replay are built from them. Division rounds down: 1920 pixels with
// 11-pixel cells give 174 columns, and the last 6 pixels stay outside the canvas.
MonitorEffect::MonitorEffect(const MonitorInfo& monitor_rect, const Config& run_config,
                             ANSIRenderer& shared_renderer, std::pair<int, int> virtual_origin,
                             long long start_index, EffectBuilder builder,
                             std::shared_ptr<EffectFailureLog> failures)
    : monitor(monitor_rect),
      config(run_config),
      renderer(shared_renderer),
      offset_x(monitor_rect.x - virtual_origin.first),
      offset_y(monitor_rect.y - virtual_origin.second),
      // The renderer guarantees a cell of at least one pixel.
      canvas_width(monitor_rect.width / shared_renderer.char_width),
      canvas_height(monitor_rect.height / shared_renderer.char_height),
      effect_manager(run_config.ascii_art, run_config.enabled_effects, canvas_width, canvas_height,
                     start_index, std::move(builder), std::move(failures)),
      _replay(shared_renderer, {canvas_width, canvas_height, offset_x, offset_y}) {}

void MonitorEffect::update_and_render(SDL_Surface* surface, ChangedArea* changed, int frames) {
    if (frames <= 0) return;
    if (_draw_next(surface, changed, frames)) return;
    effect_manager.switch_to_next_effect();
    // The old picture stays; the new effect draws over it as if the canvas were empty.
    _replay.forget();
    // One frame whatever `frames` was, so the new effect is not entered partway. The result is
    // ignored: if this effect has ended too, the pass draws nothing from it.
    _draw_next(surface, changed, 1);
}

bool MonitorEffect::_draw_next(SDL_Surface* surface, ChangedArea* changed, int frames) {
    if (effect_manager.current_gives_cells()) {
        // Only what changed since the last frame drawn: on a canvas full of
        // art most of each frame is what the screen already shows.
        switch (effect_manager.get_next_changes(_frame_cells, frames)) {
        case textfx::NextCells::ended:
            return false;
        // No new picture, but the effect is still playing; false here would make the caller switch
        // effects.
        case textfx::NextCells::same_frame:
            return true;
        case textfx::NextCells::new_frame:
            break;
        }
        _cells_to_draw.clear();
        _cells_to_draw.reserve(_frame_cells.size());
        for (const textfx::FrameCell& cell : _frame_cells) {
            _cells_to_draw.push_back({cell.row, cell.column, cell.symbol, RGB{cell.red, cell.green, cell.blue}});
        }
        renderer.render_changes(_cells_to_draw, surface, offset_x, offset_y, canvas_width, canvas_height, changed);
        return true;
    }
    const auto frame = effect_manager.get_next_frame(frames);
    if (!frame) return false;
    // An empty frame leaves the last picture standing and still counts as playing; only a missing
    // frame ends the effect.
    if (!frame->empty()) _replay.draw(*frame, surface, changed);
    return true;
}

void MonitorEffect::update_and_render_at(EffectClock::clock::time_point now, SDL_Surface* surface,
                                         ChangedArea* changed) {
    update_and_render(surface, changed, _effect_clock.frames_due(now));
}

SlotPlan plan_slots(bool fullscreen, std::pair<int, int> window_size, const Platform& platform, double window_scale) {
    if (!fullscreen) return {{0, 0}, {MonitorInfo{0, 0, window_size.first, window_size.second, window_scale}}};
    const DesktopRect desktop = get_virtual_desktop_size(platform);
    // The origin can be negative, and each slot subtracts it to get window coordinates: a monitor
    // at x = -1920 on a desktop starting at -1920 is drawn from x = 0.
    return {{desktop.x, desktop.y}, get_monitors(platform)};
}

long long largest_canvas_cells(const ANSIRenderer& renderer, const std::vector<MonitorInfo>& monitors) {
    long long largest = 0;
    for (const MonitorInfo& m : monitors) {
        // Rounds down per axis as the slot's constructor does, so the count is that of the real
        // canvas: 1920 x 1080 with 10 x 20 cells gives 192 * 54 = 10368.
        const long long cells = static_cast<long long>(m.width / renderer.char_width) * (m.height / renderer.char_height);
        largest = std::max(largest, cells);
    }
    return largest;
}

std::unique_ptr<ANSIRenderer> renderer_within_cell_limit(int font_size, RGB background,
                                                         const std::vector<MonitorInfo>& monitors,
                                                         long long max_cells) {
    // The search also ends at MAX_FONT_PIXEL_SIZE, and that renderer is returned whatever its
    // canvases hold.
    auto renderer = std::make_unique<ANSIRenderer>(font_size, background);
    // Cells grow with the size, though not strictly at each step: the next
    // size up is tried until the canvases fit (a few steps at most).
    while (largest_canvas_cells(*renderer, monitors) > max_cells && renderer->font_size < MAX_FONT_PIXEL_SIZE) {
        renderer = std::make_unique<ANSIRenderer>(renderer->font_size + 1, background);
    }
    return renderer;
}

std::vector<ScaledRenderer> renderers_for(int font_size, RGB background, const std::vector<MonitorInfo>& monitors,
                                          long long max_cells, std::size_t glyph_budget) {
    std::vector<ScaledRenderer> renderers;
    for (const MonitorInfo& m : monitors) {
        if (std::ranges::any_of(renderers, [&](const ScaledRenderer& r) { return r.scale == m.scale; })) continue;
        // Only monitors of this scale decide the font size, so a large monitor of another scale
        // does not enlarge the characters here.
        std::vector<MonitorInfo> of_this_scale;
        std::ranges::copy_if(monitors, std::back_inserter(of_this_scale),
                             [&](const MonitorInfo& other) { return other.scale == m.scale; });
        renderers.push_back({m.scale, renderer_within_cell_limit(glyph_pixel_size(font_size, m.scale), background,
                                                                 of_this_scale, max_cells)});
    }
    const auto cell_area = [](const ScaledRenderer& r) {
        return static_cast<double>(r.renderer->char_width) * r.renderer->char_height;
    };
    // Shares are set in a second pass because they need every renderer's final cell size. Cells of
    // 10 x 20 and 20 x 40 have areas 200 and 800, so they get a fifth and four fifths of the
    // budget. Without monitors neither loop runs, and nothing is divided by zero.
    double all_areas = 0;
    for (const ScaledRenderer& r : renderers) all_areas += cell_area(r);
    for (const ScaledRenderer& r : renderers) {
        r.renderer->set_glyph_memory_budget(
            static_cast<std::size_t>(static_cast<double>(glyph_budget) * cell_area(r) / all_areas));
    }
    return renderers;
}

// Scales are compared exactly, which works when `scale` is the unchanged value from the monitor
// list the renderers were built for. The reference lasts as long as the list's entry owns the
// renderer.
ANSIRenderer& renderer_of_scale(const std::vector<ScaledRenderer>& renderers, double scale) {
    const auto found = std::ranges::find_if(renderers, [&](const ScaledRenderer& r) { return r.scale == scale; });
    if (found == renderers.end()) throw std::logic_error("no renderer for this scale");
    return *found->renderer;
}

void log_monitors(std::ostream& log, const std::vector<MonitorInfo>& monitors) {
    log << "Detected " << monitors.size() << " monitor(s)\n";
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const MonitorInfo& m = monitors[i];
        log << "  Monitor " << i + 1 << ": " << m.width << 'x' << m.height << " at (" << m.x << ", "
            << m.y << ")";
        if (m.scale != 1.0) log << ", scale " << std::lround(m.scale * 100) << " %";
        log << '\n';
    }
    log.flush();
}

// Multiplies before dividing, since place / count alone would round to 0 for every place below
// count. Three monitors and 10 effects start at 0, 3 and 6. `count` must not be 0.
long long spread_start_index(std::size_t place, std::size_t count, std::size_t num_effects) {
    return static_cast<long long>((place * num_effects) / count);
}

}  // namespace quorvane
