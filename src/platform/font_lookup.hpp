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
// installed. Linux asks fontconfig; Windows reads the fonts registered in the
// registry.
[[nodiscard]] std::optional<SystemFontFile> find_system_font(std::string_view family);

// The folder that holds the running executable, or nothing when the system
// cannot tell.
[[nodiscard]] std::optional<std::filesystem::path> executable_folder();

}  // namespace quorvane
