// A taskbar for the tests: a dock window along the bottom of the screen that reserves its strip,
// so the window manager's work area, and with it a program's free screen area, leave it out.
// Usage: dock_bar HEIGHT. Says "ready" once mapped; runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

namespace
{

void set_cardinals(Display* display, Window window, const char* name, const long* values, int count)
{
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(values), count);
}

} // namespace

int main(int argc, char** argv)
{
    const int height = argc == 2 ? std::atoi(argv[1]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (height <= 0 || !display) {
        std::fputs("usage: dock_bar HEIGHT (with DISPLAY set)\n", stderr);
        return 2;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int top = DisplayHeight(display, screen) - height;
    // Dark grey, far from every colour the program under test draws.
    const Window bar = XCreateSimpleWindow(display, RootWindow(display, screen), 0, top, width,
                                           height, 0, 0, 0x303030);
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, bar, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom; then the start and end of each strip along its edge.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    set_cardinals(display, bar, "_NET_WM_STRUT_PARTIAL", strut, 12);
    set_cardinals(display, bar, "_NET_WM_STRUT", strut, 4);
    // Where it is asked to stand, not where the window manager would place a new window.
    XSizeHints place{};
    place.flags = USPosition | USSize;
    place.x = 0;
    place.y = top;
    place.width = width;
    place.height = height;
    XSetWMNormalHints(display, bar, &place);
    XSelectInput(display, bar, StructureNotifyMask);
    // A window manager that is still starting may lose the request to map: it is made again each
    // second until the bar is mapped.
    XMapWindow(display, bar);
    for (bool mapped = false; !mapped;) {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0 && ::poll(&connection, 1, 1000) == 0) {
            XMapWindow(display, bar);
            XFlush(display);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        mapped = event.type == MapNotify;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (XEvent event;;)
        XNextEvent(display, &event);
}
