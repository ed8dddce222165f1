#include "options.hpp"

#include <charconv>
#include <limits>
#include <string_view>

namespace quorvane::frames {
namespace {

template <typename Number>
Number number(std::string_view text, std::string_view what, Number min, Number max) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw UsageError(std::string(what) + " must be a whole number, not \"" + std::string(text) + "\"");
    }
    if (value < min || value > max) {
        throw UsageError(std::string(what) + " must be between " + std::to_string(min) + " and " +
                         std::to_string(max) + ", not " + std::string(text));
    }
    return value;
}

// "1920x1080" (an "X" or "*" also separates).
std::pair<int, int> size_pair(std::string_view text, std::string_view what, int max) {
    const auto cross = text.find_first_of("xX*");
    if (cross == std::string_view::npos) {
        throw UsageError(std::string(what) + " must look like WIDTHxHEIGHT, not \"" + std::string(text) + "\"");
    }
    return {number<int>(text.substr(0, cross), what, 1, max), number<int>(text.substr(cross + 1), what, 1, max)};
}

// "0,10,20-25,last".
FrameChoice frame_list(std::string_view text) {
    FrameChoice choice;
    constexpr long long max = std::numeric_limits<int>::max();
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) continue;
        if (item == "last") {
            choice.last = true;
        } else if (const auto dash = item.find('-'); dash != std::string_view::npos && dash > 0) {
            const long long from = number<long long>(item.substr(0, dash), "A frame index", 0, max);
            const long long to = number<long long>(item.substr(dash + 1), "A frame index", 0, max);
            if (to < from) throw UsageError("The frame range " + std::string(item) + " runs backwards");
            if (to - from >= 10000) throw UsageError("The frame range " + std::string(item) + " is over 10000 frames");
            for (long long i = from; i <= to; ++i) choice.indices.push_back(i);
        } else {
            choice.indices.push_back(number<long long>(item, "A frame index", 0, max));
        }
    }
    if (choice.indices.empty() && !choice.last) throw UsageError("--frames names no frame");
    return choice;
}

RGB colour(std::string_view text) {
    RGB c;
    int* parts[] = {&c.r, &c.g, &c.b};
    for (int i = 0; i < 3; ++i) {
        const auto comma = text.find(',');
        if ((i < 2) == (comma == std::string_view::npos)) {
            throw UsageError("--background must look like R,G,B");
        }
        *parts[i] = number<int>(text.substr(0, comma), "A colour component", 0, 255);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return c;
}

}  // namespace

std::string usage_text() {
    return R"(Usage: frames EFFECT [options]
       frames --list

Renders frames of a text effect through the screensaver's own renderer and
writes them as PNG files, and optionally a contact sheet of frames spread
over the whole effect.

  EFFECT                 effect name, as listed by --list (case-sensitive)
  -l, --list             list the effect names and exit
  -a, --art FILE         the art to animate (UTF-8 text); default: the
                         built-in banner
  -s, --size WxH         canvas in pixels (default 1920x1080); the cells
                         follow from the font's character size
  -c, --cells COLSxROWS  canvas in character cells instead of pixels
  -S, --seed N           random seed of the effect (default 1)
  -F, --font-size N      font size in points (default 18)
  -b, --background R,G,B background colour (default 0,0,0)
  -f, --frames LIST      frames to write: indices from 0, ranges and "last",
                         e.g. 0,10,100-105,last (default: last, unless a
                         sheet is asked for)
  -n, --sheet N          also write a contact sheet of N frames spread from
                         the first frame to the last
  -w, --sheet-width PX   width of the contact sheet (default 1920)
  -o, --out DIR          output folder, created if missing (default
                         frames-out)
  -h, --help             show this text

Files: DIR/EFFECT-seedN-COLSxROWS-frame00042.png and
       DIR/EFFECT-seedN-COLSxROWS-sheet.png; each path written is printed.

Examples:
  frames Matrix --frames 0,60,last --size 3840x2160
  frames Rain --sheet 16 --cells 120x40 --seed 7 -o /tmp/rain
)";
}

Options parse_options(const std::vector<std::string>& args) {
    Options options;
    bool frames_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-l" || arg == "--list") {
            options.list = true;
        } else if (arg == "-a" || arg == "--art") {
            options.art_file = std::filesystem::path(value());
        } else if (arg == "-s" || arg == "--size") {
            std::tie(options.width_px, options.height_px) = size_pair(value(), "--size", 16384);
        } else if (arg == "-c" || arg == "--cells") {
            options.cells = size_pair(value(), "--cells", 4000);
        } else if (arg == "-S" || arg == "--seed") {
            options.seed = number<std::uint64_t>(value(), "--seed", 0, std::numeric_limits<std::uint64_t>::max());
        } else if (arg == "-F" || arg == "--font-size") {
            options.font_size = number<int>(value(), "--font-size", 1, 400);
        } else if (arg == "-b" || arg == "--background") {
            options.background = colour(value());
        } else if (arg == "-f" || arg == "--frames") {
            options.frames = frame_list(value());
            frames_given = true;
        } else if (arg == "-n" || arg == "--sheet") {
            options.sheet = number<int>(value(), "--sheet", 1, 400);
        } else if (arg == "-w" || arg == "--sheet-width") {
            options.sheet_width = number<int>(value(), "--sheet-width", 64, 16384);
        } else if (arg == "-o" || arg == "--out") {
            options.out_dir = std::filesystem::path(value());
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError("Unknown option " + arg);
        } else if (options.effect.empty()) {
            options.effect = arg;
        } else {
            throw UsageError("Only one effect at a time: \"" + options.effect + "\" and \"" + arg + "\"");
        }
    }
    if (options.help || options.list) return options;
    if (options.effect.empty()) throw UsageError("Which effect? Name one (see frames --list)");
    if (!frames_given && options.sheet == 0) options.frames.last = true;
    return options;
}

}  // namespace quorvane::frames
