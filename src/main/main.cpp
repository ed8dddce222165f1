// The executable only hands the command line to the program's entry.
#include <string>
#include <vector>

#include "main/entry.hpp"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

namespace {
std::string to_utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}
}  // namespace

// A GUI-subsystem program: no console window. The command line is read
// here, as wide characters, so non-ASCII arguments survive.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; argv != nullptr && i < argc; ++i) args.push_back(to_utf8(argv[i]));
    if (argv != nullptr) LocalFree(argv);
    return quorvane::program_main(args);
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return quorvane::program_main(args);
}
#endif
