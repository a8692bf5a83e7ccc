// Qt's own settings reach no file: the save dialog's history lives for the run only, and what
// another program stored is never read.
#include "support/file_bytes.h"
#include "support/modal_driver.h"
#include "ui/app_setup.h"
#include "ui/qt_report_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Everything below the folder, files and folders alike, relative to it.
QStringList everything_in(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

} // namespace

class TestNoStoredSettings : public QObject
{
    Q_OBJECT

public:
    explicit TestNoStoredSettings(const QTemporaryDir& home) : m_home(home) {}

private slots:
    void initTestCase();
    void history_lives_for_the_run_only();

private:
    const QTemporaryDir& m_home;
    QString m_stored_file;
    QString m_stored_folder;
};

void TestNoStoredSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Where Qt keeps its dialog's settings, what another program stored there, as Qt writes it.
    m_stored_folder = m_home.filePath(u"another program's folder"_s);
    m_stored_file = m_home.filePath(u".config/QtProject.conf"_s);
    QVERIFY(QDir().mkpath(m_stored_folder) && QDir().mkpath(m_home.filePath(u".config"_s)));
    QFile stored(m_stored_file);
    QVERIFY(stored.open(QIODevice::WriteOnly));
    const QByteArray url = QUrl::fromLocalFile(m_stored_folder).toEncoded();
    stored.write("[FileDialog]\nhistory=" + url + "\nlastVisited=" + url +
                 "\nsidebarWidth=48\nviewMode=Detail\n");
    stored.close();
    prepare_application(*qApp);
}

void TestNoStoredSettings::history_lives_for_the_run_only()
{
    const QStringList home_before = everything_in(m_home.path());
    const QByteArray stored_before = file_bytes(m_stored_file);
    QTemporaryDir first_folder;
    QTemporaryDir second_folder;
    QStringList first_history;
    QStringList second_history;
    const auto read_and_cancel = [](QStringList* history) {
        return [history](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY2(dialog, "expected the file dialog");
            *history = dialog->history();
            dialog->reject();
        };
    };
    ModalDriver driver;
    driver.then(read_and_cancel(&first_history));
    driver.then(read_and_cancel(&second_history));
    QtReportDialogs dialogs(nullptr);
    SaveRequest request{u"csv"_s, u"CSV (*.csv)"_s, u"log.csv"_s, true, first_folder.path()};
    QVERIFY(!dialogs.ask_save_path(request));
    request.start_folder = second_folder.path();
    QVERIFY(!dialogs.ask_save_path(request));
    QVERIFY(driver.done());

    QVERIFY2(!first_history.contains(m_stored_folder), qPrintable(first_history.join(u", ")));
    QVERIFY2(!second_history.contains(m_stored_folder), qPrintable(second_history.join(u", ")));
    // The first dialog's folder is in the second one's history: kept in memory.
    QVERIFY2(second_history.contains(first_folder.path()), qPrintable(second_history.join(u", ")));

    // Nor does a value set directly reach the disk.
    QSettings settings(QSettings::UserScope, u"QtProject"_s);
    settings.setValue(u"probe"_s, 1);
    settings.sync();
    QCOMPARE(settings.value(u"probe"_s), QVariant(1));
    QCOMPARE(everything_in(m_home.path()), home_before);
    QCOMPARE(file_bytes(m_stored_file), stored_before);
}

int main(int argc, char* argv[])
{
    // The home is set before the application: Qt fixes where its settings go at their first use.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    QApplication app(argc, argv);
    TestNoStoredSettings test(home);
    return QTest::qExec(&test, argc, argv);
}

#include "test_no_stored_settings.moc"
