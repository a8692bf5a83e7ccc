#include "ui/screen_fit.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace
{

// A window's size in the free area of a screen at a scale: the wanted one where it and its frame
// fit, else the largest that fits in each direction.
QSize fit_in_area(QSize wanted, QMargins frame, QRect available, qreal scale)
{
    QSize room = available.size().shrunkBy(frame);
    // At a fractional scale the frame's widths reach us rounded to whole logical pixels; one pixel
    // of slack keeps the frame, as the screen draws it, inside the area.
    if (scale != std::floor(scale))
        room -= QSize(room.width() < wanted.width(), room.height() < wanted.height());
    return wanted.boundedTo(room.expandedTo(QSize(1, 1)));
}

// The top-left corner that puts the frame inside the area, moving it as little as it can; a frame
// larger than the area starts at the area's top or left edge.
QPoint frame_position_inside(QRect frame, QRect available)
{
    const auto inside = [](int at, int length, int area_start, int area_length) {
        return std::max(area_start, std::min(at, area_start + area_length - length));
    };
    return {inside(frame.x(), frame.width(), available.x(), available.width()),
            inside(frame.y(), frame.height(), available.y(), available.height())};
}

// Watches a new window until its first exposure, when the frame that a window manager drew is
// known; then it goes. Before that, at the show, the system may already know the frame (Windows
// does), or not yet (an X11 window manager frames the window as it maps it).
class ScreenFit : public QObject
{
public:
    ScreenFit(QWidget* window, QSize wanted) : QObject(window), m_window(window), m_wanted(wanted)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_native) {
            m_native = m_window->windowHandle();
            if (m_native)
                m_native->installEventFilter(this);
            fit();
        } else if (watched == m_native && event->type() == QEvent::Expose &&
                   m_native->isExposed()) {
            fit();
            m_native->removeEventFilter(this);
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    void fit()
    {
        const QScreen* screen = m_window->screen();
        if (!screen || !m_native)
            return;
        const QRect available = screen->availableGeometry();
        const QMargins frame = m_native->frameMargins();
        const QSize size = fit_in_area(m_wanted, frame, available, screen->devicePixelRatio());
        if (m_window->size() != size)
            m_window->resize(size);
        const QRect frame_rect(m_window->frameGeometry().topLeft(), size.grownBy(frame));
        if (!available.contains(frame_rect))
            m_window->move(frame_position_inside(frame_rect, available));
    }

    QWidget* m_window;
    QSize m_wanted;
    QPointer<QWindow> m_native;
};

} // namespace

void fit_window_to_screen(QWidget* window, QSize wanted)
{
    window->resize(wanted);
    new ScreenFit(window, wanted);
}
