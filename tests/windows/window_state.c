/* Tells how Windows itself sees a top-level window, found by its title:
 * its z-order band, its frame and its rectangle. Under Wine the X side
 * does not show everything (a full-screen window, for one, is never
 * marked "above" there). Prints one line such as
 *   topmost=1 caption=0 sizing_frame=0 rect=0,0,1920,1080
 * or "no window" with exit status 1. */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("usage: window_state <window title>\n", stderr);
        return 2;
    }
    const HWND window = FindWindowW(NULL, argv[1]);
    if (window == NULL) {
        puts("no window");
        return 1;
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
