// Starts the app's window, the same look drawn plainly with stock widgets (same_look), or the
// toolkit's floor (floor: a window of the same size with one Japanese label), and quits on its
// first painted frame, printing how long that took since the launcher's timestamp (STARTUP_T0_NS)
// and the peak resident set so far.
#include "same_look_window.h"
#include "startup_floor.h"
#include "ui/app_setup.h"
#include "ui/report_app.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace
{

long long now_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(long long t0) : m_t0(t0) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After this paint the frame is flushed to the server; report then.
            QTimer::singleShot(0, this, [this] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("startup_ms=%.2f maxrss_kb=%ld\n", (now_ns() - m_t0) / 1e6,
                            usage.ru_maxrss);
                std::fflush(stdout);
                if (const char* dump = std::getenv("PROBE_SMAPS")) {
                    QFile in(u"/proc/self/smaps"_s);
                    QFile out(QString::fromLocal8Bit(dump));
                    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                        out.write(in.readAll());
                }
                // Tearing down is no part of start-up, and callgrind would count it.
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    long long m_t0;
    bool m_seen = false;
};

} // namespace

int main(int argc, char* argv[])
{
    const char* t0_text = std::getenv("STARTUP_T0_NS");
    const long long t0 = t0_text ? std::atoll(t0_text) : now_ns();
    const auto side_is = [&](const char* name) {
        return argc > 1 && std::strcmp(argv[1], name) == 0;
    };
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    std::unique_ptr<QWidget> window;
    if (side_is("floor")) {
        window = build_startup_floor();
    } else if (side_is("same_look")) {
        prepare_same_look(app);
        window = build_same_look_window();
    } else {
        prepare_application(app);
        window = std::make_unique<ReportApp>();
    }
    FirstPaint watcher(t0);
    window->installEventFilter(&watcher);
    window->show();
    return app.exec();
}
