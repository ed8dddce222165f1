// Print: a line printer. The banner fades away; then each of its lines is
// typed on the bottom row of the canvas, cell by cell, each cell flashing
// through shaded blocks into its glyph; a block print head sweeps back to the
// left and the printed lines feed up a row; the next line is typed once both
// are over. At the end the page scrolls up
// until the banner stands in its place.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "effects/effects.hpp"
#include "engine/journey.hpp"
#include "engine/pace.hpp"
#include "engine/scene_cache.hpp"
#include "engine/time.hpp"

namespace textfx {

namespace {

struct PrintConfig {
    std::array<char32_t, 5> typing_symbols = {U'█', U'▓', U'▒', U'░', OWN_SYMBOL};
    Colour typing_colour = WHITE;
    int typing_colours = 6;
    double typing_seconds_per_colour = 0.05;
    Gradient final_gradient{{"02b8bd"_hex, "c1f0e3"_hex, "00ffa0"_hex}, 12};
    Direction final_direction = Direction::diagonal;
    // Typing walks the art cell by cell, so its rate follows the art's size:
    // the whole page takes about `typing_seconds` (the default banner types
    // at about 120 cells a second), but never slower than the least rate.
    double typing_seconds = 3.2;
    double least_cells_per_second = 12.0;
    char32_t head_symbol = U'█';
    double head_return_speed = 90.0;
    EasingCurve head_easing = Easing::in_out_quad;
    // A line feed and a carriage return each take at most this long, and
    // less on art of many lines, so that the page is printed in about
    // `most_feed_seconds_in_all` however tall the art is.
    double line_feed_seconds = 0.12;
    double most_return_seconds = 0.5;
    double most_feed_seconds_in_all = 12.0;
    // The printed page's last climb into place.
    double scroll_seconds = 0.8;
    EasingCurve scroll_easing = Easing::in_out_quad;
    // The banner fades away before printing starts.
    ArtFadeOut exit{.to = BLACK, .colours = 8, .seconds_per_colour = 1.0 / 30.0, .most_delay_seconds = 0.4};
};

// One line of the banner as it is typed, and the canvas row it stands on.
struct PrintedLine {
    std::vector<Character*> cells;
    int row = 0;
};

class Print final : public Effect {
public:
    explicit Print(const EffectInput& input) : Effect(input) {
        set_final_gradient(_config.final_gradient, _config.final_direction);
        prepare_lines();
        std::size_t cells = 0;
        for (const PrintedLine& line : _lines) cells += line.cells.size();
        _cells_per_second = std::max(_config.least_cells_per_second, static_cast<double>(cells) / _config.typing_seconds);
        const double feed_share = _config.most_feed_seconds_in_all / static_cast<double>(std::max<std::size_t>(1, _lines.size()));
        _feed_seconds = std::min(_config.line_feed_seconds, feed_share);
        _most_return_seconds = std::min(_config.most_return_seconds, feed_share);
        _head = &stage.add(_config.head_symbol, {});
        _head->look = {_config.head_symbol, _config.typing_colour};
    }

private:
    // Lines from the top of the banner. A blank line is one blank cell; the
    // others end at their last glyph and, after the first, start at their
    // first; the blanks between glyphs are typed too.
    void prepare_lines() {
        const Rect& canvas = layout.canvas();
        const Rect& text = layout.text();
        if (canvas.empty() || text.empty()) return;
        std::vector<Character*> art = art_characters();
        std::size_t next = 0;
        const int first_row = std::max(text.top, canvas.top), last_row = std::min(text.bottom, canvas.bottom);
        const int text_left = std::clamp(text.left, canvas.left, canvas.right);
        for (int row = first_row; row <= last_row; ++row) {
            std::vector<Character*> glyphs;
            for (; next < art.size() && art[next]->home.row == row; ++next) glyphs.push_back(art[next]);
            PrintedLine line;
            if (glyphs.empty()) {
                line.cells.push_back(&blank({text_left, row}));
            } else {
                int column = row == first_row ? text_left : glyphs.front()->home.column;
                for (Character* glyph : glyphs) {
                    for (; column < glyph->home.column; ++column) line.cells.push_back(&blank({column, row}));
                    line.cells.push_back(glyph);
                    column = glyph->home.column + 1;
                }
            }
            _lines.push_back(std::move(line));
        }
    }

