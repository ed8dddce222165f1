#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quorvane {

// An installed font file; face_index picks the face inside a collection.
struct SystemFontFile {
    std::filesystem::path path;
    long face_index = 0;
};

// The regular face of the installed font family `family` ("dejavu sans mono"),
// matched without regard to case and blanks; fontconfig's generic families
// ("monospace") resolve to the system's choice. Nothing when the family is not
// installed. Linux asks fontconfig (font_lookup_fontconfig.cpp); Windows
// reads the fonts registered in the registry (font_lookup_win32.cpp).
[[nodiscard]] std::optional<SystemFontFile> find_system_font(std::string_view family);

}  // namespace quorvane
