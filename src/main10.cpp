/*
 * Runs one window under Qt's event loop.
 */
#include "ui/report_app.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Qt removes the switches it recognises from argv.
    QApplication app(argc, argv);
    ReportApp window;
    window.show();
    return app.exec();
}