    Character& blank(Cell home) {
        Character& character = stage.add(U' ', home);
        character.final_colour = _config.final_gradient.at(layout.text(), home, _config.final_direction);
        return character;
    }

    void start() override {
        const double gone = fade_out_art(_config.exit);
        _typing_from_tick = ticks(gone);
        if (_lines.empty()) _phase = Phase::done;
    }

    void update() override {
        if (_phase != Phase::typing || _waiting > 0 || tick_count() < _typing_from_tick) return;
        PrintedLine& line = _lines[_line];
        for (int n = _pace.due(_cells_per_second); n > 0 && _typed < line.cells.size(); --n) {
            type(*line.cells[_typed++]);
        }
        if (_typed < line.cells.size()) return;
        if (_line + 1 == _lines.size()) {
            scroll_into_place();
            _phase = Phase::done;
            return;
        }
        _waiting = 2;
        line_feed();
        return_head(line.cells.back()->home.column, _lines[_line + 1].cells.front()->home.column);
        ++_line;
        _typed = 0;
        _pace = Pacer{};
        _phase = Phase::returning;
    }

    [[nodiscard]] int bottom() const { return layout.canvas().bottom; }

    void type(Character& character) {
        const auto& scene = _scenes.get(SceneCache::key(character.final_colour), [&](Scene& s) {
            s.add_gradient(_config.typing_symbols, fade(_config.typing_colour, character.final_colour, _config.typing_colours),
                           _config.typing_seconds_per_colour);
        });
        character.cell = {character.home.column, bottom()};
        _lines[_line].row = bottom();
        character.visible = true;
        // Blank cells flash their blocks and leave nothing behind.
        const bool blank = static_cast<std::size_t>(character.id) >= stage.art_count();
        stage.activate_scene(character, scene, blank ? Completion{SetVisible{false}} : Completion{});
    }

    // Every printed line moves up a row. The next line waits for the feed to
    // end: a feed started while the last one still moves would begin again
    // from where the lines stand, and on narrow art they would never get far.
    void line_feed() {
        const double speed = ROW_WEIGHT / _feed_seconds;
        auto fed = [this](Character&) { --_waiting; };
        for (std::size_t i = 0; i <= _line; ++i) {
            PrintedLine& line = _lines[i];
            --line.row;
            for (Character* character : line.cells) {
                const bool last = i == _line && character == line.cells.back();
                stage.activate_path(*character, Path::to({character->home.column, line.row}, speed),
                                    last ? Completion{Callback{fed}} : Completion{});
            }
        }
    }

    void return_head(int from_column, int to_column) {
        _head->cell = {from_column, bottom()};
        _head->visible = true;
        const Cell to{to_column, bottom()};
        const double speed = std::max(_config.head_return_speed, speed_to_cover(_head->cell, to, _most_return_seconds));
        const auto path = Path::to(to, speed, {.easing = _config.head_easing, .layer = 1});
        stage.activate_path(*_head, path, {Callback{[this](Character& head) {
                                head.visible = false;
                                --_waiting;
                                _phase = Phase::typing;
                            }}});
    }

    void scroll_into_place() {
        for (PrintedLine& line : _lines) {
            for (Character* character : line.cells) {
                const double speed = speed_to_cover(character->cell, character->home, _config.scroll_seconds);
                stage.activate_path(*character, Path::to(character->home, speed, {.easing = _config.scroll_easing}));
            }
        }
    }

    [[nodiscard]] bool pending() const override { return _phase != Phase::done; }

    enum class Phase { typing, returning, done };

    PrintConfig _config;
    std::vector<PrintedLine> _lines;
    Character* _head = nullptr;
    SceneCache _scenes;
    Phase _phase = Phase::typing;
    int _typing_from_tick = 0;
    Pacer _pace;
    double _cells_per_second = 0.0;
    double _feed_seconds = 0.0;
    double _most_return_seconds = 0.0;
    // The line feed and the carriage return still under way.
    int _waiting = 0;
    std::size_t _line = 0;
    std::size_t _typed = 0;
};

}  // namespace

std::unique_ptr<FrameSource> make_print(const EffectInput& input) { return std::make_unique<Print>(input); }

}  // namespace textfx
