// The buttons' commands from the window: gathering first, then the dialogs, then the files.
#include "output/output_commands.h"
#include "support/file_bytes.h"
#include "support/modal_driver.h"
#include "support/scripted_dialogs.h"
#include "ui/app_setup.h"
#include "ui/report_app.h"
#include "ui/widgets/time_field.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Looks the button up by object name, not by caption, so the callers rely on each button carrying
// its Japanese text as its objectName. Without a match findChild returns null.
QPushButton* button(const ReportApp& window, QStringView text)
{
    return window.findChild<QPushButton*>(text.toString());
}

} // namespace

// Two kinds of test share this class. Those that pass ScriptedDialogs to the window check the
// requests and messages it recorded; those that build a plain ReportApp get the Qt dialogs, which
// ModalDriver steps answer. A slot ending in _data fills the table for the slot of the same name,
// which then runs once for each row.
class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void gathering_failure_opens_no_dialog_data();
    void gathering_failure_opens_no_dialog();
    void commands_keep_the_form_data();
    void commands_keep_the_form();
    void enter_presses_the_focused_button_data();
    void enter_presses_the_focused_button();
    void save_through_the_real_dialog();
    void export_through_the_real_dialog();
    void cancel_the_real_dialog();
    void real_dialogs_start_where_the_last_file_went();
};

// The two rows cover both commands and both halves of the time, each with a text that is no whole
// number.
void TestReportCommands::gathering_failure_opens_no_dialog_data()
{
    QTest::addColumn<QString>("button_text");
    QTest::addColumn<QString>("failing_key");
    QTest::addColumn<QString>("typed");
    QTest::addRow("csv, minute") << u"CSVに保存"_s << MINUTE_KEY.toString() << u"5分"_s;
    QTest::addRow("docx, hour") << u"Word報告書出力"_s << HOUR_KEY.toString() << u"７.５"_s;
}

