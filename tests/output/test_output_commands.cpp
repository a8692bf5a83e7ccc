// The output commands after gathering: what they ask of the dialog, and how they tell the outcome.
#include "output/file_names.h"
#include "output/output_commands.h"
#include "support/output_format.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

ReportRecord sample_record(const QString& resident)
{
    ReportRecord record;
    record.insert(u"incident_date"_s, u"2025-03-07"_s);
    record.insert(u"incident_time"_s, u"09:05"_s);
    record.insert(u"resident_name"_s, resident);
    return record;
}

void run(const QString& command, const ReportRecord& record, ReportDialogs& dialogs,
         QString& last_folder)
{
    run_output(output_format(command), record, dialogs, last_folder);
}

void run(const QString& command, const ReportRecord& record, ReportDialogs& dialogs)
{
    QString first_of_the_run;
    run(command, record, dialogs, first_of_the_run);
}

// The folder the next dialog of the command starts in, after the saves so far.
QString next_start(const QString& command, QString& last_folder)
{
    ScriptedDialogs dialogs;
    dialogs.answers.append(std::nullopt);
    run(command, sample_record(u"利用者A"_s), dialogs, last_folder);
    return dialogs.requests.value(0).start_folder;
}

} // namespace

class TestOutputCommands : public QObject
{
    Q_OBJECT

private slots:
    void suggested_names_data();
    void suggested_names();
    void dialog_request_data();
    void dialog_request();
    void outcome_data();
    void outcome();
    void start_folder_before_any_save_data();
    void start_folder_before_any_save();
    void start_folder_follows_each_kind();
};

void TestOutputCommands::suggested_names_data()
{
    QTest::addColumn<QString>("resident");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("docx");
    QTest::addRow("plain") << u"利用者A"_s << u"accident_2025-03-07_利用者A.csv"_s
                           << u"事故報告_2025-03-07_利用者A.docx"_s;
    QTest::addRow("empty name") << QString() << u"accident_2025-03-07_.csv"_s
                                << u"事故報告_2025-03-07_.docx"_s;
    QTest::addRow("slashes kept as typed")
        << u"../山田/太郎"_s << u"accident_2025-03-07_../山田/太郎.csv"_s
        << u"事故報告_2025-03-07_../山田/太郎.docx"_s;
}

void TestOutputCommands::suggested_names()
{
    QFETCH(QString, resident);
    QFETCH(QString, csv);
    QFETCH(QString, docx);
    QCOMPARE(suggested_name(output_format(u"csv"), sample_record(resident)), csv);
    QCOMPARE(suggested_name(output_format(u"docx"), sample_record(resident)), docx);
}

void TestOutputCommands::dialog_request_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<bool>("confirm");
    // The proposed name never leads the dialog out of its folder, nor holds what Windows refuses.
    QTest::addRow("csv") << u"csv"_s << u"csv"_s << u"CSV (*.csv)"_s
                         << u"accident_2025-03-07_.._山田_太郎_a_b_c_d_e_f_g_h_.csv"_s << false;
    QTest::addRow("docx") << u"docx"_s << u"docx"_s << u"Word (*.docx)"_s
                          << u"事故報告_2025-03-07_.._山田_太郎_a_b_c_d_e_f_g_h_.docx"_s << true;
}

void TestOutputCommands::dialog_request()
{
    QFETCH(QString, command);
    QFETCH(QString, suffix);
    QFETCH(QString, filter);
    QFETCH(QString, proposed);
    QFETCH(bool, confirm);
    ScriptedDialogs dialogs;
    run(command, sample_record(u"../山田\\太郎:a*b?c\"d<e>f|g\th\u0001"_s), dialogs);
    QCOMPARE(dialogs.requests.size(), 1);
    const SaveRequest& request = dialogs.requests.first();
    QCOMPARE(request.default_suffix, suffix);
    QCOMPARE(request.name_filter, filter);
    QCOMPARE(request.proposed_name, proposed);
    QCOMPARE(request.confirm_overwrite, confirm);
    // Cancelled: nothing shown.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestOutputCommands::outcome_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    using Shown = ScriptedDialogs::Shown;
    QTest::addRow("csv saved") << u"csv"_s << u"log.csv"_s << int(Shown::Information) << u"保存"_s
                               << u"CSVに保存しました。"_s;
    QTest::addRow("csv failed") << u"csv"_s << u"missing/log.csv"_s << int(Shown::Error)
                                << u"エラー"_s << u"保存に失敗しました: "_s;
    QTest::addRow("docx written") << u"docx"_s << u"report.docx"_s << int(Shown::Information)
                                  << u"出力完了"_s << u"Word報告書を出力しました。"_s;
    QTest::addRow("docx failed") << u"docx"_s << u"missing/report.docx"_s << int(Shown::Error)
                                 << u"エラー"_s << u"Word出力に失敗しました: "_s;
}

