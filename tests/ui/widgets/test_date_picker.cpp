// The date input as staff type into it: the input method's commits by either route, whole dates
// typed from any part, and keys that would make no real date refused with a sign.
#include "support/announcements.h"
#include "support/input_routes.h"
#include "support/scripted_dialogs.h"
#include "ui/app_setup.h"
#include "ui/report_app.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/refusal_balloon.h"
#include "ui/widgets/time_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QtPlugin>

using namespace Qt::StringLiterals;

// Drives the date input inside a real ReportApp window with keys, clicks, pastes and input method
// events, then reads back its date, its text, its refusals, the balloon and what a screen reader
// was told. A new window is built for each data row and destroyed after it, so no row sees
// another's state. Every test but the one for Clear begins with the focus in the date at
// 2026-12-17, the value a refusal has to leave standing, and the known time 09:05 shows whether
// digits ran on into the next fields. A half-typed part is settled only by leaving the date or by
// a command, so tests tab out before they compare such a value.
Q_IMPORT_PLUGIN(AnnouncementBridgePlugin)

class TestDatePicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commits_by_either_route_data();
    void commits_by_either_route();
    void composing_changes_nothing();
    void whole_date_from_anywhere_data();
    void whole_date_from_anywhere();
    void no_real_date_is_refused_with_a_sign_data();
    void no_real_date_is_refused_with_a_sign();
    void backspace_takes_back_a_digit();
    void a_letter_never_shows();
    void moved_day_is_told_data();
    void moved_day_is_told();
    void a_command_saves_what_the_date_shows();
    void balloon_closes_on_the_next_key_or_click_data();
    void balloon_closes_on_the_next_key_or_click();
    void clear_leaves_no_reason_behind();
    void calendar_tells_the_day_it_is_on();

private:
    // The balloon shown now, or none.
    RefusalBalloon* balloon() const
    {
        // Being visible decides, not being there: a hidden balloon still among the window's
        // children counts as none.
        for (RefusalBalloon* shown : m_window->findChildren<RefusalBalloon*>()) {
            if (shown->isVisible())
                return shown;
        }
        return nullptr;
    }
    // Looked up at each call, since two tests put another window in place of the first and a kept
    // pointer would dangle. The cast is unchecked and relies on the input under this key being a
    // DatePicker.
    DatePicker* picker() const
    {
        return static_cast<DatePicker*>(m_window->inputs().value(u"incident_date"_s).widget);
    }
    // The line edit that the date edit keeps inside itself. Selection and cursor position can be
    // read only here.
    QLineEdit* edit() const { return picker()->findChild<QLineEdit*>(); }
    TimeField* time_field(const QString& key) const
    {
        return static_cast<TimeField*>(m_window->inputs().value(key).widget);
    }
    // As Tab leaves it: the focus in the date at 2026-12-17, its year selected, the time 09:05.
    void start_in_the_year();
    void leave_the_date();

    // Owns the window under test. Two tests replace it with one that is given a local
    // ScriptedDialogs, and reset it at their end so that the window goes before the dialogs it was
    // given.
    std::unique_ptr<ReportApp> m_window;
};

void TestDatePicker::initTestCase()
{
    prepare_application(*qApp);
}

