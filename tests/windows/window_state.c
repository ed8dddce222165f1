/* Tells how Windows itself sees a top-level window, found by its title:
 * its z-order band, its frame and its rectangle. Under Wine the X side
 * does not show everything (a full-screen window, for one, is never
 * marked "above" there). Prints one line such as
 *   topmost=1 caption=0 sizing_frame=0 rect=0,0,1920,1080
 * or "no window" with exit status 1. With "client" after the title it
 * prints the size of the window's client area in physical pixels instead,
 *   client=2560,1440 */
#define WINVER 0x0A00
#define _WIN32_WINNT 0x0A00
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && !(argc == 3 && wcscmp(argv[2], L"client") == 0)) {
        fputs("usage: window_state <window title> [client]\n", stderr);
        return 2;
    }
    const HWND window = FindWindowW(NULL, argv[1]);
    if (window == NULL) {
        puts("no window");
        return 1;
    }
    if (argc == 3) {
        /* A program unaware of DPI would be told sizes scaled down to 96 dpi. */
        SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        RECT client;
        GetClientRect(window, &client);
        printf("client=%ld,%ld\n", client.right - client.left, client.bottom - client.top);
        return 0;
    }
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
    RECT rect;
    GetWindowRect(window, &rect);
    printf("topmost=%d caption=%d sizing_frame=%d rect=%ld,%ld,%ld,%ld\n", (ex_style & WS_EX_TOPMOST) != 0,
           (style & WS_CAPTION) == WS_CAPTION, (style & WS_THICKFRAME) != 0, rect.left, rect.top,
           rect.right - rect.left, rect.bottom - rect.top);
    return 0;
}