void TestReportCommands::gathering_failure_opens_no_dialog()
{
    QFETCH(QString, button_text);
    QFETCH(QString, failing_key);
    QFETCH(QString, typed);
    ScriptedDialogs dialogs;
    ReportApp window(&dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* field = static_cast<TimeField*>(window.inputs().value(failing_key).widget);
    field->set_text(typed);
    // Gathering fails while the bad text stands in the field, so the reference record is taken
    // with 00 in its place and the bad text is put back before the click.
    const ReportRecord untouched = [&] {
        field->set_text(u"00"_s);
        const ReportRecord record = window.gather_data();
        field->set_text(typed);
        return record;
    }();
    QTest::mouseClick(button(window, button_text), Qt::LeftButton);
    // The failure has to stop the command before it asks for a path, and no message may be shown
    // either.
    QVERIFY(dialogs.requests.isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(raw_value(window.inputs().value(failing_key)), typed);
    // No box, but the cursor stands in the field to correct, its text selected for retyping.
    QVERIFY(field->hasFocus());
    // The selection matters for the next step: the keys typed there replace the whole text, so 5分
    // becomes 00 and not a mixture of both.
    QCOMPARE(field->findChild<QLineEdit*>()->selectedText(), typed);
    // The window stays usable: the corrected time goes through, and nothing else changed.
    QTest::keyClicks(field, u"00"_s);
    QCOMPARE(window.gather_data(), untouched);
    QTest::mouseClick(button(window, u"CSVに保存"), Qt::LeftButton);
    QCOMPARE(dialogs.requests.size(), 1);
}

void TestReportCommands::commands_keep_the_form_data()
{
    QTest::addColumn<QString>("button_text");
    QTest::addColumn<QString>("file");
    QTest::addRow("csv") << u"CSVに保存"_s << u"log.csv"_s;
    QTest::addRow("docx") << u"Word報告書出力"_s << u"report.docx"_s;
}

// The same command runs three times on one window, ending in a written file, a cancelled dialog
// and a failed write. The record taken before the first click must still match after the last.
void TestReportCommands::commands_keep_the_form()
{
    QFETCH(QString, button_text);
    QFETCH(QString, file);
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    ReportApp window(&dialogs);
    static_cast<QLineEdit*>(window.inputs().value(u"resident_name"_s).widget)
        ->setText(u"利用者A"_s);
    const ReportRecord before = window.gather_data();
    // One answer for each click, in order: a path that can be written, a cancelled dialog, and a
    // path inside a folder that does not exist.
    dialogs.answers << folder.filePath(file) << std::nullopt << folder.filePath(u"no/such"_s);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(button(window, button_text), Qt::LeftButton);
    QCOMPARE(dialogs.requests.size(), 3);
    // The proposed name ends with the resident's name straight before the suffix, hence the full
    // stop in the text looked for.
    QCOMPARE(dialogs.requests.first().proposed_name.contains(u"_利用者A."_s), true);
    // Three requests give only two messages, because the cancelled one ends silently.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(int(dialogs.shown.at(0).kind), int(ScriptedDialogs::Shown::Information));
    QCOMPARE(int(dialogs.shown.at(1).kind), int(ScriptedDialogs::Shown::Error));
    QVERIFY(QFile::exists(folder.filePath(file)));
    QCOMPARE(window.gather_data(), before);
}

void TestReportCommands::enter_presses_the_focused_button_data()
{
    QTest::addColumn<QString>("button_text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("dialogs");
    // Two keys times three buttons makes six rows. The last column is the number of path requests:
    // one for the commands that write a file, none for clearing.
    for (const auto& [name, key] :
         {std::pair{"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}}) {
        QTest::addRow("csv, %s", name) << u"CSVに保存"_s << int(key) << 1;
        QTest::addRow("docx, %s", name) << u"Word報告書出力"_s << int(key) << 1;
        QTest::addRow("clear, %s", name) << u"クリア"_s << int(key) << 0;
    }
}

void TestReportCommands::enter_presses_the_focused_button()
{
    QFETCH(QString, button_text);
    QFETCH(int, key);
    QFETCH(int, dialogs);
    ScriptedDialogs seam;
    ReportApp window(&seam);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* name = static_cast<QLineEdit*>(window.inputs().value(u"resident_name"_s).widget);
    name->setText(u"利用者A"_s);
    // The single answer cancels the request, so no file is written. The clear rows leave it
    // unused.
    seam.answers << std::nullopt;
    QPushButton* pressed = button(window, button_text);
    pressed->setFocus(Qt::TabFocusReason);
    // The keypad's Enter comes with its modifier.
    QTest::keyClick(pressed, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // The exact count also catches a key press that triggers the button twice: that would record
    // two requests.
    QCOMPARE(seam.requests.size(), dialogs);
    // Clear ran once, or not at all.
    QCOMPARE(name->text().isEmpty(), dialogs == 0);
}

void TestReportCommands::save_through_the_real_dialog()
{
    QTemporaryDir folder;
    // The path is given without a suffix on purpose; the file is looked for further down with .csv
    // added.
    const QString path = folder.filePath(u"事故ログ"_s);
    ReportApp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Clearing sets the time to 00:00 in place of the clock's, which makes the whole expected row
    // predictable.
    window.clear_form();
    static_cast<QLineEdit*>(window.inputs().value(u"location"_s).widget)->setText(u"食堂, 2階"_s);

    QString title;
    QString text;
    ModalDriver driver;
    // The steps are queued before the click, because the dialogs open and close during it and the
    // checks follow directly after.
    driver.then(ModalDriver::type_path_and_accept(path));
    driver.then(ModalDriver::read_and_close_message(&title, &text));
    QTest::mouseClick(button(window, u"CSVに保存"), Qt::LeftButton);
    QVERIFY(driver.done());
    QCOMPARE(title, u"保存"_s);
    QCOMPARE(text, u"CSVに保存しました。"_s);

    // The dialog added the default suffix; the row is today's, at 00:00, everything else empty.
    const QByteArray expected =
        "incident_date,incident_time,resident_name,location,reporter,category,severity,timeline,"
        "initial_action,family_contact,medical_contact,cause_person,cause_staff,"
        "cause_environment,cause_system,prevention_plan\r\n" +
        QDate::currentDate().toString(u"yyyy-MM-dd"_s).toUtf8() +
        ",00:00,,\"\xE9\xA3\x9F\xE5\xA0\x82, 2\xE9\x9A\x8E\",,,,,,,,,,,,\r\n";
    // The comparison covers the whole file: CR LF line ends, a header of 16 columns, UTF-8 text,
    // and quotes around the location because it contains a comma.
    QCOMPARE(file_bytes(path + u".csv"_s), expected);
}

void TestReportCommands::export_through_the_real_dialog()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"報告.docx"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    // Closing flushes the three bytes and releases the file before the export replaces it.
    old.close();
    ReportApp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A document of that name exists: the dialog asks before it is replaced.
    QString question;
    QString title;
    QString text;
    ModalDriver driver;
    driver.then(ModalDriver::type_path_and_accept(path));
    // A failed QVERIFY2 in here leaves only the lambda, not the test function, and the question
    // then stays empty, which the check after the click reports.
    driver.then([&question](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY2(box, "expected the question whether to replace the file");
        question = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    driver.then(ModalDriver::read_and_close_message(&title, &text));
    QTest::mouseClick(button(window, u"Word報告書出力"), Qt::LeftButton);
    QVERIFY(driver.done());
    QVERIFY(!question.isEmpty());
    QCOMPARE(title, u"出力完了"_s);
    QCOMPARE(text, u"Word報告書を出力しました。"_s);
    // A docx is a ZIP package and begins with this signature, so the old content would not pass.
    QVERIFY(file_bytes(path).startsWith("PK\x03\x04"));
}

void TestReportCommands::cancel_the_real_dialog()
{
    QTemporaryDir folder;
    ReportApp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ModalDriver driver;
    driver.then(ModalDriver::cancel_file_dialog());
    QTest::mouseClick(button(window, u"Word報告書出力"), Qt::LeftButton);
    QVERIFY(driver.done());
    // Cancelling must not be followed by a message box.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestReportCommands::real_dialogs_start_where_the_last_file_went()
{
    QTemporaryDir folder;
    ReportApp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.clear_form();
    QString started;
    QString proposed;
    // Notes the folder and the name the dialog opened with, then rejects it, so that no file comes
    // of it. The line edit is found by the object name it has in Qt's own dialog, which a native
    // one would not offer.
    const auto look_and_cancel = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, "expected the file dialog");
        started = dialog->directory().absolutePath();
        proposed = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->text();
        dialog->reject();
    };
    // The expected folder is asked for with an empty last path. Both sides go through
    // absolutePath, so they are spelled alike when compared.
    const QString first_of_the_run = QDir(dialog_start_folder(QString())).absolutePath();
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    QString title;
    QString text;
    ModalDriver driver;
    // Five steps serve four clicks: the second click uses two of them, the file dialog and the
    // message after the save.
    driver.then(look_and_cancel);
    driver.then(ModalDriver::type_path_and_accept(folder.filePath(u"log.csv"_s)));
    driver.then(ModalDriver::read_and_close_message(&title, &text));
    driver.then(look_and_cancel);
    driver.then(look_and_cancel);

    QTest::mouseClick(button(window, u"CSVに保存"), Qt::LeftButton);
    QCOMPARE(started, first_of_the_run);
    // With no resident entered the name keeps its underscore and has nothing after it, as in
    // accident_2025-03-07_.csv.
    QCOMPARE(proposed, u"accident_"_s + today + u"_.csv"_s);
    QTest::mouseClick(button(window, u"CSVに保存"), Qt::LeftButton);
    QCOMPARE(text, u"CSVに保存しました。"_s);
    QTest::mouseClick(button(window, u"CSVに保存"), Qt::LeftButton);
    // The saved file moved the start folder; the cancelled dialog before it had not been given a
    // file to remember.
    QCOMPARE(started, QDir(folder.path()).absolutePath());
    QCOMPARE(proposed, u"accident_"_s + today + u"_.csv"_s);
    // The reports keep their own folder.
    QTest::mouseClick(button(window, u"Word報告書出力"), Qt::LeftButton);
    QCOMPARE(started, first_of_the_run);
    QCOMPARE(proposed, u"事故報告_"_s + today + u"_.docx"_s);
    QVERIFY(driver.done());
}

// Written out in place of QTEST_MAIN, so that the attribute is set before the application exists
// and the application is prepared before any window is built.
int main(int argc, char* argv[])
{
    // Qt's own dialogs, which a test can reach, whatever desktop the machine has.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    prepare_application(app);
    TestReportCommands test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_report_commands.moc"
