// The entry point: one window, its event loop, and nothing read from the command line.
#include "ui/app_setup.h"
#include "ui/dll_search.h"
#include "ui/report_app.h"

#include <QApplication>

int main(int, char* argv[])
{
    restrict_dll_search();
    // Only the program's name reaches Qt, so no switch can change what the app does.
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    prepare_application(app);
    ReportApp window;
    window.show();
    return app.exec();
}
