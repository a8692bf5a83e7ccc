#include "ui/widgets/refusal_balloon.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace
{
// Long enough to read a sentence of twenty characters twice.
constexpr int shown_milliseconds = 8000;
constexpr int widest_in_characters = 36;
constexpr char announcing_name[] = "refusal_balloon";
constexpr char plain_name[] = "refusal_balloon_plain";

QList<RefusalBalloon*> balloons_of(const QWidget* window)
{
    return window->findChildren<RefusalBalloon*>(Qt::FindDirectChildrenOnly);
}
} // namespace

RefusalBalloon::RefusalBalloon(QWidget* window, bool announcing)
    // Drawn over the window's other widgets, in no layout: it moves nothing, and a window of its
    // own would only add what a tip's window brings (activation, stacking) to go wrong.
    : QLabel(window), m_announces(announcing)
{
    setObjectName(QString::fromLatin1(announcing ? announcing_name : plain_name));
    hide();
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The system's colours for tips: a contrast theme gives its own.
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    m_timer.setSingleShot(true);
    m_timer.setInterval(shown_milliseconds);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

RefusalBalloon* RefusalBalloon::of(QWidget* input, bool announcing)
{
    QWidget* window = input->window();
    for (RefusalBalloon* balloon : balloons_of(window)) {
        if (balloon->announces() == announcing)
            return balloon;
    }
    return new RefusalBalloon(window, announcing);
}

RefusalBalloon* RefusalBalloon::shown_for(const QWidget* input)
{
    for (RefusalBalloon* balloon : balloons_of(input->window())) {
        if (balloon->isVisible() && balloon->input() == input)
            return balloon;
    }
    return nullptr;
}

void RefusalBalloon::show_at(QWidget* input, const QString& reason, bool tell)
{
    const bool same = isVisible() && m_input == input && text() == reason;
    for (RefusalBalloon* other : balloons_of(parentWidget())) {
        if (other != this)
            other->hide();
    }
    m_closing = false;
    m_input = input;
    // The program's font, as the input shows it, at any scale.
    setFont(input->font());
    const int gap = fontMetrics().height() / 3;
    // Inside the frame: contents margins would move the frame in with the text.
    setMargin(gap);
    setText(reason);
    setAccessibleName(reason);
    // One line where it fits, wrapped beyond: a label left to itself wraps early.
    const int frame = 2 * (frameWidth() + gap) + fontMetrics().horizontalAdvance(u'0');
    const int width = std::min(fontMetrics().horizontalAdvance(reason) + frame,
                               widest_in_characters * fontMetrics().horizontalAdvance(u'0'));
    resize(width, heightForWidth(width));
    place();
    if (!same || tell) {
        // Shown anew, so that a screen reader is told of it again.
        hide();
        qApp->installEventFilter(this);
        show();
        raise();
    }
    // Eight seconds from the last refusal.
    m_timer.start();
}

void RefusalBalloon::place()
{
    // Just below the input at its left, where the eye already is; above it where the window ends.
    const QWidget* window = parentWidget();
    const QRect input(m_input->mapTo(window, QPoint(0, 0)), m_input->size());
    QPoint at(input.left(), input.bottom() + 2);
    if (at.y() + height() > window->height())
        at.setY(std::max(0, input.top() - height() - 2));
    at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - width())));
    move(at);
}

bool RefusalBalloon::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Shift or Ctrl pressed on its own is no key typed yet.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
            key != Qt::Key_Meta)
            close_soon();
        break;
    }
    case QEvent::InputMethod: {
        const auto* typed = static_cast<QInputMethodEvent*>(event);
        if (!typed->preeditString().isEmpty() || !typed->commitString().isEmpty())
            close_soon();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
        hide();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

void RefusalBalloon::close_soon()
{
    if (m_closing)
        return;
    m_closing = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_closing)
                hide();
        },
        Qt::QueuedConnection);
}

void RefusalBalloon::hideEvent(QHideEvent* event)
{
    // Nothing is watched while no reason is shown.
    qApp->removeEventFilter(this);
    m_timer.stop();
    m_closing = false;
    QLabel::hideEvent(event);
}
