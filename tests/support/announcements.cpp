// Built into the test as a plugin of its own, not as a library to load.
#define QT_STATICPLUGIN
#include "support/announcements.h"

#include "ui/widgets/refusal_balloon.h"

#include <QAccessible>
#include <QAccessibleBridgePlugin>
#include <QtGlobal>

namespace
{

QStringList announced_texts;
QStringList focused_names;
bool recording = false;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QString announcement(QAccessibleEvent* event)
{
    return event->type() == QAccessible::Announcement
               ? static_cast<QAccessibleAnnouncementEvent*>(event)->message()
               : QString();
}
#else
QString announcement(QAccessibleEvent* event)
{
    auto* balloon = qobject_cast<RefusalBalloon*>(event->object());
    return event->type() == QAccessible::ObjectShow && balloon && balloon->announces()
               ? balloon->text()
               : QString();
}
#endif

// The platform hands every accessibility event to the bridges it finds as plugins, whether or not
// an assistive technology is active; offscreen, there is no other way to see them.
class AnnouncementBridge : public QAccessibleBridge
{
public:
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        if (!recording)
            return;
        if (const QString text = announcement(event); !text.isEmpty())
            announced_texts.append(text);
        if (event->type() == QAccessible::Focus) {
            // Read as a bridge reads it: through the interface, a focused cell's own included.
            if (QAccessibleInterface* focused = event->accessibleInterface())
                focused_names.append(focused->text(QAccessible::Name));
        }
    }
};

} // namespace

class AnnouncementBridgePlugin : public QAccessibleBridgePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "announcement_log.json")

public:
    // Qt keeps the bridges it makes to the end and never deletes one.
    QAccessibleBridge* create(const QString&) override
    {
        static AnnouncementBridge bridge;
        return &bridge;
    }
};

AnnouncementLog::AnnouncementLog()
{
    clear();
    recording = true;
}

AnnouncementLog::~AnnouncementLog()
{
    recording = false;
    clear();
}

QStringList AnnouncementLog::announced() const
{
    return announced_texts;
}

QStringList AnnouncementLog::focused() const
{
    return focused_names;
}

void AnnouncementLog::clear()
{
    announced_texts.clear();
    focused_names.clear();
}

#include "announcements.moc"
