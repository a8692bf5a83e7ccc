#include "ui/app_setup.h"

#include "ui/accessibility.h"
#include "ui/colour_scheme.h"
#include "ui/high_contrast.h"
#include "ui/look.h"
#include "ui/no_stored_settings.h"
#include "ui/widgets/frame_style.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace
{
bool (*contrast_setting)() = system_high_contrast_on;
} // namespace

void read_contrast_setting_from(bool (*reading)())
{
    contrast_setting = reading;
}

void follow_contrast_setting(QWidget* window)
{
    // A contrast theme's colours are the user's.
    const bool on = contrast_setting();
    if (window && on == following_system_colours())
        return;
    follow_system_colours(on);
    if (on)
        leave_colour_scheme_to_system();
    else
        keep_light_colour_scheme();
    if (window)
        restyle(window);
}

void prepare_application(QApplication& app)
{
    follow_contrast_setting();
    install_accessible_interfaces();
    keep_qt_settings_unstored(app);
    QApplication::setStyle(new FrameStyle);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
#ifndef Q_OS_WIN
    // One family that holds Latin and Japanese alike, so every text is drawn from one font and
    // start-up pays no fallback look-up per script; where it is missing, the default stays.
    const QString japanese_family = u"Noto Sans CJK JP"_s;
    if (QFontDatabase::hasFamily(japanese_family)) {
        QFont font = QApplication::font();
        font.setFamilies({japanese_family});
        QApplication::setFont(font);
    }
#endif
    auto* translator = new QTranslator(&app);
    // Qt's base texts alone where the system keeps them apart (Linux), else the combined catalogue
    // that a Windows deployment carries. A missing one leaves Qt's English texts; nothing breaks.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // By file name: a locale would first probe for script and country variants that do not exist.
    for (const QString& catalogue : {u"qtbase_ja"_s, u"qt_ja"_s}) {
        if (translator->load(catalogue, folder)) {
            QApplication::installTranslator(translator);
            return;
        }
    }
}
