#include "ui/app_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

void prepare_application(QApplication& app)
{
    QApplication::setStyle(u"Fusion"_s);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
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