void TestDatePicker::init()
{
    m_window = std::make_unique<ReportApp>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    // Focus counts only in an active window: without this wait hasFocus() could be false however
    // right the widget is.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Runs after each data row, a failed one too. A test that has already reset its window leaves a
// null pointer here, which reset() accepts.
void TestDatePicker::cleanup()
{
    m_window.reset();
}

void TestDatePicker::start_in_the_year()
{
    // A known time, so that a test can tell when digits of the date have spilled into the hour or
    // the minute.
    time_field(u"incident_time_hour"_s)->set_text(u"09"_s);
    time_field(u"incident_time_minute"_s)->set_text(u"05"_s);
    picker()->setDate(QDate(2026, 12, 17));
    picker()->setFocus(Qt::TabFocusReason);
    // After the focus, not before it: arriving by Tab makes a selection of its own, which would
    // replace this one.
    picker()->setSelectedSection(QDateTimeEdit::YearSection);
}

void TestDatePicker::leave_the_date()
{
    // A real Tab key rather than clearFocus(), so that the date is left by the path staff use and
    // a half-typed part is settled on the way.
    QTest::keyClick(picker(), Qt::Key_Tab);
    QVERIFY(!picker()->hasFocus());
}

void TestDatePicker::commits_by_either_route_data()
{
    QTest::addColumn<QStringList>("commits");
    QTest::addColumn<QDate>("date");
    const QDate whole(2025, 3, 7);
    // Has to stay the date that start_in_the_year() sets, or the rows that expect no change would
    // fail.
    const QDate unchanged(2026, 12, 17);
    // Each row is a run of commits, sent in order. The era row names the same day as the others:
    // Reiwa 7 is 2018 + 7 = 2025.
    const struct
    {
        const char* name;
        QStringList commits;
        QDate date;
    } rows[] = {
        {"whole, long vowel marks", {u"２０２５ー０３ー０７"_s}, whole},
        {"piece by piece", {u"２０２５"_s, u"ー"_s, u"０３"_s, u"ー"_s, u"０７"_s}, whole},
        {"digit by digit, full width",
         {u"２"_s, u"０"_s, u"２"_s, u"５"_s, u"－"_s, u"３"_s, u"－"_s, u"７"_s},
         whole},
        {"in kanji", {u"２０２５年3月7日"_s}, whole},
        {"era", {u"令和7年3月7日"_s}, whole},
        {"with its weekday", {u"2025年3月7日（金）"_s}, whole},
        {"a single zero", {u"０"_s}, unchanged},
        {"no date", {u"きのう"_s}, unchanged},
        {"no such day", {u"２０２５ー０２ー３０"_s}, unchanged},
    };
    // Each row is added twice, once per route. The route has no column: the test takes it from the
    // end of the tag, so "line edit" must stay the last words of the second.
    for (const auto& row : rows) {
        QTest::addRow("%s, to the date", row.name) << row.commits << row.date;
        QTest::addRow("%s, to its line edit", row.name) << row.commits << row.date;
    }
}

void TestDatePicker::commits_by_either_route()
{
    QFETCH(QStringList, commits);
    QFETCH(QDate, date);
    const bool to_inner_edit = QByteArray(QTest::currentDataTag()).endsWith("line edit");
    start_in_the_year();
    for (const QString& commit : commits)
        commit_text(picker(), commit, to_inner_edit);
    leave_the_date();
    QCOMPARE(picker()->date(), date);
    // The text is compared as well as the date, since full-width or half-typed text could be left
    // showing over a right value.
    QCOMPARE(picker()->text(), date.toString(u"yyyy-MM-dd"_s));
    QCOMPARE(m_window->gather_data().value(u"incident_time"_s), u"09:05"_s);
}

void TestDatePicker::composing_changes_nothing()
{
    start_in_the_year();
    compose_text(picker(), u"２０２５ー"_s);
    QCOMPARE(picker()->date(), QDate(2026, 12, 17));
    // A plain QLineEdit drops its selected text as soon as a composition starts, which would leave
    // "-12-17" here. The date has to keep its text whole until something is committed.
    QCOMPARE(edit()->text(), u"2026-12-17"_s);
    // Given up: the year is selected again, ready for typing.
    compose_text(picker(), QString());
    QCOMPARE(edit()->selectedText(), u"2026"_s);
    compose_text(picker(), u"２０２５ー０３ー０７"_s);
    commit_text(picker(), u"２０２５ー０３ー０７"_s, false);
    // Read without leaving the date: a whole date committed at once counts at once.
    QCOMPARE(picker()->date(), QDate(2025, 3, 7));
}

void TestDatePicker::whole_date_from_anywhere_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("keys");
    // Eleven starting points, each with three spellings of the same day, give 33 rows.
    for (const char* from : {"all selected", "month selected", "day selected", "caret in the year",
                             "caret after the month", "back from the hour", "after a separator",
                             "after a click in the year and two separators", "after Backspace",
                             "after a digit taken back", "over a whole date typed"}) {
        // The start is passed on as text and matched by the test's chain of comparisons. One that
        // has no branch there runs as "back from the hour", the chain's last case.
        QTest::addRow("%s, hyphens", from) << QString::fromLatin1(from) << u"2025-03-07"_s;
        QTest::addRow("%s, eight digits", from) << QString::fromLatin1(from) << u"20250307"_s;
        QTest::addRow("%s, full width", from) << QString::fromLatin1(from) << u"２０２５／３／７"_s;
    }
}

