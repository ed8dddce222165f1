/*
 * Turns the command line into an Options value, or throws a UsageError worded for the user. The
 * parser library only splits the arguments: every option value arrives as text, and a callback
 * converts it, with number() checking numeric values and the helpers above parse_options() taking
 * compound ones apart. Rules that join several options are checked after parsing, when all values
 * are known. The same frame list parser serves --frames and can be called on its own.
 */
#include "options.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include <CLI/CLI.hpp>

namespace quorvane::frames {
namespace {

// Converts the whole of `text`, with both limits included in the range. Text that does not convert
// and a value outside the limits get different messages: with limits 0 and 255, "12x" is not a
// whole number, while "300" must be between 0 and 255.
template <typename Number>
Number number(std::string_view text, std::string_view what, Number min, Number max) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    constexpr bool whole = std::numeric_limits<Number>::is_integer;
    // from_chars stops quietly at the first character it cannot use, so the end position is
    // compared too; without that, "12x" would pass as 12. Empty text fails through the error code.
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw UsageError(std::string(what) + (whole ? " must be a whole number" : " must be a number") + ", not \"" +
                         std::string(text) + "\"");
    }
    if (value < min || value > max) {
        const auto shown = [](Number n) {
            if constexpr (whole) {
                return std::to_string(n);
            } else {
                // to_string() writes six decimals for a double, so the zeros at the end are cut
                // and then a bare point: 0.010000 becomes 0.01, and 4.000000 becomes 4.
                std::string s = std::to_string(n);
                s.erase(s.find_last_not_of('0') + 1);
                if (s.back() == '.') s.pop_back();
                return s;
            }
        };
        throw UsageError(std::string(what) + " must be between " + shown(min) + " and " + shown(max) + ", not " +
                         std::string(text));
    }
    return value;
}

// "1920x1080" (an "X" or "*" also separates).
std::pair<int, int> size_pair(std::string_view text, std::string_view what, int max) {
    const auto cross = text.find_first_of("xX*");
    if (cross == std::string_view::npos) {
        throw UsageError(std::string(what) + " must look like WIDTHxHEIGHT, not \"" + std::string(text) + "\"");
    }
    // Only the first separator splits. In "10x20x30" the height text is "20x30", which number()
    // refuses, as it does the empty text left when a side is missing.
    return {number<int>(text.substr(0, cross), what, 1, max), number<int>(text.substr(cross + 1), what, 1, max)};
}

RGB colour(std::string_view text) {
    RGB c;
    int* parts[] = {&c.r, &c.g, &c.b};
    for (int i = 0; i < 3; ++i) {
        const auto comma = text.find(',');
        // The first two components must have a comma after them and the third must not. "1,2"
        // fails at its second component, and "1,2,3,4" fails at its third because a comma still
        // follows.
        if ((i < 2) == (comma == std::string_view::npos)) {
            throw UsageError("--background must look like R,G,B");
        }
        *parts[i] = number<int>(text.substr(0, comma), "A colour component", 0, 255);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return c;
}

// The first line of a parser message, without the parser's own wording for
// a missing value.
std::string usage_message(const CLI::ParseError& error) {
    std::string message = error.what();
    // find() gives npos for a message of one line, and erase(npos) would throw; the size as upper
    // limit makes the call erase nothing instead.
    message.erase(std::min(message.find('\n'), message.size()));
    // A missing value is recognised by the exception type together with the word "required" after
    // the colon. A message starting "--seed: 1 required" becomes "--seed needs a value"; other
    // mismatches keep the parser's text.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        const auto colon = message.find(':');
        if (colon != std::string::npos && message.find("required", colon) != std::string::npos) {
            return message.substr(0, colon) + " needs a value";
        }
    }
    return message;
}

}  // namespace

