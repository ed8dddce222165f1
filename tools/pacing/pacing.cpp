// pacing: a table of how every effect paces itself on given canvases and
// arts: its length before the closing hold, and its longest still and empty
// stretches, in seconds.
//
//   pacing [--cells 174x51] [--cells 349x102] [--art FILE]... [--effect NAME]... [--seed N]
//
// Without --art the default banner is used; without --effect, every effect.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "block_letters/default_banner.hpp"
#include "pacing.hpp"

namespace {

// The name is what the table shows; the text is what gets measured.
struct NamedArt {
    std::string name;
    std::string text;
};

// Exits with status 2 and writes to stderr, so the message stays out of a redirected table. Since
// it never returns, callers need no error path after it.
[[noreturn]] void usage(const std::string& message) {
    std::fprintf(stderr, "pacing: %s\nusage: pacing [--cells WxH]... [--art FILE]... [--effect NAME]... [--seed N]\n",
                 message.c_str());
    std::exit(2);
}

// Reads number, character, number: "174x51" gives 174 and 51. A missing part, another separator or
// a size below 1 ends the program through usage.
std::pair<int, int> cells(const std::string& text) {
    int columns = 0, rows = 0;
    char cross = 0;
    std::istringstream in(text);
    if (!(in >> columns >> cross >> rows) || cross != 'x' || columns < 1 || rows < 1) {
        usage("--cells takes COLUMNSxROWS, not \"" + text + "\"");
    }
    return {columns, rows};
}

}  // namespace

// Options are all read and checked before the first measurement. Repeated --cells, --art and
// --effect add up, while the last --seed wins.
int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> canvases;
    std::vector<NamedArt> arts;
    std::vector<std::string> effects;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--cells") {
            canvases.push_back(cells(value));
        } else if (option == "--art") {
            std::ifstream file(value, std::ios::binary);
            if (!file) usage("cannot read " + value);
            std::ostringstream text;
            text << file.rdbuf();
            // Keeps the part after the last slash. Without a slash, npos + 1 wraps to 0 and the
            // whole value stays.
            arts.push_back({value.substr(value.find_last_of('/') + 1), text.str()});
        } else if (option == "--effect") {
            if (!textfx::has_effect(value)) usage("no effect is called \"" + value + "\"");
            effects.push_back(value);
        } else if (option == "--seed") {
            seed = std::strtoull(value.c_str(), nullptr, 10);
        } else {
            usage("unknown option " + option);
        }
    }
    // Defaults are filled in after parsing, so a given option replaces them instead of adding to
    // them.
    if (canvases.empty()) canvases = {{174, 51}, {349, 102}};
    if (arts.empty()) arts.push_back({"banner", quorvane::DEFAULT_ASCII_ART});
    if (effects.empty()) {
        for (std::string_view name : textfx::effect_names()) effects.emplace_back(name);
    }
    std::printf("%-16s %-8s %-14s %8s %8s %8s\n", "effect", "cells", "art", "length", "still", "empty");
    // One line per effect, canvas and art, all with the same seed; with the defaults that is two
    // lines for each effect.
    for (const std::string& effect : effects) {
        for (const auto& [columns, rows] : canvases) {
            for (const NamedArt& art : arts) {
                const pacing::Pace pace = pacing::measure(effect, art.text, columns, rows, seed);
                const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
                // The numbers take 7 places plus the "s", matching the 8-wide headings. Length is
                // moving_frames, so the closing hold is left out.
                std::printf("%-16s %-8s %-14s %7.2fs %7.2fs %7.2fs\n", effect.c_str(), size.c_str(), art.name.c_str(),
                            pacing::Pace::seconds(pace.moving_frames), pacing::Pace::seconds(pace.longest_still),
                            pacing::Pace::seconds(pace.longest_empty));
                // Each measurement plays an effect to its end, so finished lines are pushed out at
                // once, even into a pipe.
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