void TestDatePicker::whole_date_from_anywhere()
{
    QFETCH(QString, from);
    QFETCH(QString, keys);
    start_in_the_year();
    if (from == u"all selected") {
        QTest::keyClick(picker(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit()->selectedText(), u"2026-12-17"_s);
    } else if (from == u"month selected") {
        picker()->setSelectedSection(QDateTimeEdit::MonthSection);
    } else if (from == u"day selected") {
        picker()->setSelectedSection(QDateTimeEdit::DaySection);
    } else if (from == u"caret in the year") {
        // A click between its second and third digit.
        const QPoint at(edit()->fontMetrics().horizontalAdvance(u"20"_s) + 3, edit()->height() / 2);
        QTest::mouseClick(edit(), Qt::LeftButton, {}, at);
        QCOMPARE(edit()->selectedText(), QString());
        // Positions 1 to 3 all lie inside the year. The exact one is left open, as it depends on
        // the font and the margins.
        QVERIFY(edit()->cursorPosition() > 0 && edit()->cursorPosition() < 4);
    } else if (from == u"caret after the month") {
        // In "2026-12-17" position 7 is just behind the month, before the second hyphen.
        edit()->setCursorPosition(7);
    } else if (from == u"after a separator") {
        press_keys(picker(), u"-"_s);
    } else if (from == u"after a click in the year and two separators") {
        QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(3, edit()->height() / 2));
        press_keys(picker(), u"--"_s);
    } else if (from == u"after Backspace") {
        QTest::keyClick(picker(), Qt::Key_Backspace);
    } else if (from == u"after a digit taken back") {
        press_keys(picker(), u"5"_s);
        QTest::keyClick(picker(), Qt::Key_Backspace);
    } else if (from == u"over a whole date typed") {
        press_keys(picker(), u"2024-08-15"_s);
        // After a whole date the day stays selected. The next date typed therefore starts on the
        // day, and its "20" must be read as the start of a year and not as the 20th.
        QCOMPARE(edit()->selectedText(), u"15"_s);
    } else {
        time_field(u"incident_time_hour"_s)->setFocus(Qt::TabFocusReason);
        // Sent to whichever widget holds the focus, which may be one inside the time field.
        // Backtab with Shift is what a keyboard's Shift+Tab delivers.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(picker()->hasFocus());
    }
    // Made only now, so that nothing the preparation did is counted as a refusal of the keys.
    QSignalSpy refused(picker(), &DatePicker::refused);
    press_keys(picker(), keys);
    // Checked before and after leaving: the last key must complete the date, and leaving must not
    // alter it again.
    QCOMPARE(picker()->date(), QDate(2025, 3, 7));
    QCOMPARE(refused.size(), 0);
    leave_the_date();
    QCOMPARE(picker()->date(), QDate(2025, 3, 7));
    const ReportRecord record = m_window->gather_data();
    QCOMPARE(record.value(u"incident_date"_s), u"2025-03-07"_s);
    QCOMPARE(record.value(u"incident_time"_s), u"09:05"_s);
}

