// Qt's own stored settings (its file dialog's history and last folder) kept off the disk and out
// of the registry: the program stores nothing of its own, and reads nothing another run stored.
#pragma once

class QCoreApplication;

// Once, before the first dialog. Where Qt's settings are files (Linux), they now lead nowhere
// and live in memory until the application ends.
void keep_qt_settings_unstored(QCoreApplication& app);

// Held around the making and the end of a Qt dialog, which read and store its settings. Where they
// are the user's registry (Windows), the registry is out of reach while it lives.
class QtSettingsOutOfReach
{
public:
    QtSettingsOutOfReach();
    ~QtSettingsOutOfReach();
    QtSettingsOutOfReach(const QtSettingsOutOfReach&) = delete;
    QtSettingsOutOfReach& operator=(const QtSettingsOutOfReach&) = delete;
};