// Cuts one item off the front in each turn and sorts it by form: "last", a percentage, a range or
// a single index. Empty items are skipped, so ",5,,last," means 5 and last. Indices keep the order
// given and may repeat; percentages go to a list of their own, so the order between the two kinds
// is lost.
FrameChoice parse_frame_choice(std::string_view text) {
    FrameChoice choice;
    // Indices are held as long long but limited to the range of int, so neither the subtraction
    // nor the loop counter of a range can overflow.
    constexpr long long max = std::numeric_limits<int>::max();
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) continue;
        if (item == "last") {
            choice.last = true;
        } else if (item.back() == '%') {
            choice.percentages.push_back(number<double>(item.substr(0, item.size() - 1), "A percentage", 0, 100));
        } else if (const auto dash = item.find('-'); dash != std::string_view::npos && dash > 0) {
            // A dash at the very start does not make a range. "-5" therefore goes to the single
            // index branch and is refused as out of range, while "5-" comes here and fails on its
            // empty end.
            const long long from = number<long long>(item.substr(0, dash), "A frame index", 0, max);
            const long long to = number<long long>(item.substr(dash + 1), "A frame index", 0, max);
            if (to < from) throw UsageError("The frame range " + std::string(item) + " runs backwards");
            // Both ends are included, so 0-9999 is exactly 10000 frames and passes, while 0-10000
            // is refused. The limit holds for one range, not for the list as a whole.
            if (to - from >= 10000) throw UsageError("The frame range " + std::string(item) + " is over 10000 frames");
            for (long long i = from; i <= to; ++i) choice.indices.push_back(i);
        } else {
            choice.indices.push_back(number<long long>(item, "A frame index", 0, max));
        }
    }
    // Reached with nothing chosen when the text is empty or holds only commas.
    if (choice.indices.empty() && choice.percentages.empty() && !choice.last) {
        throw UsageError("--frames names no frame");
    }
    return choice;
}

// The defaults and limits in this text are written by hand. They repeat the initial values in
// Options and the bounds passed in parse_options(), so a change to either has to be made here as
// well.
std::string usage_text() {
    return R"(Usage: frames EFFECT [options]
       frames --list
       frames --gallery TABLE [options]

Renders frames of a text effect through the screensaver's own renderer and
writes them as PNG files, optionally a contact sheet of frames spread over
the whole effect, and optionally the whole effect as an animated GIF.

  EFFECT                 effect name, as listed by --list (case-sensitive)
  -l, --list             list the effect names and exit
  -a, --art FILE         the art to animate (UTF-8 text); default: the
                         built-in banner
  -t, --text TEXT        animate TEXT in block letters, the settings
                         dialog's "Make art" (in place of --art)
  -s, --size WxH         canvas in pixels (default 1920x1080); the cells
                         follow from the font's character size
  -c, --cells COLSxROWS  canvas in character cells instead of pixels
  -S, --seed N           random seed of the effect (default 1)
  -F, --font-size N      font size in points (default 18)
      --scale F          the screen's scale, 1 to 4 (default 1): what a
                         screen set to F x 100 % shows, glyphs of font size
                         x F pixels, as the screensaver draws them there
  -b, --background R,G,B background colour (default 0,0,0)
  -f, --frames LIST      frames to write: indices from 0, ranges, points of
                         the run in percent and "last", e.g.
                         0,10,100-105,50%,last (default: last, unless a
                         sheet or a GIF is asked for)
  -n, --sheet N          also write a contact sheet of N frames spread from
                         the first frame to the last
  -w, --sheet-width PX   width of the contact sheet or gallery (default 1920)
  -g, --gif FILE         also write the whole effect as an animated GIF
      --gif-fps N        GIF pictures per second of effect time, 1 to 50
                         (default 30): every Nth of the effect's 120
                         frames a second, N rounded up
      --gif-scale F      GIF size against the canvas, 0.01 to 1 (default 0.5)
  -G, --gallery TABLE    write DIR/gallery.png: one labelled frame of every
                         effect, five to a row; TABLE has a line
                         "EFFECT FRAME" (FRAME as in --frames, one frame)
                         for every effect, "#" starts a comment
  -o, --out DIR          output folder, created if missing (default
                         frames-out)
  -h, --help             show this text

Files: DIR/EFFECT-seedN-COLSxROWS-frame00042.png,
       DIR/EFFECT-seedN-COLSxROWS-sheet.png, the GIF where --gif says and
       DIR/gallery.png; each path written is printed.

Examples:
  frames Matrix --frames 0,60,last --size 3840x2160
  frames Rain --sheet 16 --cells 120x40 --seed 7 -o /tmp/rain
  frames Rain --gif /tmp/rain.gif --gif-fps 20 --gif-scale 0.25
  frames Highlight --size 3840x2160 --scale 2 --frames last
  frames Decrypt --text "Hello, World!" --frames last
)";
}