void TestDatePicker::no_real_date_is_refused_with_a_sign_data()
{
    // The way is "keys", "paste", or else a commit. An empty problem means that the text is taken
    // and no sign is given.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("problem");
    // Typed: nothing of the keys is taken, as nothing of a paste is.
    QTest::addRow("30 February") << u"keys"_s << u"2025-02-30"_s << QDate(2026, 12, 17)
                                 << u"2025年2月30日という日はありません。"_s;
    QTest::addRow("31 April") << u"keys"_s << u"2025-04-31"_s << QDate(2026, 12, 17)
                              << u"2025年4月31日という日はありません。"_s;
    QTest::addRow("month 13") << u"keys"_s << u"2025-13-01"_s << QDate(2026, 12, 17)
                              << u"13月という月はありません。"_s;
    // Without separators the digits split as 2025, 13 and 01, so the reason is the same as with
    // hyphens.
    QTest::addRow("month 13, eight digits")
        << u"keys"_s << u"20251301"_s << QDate(2026, 12, 17) << u"13月という月はありません。"_s;
    QTest::addRow("month 00") << u"keys"_s << u"2025-00-10"_s << QDate(2026, 12, 17)
                              << u"0月という月はありません。"_s;
    // The year typed before the letter is given up too, although 2025 alone would have been fine;
    // the reason names only the letter.
    QTest::addRow("a letter")
        << u"keys"_s << u"2025-0a"_s << QDate(2026, 12, 17)
        << u"「a」は日付に入力できません。数字と「-」「/」「.」で入力してください。"_s;
    QTest::addRow("a symbol first")
        << u"keys"_s << u"+"_s << QDate(2026, 12, 17)
        << u"「+」は日付に入力できません。数字と「-」「/」「.」で入力してください。"_s;
    // The leading separator must not shift the digits into the month: they are still read as 2025,
    // 02 and 30.
    QTest::addRow("a separator, then 30 February")
        << u"keys"_s << u"-20250230"_s << QDate(2026, 12, 17)
        << u"2025年2月30日という日はありません。"_s;
    QTest::addRow("a year of one digit")
        << u"keys"_s << u"0"_s << QDate(2026, 12, 17) << u"年は4桁で入力してください。"_s;
    // The counterpart to 30 February: 2024 is a leap year, so this day exists and nothing is
    // refused.
    QTest::addRow("leap day") << u"keys"_s << u"2024-02-29"_s << QDate(2024, 2, 29) << QString();
    // Pasted or committed whole: all or nothing.
    QTest::addRow("pasted, 30 February") << u"paste"_s << u"2025-02-30"_s << QDate(2026, 12, 17)
                                         << u"2025年2月30日という日はありません。"_s;
    // 30 April 2019 is a real day, but Reiwa began on 1 May 2019, so its first year has no such
    // date. The same day is taken below as H31.4.30, since Heisei 31 is 1988 + 31 = 2019.
    QTest::addRow("pasted, outside its era")
        << u"paste"_s << u"令和1年4月30日"_s << QDate(2026, 12, 17)
        << u"令和1年4月30日という日はありません。"_s;
    // 7 March 2025 was a Friday and the text says Saturday. Which of the two is wrong cannot be
    // known, so neither is taken.
    QTest::addRow("pasted, wrong weekday") << u"paste"_s << u"2025/3/7(土)"_s << QDate(2026, 12, 17)
                                           << u"2025年3月7日は金曜日です。"_s;
    QTest::addRow("pasted, words") << u"paste"_s << u"昨日の夕方"_s << QDate(2026, 12, 17)
                                   << u"「昨日の夕方」は日付として読めません。"_s;
    QTest::addRow("pasted, era") << u"paste"_s << u"H31.4.30"_s << QDate(2019, 4, 30) << QString();
    // The reason repeats the year in the era the text used, not as 2025.
    QTest::addRow("committed, wrong weekday")
        << u"commit"_s << u"令和7年3月7日（土）"_s << QDate(2026, 12, 17)
        << u"令和7年3月7日は金曜日です。"_s;
}

