// The app's window drawn plainly as a program of its own, for measuring from outside: no hook, no
// exit.
#include "same_look_window.h"

#include <QApplication>

int main(int, char* argv[])
{
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    prepare_same_look(app);
    const auto window = build_same_look_window();
    window->show();
    return app.exec();
}
