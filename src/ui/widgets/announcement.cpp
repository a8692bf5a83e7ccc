#include "ui/widgets/announcement.h"

#include <QAccessible>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

namespace
{

void announce(QWidget* input, const QString& text, QAccessible::AnnouncementPoliteness politeness)
{
    QAccessibleAnnouncementEvent event(input, text);
    event.setPoliteness(politeness);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void announce_refusal(QWidget* input, QWidget*, const QString& reason)
{
    announce(input, reason, QAccessible::AnnouncementPoliteness::Assertive);
}

void announce_at_focus(QWidget* input, const QString& reason)
{
    announce(input, reason, QAccessible::AnnouncementPoliteness::Polite);
}

#else

void announce_refusal(QWidget*, QWidget*, const QString&) {}

void announce_at_focus(QWidget*, const QString&) {}

#endif
