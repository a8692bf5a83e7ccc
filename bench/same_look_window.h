// The app's window drawn plainly: the same texts, colours, sizes and kinds of input in the same
// order, as a Qt programmer would first write it with stock widgets, a palette and one style sheet,
// nothing of ours. What our own code costs at start-up is measured against this.
#pragma once

#include <QWidget>

#include <memory>

class QApplication;

// Fusion in its light colours, Japanese for the calendar and Qt's own texts, the app's font.
void prepare_same_look(QApplication& app);

std::unique_ptr<QWidget> build_same_look_window();
