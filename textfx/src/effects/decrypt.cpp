// Decrypt: a movie-style decryption. The banner crumbles into green cipher
// and is typed back in as flickering blocks and ciphertext; every cell then
// churns through random symbols, slows down, and one by one locks onto its
// true glyph with a white flash that fades to amber.

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

// Works as a relay from fade-out to typing to scrambling. start() launches the fade-out and builds
// the scenes that glyphs share; update() then types glyphs in art order at random moments, and
// each finished typing scene raises _typed through its callback. Once every glyph has been both
// started and finished, decrypt_all() gives each one its whole remaining chain of scenes, and from
// there scene completions alone carry the glyphs on.
std::vector<char32_t> cipher_symbols() {
    std::vector<char32_t> symbols;
    // Starts at 33 to leave out the space, so no cipher cell looks empty. All four ranges include
    // their last code point.
    for (char32_t c = 33; c <= 126; ++c) symbols.push_back(c);
    for (char32_t c = 0x2588; c <= 0x259F; ++c) symbols.push_back(c);
    for (char32_t c = 0x2500; c <= 0x257E; ++c) symbols.push_back(c);
    for (char32_t c = 0x00AE; c <= 0x01C3; ++c) symbols.push_back(c);
    return symbols;
}

struct DecryptConfig {
    std::vector<char32_t> cipher = cipher_symbols();
    std::array<char32_t, 4> typing_blocks = {U'▉', U'▓', U'▒', U'░'};
    std::array<Colour, 3> ciphertext = {"008000"_hex, "00cb00"_hex, "00ff00"_hex};
    Colour flash = WHITE;
    Colour final_colour = "eda000"_hex;
    // The banner leaves as dim cipher before it is typed back.
    Colour faded = "003a00"_hex;
    // Keystrokes a second, each typing at least one glyph.
    double keystrokes_per_second = 90.0;
    int least_glyphs_per_keystroke = 1;
    // Large arts type faster so that typing never takes longer than this.
    double longest_typing_seconds = 5.0;
    double block_seconds = 1.0 / 30.0;
    int fast_scramble_symbols = 80;
    double fast_scramble_seconds = 1.0 / 30.0;
    int slow_scramble_most_symbols = 15;
    double slow_symbol_seconds_low = 0.05, slow_symbol_seconds_high = 0.0833;
    double long_symbol_chance = 0.3;
    double long_symbol_seconds_low = 0.583, long_symbol_seconds_high = 0.983;
    int discovered_colours = 11;
    double discovered_seconds_per_colour = 1.0 / 12.0;
    // How many differently coloured typing scenes the glyphs share.
    int typing_variants = 12;
};

class Decrypt final : public Effect {
public:
    explicit Decrypt(const EffectInput& input) : Effect(input) {
        // One colour makes the gradient flat, so each glyph's final colour equals the one the
        // discovery fade ends on.
        set_final_gradient(Gradient({_config.final_colour}, 12), Direction::vertical);
        const auto count = static_cast<double>(stage.art_count());
        // Typing averages 90 * 5 = 450 keystrokes in the longest allowed time. An art of 1000
        // glyphs gives 2.22, rounded up to 3 per keystroke; 450 glyphs or fewer, even none, give
        // 1.
        _glyphs_per_keystroke = std::max(
            _config.least_glyphs_per_keystroke,
            static_cast<int>(std::ceil(count / (_config.longest_typing_seconds * _config.keystrokes_per_second))));
    }

private:
    void start() override {
        const double gone = fade_out_art({.to = _config.faded,
                                          .colours = 8,
                                          .seconds_per_colour = 1.0 / 30.0,
                                          .most_delay_seconds = 0.35,
                                          .symbols = _config.cipher});
        // Typing starts 60% of the way through the fade-out, so the two overlap.
        _typing_from_tick = ticks(gone * 0.6);
        build_scenes();
    }

