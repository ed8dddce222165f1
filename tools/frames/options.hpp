#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/rgb.hpp"

namespace quorvane::frames {

// A command line the tool cannot follow; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which frames to write: indices counted from 0, points of the whole run in
// percent (0 the first frame, 100 the last), and whether the last one.
struct FrameChoice {
    std::vector<long long> indices;
    std::vector<double> percentages;
    bool last = false;

    // True when the choice needs the length of the whole run.
    [[nodiscard]] bool needs_length() const { return last || !percentages.empty(); }
};

struct Options {
    bool help = false;
    bool list = false;
    std::string effect;
    std::optional<std::filesystem::path> art_file;  // none: the built-in banner
    std::optional<std::string> text;                 // made into block art in place of art_file
    int width_px = 1920;                              // canvas in pixels, unless cells are given
    int height_px = 1080;
    std::optional<std::pair<int, int>> cells;         // (columns, rows)
    std::uint64_t seed = 1;
    int font_size = 18;
    double screen_scale = 1.0;                        // the screen's DPI / 96: glyphs of font_size x this pixels
    RGB background{0, 0, 0};
    FrameChoice frames;                               // empty and not last: no single frames
    int sheet = 0;                                    // frames on the contact sheet; 0: none
    int sheet_width = 1920;
    std::optional<std::filesystem::path> gif;         // the animated GIF to write
    int gif_fps = 30;                                 // GIF frames per second of effect time
    double gif_scale = 0.5;                           // GIF size against the canvas
    std::optional<std::filesystem::path> gallery;     // table of the gallery's frames
    std::filesystem::path out_dir = "frames-out";
};

// The options of `args` (without the program name). Throws UsageError.
[[nodiscard]] Options parse_options(const std::vector<std::string>& args);

// The frames named by a --frames value such as "0,10,20-25,50%,last".
// Throws UsageError.
[[nodiscard]] FrameChoice parse_frame_choice(std::string_view text);

[[nodiscard]] std::string usage_text();

// "every frame", "every 2nd frame", "every 4th frame": which frames of a run
// a GIF that keeps one in `step` shows.
[[nodiscard]] std::string every_nth_frame(long long step);

}  // namespace quorvane::frames
