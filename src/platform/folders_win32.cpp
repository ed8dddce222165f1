/*
 * Answers the folder questions on Windows, from environment variables for the settings and from
 * the module's file name for the executable. A variable that is set but empty counts as missing,
 * so each lookup moves on to its next source.
 */
#include "platform/folders.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/errors.hpp"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> environment_path(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    return fs::path(value);
}

fs::path home_folder() {
    if (auto profile = environment_path(L"USERPROFILE")) {
        return *profile;
    }
    const auto drive = environment_path(L"HOMEDRIVE");
    const auto home_path = environment_path(L"HOMEPATH");
    if (drive && home_path) {
        // Joined as plain text: "C:" and "\Users\me" give "C:\Users\me".
        return fs::path(drive->native() + home_path->native());
    }
    throw PlatformError("Could not find the user's home folder (USERPROFILE is not set)");
}

}  // namespace

std::optional<fs::path> executable_folder() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        // A truncated name returns the full buffer size, so only a smaller length is a complete
        // path. Otherwise the buffer doubles, 260, 520 and so on, until the limit below ends the
        // loop.
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer).parent_path();
        }
        if (buffer.size() >= 32768) return std::nullopt;  // the longest path Windows allows
        buffer.resize(buffer.size() * 2);
    }
}

fs::path user_settings_root() {
    if (auto app_data = environment_path(L"APPDATA")) {
        return *app_data;
    }
    return home_folder();
}

}  // namespace quorvane