Options parse_options(const std::vector<std::string>& args) {
    Options options;
    bool frames_given = false;
    std::vector<std::string> effects;

    CLI::App app{"frames"};
    app.set_help_flag();  // the tool's own help text, not the parser's
    app.allow_extras();   // reported below in the tool's words
    // Options take over these defaults when they are added, so this has to stand before the first
    // of them. A repeated option then counts with its last value: --seed 1 --seed 2 gives 2.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Registers an option as plain text, which leaves conversion and error wording to `apply`. The
    // inner function copies `apply` because it is kept by the parser and runs after this call has
    // ended; the variables that `apply` refers to live until parse_options() returns.
    const auto with = [&app](const std::string& names, auto&& apply) {
        app.add_option_function<std::string>(names, [apply](const std::string& value) { apply(value); });
    };
    app.add_flag("-h,--help", options.help);
    app.add_flag("-l,--list", options.list);
    with("-a,--art", [&](const std::string& v) { options.art_file = std::filesystem::path(v); });
    with("-t,--text", [&](const std::string& v) { options.text = v; });
    with("-s,--size", [&](const std::string& v) {
        std::tie(options.width_px, options.height_px) = size_pair(v, "--size", 16384);
    });
    with("-c,--cells", [&](const std::string& v) { options.cells = size_pair(v, "--cells", 4000); });
    with("-S,--seed", [&](const std::string& v) {
        // Reading into an unsigned type refuses a minus sign, so "-1" is an error and does not
        // wrap round to a huge seed.
        options.seed = number<std::uint64_t>(v, "--seed", 0, std::numeric_limits<std::uint64_t>::max());
    });
    with("-F,--font-size", [&](const std::string& v) { options.font_size = number<int>(v, "--font-size", 1, 400); });
    with("-b,--background", [&](const std::string& v) { options.background = colour(v); });
    with("-f,--frames", [&](const std::string& v) {
        options.frames = parse_frame_choice(v);
        frames_given = true;
    });
    with("-n,--sheet", [&](const std::string& v) { options.sheet = number<int>(v, "--sheet", 1, 400); });
    with("-w,--sheet-width", [&](const std::string& v) {
        options.sheet_width = number<int>(v, "--sheet-width", 64, 16384);
    });
    with("-g,--gif", [&](const std::string& v) { options.gif = std::filesystem::path(v); });
    with("--gif-fps", [&](const std::string& v) { options.gif_fps = number<int>(v, "--gif-fps", 1, 50); });
    with("--scale", [&](const std::string& v) { options.screen_scale = number<double>(v, "--scale", 1.0, 4.0); });
    with("--gif-scale", [&](const std::string& v) { options.gif_scale = number<double>(v, "--gif-scale", 0.01, 1.0); });
    with("-G,--gallery", [&](const std::string& v) { options.gallery = std::filesystem::path(v); });
    with("-o,--out", [&](const std::string& v) { options.out_dir = std::filesystem::path(v); });
    app.add_option("effect", effects);

    std::vector<std::string> reversed(args.rbegin(), args.rend());  // the parser takes them last first
    try {
        // A UsageError thrown by a callback is no CLI::ParseError, so it passes the handler below
        // with its message unchanged.
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        throw UsageError(usage_message(error));
    }
    for (const auto& extra : app.remaining()) {
        // A lone "-" is too short to count as an option and is treated as an effect name.
        if (extra.size() > 1 && extra[0] == '-') throw UsageError("Unknown option " + extra);
        effects.push_back(extra);
    }
    if (effects.size() > 1) {
        throw UsageError("Only one effect at a time: \"" + effects[0] + "\" and \"" + effects[1] + "\"");
    }
    if (!effects.empty()) options.effect = effects.front();
    // Help and the list need no effect, so they leave before the checks that would ask for one.
    // Option values have been converted by now, and a malformed one is reported even beside
    // --help.
    if (options.help || options.list) return options;
    if (options.art_file && options.text) throw UsageError("--art and --text both give the art: use one");
    // The gallery returns before the effect is demanded and before the default of the last frame
    // is set, so its frame choice stays empty.
    if (options.gallery) {
        if (!options.effect.empty()) throw UsageError("--gallery renders every effect: name no effect");
        if (frames_given || options.sheet > 0 || options.gif) {
            throw UsageError("--gallery takes no --frames, --sheet or --gif");
        }
        return options;
    }
    if (options.effect.empty()) throw UsageError("Which effect? Name one (see frames --list)");
    // The last frame is only a fallback. With --gif or --sheet and no --frames, the choice stays
    // empty and no single frames are asked for.
    if (!frames_given && options.sheet == 0 && !options.gif) options.frames.last = true;
    return options;
}

std::string every_nth_frame(long long step) {
    if (step <= 1) return "every frame";
    // 11th, 12th and 13th, against 1st, 2nd, 3rd and 21st, 22nd, 23rd.
    const long long tens = step % 100;
    const long long ones = step % 10;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (ones == 1) suffix = "st";
        if (ones == 2) suffix = "nd";
        if (ones == 3) suffix = "rd";
    }
    return "every " + std::to_string(step) + suffix + " frame";
}

}  // namespace quorvane::frames