void TestDatePicker::no_real_date_is_refused_with_a_sign()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, problem);
    start_in_the_year();
    QSignalSpy refused(picker(), &DatePicker::refused);
    const AnnouncementLog log;
    if (way == u"keys")
        press_keys(picker(), text);
    else if (way == u"paste")
        paste_text(picker(), text);
    else
        commit_text(picker(), text, false);
    // Seen where it happened, the focus left where it was.
    if (!refused.isEmpty()) {
        // Reached only when the refusal came while the focus was still in the date. One that comes
        // on leaving is held to the checks after leave_the_date().
        QVERIFY(balloon());
        QCOMPARE(balloon()->text(), problem);
        // A balloon that took the focus would swallow the next keys meant for the date.
        QCOMPARE(QApplication::focusWidget(), picker());
        const QPoint below = picker()->mapToGlobal(QPoint(0, picker()->height()));
        const QPoint at = balloon()->mapToGlobal(QPoint(0, 0));
        // The balloon's top left corner belongs at the date's bottom left one, give or take 2
        // pixels across and 4 down.
        QVERIFY2(qAbs(at.x() - below.x()) <= 2 && qAbs(at.y() - below.y()) <= 4,
                 qPrintable(u"at %1,%2 for %3,%4"_s.arg(at.x()).arg(at.y()).arg(below.x()).arg(
                     below.y())));
    }
    leave_the_date();
    QCOMPARE(picker()->date(), date);
    QCOMPARE(picker()->text(), date.toString(u"yyyy-MM-dd"_s));
    // The sign, once, however many keys the refused run had: a beep was asked for, a screen reader
    // was told why at once, and reads it again in the description.
    QCOMPARE(refused.size(), problem.isEmpty() ? 0 : 1);
    if (!refused.isEmpty())
        QCOMPARE(refused.first().first().toString(), problem);
    // The whole list is compared, so a second announcement of the same reason fails as surely as a
    // missing one.
    QCOMPARE(log.announced(), problem.isEmpty() ? QStringList() : QStringList{problem});
    QCOMPARE(picker()->accessibleDescription(), problem);
    // Until the next change.
    picker()->setFocus(Qt::TabFocusReason);
    // Every month has a 1st, so this key makes a real date in each row, such as 2026-12-01 or
    // 2024-02-01, and counts as a change rather than another refusal.
    picker()->setSelectedSection(QDateTimeEdit::DaySection);
    press_keys(picker(), u"1"_s);
    leave_the_date();
    QCOMPARE(picker()->accessibleDescription(), QString());
}

void TestDatePicker::backspace_takes_back_a_digit()
{
    start_in_the_year();
    press_keys(picker(), u"2025-1"_s);
    // The 1 has replaced the month's 12 and stands alone, as a second digit may follow. The day is
    // untouched.
    QCOMPARE(edit()->text(), u"2025-1-17"_s);
    QTest::keyClick(picker(), Qt::Key_Backspace);
    // Taking back the month's only digit restores the 12 that stood there before, not an empty
    // month, and selects it so that the next digit replaces it.
    QCOMPARE(edit()->text(), u"2025-12-17"_s);
    QCOMPARE(edit()->selectedText(), u"12"_s);
    press_keys(picker(), u"3"_s);
    leave_the_date();
    QCOMPARE(picker()->date(), QDate(2025, 3, 17));
}

// A key the date cannot take leaves its text as it was all along: no half text for a screen reader
// to read while the line edit would undo it.
void TestDatePicker::a_letter_never_shows()
{
    start_in_the_year();
    // Counts changes of the text itself: a letter shown and then undone would leave the right text
    // at the end, but two signals here.
    QSignalSpy changed(edit(), &QLineEdit::textChanged);
    QSignalSpy refused(picker(), &DatePicker::refused);
    for (const QString& key : {u"a"_s, u"%"_s, u" "_s})
        press_keys(picker(), key);
    QCOMPARE(changed.size(), 0);
    // Three keys, one sign: those that follow a refused key belong to the same run.
    QCOMPARE(refused.size(), 1);
    QCOMPARE(edit()->text(), u"2026-12-17"_s);
}

void TestDatePicker::moved_day_is_told_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("typed into the month") << u"typed"_s;
    QTest::addRow("the month's arrow") << u"arrow"_s;
}

