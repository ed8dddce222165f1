#pragma once

// Which font the renderer draws with: the packaged font beside the program,
// else the first installed monospace family of a list, else the font linked
// into the program itself.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/font_lookup.hpp"
#include "renderer/sdl_handles.hpp"

namespace quorvane {

// The system font families tried, in this order, when the packaged font is
// missing.
inline constexpr std::array<std::string_view, 9> MONOSPACE_FONT_FAMILIES{
    "cascadia code", "cascadia mono",    "jetbrains mono",   "consolas", "courier new",
    "courier",       "liberation mono", "dejavu sans mono", "monospace"};

// The packaged font, assets/font.ttf under `program_root`, if it exists.
[[nodiscard]] std::optional<std::filesystem::path> get_bundled_font_path(const std::filesystem::path& program_root);

// The packaged font beside the running executable (never looked up from the
// current directory), if it exists.
[[nodiscard]] std::optional<std::filesystem::path> get_bundled_font_path();

// The family name the font file gives itself ("DejaVu Sans Mono"); no value
// when it cannot be opened as a font or names no family.
[[nodiscard]] std::optional<std::string> font_family_name(const std::filesystem::path& font_file);

// The font linked into the program itself (the same file as the packaged
// one), opened at `point_size`. Throws std::runtime_error if it cannot be
// opened.
[[nodiscard]] FontPtr open_embedded_font(int point_size);

// Where the renderer looks for a font before it falls back to the embedded
// one. The program uses installed(); tests substitute their own answers.
struct FontSources {
    std::function<std::optional<std::filesystem::path>()> packaged_font;
    std::function<std::optional<SystemFontFile>(std::string_view family)> system_font;

    [[nodiscard]] static FontSources installed();
};

// The monospace font at `point_size`: the packaged one, else the first of
// MONOSPACE_FONT_FAMILIES that is installed, else the embedded one. Every
// candidate but the last may fail; the next one is then tried without a
// word. Needs SDL_ttf started. Throws std::runtime_error when even the
// embedded font cannot be opened.
[[nodiscard]] FontPtr choose_monospace_font(int point_size, const FontSources& sources);

}  // namespace quorvane
