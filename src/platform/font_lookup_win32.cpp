// The installed fonts as the Windows registry lists them.
#include "platform/font_lookup.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/font_names.hpp"

namespace quorvane {
namespace {

// Finds a font file by walking the registry's font list, first the machine's and then the current
// user's, and comparing the face names in each entry with the folded request. The first entry that
// names the family and whose file exists wins, and its data becomes the path. Entries that cannot
// be read, do not match or point to a missing file are skipped, so the search goes on to later
// ones.
struct KeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using KeyPtr = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Converts to UTF-8 in two calls, the first only measuring. The length is passed explicitly, so no
// terminator is needed or counted; a failed measurement gives an empty string.
std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                        nullptr);
    return text;
}

std::filesystem::path system_fonts_folder() {
    std::wstring windows(MAX_PATH, L'\0');
    const UINT length = GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
    // On success the length excludes the terminator; a value as large as the buffer means the path
    // did not fit.
    if (length == 0 || length >= windows.size()) return std::filesystem::path(L"C:\\Windows\\Fonts");
    windows.resize(length);
    return std::filesystem::path(windows) / L"Fonts";
}

// A registry entry names its faces like "Consolas (TrueType)",
// "Cascadia Code Regular (TrueType)" or, for a collection,
// "MS Gothic & MS UI Gothic (TrueType)". Returns the position of the face
// whose name is the family's regular face, if any.
std::optional<long> face_of_family(std::string_view entry_name, std::string_view wanted) {
    if (const auto paren = entry_name.rfind('('); paren != std::string_view::npos) {
        entry_name = entry_name.substr(0, paren);
    }
    // For "msuigothic", "MS Gothic & MS UI Gothic (TrueType)" loses its bracket, "msgothic" fails
    // at 0 and "msuigothic" matches at 1. "Consolas Bold" folds to "consolasbold", which equals
    // neither "consolas" nor "consolasregular", so other styles are passed over.
    long index = 0;
    while (true) {
        const auto amp = entry_name.find('&');
        const std::string face = font_names::folded(entry_name.substr(0, amp));
        if (face == wanted || face == std::string(wanted) + "regular") return index;
        if (amp == std::string_view::npos) return std::nullopt;
        entry_name.remove_prefix(amp + 1);
        ++index;
    }
}

std::optional<SystemFontFile> find_in_key(HKEY root, const std::string& wanted) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &raw) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    const KeyPtr key{raw};
    DWORD value_count = 0;
    DWORD max_name = 0;
    DWORD max_data = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &value_count, &max_name,
                         &max_data, nullptr, nullptr) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The reported longest name excludes its terminator, hence the extra character.
    std::vector<wchar_t> name(max_name + 1);
    std::vector<BYTE> data(max_data + sizeof(wchar_t));
    for (DWORD i = 0; i < value_count; ++i) {
        // RegEnumValueW overwrites both sizes with the lengths it read, so they are set back to
        // full capacity for each entry.
        DWORD name_length = static_cast<DWORD>(name.size());
        DWORD data_size = max_data;
        DWORD type = 0;
        if (RegEnumValueW(key.get(), i, name.data(), &name_length, nullptr, &type, data.data(), &data_size) !=
            ERROR_SUCCESS) {
            continue;
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        const auto face = face_of_family(narrow(std::wstring_view(name.data(), name_length)), wanted);
        if (!face) continue;

        // The data size is in bytes and may include terminators, which would otherwise become part
        // of the path.
        std::wstring file(reinterpret_cast<const wchar_t*>(data.data()), data_size / sizeof(wchar_t));
        while (!file.empty() && file.back() == L'\0') file.pop_back();
        if (type == REG_EXPAND_SZ) {
            // The measured size includes the terminator, which is cut off again after expanding.
            const DWORD needed = ExpandEnvironmentStringsW(file.c_str(), nullptr, 0);
            std::wstring expanded(needed, L'\0');
            if (needed == 0 || ExpandEnvironmentStringsW(file.c_str(), expanded.data(), needed) == 0) continue;
            expanded.resize(needed - 1);
            file = std::move(expanded);
        }
        if (file.empty()) continue;
        // Fonts installed for all users are listed by bare file name; the
        // user's own fonts by full path.
        std::filesystem::path path(file);
        if (path.is_relative()) path = system_fonts_folder() / path;
        std::error_code error;
        // The error code overload keeps an unreadable path from throwing; it counts as missing.
        if (!std::filesystem::exists(path, error)) continue;
        return SystemFontFile{std::move(path), *face};
    }
    return std::nullopt;
}

}  // namespace

std::optional<SystemFontFile> find_system_font(std::string_view family) {
    const std::string wanted = font_names::folded(family);
    if (wanted.empty()) return std::nullopt;
    // A family listed in both places is taken from the machine's list.
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        if (auto found = find_in_key(root, wanted)) return found;
    }
    return std::nullopt;
}

}  // namespace quorvane