void TestOutputCommands::outcome()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    ScriptedDialogs dialogs;
    dialogs.answers.append(path);
    run(command, sample_record(u"利用者A"_s), dialogs);

    QCOMPARE(dialogs.shown.size(), 1);
    const ScriptedDialogs::Shown& shown = dialogs.shown.first();
    QCOMPARE(int(shown.kind), kind);
    QCOMPARE(shown.title, title);
    if (kind == ScriptedDialogs::Shown::Information) {
        QCOMPARE(shown.message, message);
        QVERIFY(QFile(path).size() > 0);
    } else {
        // The fixed sentence, then the system's description naming the path.
        QVERIFY2(shown.message.startsWith(message), qPrintable(shown.message));
        QVERIFY2(shown.message.size() > message.size() + 4, qPrintable(shown.message));
        QVERIFY2(shown.message.contains(QDir::toNativeSeparators(path)) ||
                     shown.message.contains(path),
                 qPrintable(shown.message));
        QVERIFY(!QFile::exists(path));
    }
}

void TestOutputCommands::start_folder_before_any_save_data()
{
    QTest::addColumn<bool>("documents_exist");
    QTest::addColumn<QString>("expected");
    QTest::addRow("the documents") << true << u"Documents"_s;
    QTest::addRow("home, without documents") << false << QString();
}

void TestOutputCommands::start_folder_before_any_save()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the documents folder in the shell, not under HOME");
#endif
    QFETCH(bool, documents_exist);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QByteArray saved_home = qgetenv("HOME");
    const QByteArray saved_config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // No user-dirs file: the documents are HOME/Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    if (documents_exist)
        QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
    for (const QString& command : {u"csv"_s, u"docx"_s}) {
        QString last_folder;
        QCOMPARE(next_start(command, last_folder), QDir::cleanPath(home.filePath(expected)));
    }
    qputenv("HOME", saved_home);
    saved_config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", saved_config);
}

void TestOutputCommands::start_folder_follows_each_kind()
{
    QTemporaryDir logs, reports;
    QString last_log, last_report;
    const QString first = next_start(u"csv"_s, last_log);
    QCOMPARE(next_start(u"docx"_s, last_report), first);

    ScriptedDialogs dialogs;
    dialogs.answers = {logs.filePath(u"log.csv"_s), reports.filePath(u"report.docx"_s),
                       logs.filePath(u"missing/other.csv"_s)};
    run(u"csv"_s, sample_record(u"利用者A"_s), dialogs, last_log);
    QCOMPARE(next_start(u"csv"_s, last_log), logs.path());
    QCOMPARE(next_start(u"docx"_s, last_report), first);

    run(u"docx"_s, sample_record(u"利用者A"_s), dialogs, last_report);
    QCOMPARE(next_start(u"docx"_s, last_report), reports.path());
    QCOMPARE(next_start(u"csv"_s, last_log), logs.path());

    // A save that failed is no log saved: the next dialog starts where the last one went.
    run(u"csv"_s, sample_record(u"利用者A"_s), dialogs, last_log);
    QCOMPARE(dialogs.shown.last().kind, ScriptedDialogs::Shown::Error);
    QCOMPARE(next_start(u"csv"_s, last_log), logs.path());

    // A folder removed since is passed over.
    QVERIFY(logs.remove());
    QCOMPARE(next_start(u"csv"_s, last_log), first);
}

QTEST_APPLESS_MAIN(TestOutputCommands)
#include "test_output_commands.moc"
