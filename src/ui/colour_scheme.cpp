#include "ui/colour_scheme.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void keep_light_colour_scheme()
{
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Light);
}

void leave_colour_scheme_to_system()
{
    QGuiApplication::styleHints()->unsetColorScheme();
}

#else

void keep_light_colour_scheme() {}

void leave_colour_scheme_to_system() {}

#endif
