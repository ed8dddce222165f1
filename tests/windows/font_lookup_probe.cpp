// Runs the program's Windows font lookup for each family named on the
// command line and prints one line per family:
//   <family> -> <path> #<face index>
//   <family> -> none
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/font_lookup.hpp"

namespace {

std::string to_utf8(std::wstring_view text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                            nullptr);
    }
    return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string family = to_utf8(argv[i]);
        const auto found = quorvane::find_system_font(family);
        if (found) {
            std::printf("%s -> %s #%ld\n", family.c_str(), to_utf8(found->path.native()).c_str(), found->face_index);
        } else {
            std::printf("%s -> none\n", family.c_str());
        }
    }
    return 0;
}
