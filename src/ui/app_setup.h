// What the application sets up before its window: style, language of Qt's own texts.
#pragma once

class QApplication;

// Fusion style in its light colours everywhere, and Japanese for the calendar and the standard
// dialogs whatever the machine's locale.
void prepare_application(QApplication& app);
