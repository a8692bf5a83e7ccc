// Start-up as a user meets it, seen from outside: the time from fork() to the X server's first
// damage report on the program's mapped top-level window, and the program's peak resident set.
// Runs one or more unchanged programs, each named NAME=PROGRAM, alternately on $DISPLAY, which must
// have no window manager; the first one's medians are set against each other's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr long long timeout_ns = 20'000'000'000LL;
// The DAMAGE extension's numbers on this server, for the error handler too.
struct
{
    int opcode = 0, event_base = 0, error_base = 0;
} damage_extension;

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "bench_outside_probe: %s\n", message.c_str());
    std::exit(1);
}

long long now_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// The program's windows may vanish while watched (a helper window it drops soon after creating),
// and an input-only one has nothing to damage: requests on them fail, and that is no error of ours.
int ignore_unwatchable_windows(Display* display, XErrorEvent* error)
{
    const bool input_only = error->error_code == BadMatch &&
                            error->request_code == damage_extension.opcode &&
                            error->minor_code == X_DamageCreate;
    if (error->error_code == BadWindow || error->error_code == BadDrawable ||
        error->error_code == damage_extension.error_base + BadDamage || input_only)
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fail(std::string("X error: ") + text);
}

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

class WindowDamage
{
public:
    WindowDamage(Display* display, Window window)
        : m_display(display), m_damage(XDamageCreate(display, window, XDamageReportNonEmpty))
    {}
    ~WindowDamage() { XDamageDestroy(m_display, m_damage); }
    WindowDamage(const WindowDamage&) = delete;
    WindowDamage& operator=(const WindowDamage&) = delete;

private:
    Display* m_display;
    Damage m_damage;
};

pid_t window_pid(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &left, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<long*>(data));
    if (data)
        XFree(data);
    return pid;
}

pid_t start(const char* program)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // Our stdout carries the figures alone.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        char* const argv[] = {const_cast<char*>(program), nullptr};
        execv(program, argv);
        std::fprintf(stderr, "bench_outside_probe: cannot run %s: %s\n", program,
                     std::strerror(errno));
        _exit(127);
    }
    return pid;
}

// The moment the first damage report on a mapped top-level of the program is read. Damage is
// watched from each window's creation on, before the program can map it, let alone draw in it.
long long first_frame_ns(Display* display, pid_t pid, long long deadline)
{
    const Window root = DefaultRootWindow(display);
    std::map<Window, WindowDamage> watched;
    std::set<Window> mapped;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            const long long at = now_ns();
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                watched.try_emplace(event.xcreatewindow.window, display,
                                    event.xcreatewindow.window);
                // Until the server holds the damage object, a draw would go unseen.
                XSync(display, False);
            } else if (event.type == MapNotify) {
                mapped.insert(event.xmap.window);
            } else if (event.type == damage_extension.event_base + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (mapped.contains(damage.drawable) && window_pid(display, damage.drawable) == pid)
                    return at;
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 50);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail("the program ended before its first frame (" +
                 (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                    : "signal " + std::to_string(WTERMSIG(status))) +
                 ")");
        if (now_ns() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            fail("no frame within 20 s");
        }
    }
}

struct Run
{
    double ms;
    long maxrss_kb;
};

Run measure(const char* program)
{
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
        fail("cannot open the display $DISPLAY");
    if (!XQueryExtension(display.get(), "DAMAGE", &damage_extension.opcode,
                         &damage_extension.event_base, &damage_extension.error_base))
        fail("the X server has no DAMAGE extension");
    // The server refuses a client's damage requests until it has told its version.
    int major = 1, minor = 1;
    XDamageQueryVersion(display.get(), &major, &minor);
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    XSync(display.get(), False);

    const long long t0 = now_ns();
    const pid_t pid = start(program);
    const long long frame = first_frame_ns(display.get(), pid, t0 + timeout_ns);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {(frame - t0) / 1e6, usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string figure(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc >= 3 ? std::atoi(argv[1]) : 0;
    struct Side
    {
        std::string name, program;
        std::vector<double> ms, kb;
    };
    std::vector<Side> sides;
    for (int i = 2; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (!equals || equals == argv[i] || !equals[1])
            break;
        sides.push_back({std::string(argv[i], size_t(equals - argv[i])), equals + 1, {}, {}});
    }
    if (runs < 1 || sides.size() != size_t(argc - 2)) {
        std::fprintf(stderr, "usage: bench_outside_probe RUNS NAME=PROGRAM...\n");
        return 2;
    }
    XSetErrorHandler(ignore_unwatchable_windows);
    const size_t count = sides.size();
    // Alternating, so that a slow spell of the machine falls on every side alike; each side starts
    // a round in turn, so that none always follows the same one.
    for (int i = 0; i < runs; ++i) {
        for (size_t k = 0; k < count; ++k) {
            Side& side = sides[(size_t(i) + k) % count];
            const Run run = measure(side.program.c_str());
            std::printf("side=%s ms=%.2f maxrss_kb=%ld\n", side.name.c_str(), run.ms,
                        run.maxrss_kb);
            std::fflush(stdout);
            side.ms.push_back(run.ms);
            side.kb.push_back(static_cast<double>(run.maxrss_kb));
        }
    }
    const double first_ms = median(sides[0].ms);
    std::string summary = "outside";
    for (const Side& side : sides)
        summary += " " + side.name + "_ms=" + figure("%.2f", median(side.ms));
    for (size_t k = 1; k < count; ++k)
        summary += " " + sides[k].name + "_ratio=" + figure("%.3f", first_ms / median(sides[k].ms));
    for (const Side& side : sides)
        summary += " " + side.name + "_kb=" + figure("%.0f", median(side.kb));
    std::printf("%s\n", summary.c_str());
    return 0;
}
