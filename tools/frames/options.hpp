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

// Which frames to write: indices counted from 0, and whether the last one.
struct FrameChoice {
    std::vector<long long> indices;
    bool last = false;
};

struct Options {
    bool help = false;
    bool list = false;
    std::string effect;
    std::optional<std::filesystem::path> art_file;  // none: the built-in banner
    int width_px = 1920;                              // canvas in pixels, unless cells are given
    int height_px = 1080;
    std::optional<std::pair<int, int>> cells;         // (columns, rows)
    std::uint64_t seed = 1;
    int font_size = 18;
    RGB background{0, 0, 0};
    FrameChoice frames;                               // empty and not last: only the sheet
    int sheet = 0;                                    // frames on the contact sheet; 0: none
    int sheet_width = 1920;
    std::filesystem::path out_dir = "frames-out";
};

// The options of `args` (without the program name). Throws UsageError.
[[nodiscard]] Options parse_options(const std::vector<std::string>& args);

[[nodiscard]] std::string usage_text();

}  // namespace quorvane::frames
