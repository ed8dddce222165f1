#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "effects/catalogue.hpp"
#include "effects/effect_failures.hpp"
#include "effects/manual_reset_event.hpp"
#include "effects/random_source.hpp"

namespace quorvane {

// Played when none of the enabled names is in the catalogue: a short,
// well-known set rather than everything. Each is a catalogue name (the
// effects tests hold it to that).
extern const std::vector<std::string> FALLBACK_EFFECTS;

// Plays the enabled effects one after another on a fixed canvas. The next
// effect is built on a detached worker thread while the current one plays,
// so a switch costs the main thread only the hand-over. An effect that fails
// to build or throws while it plays is passed over, and its failure goes to
// `failures` (the log file unless another is given).
class EffectManager {
public:
    // Builds the first effect before it returns (a failure there reaches the
    // caller) and starts preparing the next one.
    EffectManager(std::string text, const std::vector<std::string>& enabled_effects,
                  int canvas_width = 80, int canvas_height = 24,
                  std::optional<long long> start_index = std::nullopt,
                  EffectBuilder builder = catalogue_builder(),
                  std::shared_ptr<EffectFailureLog> failures = std::make_shared<EffectFailureLog>());

    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;
    EffectManager(EffectManager&&) = default;
    EffectManager& operator=(EffectManager&&) = default;
    ~EffectManager() = default;

    // The current effect's next frame, or no value once it has ended or
    // failed. With `frames` above 1, the frame that many frames on: the ones
    // between are passed over without being composed.
    std::optional<std::string> get_next_frame(int frames = 1);
    // Whether the current effect gives its frames as cells (get_next_cells).
    [[nodiscard]] bool current_gives_cells() const;
    // The same as get_next_frame(), as the frame's cells: textfx::NextCells
    // ended once the effect has ended or failed.
    textfx::NextCells get_next_cells(std::vector<textfx::FrameCell>& cells, int frames = 1);
    // The same as the cells that changed since the last call for this
    // effect (textfx::FrameSource::next_changes).
    textfx::NextCells get_next_changes(std::vector<textfx::FrameCell>& changes, int frames = 1);

    // Makes the prepared effect current (waiting for it at most 0.1 s) and
    // starts the next preparation either way.
    void switch_to_next_effect();

    [[nodiscard]] std::string get_current_effect_name() const;

    [[nodiscard]] const std::string& text() const { return _state->text; }
    [[nodiscard]] int canvas_width() const { return _state->canvas_width; }
    [[nodiscard]] int canvas_height() const { return _state->canvas_height; }
    [[nodiscard]] const std::vector<std::string>& enabled_effects() const { return _state->enabled_effects; }

private:
    // The current effect's frame `frames` on, taken by `take`; `ended` when
    // the effect has ended or failed (a failure is logged once).
    template <typename Result, typename Take>
    Result _take_next(int frames, Result ended, Take&& take);

    // Everything a preparation worker touches. Workers are never joined, so
    // they share ownership of it: a worker that finishes after its manager is
    // gone hands over into this state and then lets it go.
    struct SharedState {
        std::string text;
        int canvas_width;
        int canvas_height;
        std::vector<std::string> enabled_effects;
        EffectBuilder builder;
        std::shared_ptr<EffectFailureLog> failures;
        RandomSource random;

        std::mutex _preload_lock;  // guards the three fields below
        std::unique_ptr<FrameSource> _next_iterator;
        std::optional<std::size_t> _next_index;
        std::size_t _current_index = 0;

        ManualResetEvent _preload_ready;

        std::unique_ptr<FrameSource> _create_effect_iterator(std::size_t index);
    };

    void _start_background_preload();
    static void _preload_worker(const std::shared_ptr<SharedState>& state);

    std::shared_ptr<SharedState> _state;
    std::unique_ptr<FrameSource> _current_iterator;
};

}  // namespace quorvane
