/*
 * Finds and opens the font to draw with, falling from one source to the next. The choice asks the
 * two lookup functions in FontSources for files, opens what they name through SDL_ttf, and ends at
 * the font held in memory. A source that is absent, finds nothing, throws or names a file that
 * will not open simply passes the turn on.
 */
#include "renderer/font_choice.hpp"

#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/folders.hpp"
#include "renderer/embedded_font.hpp"

namespace quorvane {
namespace {

// SDL_ttf takes file names as UTF-8 on every system.
std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace

std::optional<std::filesystem::path> get_bundled_font_path(const std::filesystem::path& program_root) {
    std::filesystem::path candidate = program_root / "assets" / "font.ttf";
    // With an error code the check does not throw on a file system error; such a path counts as
    // missing.
    std::error_code error;
    if (std::filesystem::exists(candidate, error)) return candidate;
    return std::nullopt;
}

std::optional<std::filesystem::path> get_bundled_font_path() {
    if (const auto folder = executable_folder()) return get_bundled_font_path(*folder);
    return std::nullopt;
}

std::optional<std::string> font_family_name(const std::filesystem::path& font_file) {
    // Declared before the font so that it is destroyed after it: the font must be closed while
    // SDL_ttf is still running.
    const TtfSession ttf;
    const FontPtr font{TTF_OpenFont(utf8_path(font_file).c_str(), 10)};
    if (!font) return std::nullopt;
    const char* family = TTF_FontFaceFamilyName(font.get());
    if (family == nullptr || *family == '\0') return std::nullopt;
    // The name belongs to the font, which closes on return, so it is copied out.
    return std::string(family);
}

FontPtr open_embedded_font(int point_size) {
    const auto data = embedded_font_data();
    // SDL reads this memory in place without copying it, which works because the array lasts as
    // long as the program.
    SDL_RWops* source = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (source == nullptr) throw std::runtime_error(std::string("Cannot read the built-in font: ") + SDL_GetError());
    // freesrc = 1: the font owns the stream, and SDL_ttf closes it on failure too.
    FontPtr font{TTF_OpenFontRW(source, 1, point_size)};
    if (!font) throw std::runtime_error(std::string("Cannot open the built-in font: ") + TTF_GetError());
    return font;
}

FontSources FontSources::installed() {
    return {[] { return get_bundled_font_path(); },
            [](std::string_view family) { return find_system_font(family); }};
}

FontPtr choose_monospace_font(int point_size, const FontSources& sources) {
    try {
        if (sources.packaged_font) {
            if (const auto path = sources.packaged_font()) {
                if (FontPtr font{TTF_OpenFont(utf8_path(*path).c_str(), point_size)}) return font;
            }
        }
    } catch (const std::exception&) {
    }
    for (const std::string_view family : MONOSPACE_FONT_FAMILIES) {
        // The try sits inside the loop so that an exception costs only this family and the next
        // one still gets its turn.
        try {
            if (!sources.system_font) break;
            if (const auto file = sources.system_font(family)) {
                if (FontPtr font{TTF_OpenFontIndex(utf8_path(file->path).c_str(), point_size, file->face_index)}) {
                    return font;
                }
            }
        } catch (const std::exception&) {
        }
    }
    // Outside every try, so a failure here reaches the caller.
    return open_embedded_font(point_size);
}

}  // namespace quorvane
