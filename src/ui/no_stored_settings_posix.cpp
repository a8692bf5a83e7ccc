// Linux: Qt's settings are files, whose folder can be moved to where nothing is.
#include "ui/no_stored_settings.h"

#include <QCoreApplication>
#include <QSettings>

using namespace Qt::StringLiterals;

void keep_qt_settings_unstored(QCoreApplication& app)
{
    // Qt's dialogs name the native format outright, so its folder is moved rather than the
    // default format changed. Both scopes: the system's folder may hold another program's file.
    // A folder inside the resources, which are read-only: a write finds it missing and cannot
    // make it, and a read finds no file there, without a call to the disk.
    const QString nowhere = u":/qt-settings-unstored"_s;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, nowhere);
    // The values a failed write could not store stay with the settings while any QSettings on them
    // is open; this one stays open for the run, so the next dialog finds the last one's history.
    new QSettings(QSettings::UserScope, u"QtProject"_s, QString(), &app);
}

// Nothing more to hold: the folder already leads nowhere.
QtSettingsOutOfReach::QtSettingsOutOfReach() = default;

QtSettingsOutOfReach::~QtSettingsOutOfReach() = default;