// The day moved to a shorter month's last stays moved, and is told: seen beside the date, said to
// a screen reader and kept in its description; nothing was refused.
void TestDatePicker::moved_day_is_told()
{
    QFETCH(QString, how);
    start_in_the_year();
    // 31 January, because February has no 31st. 2024 is a leap year, so the day moves to 29 and
    // not 28.
    picker()->setDate(QDate(2024, 1, 31));
    picker()->setSelectedSection(QDateTimeEdit::MonthSection);
    QSignalSpy refused(picker(), &DatePicker::refused);
    const AnnouncementLog log;
    if (how == u"typed") {
        press_keys(picker(), u"2"_s);
        // A typed month is settled on leaving, while the arrow below acts at once. The balloon
        // must therefore be up after this Tab, and in the other row with the focus still in the
        // date.
        leave_the_date();
    } else {
        QTest::keyClick(picker(), Qt::Key_Up);
    }
    const QString notice = u"2024年2月に31日はないため、29日にしました。"_s;
    QCOMPARE(picker()->date(), QDate(2024, 2, 29));
    QVERIFY(refused.isEmpty());
    QVERIFY(balloon());
    QCOMPARE(balloon()->text(), notice);
    QCOMPARE(log.announced(), QStringList{notice});
    QCOMPARE(picker()->accessibleDescription(), notice);
}

// A button pressed with the focus still in the date, as a screen reader presses one: the half-typed
// month is the month saved, and shown.
void TestDatePicker::a_command_saves_what_the_date_shows()
{
    ScriptedDialogs dialogs;
    // One empty answer, for the one request that the click should make.
    dialogs.answers = {std::nullopt};
    m_window = std::make_unique<ReportApp>(&dialogs);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    start_in_the_year();
    press_keys(picker(), u"2025-1"_s);
    // click() presses the button without moving the focus, unlike a mouse. Nothing has settled the
    // month's lone 1 by then, so the save itself has to.
    m_window->findChild<QPushButton*>(u"CSVに保存"_s)->click();
    QCOMPARE(dialogs.requests.size(), 1);
    // The proposed name carries the date as it was read for saving: the typed 2025 and 1 with the
    // day that was there, 17.
    QVERIFY2(dialogs.requests.first().proposed_name.contains(u"2025-01-17"_s),
             qPrintable(dialogs.requests.first().proposed_name));
    QCOMPARE(picker()->text(), u"2025-01-17"_s);
    // Before the dialogs go out of scope, as the window was given their address.
    m_window.reset();
}

void TestDatePicker::balloon_closes_on_the_next_key_or_click_data()
{
    QTest::addColumn<QString>("next");
    QTest::addRow("a key") << u"key"_s;
    QTest::addRow("a composition") << u"composition"_s;
    QTest::addRow("a click elsewhere") << u"click"_s;
    QTest::addRow("nothing, for a few seconds") << u"time"_s;
}

void TestDatePicker::balloon_closes_on_the_next_key_or_click()
{
    QFETCH(QString, next);
    start_in_the_year();
    paste_text(picker(), u"2025-02-30"_s);
    QVERIFY(balloon());
    if (next == u"key") {
        // An arrow key leaves the value alone, so it is the key that closes the balloon and not a
        // change of date.
        QTest::keyClick(picker(), Qt::Key_Right);
    } else if (next == u"composition") {
        compose_text(picker(), u"２"_s);
    } else if (next == u"click") {
        auto* hour = time_field(u"incident_time_hour"_s);
        // Lands in another input, so the balloon has to close on clicks that the date itself never
        // receives.
        QTest::mouseClick(hour->editor(), Qt::LeftButton);
    } else {
        // A second reason in its place, which keeps it in view for as long again.
        paste_text(picker(), u"2025-04-31"_s);
        QCOMPARE(balloon()->text(), u"2025年4月31日という日はありません。"_s);
        // An upper limit, not the time expected: the check is repeated until the balloon has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!balloon(), 12000);
        QCOMPARE(picker()->accessibleDescription(), u"2025年4月31日という日はありません。"_s);
        // The checks below expect the first reason, which the second has replaced in this row.
        return;
    }
    // Once the key or click has been handled.
    QTRY_VERIFY(!balloon());
    // The reason is still there for a screen reader to ask for.
    QCOMPARE(picker()->accessibleDescription(), u"2025年2月30日という日はありません。"_s);
}

