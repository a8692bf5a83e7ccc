// What a screen reader does first on Windows, which nothing does under Wine: asks a window for
// its UI Automation root (WM_GETOBJECT with UiaRootObjectId). Qt raises no UI Automation event
// before a window of its own has been asked. Waits up to 30 s for a visible top-level window with
// exactly the title given, on any desktop of the window station (a Wine desktop started by
// `explorer /desktop` is one), asks it once, and exits 0 once the window has answered, 1 if none
// did.
#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>

namespace
{

constexpr LPARAM root_object_id = -25; // UiaRootObjectId
constexpr DWORD wait_ms = 30000;
constexpr UINT answer_ms = 30000;

struct Search
{
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK match_window(HWND window, LPARAM search_address)
{
    auto* search = reinterpret_cast<Search*>(search_address);
    // Its own style: IsWindowVisible asks the window's desktop too, which Wine answers with no for
    // a desktop other than the caller's.
    if (!(::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE))
        return TRUE;
    wchar_t title[512];
    const int length = ::GetWindowTextW(window, title, 512);
    if (std::wstring(title, std::size_t(length > 0 ? length : 0)) != search->title)
        return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK search_desktop(LPWSTR name, LPARAM search_address)
{
    const HDESK desktop = ::OpenDesktopW(name, 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE);
    if (!desktop)
        return TRUE;
    ::EnumDesktopWindows(desktop, match_window, search_address);
    ::CloseDesktop(desktop);
    return reinterpret_cast<Search*>(search_address)->found ? FALSE : TRUE;
}

HWND find_window(const wchar_t* title)
{
    Search search{title, nullptr};
    ::EnumDesktopsW(::GetProcessWindowStation(), search_desktop, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        ::EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: uia_activate TITLE\n", stderr);
        return 2;
    }
    const ULONGLONG deadline = ::GetTickCount64() + wait_ms;
    HWND window = nullptr;
    while (!(window = find_window(argv[1]))) {
        if (::GetTickCount64() > deadline) {
            std::fputs("uia_activate: no visible window of that title\n", stderr);
            return 1;
        }
        ::Sleep(200);
    }
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, WM_GETOBJECT, 0, root_object_id, SMTO_NORMAL, answer_ms,
                               &answer)) {
        std::fprintf(stderr, "uia_activate: the window did not answer, error %lu\n",
                     ::GetLastError());
        return 1;
    }
    std::puts("asked");
    return 0;
}