    void build_scenes() {
        // Each variant shows four blocks and then one cipher symbol, about 0.17 s in all. Colours
        // are drawn per frame, so neighbouring glyphs flicker differently although they share few
        // scenes.
        for (int i = 0; i < _config.typing_variants; ++i) {
            auto scene = std::make_shared<Scene>();
            for (char32_t block : _config.typing_blocks) {
                scene->add(block, random.pick(std::span<const Colour>(_config.ciphertext)), _config.block_seconds);
            }
            scene->add(RANDOM_SYMBOL, random.pick(std::span<const Colour>(_config.ciphertext)), _config.block_seconds);
            scene->pool = _config.cipher;
            _typing.push_back(std::move(scene));
        }
        // One scene per green, each keeping its colour for 80 symbols of 1/30 s, about 2.7 s.
        for (Colour colour : _config.ciphertext) {
            auto scene = std::make_shared<Scene>();
            for (int i = 0; i < _config.fast_scramble_symbols; ++i) {
                scene->add(RANDOM_SYMBOL, colour, _config.fast_scramble_seconds);
            }
            scene->pool = _config.cipher;
            _fast.push_back(std::move(scene));
        }
        _discovered = std::make_shared<Scene>();
        _discovered->add_colours(fade(_config.flash, _config.final_colour, _config.discovered_colours),
                                 _config.discovered_seconds_per_colour);
    }

    void update() override {
        if (_phase == Phase::typing && tick_count() >= _typing_from_tick) type_next();
        // _next alone is not enough: the last glyphs would have their typing scenes cut short. An
        // empty art passes at once, since both counts are 0.
        if (_phase == Phase::typing && _next == stage.art_count() && _typed == stage.art_count()) {
            decrypt_all();
            _phase = Phase::done;
        }
    }

    void type_next() {
        // At most one keystroke happens per update, decided by chance, which gives typing its
        // uneven rhythm.
        if (_next == stage.art_count() || !random.chance_per_second(_config.keystrokes_per_second)) return;
        // The second condition trims the last keystroke: at 3 per keystroke, 1000 glyphs leave 1
        // for the end.
        for (int i = 0; i < _glyphs_per_keystroke && _next < stage.art_count(); ++i) {
            Character& character = stage.art(_next++);
            character.visible = true;
            // Replaces the exit if it is still running.
            stage.activate_scene(character, random.pick(_typing), {Callback{[this](Character&) { ++_typed; }}});
        }
    }

    void decrypt_all() {
        for (std::size_t i = 0; i < stage.art_count(); ++i) {
            Character& character = stage.art(i);
            // Built per glyph, not shared, because its random length and timings are what make
            // glyphs lock at different moments: from 0.05 s for one short symbol to nearly 15 s
            // for fifteen long ones.
            auto slow = std::make_shared<Scene>();
            const int symbols = random.integer(1, _config.slow_scramble_most_symbols);
            const Colour colour = random.pick(std::span<const Colour>(_config.ciphertext));
            for (int s = 0; s < symbols; ++s) {
                const double seconds = random.chance(_config.long_symbol_chance)
                                           ? random.real(_config.long_symbol_seconds_low, _config.long_symbol_seconds_high)
                                           : random.real(_config.slow_symbol_seconds_low, _config.slow_symbol_seconds_high);
                slow->add(RANDOM_SYMBOL, colour, seconds);
            }
            slow->pool = _config.cipher;
            const auto& fast = random.pick(_fast);
            // The scenes are nested so that each starts when the one before it completes: fast,
            // slow, then the flash.
            stage.activate_scene(character, fast, {ActivateScene{std::move(slow), {ActivateScene{_discovered}}}});
        }
    }

    // Turns false once the scrambles are handed out, not when they have finished playing.
    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    enum class Phase { typing, done };

    DecryptConfig _config;
    Phase _phase = Phase::typing;
    int _typing_from_tick = 0;
    int _glyphs_per_keystroke = 1;
    // Counts glyphs whose typing has started and is also the index of the next one; _typed counts
    // those whose typing scene has completed.
    std::size_t _next = 0;
    std::size_t _typed = 0;
    std::vector<std::shared_ptr<const Scene>> _typing;
    std::vector<std::shared_ptr<const Scene>> _fast;
    std::shared_ptr<Scene> _discovered;
};

}  // namespace

std::unique_ptr<FrameSource> make_decrypt(const EffectInput& input) { return std::make_unique<Decrypt>(input); }

}  // namespace textfx
