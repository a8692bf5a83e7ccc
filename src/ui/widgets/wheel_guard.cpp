#include "ui/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

WheelGuard::WheelGuard(QAbstractScrollArea* form) : QObject(form), m_form(form) {}

void WheelGuard::guard(QWidget* input)
{
    // A wheel would otherwise give the input focus first, and then change its value.
    input->setFocusPolicy(Qt::StrongFocus);
    m_inputs.insert(input, input);
    input->installEventFilter(this);
    // The wheel lands on the part under the pointer first, the line edit inside a spin box.
    for (QWidget* part : input->findChildren<QWidget*>()) {
        m_inputs.insert(part, input);
        part->installEventFilter(this);
    }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    const QWidget* input = m_inputs.value(watched);
    if (!input || input->hasFocus())
        return false;
    QCoreApplication::sendEvent(m_form->verticalScrollBar(), event);
    return true;
}
