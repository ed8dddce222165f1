/* Tells with which DPI awareness the program that owns a top-level window
 * (found by its title) runs, as Windows reports it for the window, its
 * DPI, and whether this Windows knows the per-monitor v2 context at all:
 *   per-monitor-v2 dpi=192 v2=known
 * (or per-monitor, system, unaware, unknown; v2=unknown), or "no window"
 * with exit status 1. A window has the awareness of the thread that made
 * it. */
#define WINVER 0x0A00
#define _WIN32_WINNT 0x0A00
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("usage: dpi_awareness <window title>\n", stderr);
        return 2;
    }
    const HWND window = FindWindowW(NULL, argv[1]);
    if (window == NULL) {
        puts("no window");
        return 1;
    }
    const DPI_AWARENESS_CONTEXT context = GetWindowDpiAwarenessContext(window);
    const char* awareness = "unknown";
    if (AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        awareness = "per-monitor-v2";
    } else if (AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
        awareness = "per-monitor";
    } else if (AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE)) {
        awareness = "system";
    } else if (AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_UNAWARE)) {
        awareness = "unaware";
    }
    const BOOL v2_known = AreDpiAwarenessContextsEqual(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2,
                                                       DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    printf("%s dpi=%u v2=%s\n", awareness, GetDpiForWindow(window), v2_known ? "known" : "unknown");
    return 0;
}
