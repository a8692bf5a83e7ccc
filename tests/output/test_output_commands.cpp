// The two commands after gathering: what they ask of the dialog, and how they tell the outcome.
#include "output/file_names.h"
#include "output/output_commands.h"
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

void run(const QString& command, const ReportRecord& record, ReportDialogs& dialogs)
{
    command == u"csv" ? run_save_csv(record, dialogs) : run_export_docx(record, dialogs);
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
    QCOMPARE(suggested_csv_name(sample_record(resident)), csv);
    QCOMPARE(suggested_docx_name(sample_record(resident)), docx);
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

QTEST_APPLESS_MAIN(TestOutputCommands)
#include "test_output_commands.moc"
