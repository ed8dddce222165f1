/* Tells what resources a program file holds, as Windows reads them: the
 * manifest's text, string 1, the version resource's fixed version and
 * names, and the first icon group with its image sizes. One line each:
 *   manifest <the manifest on one line>
 *   string1 Quorvane
 *   version 0.1.0.0
 *   ProductName Quorvane (and the other names asked for)
 *   icon QUORVANE 16 24 32 48 64 256
 * Exit status 1 when the file cannot be loaded. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

/* The header of an icon group resource and one entry of it. */
#pragma pack(push, 2)
typedef struct {
    WORD reserved;
    WORD type;
    WORD count;
} IconGroupHeader;
/* Packing to two bytes keeps an entry at 14 bytes, as stored in the resource. With the usual
   alignment of a DWORD it would be padded to 16, and every entry after the first would be read
   from the wrong place. */
typedef struct {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bits;
    DWORD size;
    WORD id;
} IconGroupEntry;
#pragma pack(pop)

/* Stores the first name and returns FALSE to stop the enumeration. A name may be a number in
   pointer form, which is kept as it is; a real string is copied, as it need not outlive the
   callback. */
static BOOL CALLBACK first_icon_group(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR found) {
    (void)module;
    (void)type;
    LPWSTR* result = (LPWSTR*)found;
    *result = IS_INTRESOURCE(name) ? name : _wcsdup(name);
    return FALSE;
}

/* The length of -1 makes the conversion include the terminator, which fputs needs. Text that does
   not fit the buffer converts to nothing and prints nothing. */
static void print_utf8(const wchar_t* text) {
    char buffer[4096];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL) > 0) fputs(buffer, stdout);
}

static void print_version(const wchar_t* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0) {
        puts("version none");
        return;
    }
    void* data = malloc(size);
    /* Both failures share this branch because free() accepts NULL. */
    if (data == NULL || !GetFileVersionInfoW(path, 0, size, data)) {
        puts("version unreadable");
        free(data);
        return;
    }
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    if (VerQueryValueW(data, L"\\", (void**)&fixed, &length) && fixed != NULL) {
        printf("version %lu.%lu.%lu.%lu\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
               HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    }
    static const wchar_t* const names[] = {L"ProductName", L"FileDescription", L"FileVersion", L"ProductVersion",
                                           L"LegalCopyright", L"OriginalFilename"};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        wchar_t query[128];
        swprintf(query, 128, L"\\StringFileInfo\\040904B0\\%ls", names[i]);
        wchar_t* value = NULL;
        /* The value points into data, so data must stay allocated until the loop ends. A name
           absent from this string block prints no line. */
        if (VerQueryValueW(data, query, (void**)&value, &length) && value != NULL) {
            print_utf8(names[i]);
            fputs(" ", stdout);
            print_utf8(value);
            fputs("\n", stdout);
        }
    }
    free(data);
}

/* A missing resource prints "none" and still exits with 0; status 1 is for a file that does not
   load, 2 for wrong usage. */
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fputs("usage: resource_probe <program file>\n", stderr);
        return 2;
    }
    /* Loading as data maps the file without running its code. Resource pointers stay valid only
       until FreeLibrary. */
    const HMODULE module = LoadLibraryExW(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == NULL) {
        printf("cannot load %lu\n", GetLastError());
        return 1;
    }

    const HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    if (manifest != NULL) {
        const char* text = (const char*)LockResource(LoadResource(module, manifest));
        const DWORD size = SizeofResource(module, manifest);
        fputs("manifest ", stdout);
        /* The manifest is bounded by its size, not by a terminator. Each line break character
           becomes a space, so CR LF gives two. */
        for (DWORD i = 0; text != NULL && i < size; ++i) putchar(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
        putchar('\n');
    } else {
        puts("manifest none");
    }

    wchar_t text[256];
    if (LoadStringW(module, 1, text, 256) > 0) {
        fputs("string1 ", stdout);
        print_utf8(text);
        fputs("\n", stdout);
    } else {
        puts("string1 none");
    }

    print_version(argv[1]);

    LPWSTR group_name = NULL;
    /* The return value is no use here, since stopping early also yields FALSE; group_name staying
       NULL tells that there is no group. */
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, first_icon_group, (LONG_PTR)&group_name);
    const HRSRC group = group_name ? FindResourceW(module, group_name, MAKEINTRESOURCEW(14)) : NULL;
    if (group != NULL) {
        const IconGroupHeader* header = (const IconGroupHeader*)LockResource(LoadResource(module, group));
        /* The entries follow the six-byte header directly. */
        const IconGroupEntry* entries = (const IconGroupEntry*)(header + 1);
        fputs("icon ", stdout);
        if (IS_INTRESOURCE(group_name)) {
            printf("#%u", (unsigned)(ULONG_PTR)group_name);
        } else {
            print_utf8(group_name);
        }
        /* A width of 256 does not fit a byte and is stored as 0. */
        for (WORD i = 0; i < header->count; ++i) printf(" %d", entries[i].width == 0 ? 256 : entries[i].width);
        putchar('\n');
    } else {
        puts("icon none");
    }
    FreeLibrary(module);
    return 0;
}
