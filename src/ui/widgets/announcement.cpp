#include "ui/widgets/announcement.h"

#include <QAccessible>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void announce_refusal(QWidget* input, QWidget*, const QString& reason)
{
    QAccessibleAnnouncementEvent event(input, reason);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
}

void announce_at_focus(QWidget* input, const QString& reason)
{
    QAccessibleAnnouncementEvent event(input, reason);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
}

#else

void announce_refusal(QWidget*, QWidget*, const QString&) {}

void announce_at_focus(QWidget*, const QString&) {}

#endif
