// The toolkit's floor as a program of its own, for measuring from outside: no hook, no exit.
#include "startup_floor.h"

#include <QApplication>

int main(int, char* argv[])
{
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    const auto window = build_startup_floor();
    window->show();
    return app.exec();
}
