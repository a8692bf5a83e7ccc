// What the program announces to assistive technology, as a screen reader's bridge receives it.
#pragma once

#include <QStringList>

// While one exists, what was announced is listed, as a bridge to a screen reader gets it: on Qt 6.8
// an announcement's message, on Qt 6.4 the reason of a refusal balloon told shown. A test that
// uses it imports the bridge: Q_IMPORT_PLUGIN(AnnouncementBridgePlugin).
class AnnouncementLog
{
public:
    AnnouncementLog();
    ~AnnouncementLog();
    AnnouncementLog(const AnnouncementLog&) = delete;
    AnnouncementLog& operator=(const AnnouncementLog&) = delete;

    QStringList announced() const;
    // The names of the objects told focused, in order: a day of the calendar by its own name.
    QStringList focused() const;
    void clear();
};
