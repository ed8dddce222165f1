/*
 * Finds the file and face index of a font family's regular face, and the folder of the running
 * executable. find_system_font folds the wanted name first and gives nothing for a blank one. With
 * fontconfig it takes the best match and then checks that its family is the wanted one; on Windows
 * it compares the names of registered fonts, first the machine's and then the user's.
 */
#include "platform/font_lookup.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace quorvane {
namespace {

// Family names compare without case and blanks: "DejaVu Sans Mono" is
// "dejavu sans mono" is "dejavusansmono".
std::string folded_name(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (const char c : name) {
        if (c == ' ' || c == '\t') continue;
        // Only ASCII letters change, whatever the locale; the bytes of other UTF-8 characters pass
        // through as they are.
        folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return folded;
}

}  // namespace

#ifndef _WIN32

namespace {

// Lets PatternPtr destroy its pattern on each early return of find_system_font.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig's generic families have no font of their own: whatever the
// configuration maps them to is the answer.
bool is_generic_family(std::string_view folded) {
    // These are compared with folded names, so they must be lower case and without blanks; hyphens
    // stay, because folded_name keeps them.
    constexpr std::array<std::string_view, 8> generic{"monospace", "mono", "sans-serif", "sans",
                                                      "serif", "cursive", "fantasy", "system-ui"};
    return std::find(generic.begin(), generic.end(), folded) != generic.end();
}

}  // namespace

std::optional<SystemFontFile> find_system_font(std::string_view family) {
    const std::string wanted = folded_name(family);
    if (wanted.empty()) return std::nullopt;

    // A string_view need not end in a zero, but fontconfig reads a C string. The name goes in
    // unfolded; folding serves only the comparison below.
    const std::string family_text(family);
    PatternPtr pattern{FcPatternCreate()};
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family_text.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been made, the configuration's rules first
    // and then the defaults for whatever is still unset.
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const PatternPtr match{FcFontMatch(nullptr, pattern.get(), &result)};
    if (!match || result != FcResultMatch) return std::nullopt;

    // fontconfig always answers with its best substitute; a named family
    // counts only when the match really is that family.
    if (!is_generic_family(wanted)) {
        bool same_family = false;
        FcChar8* name = nullptr;
        // A font may list several family names, such as translated ones, so they are tried in turn
        // until one folds to the wanted name.
        for (int i = 0; !same_family && FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            same_family = folded_name(reinterpret_cast<const char*>(name)) == wanted;
        }
        if (!same_family) return std::nullopt;
    }

    FcChar8* file = nullptr;
    // The string belongs to match; the path built below copies it before match is destroyed.
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return std::nullopt;
    }
    int index = 0;
    // Without an index the first face of the file is meant.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return SystemFontFile{std::filesystem::path(reinterpret_cast<const char*>(file)), index};
}

std::optional<std::filesystem::path> executable_folder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return executable.parent_path();
}

#else  // _WIN32

namespace {

// Closes the registry key on each way out of find_in_key. HKEY is itself a pointer, so KeyPtr
// strips one level to name the type it points to.
struct KeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using KeyPtr = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    // The first call only measures. The length is passed explicitly, so the size has no
    // terminating zero in it and the string gets exactly the converted bytes.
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
    // When the buffer is too small the call returns the size it needs and no usable path, so that
    // case takes the fixed folder just as a failure does.
    if (length == 0 || length >= windows.size()) return std::filesystem::path(L"C:\\Windows\\Fonts");
    windows.resize(length);
    return std::filesystem::path(windows) / L"Fonts";
}

// A registry entry names its faces like "Consolas (TrueType)",
// "Cascadia Code Regular (TrueType)" or, for a collection,
// "MS Gothic & MS UI Gothic (TrueType)". Returns the position of the face
// whose name is the family's regular face, if any.
std::optional<long> face_of_family(std::string_view entry_name, std::string_view wanted) {
    // Cutting at the last parenthesis drops "(TrueType)" but keeps an earlier pair that is part of
    // the name.
    if (const auto paren = entry_name.rfind('('); paren != std::string_view::npos) {
        entry_name = entry_name.substr(0, paren);
    }
    long index = 0;
    while (true) {
        const auto amp = entry_name.find('&');
        const std::string face = folded_name(entry_name.substr(0, amp));
        // For "msuigothic" the collection above gives "msgothic" at 0, then "msuigothic" at 1, so
        // 1 is returned. "Consolas Bold" folds to "consolasbold" and does not match "consolas",
        // which keeps other styles out.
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
    // The longest name is reported without its terminating zero, hence the extra character.
    std::vector<wchar_t> name(max_name + 1);
    std::vector<BYTE> data(max_data + sizeof(wchar_t));
    for (DWORD i = 0; i < value_count; ++i) {
        // The call overwrites both lengths with what it stored, so they are set back to the full
        // room for each value.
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

        // Registry text may be stored with or without a terminating zero, so the string is built
        // from the byte count, halved for two-byte characters, and trailing zeros are then
        // removed.
        std::wstring file(reinterpret_cast<const wchar_t*>(data.data()), data_size / sizeof(wchar_t));
        while (!file.empty() && file.back() == L'\0') file.pop_back();
        if (type == REG_EXPAND_SZ) {
            // The size returned includes the terminating zero, which the resize to needed - 1
            // takes off again.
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
        // An entry whose file is gone does not end the search; a later one may still match.
        if (!std::filesystem::exists(path, error)) continue;
        return SystemFontFile{std::move(path), *face};
    }
    return std::nullopt;
}

}  // namespace

std::optional<SystemFontFile> find_system_font(std::string_view family) {
    const std::string wanted = folded_name(family);
    if (wanted.empty()) return std::nullopt;
    // The machine's fonts come first, so they win when both keys list the family.
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        if (auto found = find_in_key(root, wanted)) return found;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> executable_folder() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        // On success the length leaves out the terminating zero and is below the buffer size; a
        // length equal to it means the path was cut off, and the loop tries again with twice the
        // room.
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer).parent_path();
        }
        if (buffer.size() >= 32768) return std::nullopt;  // the longest path Windows allows
        buffer.resize(buffer.size() * 2);
    }
}

#endif  // _WIN32

}  // namespace quorvane