// The next report's inputs carry nothing of the last one's refusals, whether or not Clear changes
// their value.
void TestDatePicker::clear_leaves_no_reason_behind()
{
    // No answers are scripted, as no dialog should be asked for anything in this test.
    ScriptedDialogs dialogs;
    m_window = std::make_unique<ReportApp>(&dialogs);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* clear = m_window->findChild<QPushButton*>(u"クリア"_s);

    // Today is also what Clear sets. The date therefore does not change, and the reason has to go
    // without the help of a changed value.
    picker()->setDate(QDate::currentDate());
    picker()->setFocus(Qt::TabFocusReason);
    // The weekday given is Monday, but 7 March 2025 was a Friday.
    paste_text(picker(), u"2025年3月7日（月）"_s);
    QCOMPARE(picker()->accessibleDescription(), u"2025年3月7日は金曜日です。"_s);
    QVERIFY(balloon());
    clear->click();
    QCOMPARE(picker()->date(), QDate::currentDate());
    QCOMPARE(picker()->accessibleDescription(), QString());
    QVERIFY(!balloon());

    auto* hour = time_field(u"incident_time_hour"_s);
    // No hour at all, so the save stops at this field before it asks for a file name.
    hour->set_text(u"abc"_s);
    m_window->findChild<QPushButton*>(u"CSVに保存"_s)->click();
    QVERIFY(dialogs.requests.isEmpty());
    QVERIFY(!hour->accessibleDescription().isEmpty());
    QVERIFY(balloon());
    // Compared with the field's own description, so the wording may change as long as both tell
    // the same.
    QCOMPARE(balloon()->text(), hour->accessibleDescription());
    clear->click();
    QCOMPARE(hour->accessibleDescription(), QString());
    QVERIFY(!balloon());
    m_window.reset();
}

// A screen reader hears the day the calendar opens on, and the day a page key moves to, which Qt
// does not tell: a new month is a new model to it. (Qt tells the arrows' moves only while a reader
// is on; the run under Orca hears those.)
void TestDatePicker::calendar_tells_the_day_it_is_on()
{
    start_in_the_year();
    picker()->setDate(QDate(2025, 3, 7));
    AnnouncementLog log;
    // Alt+Down is the key that opens the calendar from the keyboard.
    QTest::keyClick(picker(), Qt::Key_Down, Qt::AltModifier);
    auto* calendar = picker()->findChild<QCalendarWidget*>();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    // Only messages with a weekday in them are kept, which sets the days apart from whatever else
    // takes the focus as the calendar opens. Exactly one may remain.
    QTRY_COMPARE(log.focused().filter(u"曜日"_s), QStringList{u"2025年3月7日 金曜日"_s});
    auto* days = calendar->findChild<QAbstractItemView*>();
    // A page is a month and keeps the day's number: 7 March goes to 7 April, a Monday, and back to
    // Friday 7 March.
    for (const auto& [key, day] : {std::pair(Qt::Key_PageDown, u"2025年4月7日 月曜日"_s),
                                   std::pair(Qt::Key_PageUp, u"2025年3月7日 金曜日"_s)}) {
        log.clear();
        QTest::keyClick(days, key);
        // Compared at once, without waiting: the day has to be told while the key is being
        // handled.
        QCOMPARE(log.focused().filter(u"曜日"_s), QStringList{day});
    }
    // Closes the calendar, so that no popup is still open when cleanup() destroys the window.
    QTest::keyClick(days, Qt::Key_Escape);
}

QTEST_MAIN(TestDatePicker)
#include "test_date_picker.moc"
