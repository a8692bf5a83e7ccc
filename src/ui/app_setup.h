// What the application sets up before its window: style, language of Qt's own texts.
#pragma once

class QApplication;

// Fusion style in its light colours everywhere, and Japanese for the calendar and the standard
// dialogs whatever the machine's locale.
void prepare_application(QApplication& app);

class QWidget;

// The system's colours or the program's, as the system says a contrast theme is on or off now; a
// window already made takes them at once. Called at start and whenever the system's colours change.
void follow_contrast_setting(QWidget* window = nullptr);
// Where the contrast setting is read: the system's, unless a test reads one of its own (Wine keeps
// no contrast setting that a program can switch).
void read_contrast_setting_from(bool (*reading)());
