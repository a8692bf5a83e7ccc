// The form's inputs: what each field gets, how it steps, clears, scrolls and gathers.
#include "report/report_error.h"
#include "support/input_routes.h"
#include "ui/app_setup.h"
#include "ui/report_app.h"
#include "ui/widgets/time_field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// Text pasted with the mouse: a right click, then 貼り付け in the menu that opens.
void paste_through_menu(QWidget* input, const QString& text)
{
    // The clipboard is filled before the menu opens, because the paste action reads it while
    // sendEvent() below is still running.
    QApplication::clipboard()->setText(text);
    bool pasted = false;
    // The timer is set before the event is sent: a menu that runs its own event loop holds
    // sendEvent() until it closes. The timer fires inside that loop, when the menu is already the
    // active popup, and its work there lets the call return.
    QTimer::singleShot(0, input, [&pasted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without an open menu the loop runs over an empty list, so pasted stays false and the
        // check at the end reports it.
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            // Only the start of the text is compared, since Qt's edit menus can put a mnemonic or
            // a shortcut after the name.
            if (action->text().startsWith(u"貼り付け")) {
                action->trigger();
                pasted = true;
            }
        }
        // Triggering an action from code does not close its menu. Left open, the menu would keep
        // its event loop, and with it the test, waiting.
        if (menu)
            menu->close();
    });
    const QPoint at = input->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, input->mapToGlobal(at));
    QApplication::sendEvent(input, &event);
    // A failed check returns from this helper only; the calling test is marked as failed but runs
    // on to its own checks.
    QVERIFY2(pasted, "no menu with a paste action opened");
}

// Positive steps turn the wheel towards the user, which scrolls down: 1 gives an angle of -120,
// one notch of a usual wheel, and -1 gives +120, which scrolls up or raises a value. The pixel
// delta stays empty, so the angle alone counts.
void turn_wheel(QWidget* widget, int steps)
{
    const QPoint at = widget->rect().center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Checks the form through its real window: text arrives by key presses, input method commits, the
// clipboard or the mouse, and is then read back both from the input and from gather_data(). Qt
// Test calls init() and cleanup() around every test and every data row, so each one has a new
// ReportApp and no text, focus or scroll position carries over. A slot ending in _data fills the
// table for the test of the same name, whose QFETCH names must match the columns.
class TestReportForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void inputs_follow_the_catalogue();
    void category_list_offers_only_the_categories();
    void category_list_keeps_the_size_of_a_measured_one();
    void time_fields_data();
    void time_fields();
    void time_fields_take_any_text();
    void pasted_text_gathers_as_typed_data();
    void pasted_text_gathers_as_typed();
    void line_breaks_of_enter_gather_as_line_feeds();
    void inputs_take_what_they_show_data();
    void inputs_take_what_they_show();
    void date_takes_digits_of_any_script_data();
    void date_takes_digits_of_any_script();
    void date_takes_what_staff_type_and_paste_data();
    void date_takes_what_staff_type_and_paste();
    void calendar_from_the_keyboard_data();
    void calendar_from_the_keyboard();
    void initial_values();
    void tab_follows_the_catalogue();
    void first_tab_reaches_the_date_data();
    void first_tab_reaches_the_date();
    void focused_input_comes_into_view_data();
    void focused_input_comes_into_view();
    void clear_resets_every_input();
    void wheel_over_an_unfocused_value_scrolls_the_form_data();
    void wheel_over_an_unfocused_value_scrolls_the_form();
    void gather_fresh_form();
    void gather_trims_typed_japanese();
    void gather_failure_leaves_form_as_it_was();

private:
    // The time has two inputs, under HOUR_KEY and MINUTE_KEY, so it is not found under the key of
    // its own catalogue field. The widget belongs to the window and must not be kept past
    // cleanup().
    QWidget* input(const QString& key) const { return m_window->inputs().value(key).widget; }
    void fill_form();

    std::unique_ptr<ReportApp> m_window;
};

void TestReportForm::initTestCase()
{
    // Done once, before init() builds the first window, so that every window is made in the
    // prepared application.
    prepare_application(*qApp);
}

void TestReportForm::init()
{
    m_window = std::make_unique<ReportApp>();
    m_window->show();
    // Positions, heights and the scroll range are read by many tests, and they are settled only
    // once the window has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReportForm::cleanup()
{
    // Runs after a failed test too, so a window left in an odd state does not reach the next one.
    m_window.reset();
}

void TestReportForm::inputs_follow_the_catalogue()
{
    const auto& inputs = m_window->inputs();
    // One more than the 16 values of a gathered record: fifteen fields have one input each, and
    // the time has two.
    QCOMPARE(inputs.size(), 17);
    QVERIFY(!inputs.contains(u"incident_time"_s));

    // Starts below zero so that a first row at y 0 still counts as further down.
    int previous_y = -1;
    for (const Field& field : FIELDS) {
        const QString key = field.key.toString();
        const FieldKind kind = field.kind;
        // The hour stands for the whole time row here; the minute is looked up separately in the
        // Time case.
        const QString first_key = kind == FieldKind::Time ? HOUR_KEY.toString() : key;
        QWidget* widget = input(first_key);
        QVERIFY2(widget, qPrintable(key));
        QCOMPARE(int(inputs.value(first_key).kind), int(kind));
        switch (kind) {
        case FieldKind::Date:
            QVERIFY(qobject_cast<QDateEdit*>(widget)->calendarPopup());
            QCOMPARE(qobject_cast<QDateEdit*>(widget)->displayFormat(), u"yyyy-MM-dd"_s);
            break;
        case FieldKind::Time:
            QVERIFY(qobject_cast<TimeField*>(widget));
            QVERIFY(qobject_cast<TimeField*>(input(MINUTE_KEY.toString())));
            break;
        case FieldKind::Category:
            QVERIFY(qobject_cast<QComboBox*>(widget));
            break;
        case FieldKind::MultiLine: {
            auto* area = qobject_cast<QPlainTextEdit*>(widget);
            QVERIFY(area);
            QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QVERIFY(area->wordWrapMode() != QTextOption::NoWrap);
            // Four full lines must fit and a fifth must not: with a line spacing of 20 pixels, the
            // height may be 80 to 99. With the scroll bar off, lines wrap rather than run out of
            // sight to the side.
            QVERIFY(area->height() >= 4 * area->fontMetrics().lineSpacing());
            QVERIFY(area->height() < 5 * area->fontMetrics().lineSpacing());
            break;
        }
        case FieldKind::SingleLine:
            QVERIFY(qobject_cast<QLineEdit*>(widget));
            break;
        }
        // Rows stand in catalogue order, each input named for a screen reader by its label.
        QVERIFY(widget->y() > previous_y);
        previous_y = widget->y();
        QVERIFY(widget->accessibleName().startsWith(field.label.toString()));
        // Hour and minute share one catalogue label, so their names need only begin with it. Every
        // other input carries the label exactly.
        if (kind != FieldKind::Time)
            QCOMPARE(widget->accessibleName(), field.label.toString());
    }

    // The time row: hour, ":" and minute side by side with nothing between them.
    QWidget* hour = input(HOUR_KEY.toString());
    QWidget* minute = input(MINUTE_KEY.toString());
    QLabel* colon = nullptr;
    // The colon is found by its text, as it is no input and has no key. If none is there, the
    // pointer stays null and the next check stops the test.
    for (QLabel* label : m_window->findChildren<QLabel*>()) {
        if (label->text() == u":"_s)
            colon = label;
    }
    QVERIFY(colon);
    // Exact equality leaves no room for layout spacing: an hour field at x 100 that is 40 wide
    // puts the colon at 140. The coordinates are comparable only while the three widgets share a
    // parent.
    QCOMPARE(colon->x(), hour->x() + hour->width());
    QCOMPARE(minute->x(), colon->x() + colon->width());
    QCOMPARE(hour->width(), minute->width());
}

void TestReportForm::category_list_offers_only_the_categories()
{
    auto* list = qobject_cast<QComboBox*>(input(u"category"_s));
    QVERIFY(!list->isEditable());
    QCOMPARE(list->count(), 17);
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->itemText(i), CATEGORIES[i].toString());
    // A new form has no category chosen. Index -1 gives an empty text, which is how a missing
    // choice can be told from the first category at index 0.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
    list->setFocus();
    // Typing in a list that is not editable may jump to a matching entry. Both outcomes are
    // accepted, no choice or a real category, but never the typed letters themselves.
    QTest::keyClicks(list, u"abc"_s);
    QVERIFY(list->currentText().isEmpty() ||
            CATEGORIES.end() !=
                std::find(CATEGORIES.begin(), CATEGORIES.end(), list->currentText()));
}

// The list's hint does not measure the names; the form must not show that: as tall as a list that
// does, as wide as its row, and open wide enough for the longest name.
void TestReportForm::category_list_keeps_the_size_of_a_measured_one()
{
    auto* list = qobject_cast<QComboBox*>(input(u"category"_s));
    // The comparison list has the same parent, so it takes the same inherited font and style. It
    // is never shown, and it leaves the parent again when the test function ends.
    QComboBox measured(list->parentWidget());
    for (QStringView category : CATEGORIES)
        measured.addItem(category.toString());
    measured.setPalette(list->palette());
    // Both the hint and the height the layout really gave are compared, since a layout may stretch
    // or squeeze a widget away from its hint.
    QCOMPARE(list->sizeHint().height(), measured.sizeHint().height());
    QCOMPARE(list->height(), measured.sizeHint().height());
    const QWidget* entry = input(u"location"_s);
    QCOMPARE(list->geometry().right(), entry->geometry().right());

    int longest = 0;
    for (QStringView category : CATEGORIES)
        longest = std::max(longest, list->fontMetrics().horizontalAdvance(category.toString()));
    list->showPopup();
    // The popup may take a moment to appear, so its width is read only after the view reports
    // itself visible.
    QTRY_VERIFY(list->view()->isVisible());
    // The viewport is what remains after the frame and any scroll bar, so the longest name has to
    // fit there and not just within the popup's outer width.
    QVERIFY(list->view()->viewport()->width() >= longest);
    list->hidePopup();
}

void TestReportForm::time_fields_data()
{
    // The sign of steps gives the direction and its size the number of key presses: -5 is five
    // presses of the Down key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addRow("hour up to two digits") << HOUR_KEY.toString() << u"06"_s << 1 << u"07"_s;
    QTest::addRow("hour from a bare digit") << HOUR_KEY.toString() << u"8"_s << -1 << u"07"_s;
    // The first press reaches 23 and the other four change nothing; the value does not wrap round
    // to 00.
    QTest::addRow("hour stops at 23") << HOUR_KEY.toString() << u"22"_s << 5 << u"23"_s;
    QTest::addRow("hour stops at 0") << HOUR_KEY.toString() << u"01"_s << -5 << u"00"_s;
    QTest::addRow("minute stops at 59") << MINUTE_KEY.toString() << u"58"_s << 3 << u"59"_s;
    QTest::addRow("minute up") << MINUTE_KEY.toString() << u"00"_s << 7 << u"07"_s;
    // Text that is no whole number counts as zero, so one step up shows 01. One step down stays at
    // zero, yet still replaces the text with 00.
    QTest::addRow("text steps from zero") << MINUTE_KEY.toString() << u"abc"_s << 1 << u"01"_s;
    QTest::addRow("text steps down to zero") << MINUTE_KEY.toString() << u"abc"_s << -1 << u"00"_s;
    // An input method in full-width mode commits these digits for a typed 15.
    QTest::addRow("full-width hour") << HOUR_KEY.toString() << u"１５"_s << 1 << u"16"_s;
    QTest::addRow("spaces around") << HOUR_KEY.toString() << u" 7 "_s << 1 << u"08"_s;
    QTest::addRow("ideographic spaces")
        << MINUTE_KEY.toString() << u"\u3000９\u3000"_s << -1 << u"08"_s;
    // An underscore between digits is skipped in reading the number: 1_0 is ten, and one step up
    // gives 11.
    QTest::addRow("separated digits") << MINUTE_KEY.toString() << u"1_0"_s << 1 << u"11"_s;
    QTest::addRow("plus sign") << HOUR_KEY.toString() << u"+7"_s << 1 << u"08"_s;
    // A number outside the range is never pushed further out: 24 stays as typed on Up. Down does
    // not go to 23 by subtraction but by entering the range at its nearest end, as the next row
    // shows.
    QTest::addRow("above the range, up holds") << HOUR_KEY.toString() << u"24"_s << 1 << u"24"_s;
    QTest::addRow("above the range, down enters it")
        << HOUR_KEY.toString() << u"24"_s << -1 << u"23"_s;
    // Twenty digits do not fit a 64-bit integer. The value must still count as above the range and
    // land on 59; read as mere text it would count as zero and give 00.
    QTest::addRow("far above, down enters it")
        << MINUTE_KEY.toString() << u"99999999999999999999"_s << -1 << u"59"_s;
    // The mirror of 24: Down leaves -5 as it is, and Up goes straight to 00 rather than to -4.
    QTest::addRow("below the range, down holds") << HOUR_KEY.toString() << u"-5"_s << -1 << u"-5"_s;
    QTest::addRow("below the range, up enters it")
        << HOUR_KEY.toString() << u"-5"_s << 1 << u"00"_s;
    // 7.5 is no whole number, so it is treated like abc: the step starts from zero and gives 01,
    // not 08.
    QTest::addRow("fraction steps from zero") << HOUR_KEY.toString() << u"7.5"_s << 1 << u"01"_s;
}

void TestReportForm::time_fields()
{
    QFETCH(QString, key);
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, shown);
    auto* field = qobject_cast<TimeField*>(input(key));
    // A new form shows the clock's time in these fields. It is removed first so that the row's
    // start is the whole text.
    field->set_text(QString());
    commit_text(field, start);
    // Through the arrow keys, as a user steps.
    for (int i = 0; i < qAbs(steps); ++i)
        QTest::keyClick(field, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(raw_value(m_window->inputs().value(key)), shown);
    // What is shown is what the report gets.
    const QString time = m_window->gather_data().value(TIME_KEY.toString());
    // The gathered time is split at its colon: section 0 is the hour and section 1 the minute, so
    // 07:41 gives 07 or 41. The rows that hold at 24 and -5 expect these to be gathered as shown;
    // being out of range does not make gather_data() throw here.
    QCOMPARE(time.section(u':', key == HOUR_KEY ? 0 : 1, key == HOUR_KEY ? 0 : 1), shown);
}

void TestReportForm::time_fields_take_any_text()
{
    auto* hour = qobject_cast<TimeField*>(input(HOUR_KEY.toString()));
    hour->set_text(QString());
    // Kanji, a space and a fraction are all refused by a plain spin box, but here the text must
    // stay for the user to see and correct.
    commit_text(hour, u"七時 7.5"_s);
    QCOMPARE(hour->text(), u"七時 7.5"_s);
    // Leaving the field keeps the text as typed.
    input(u"location"_s)->setFocus();
    QCOMPARE(hour->text(), u"七時 7.5"_s);
    const int width_of_0 = hour->fontMetrics().horizontalAdvance(u'0');
    // The width of the inner line edit is measured, without the step buttons. With a zero 8 pixels
    // wide it must be 40 to 55 pixels: five digits fit, seven do not.
    const int text_width = hour->findChild<QLineEdit*>()->width();
    QVERIFY(text_width >= 5 * width_of_0);
    QVERIFY(text_width < 7 * width_of_0);
}

void TestReportForm::pasted_text_gathers_as_typed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // Text from web pages and word processors is full of no-break spaces.
    QTest::addRow("no-break space in a text area") << u"timeline"_s << u"10時\u00A0食堂"_s;
    QTest::addRow("no-break space in an entry") << u"location"_s << u"2階\u00A0食堂"_s;
    QTest::addRow("long text area") << u"initial_action"_s << QString(40000, u'長');
    // A QLineEdit cuts its text at 32,767 characters unless its limit is raised. All 40,000 must
    // come through, or the end of a long paste would be lost without a word.
    QTest::addRow("entry past 32,767 characters") << u"reporter"_s << QString(40000, u'長');
}

void TestReportForm::pasted_text_gathers_as_typed()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    paste_text(input(key), text);
    // The whole text is compared, so a no-break space has to come back as itself.
    // QPlainTextEdit::toPlainText() alone would turn it into a plain space.
    QCOMPARE(m_window->gather_data().value(key), text);
}

void TestReportForm::line_breaks_of_enter_gather_as_line_feeds()
{
    auto* area = qobject_cast<QPlainTextEdit*>(input(u"cause_staff"_s));
    area->setFocus();
    commit_text(area, u"一行目"_s);
    // Return starts a new paragraph, while Shift+Return further down puts a line separator inside
    // the same paragraph. The document holds them as two different characters, and both must be
    // gathered as one line feed each.
    QTest::keyClick(area, Qt::Key_Return);
    commit_text(area, u"二\u00A0行目"_s);
    QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
    commit_text(area, u"三行目"_s);
    QCOMPARE(m_window->gather_data().value(u"cause_staff"_s), u"一行目\n二\u00A0行目\n三行目"_s);
}

void TestReportForm::inputs_take_what_they_show_data()
{
    QTest::addColumn<QString>("key");
    // True sends the text as an input method commit, false through the clipboard. Both ways need
    // the same treatment, since they reach the widget by different events.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("held");
    // Two cells of a spreadsheet, a name from a PDF: a one-line entry shows their breaks as spaces.
    QTest::addRow("LF in an entry")
        << u"resident_name"_s << false << u"山田\n太郎"_s << u"山田 太郎"_s;
    // The pair counts as one break and gives one space, not two.
    QTest::addRow("CR LF in an entry") << u"location"_s << false << u"a\r\nb"_s << u"a b"_s;
    QTest::addRow("line separator in an entry")
        << u"location"_s << false << u"a\u2028b"_s << u"a b"_s;
    QTest::addRow("vertical tab in an entry") << u"location"_s << false << u"a\vb"_s << u"a b"_s;
    // A NUL is dropped and leaves no space, unlike a break. The string literal knows its length,
    // so the NUL in the middle does not end it.
    QTest::addRow("NUL in an entry")
        << QString(u"location"_s) << false << QString(u"a\0b"_s) << u"ab"_s;
    // Carriage return, next line (U+0085) and form feed each become one space, so the four letters
    // stay apart.
    QTest::addRow("typed breaks in an entry")
        << u"reporter"_s << true << u"a\rb\u0085c\fd"_s << u"a b c d"_s;
    // A text area keeps its lines, but no control character it would not show.
    QTest::addRow("controls in a text area")
        << u"timeline"_s << false << QString(u"a\0b\nc\u0007\u009Fd"_s) << u"ab\ncd"_s;
    // The control character U+0001 goes, but the vertical tab stays in a text area, where the
    // one-line entry above turns it into a space.
    QTest::addRow("typed controls in a text area")
        << u"timeline"_s << true << u"a\u0001b\vc"_s << u"ab\vc"_s;
    QTest::addRow("control in a time field")
        << HOUR_KEY.toString() << false << u"\u001C7"_s << u"7"_s;
}

void TestReportForm::inputs_take_what_they_show()
{
    QFETCH(QString, key);
    QFETCH(bool, typed);
    QFETCH(QString, arriving);
    QFETCH(QString, held);
    QWidget* widget = input(key);
    // The clock's hour would otherwise stand next to the arriving text. The other kinds of input
    // used here start empty.
    if (auto* field = qobject_cast<TimeField*>(widget))
        field->set_text(QString());
    typed ? commit_text(widget, arriving) : paste_text(widget, arriving);
    QCOMPARE(raw_value(m_window->inputs().value(key)), held);
    if (auto* entry = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(entry->displayText(), held);
    // The hour is gathered as part of the time and padded to two digits, so a held 7 arrives as
    // 07. The other fields are gathered just as they are held.
    if (key == HOUR_KEY)
        QCOMPARE(m_window->gather_data().value(TIME_KEY.toString()).section(u':', 0, 0), u"07"_s);
    else
        QCOMPARE(m_window->gather_data().value(key), held);
}

void TestReportForm::date_takes_digits_of_any_script_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // The sections go into the table as plain integers, and the test turns them back into the
    // enum.
    const int year = QDateTimeEdit::YearSection;
    const int month = QDateTimeEdit::MonthSection;
    const int day = QDateTimeEdit::DaySection;
    // An input method in its usual mode commits full-width digits.
    QTest::addRow("full-width year") << year << u"２０２０"_s << QDate(2020, 3, 7);
    QTest::addRow("ASCII year") << year << u"2020"_s << QDate(2020, 3, 7);
    QTest::addRow("full-width month") << month << u"１１"_s << QDate(2025, 11, 7);
    QTest::addRow("ASCII month") << month << u"11"_s << QDate(2025, 11, 7);
    QTest::addRow("full-width day") << day << u"２８"_s << QDate(2025, 3, 28);
    // These are the Arabic-Indic digits two and eight: the value of the digit counts, not the
    // script.
    QTest::addRow("Arabic-Indic day") << day << u"\u0662\u0668"_s << QDate(2025, 3, 28);
    QTest::addRow("ASCII day") << day << u"28"_s << QDate(2025, 3, 28);
    // Anything else stays refused.
    QTest::addRow("full-width letter") << day << u"ａ"_s << QDate(2025, 3, 7);
    // The numeral means two, but it is not a decimal digit, so the day stays at 7.
    QTest::addRow("kanji numeral") << day << u"二"_s << QDate(2025, 3, 7);
}

void TestReportForm::date_takes_digits_of_any_script()
{
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    auto* picker = qobject_cast<QDateEdit*>(input(DATE_KEY.toString()));
    picker->setDate(QDate(2025, 3, 7));
    picker->setFocus();
    // The selected section is what the committed digits replace, so it has to be set after the
    // focus, which may select a section of its own.
    picker->setSelectedSection(QDateTimeEdit::Section(section));
    commit_text(picker, typed);
    QCOMPARE(picker->date(), date);
    QCOMPARE(m_window->gather_data().value(DATE_KEY.toString()), date.toString(u"yyyy-MM-dd"_s));
}

void TestReportForm::date_takes_what_staff_type_and_paste_data()
{
    // The way decides how the text arrives: keys presses it key by key, ctrl+right moves through
    // the sections first, paste and menu use the clipboard, and commit sends it as one input
    // method commit.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const QDate typed(2025, 3, 7);
    // The date the test sets beforehand, so a refused text must leave exactly this. It differs
    // from the typed date in year, month and day, which shows up a date taken only in part.
    const QDate unchanged(2024, 12, 17);
    QTest::addRow("typed with hyphens") << u"keys"_s << u"2025-03-07"_s << typed;
    QTest::addRow("typed with slashes, no zeros") << u"keys"_s << u"2025/3/7"_s << typed;
    QTest::addRow("typed with full stops") << u"keys"_s << u"2025.03.07"_s << typed;
    QTest::addRow("typed full-width") << u"keys"_s << u"２０２５－０３－０７"_s << typed;
    QTest::addRow("typed with the long vowel mark")
        << u"keys"_s << u"２０２５ー０３ー０７"_s << typed;
    QTest::addRow("typed with full-width slashes") << u"keys"_s << u"2025／3／7"_s << typed;
    // With the day already the last section, further separators have nowhere to go. They must
    // neither change the date nor move the focus on to the hour.
    QTest::addRow("separators past the day") << u"keys"_s << u"2025-03-07--//"_s << typed;
    // The year is selected at the start, so the hyphen moves on to the month and the 3 goes there.
    // Year 2024 and day 17 stay.
    QTest::addRow("the month alone") << u"keys"_s << u"-3"_s << QDate(2024, 3, 17);
    // Four moves are more than the two from year to day. The selection has to stop at the day, so
    // the 4 makes it December 4.
    QTest::addRow("Ctrl+Right past the day, then a digit")
        << u"ctrl+right"_s << u"4"_s << QDate(2024, 12, 4);
    QTest::addRow("pasted with hyphens") << u"paste"_s << u"2025-03-07"_s << typed;
    QTest::addRow("pasted as eight digits") << u"paste"_s << u"20250307"_s << typed;
    QTest::addRow("pasted through the menu") << u"menu"_s << u"2025年3月7日"_s << typed;
    QTest::addRow("pasted through the menu, no date") << u"menu"_s << u"3月7日"_s << unchanged;
    QTest::addRow("pasted in kanji") << u"paste"_s << u"2025年3月7日"_s << typed;
    QTest::addRow("pasted in kanji with zeros") << u"paste"_s << u"2025年03月07日"_s << typed;
    QTest::addRow("pasted full-width") << u"paste"_s << u"２０２５－０３－０７"_s << typed;
    QTest::addRow("pasted from a cell") << u"paste"_s << u"2025/03/07\r\n"_s << typed;
    // A pasted date is taken whole or not at all: there is no February 30, so neither the year nor
    // the month is taken, and the day is not moved to the 28th.
    QTest::addRow("pasted, no such day") << u"paste"_s << u"2025-02-30"_s << unchanged;
    QTest::addRow("pasted, a year alone") << u"paste"_s << u"2025"_s << unchanged;
    QTest::addRow("pasted, a time") << u"paste"_s << u"14:30"_s << unchanged;
    QTest::addRow("pasted, words") << u"paste"_s << u"昨日の夕方"_s << unchanged;
    QTest::addRow("committed whole") << u"commit"_s << u"２０２５ー０３ー０７"_s << typed;
    QTest::addRow("committed in kanji") << u"commit"_s << u"２０２５年３月７日"_s << typed;
    // A commit may fill the parts one after the other, as typing does: year and month change and
    // day 17 stays. A paste of the year alone, above, is refused.
    QTest::addRow("committed as parts") << u"commit"_s << u"２０２５ー３"_s << QDate(2025, 3, 17);
    QTest::addRow("committed, no date") << u"commit"_s << u"きのう"_s << unchanged;
}

void TestReportForm::date_takes_what_staff_type_and_paste()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto* picker = qobject_cast<QDateEdit*>(input(DATE_KEY.toString()));
    auto* hour = qobject_cast<TimeField*>(input(HOUR_KEY.toString()));
    auto* minute = qobject_cast<TimeField*>(input(MINUTE_KEY.toString()));
    // Known values in the neighbouring fields, so that a digit which strays past the date is
    // noticed at the end.
    hour->set_text(u"09"_s);
    minute->set_text(u"05"_s);
    picker->setDate(QDate(2024, 12, 17));
    // As Tab leaves it: the focus in the date, its year selected.
    picker->setFocus(Qt::TabFocusReason);
    picker->setSelectedSection(QDateTimeEdit::YearSection);
    if (way == u"keys") {
        press_keys(picker, text);
    } else if (way == u"ctrl+right") {
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(picker, Qt::Key_Right, Qt::ControlModifier);
        press_keys(picker, text);
    } else if (way == u"paste") {
        paste_text(picker, text);
    } else if (way == u"menu") {
        paste_through_menu(picker, text);
    } else {
        commit_text(picker, text);
    }
    QCOMPARE(picker->date(), date);
    // The text is compared as well as the date, because an editor can show something half typed
    // while date() still holds the last valid value.
    QCOMPARE(picker->text(), date.toString(u"yyyy-MM-dd"_s));
    QCOMPARE(m_window->gather_data().value(DATE_KEY.toString()), date.toString(u"yyyy-MM-dd"_s));
    QCOMPARE(hour->typed_text(), u"09"_s);
    QCOMPARE(minute->typed_text(), u"05"_s);
    // No key moved the focus. (Where the offscreen platform hands it back after a menu is its
    // own matter, not the date's.)
    QWidget* focused = QApplication::focusWidget();
    if (way != u"menu")
        QVERIFY2(focused == picker || picker->isAncestorOf(focused), "the focus left the date");
}

void TestReportForm::calendar_from_the_keyboard_data()
{
    QTest::addColumn<QKeyCombination>("opener");
    // A key and its modifiers are kept in one integer, so plain keys and combinations such as
    // Alt+Up fit in the same list. The test takes them apart again before pressing.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QDate>("date");
    const QKeyCombination alt_down(Qt::AltModifier, Qt::Key_Down);
    const QKeyCombination f4(Qt::Key_F4);
    const QDate shown(2025, 3, 7);
    QTest::addRow("Alt+Down, Escape") << alt_down << QList<int>{Qt::Key_Escape} << shown;
    // Moving through the days only moves the calendar's selection. The date itself changes on
    // Return, Enter or Space, so Escape leaves March 7.
    QTest::addRow("F4, days moved, Escape")
        << f4 << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape} << shown;
    QTest::addRow("Alt+Down, next day, Return")
        << alt_down << QList<int>{Qt::Key_Right, Qt::Key_Return} << QDate(2025, 3, 8);
    QTest::addRow("F4, a week on, Space")
        << f4 << QList<int>{Qt::Key_Down, Qt::Key_Space} << QDate(2025, 3, 14);
    // Page Up goes one month back and keeps the day: March 7 becomes February 7.
    QTest::addRow("F4, a month back, Enter")
        << f4 << QList<int>{Qt::Key_PageUp, Qt::Key_Enter} << QDate(2025, 2, 7);
    // Alt+Up, F4 and Alt+Down close it as Escape does.
    QTest::addRow("Alt+Down, days moved, Alt+Up")
        << alt_down << QList<int>{Qt::Key_Right, (Qt::AltModifier | Qt::Key_Up).toCombined()}
        << shown;
    QTest::addRow("F4, a month on, F4") << f4 << QList<int>{Qt::Key_PageDown, Qt::Key_F4} << shown;
    QTest::addRow("Alt+Down, a week on, Alt+Down")
        << alt_down << QList<int>{Qt::Key_Down, (Qt::AltModifier | Qt::Key_Down).toCombined()}
        << shown;
    // Page Down leads from March 7 to April 7, and Left goes one day back to April 6.
    QTest::addRow("Alt+Down, a month on, Return")
        << alt_down << QList<int>{Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Return}
        << QDate(2025, 4, 6);
}

void TestReportForm::calendar_from_the_keyboard()
{
    QFETCH(QKeyCombination, opener);
    QFETCH(QList<int>, keys);
    QFETCH(QDate, date);
    // Only an active window has a focus widget, and the keys below are sent to that widget.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto* picker = qobject_cast<QDateEdit*>(input(DATE_KEY.toString()));
    picker->setDate(QDate(2025, 3, 7));
    picker->setFocus(Qt::TabFocusReason);
    // Alt+Up, which steps a plain date editor's part, changes nothing here.
    QTest::keyClick(picker, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(picker->date(), QDate(2025, 3, 7));

    QTest::keyClick(picker, opener.key(), opener.keyboardModifiers());
    // The calendar sits inside a popup with a window of its own; it is this window that opens,
    // closes and holds the focus.
    QWidget* popup = picker->calendarWidget()->window();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(picker->date(), QDate(2025, 3, 7));
    // The calendar must open on the date in the field, as every row's moves are counted from
    // there.
    QCOMPARE(picker->calendarWidget()->selectedDate(), QDate(2025, 3, 7));
    for (int key : keys) {
        // The focus is asked for again before every key, because a key can move it within the
        // popup. If it were outside, the key would go to the form and the row would prove nothing.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused && popup->isAncestorOf(focused), "the calendar does not have the focus");
        const QKeyCombination combination = QKeyCombination::fromCombined(key);
        QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());
    }
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(picker->date(), date);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(focused == picker || picker->isAncestorOf(focused),
             "the focus is not back in the date");
}

void TestReportForm::initial_values()
{
    // The clock is read before and after the form is built, as the minute may change in between.
    // With 12:59 before and 13:00 after, the hour may be 12 or 13 and the minute 59 or 00.
    const QTime before = QTime::currentTime();
    ReportApp fresh;
    const QTime after = QTime::currentTime();
    const auto& inputs = fresh.inputs();
    QCOMPARE(qobject_cast<QDateEdit*>(inputs.value(u"incident_date"_s).widget)->date(),
             QDate::currentDate());
    const QString hour = qobject_cast<TimeField*>(inputs.value(HOUR_KEY.toString()).widget)->text();
    const QString minute =
        qobject_cast<TimeField*>(inputs.value(MINUTE_KEY.toString()).widget)->text();
    QVERIFY(hour == before.toString(u"HH"_s) || hour == after.toString(u"HH"_s));
    QVERIFY(minute == before.toString(u"mm"_s) || minute == after.toString(u"mm"_s));
    for (const FormInput& input : inputs) {
        if (input.kind == FieldKind::SingleLine)
            QVERIFY(qobject_cast<QLineEdit*>(input.widget)->text().isEmpty());
        if (input.kind == FieldKind::MultiLine)
            QVERIFY(qobject_cast<QPlainTextEdit*>(input.widget)->toPlainText().isEmpty());
    }
}

void TestReportForm::tab_follows_the_catalogue()
{
    QStringList expected;
    for (const Field& field : FIELDS) {
        // The time has two stops for the Tab key, hour and then minute, so the list has one entry
        // more than the catalogue.
        if (field.kind == FieldKind::Time)
            expected << HOUR_KEY.toString() << MINUTE_KEY.toString();
        else
            expected << field.key.toString();
    }
    input(expected.first())->setFocus();
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // Each input's object name is its key. The search goes up from the focused widget until it
        // meets one that is registered under its own name; if it runs out of parents, the focus
        // has left the inputs.
        QWidget* focused = QApplication::focusWidget();
        // A spin box's inner line edit holds the focus for it.
        while (focused && m_window->inputs().value(focused->objectName()).widget != focused)
            focused = focused->parentWidget();
        QVERIFY2(focused, qPrintable(u"focus left the inputs after %1"_s.arg(visited.join(u','))));
        visited << focused->objectName();
        // Tab goes to the widget that really holds the focus, which may be an inner line edit, as
        // a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
}

void TestReportForm::first_tab_reaches_the_date_data()
{
    QTest::addColumn<bool>("after_clear");
    QTest::addRow("from the start") << false;
    QTest::addRow("round from the clear button") << true;
}

void TestReportForm::first_tab_reaches_the_date()
{
    QFETCH(bool, after_clear);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    if (after_clear) {
        auto* clear = m_window->findChild<QPushButton*>(u"クリア"_s);
        // The click leaves the focus on the button, from where Tab has to go round to the
        // beginning of the form.
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), clear);
    } else {
        // After the start the window itself has the focus and no input does, so the first Tab
        // decides where the user begins.
        QCOMPARE(QApplication::focusWidget(), m_window.get());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* date = input(DATE_KEY.toString());
    QWidget* focused = QApplication::focusWidget();
    QVERIFY2(focused == date || date->isAncestorOf(focused),
             focused ? focused->metaObject()->className() : "nothing");
}

void TestReportForm::focused_input_comes_into_view_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("lands_on");
    // The keyboard path to the next report: save, clear, Tab.
    QTest::addRow("at the bottom, Tab round from the clear button")
        << u"tab"_s << DATE_KEY.toString();
    // Backwards from the date, past the three buttons, into the last text area.
    QTest::addRow("at the top, Shift+Tab round from the date")
        << u"backtab"_s << u"prevention_plan"_s;
    QTest::addRow("a click on a text area half out of view") << u"click"_s << u"cause_staff"_s;
}

void TestReportForm::focused_input_comes_into_view()
{
    QFETCH(QString, how);
    QFETCH(QString, lands_on);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QScrollBar* bar = m_window->form_view()->verticalScrollBar();
    QWidget* content = m_window->form_view()->widget();
    QWidget* viewport = m_window->form_view()->viewport();
    QWidget* target = input(lands_on);
    // With the area at y 900, 80 high, and a view of 600, the bar goes to 340: the area begins at
    // 560 and 40 pixels of it show. Its centre would lie just below the view, so the click goes
    // near its top left corner.
    if (how == u"click") {
        // Its upper half shows at the bottom of the view.
        bar->setValue(target->y() + target->height() / 2 - viewport->height());
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 5));
    } else {
        const bool forward = how == u"tab";
        (forward ? m_window->findChild<QPushButton*>(u"クリア"_s) : input(DATE_KEY.toString()))
            ->setFocus(Qt::MouseFocusReason);
        // The view starts at the end opposite the target, so the target can only be seen if the
        // form scrolls to it.
        bar->setValue(forward ? bar->maximum() : 0);
        // The buttons stand outside the scrolled content, so Tab is pressed until the focus is
        // inside it. Anything that is not a button ends the loop too, which keeps a lost focus for
        // the check below instead of going round for ever.
        do {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
        } while (!content->isAncestorOf(QApplication::focusWidget()) &&
                 QApplication::focusWidget()->inherits("QPushButton"));
    }
    QVERIFY(target == QApplication::focusWidget() ||
            target->isAncestorOf(QApplication::focusWidget()));
    // The target's place is turned into the view's coordinates, where a negative y means above the
    // visible part. All of the input must be inside, not just its first line.
    const QRect shown(target->mapTo(viewport, QPoint(0, 0)), target->size());
    QVERIFY2(viewport->rect().contains(shown),
             qPrintable(u"at y %1 of %2"_s.arg(shown.y()).arg(viewport->height())));
}

// Gives every input a value different from its cleared one, so that an input which clear_form()
// forgets is noticed. Hour and minute are separate entries and both get 13.
void TestReportForm::fill_form()
{
    for (const FormInput& entry : m_window->inputs()) {
        switch (entry.kind) {
        case FieldKind::SingleLine:
        case FieldKind::MultiLine:
            commit_text(entry.widget, u"記入あり"_s);
            break;
        case FieldKind::Category:
            qobject_cast<QComboBox*>(entry.widget)->setCurrentIndex(3);
            break;
        case FieldKind::Date:
            qobject_cast<QDateEdit*>(entry.widget)->setDate(QDate(2025, 3, 7));
            break;
        case FieldKind::Time:
            qobject_cast<TimeField*>(entry.widget)->set_text(u"13"_s);
            break;
        }
    }
}

void TestReportForm::clear_resets_every_input()
{
    fill_form();
    QScrollBar* scroll = m_window->form_view()->verticalScrollBar();
    // The middle of the range is neither end, so a jump to the top or to the bottom would both
    // show.
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();

    m_window->clear_form();

    const ReportRecord record = m_window->gather_data();
    for (const Field& field : FIELDS) {
        // Cleared, the date is today and the time 00:00, unlike a new form, which starts with the
        // clock's time. All the other fields are gathered as empty text.
        const QString value = record.value(field.key.toString());
        if (field.key == DATE_KEY)
            QCOMPARE(value, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
        else if (field.key == TIME_KEY)
            QCOMPARE(value, u"00:00"_s);
        else
            QVERIFY2(value.isEmpty(), qPrintable(field.key.toString()));
    }
    QCOMPARE(qobject_cast<TimeField*>(input(HOUR_KEY.toString()))->text(), u"00"_s);
    QCOMPARE(qobject_cast<QComboBox*>(input(u"category"_s))->currentIndex(), -1);
    QCOMPARE(scroll->value(), position);
    // Clearing asks no question: no dialog is open once the call has returned.
    QVERIFY(!QApplication::activeModalWidget());

    // Clearing an empty form again changes nothing more.
    m_window->clear_form();
    QCOMPARE(m_window->gather_data(), record);
}

void TestReportForm::wheel_over_an_unfocused_value_scrolls_the_form_data()
{
    QTest::addColumn<QString>("key");
    QTest::addRow("category list") << u"category"_s;
    QTest::addRow("hour field") << HOUR_KEY.toString();
    QTest::addRow("minute field") << MINUTE_KEY.toString();
    QTest::addRow("date picker") << DATE_KEY.toString();
}

void TestReportForm::wheel_over_an_unfocused_value_scrolls_the_form()
{
    QFETCH(QString, key);
    QWidget* widget = input(key);
    // An entry in the middle of the list, so that a step either way would change it. With nothing
    // chosen, a wheel step in one direction might have no effect to see.
    qobject_cast<QComboBox*>(input(u"category"_s))->setCurrentIndex(5);
    // A time field starts at the clock's time, which may be at the end of its range, where one
    // more step changes nothing.
    if (auto* time = qobject_cast<TimeField*>(widget))
        time->set_text(u"12"_s);
    // The focus is put in another input, as the wheel is to leave alone only a value that does not
    // have it.
    input(u"location"_s)->setFocus();
    const QString before = raw_value(m_window->inputs().value(key));
    QScrollBar* scroll = m_window->form_view()->verticalScrollBar();
    QCOMPARE(scroll->value(), 0);

    // The wheel lands where the pointer is: on the inner line edit for the spin boxes.
    QWidget* target = widget;
    if (auto* edit = widget->findChild<QLineEdit*>())
        target = edit;
    // The form is at its top, so the wheel is turned down, the one direction in which it can still
    // scroll.
    turn_wheel(target, 1);
    QVERIFY(scroll->value() > 0);
    QCOMPARE(raw_value(m_window->inputs().value(key)), before);
    // The wheel must not bring the focus either, or the next notch would change the value after
    // all.
    QVERIFY(!widget->hasFocus());

    // With the focus, the wheel is the user's way to change the value.
    widget->setFocus();
    turn_wheel(widget, -1);
    QVERIFY(raw_value(m_window->inputs().value(key)) != before);
}

void TestReportForm::gather_fresh_form()
{
    const ReportRecord record = m_window->gather_data();
    // One entry for each catalogue field: hour and minute are joined into a single time, so the 17
    // inputs give 16 values.
    QCOMPARE(record.size(), 16);
    for (const Field& field : FIELDS)
        QVERIFY(record.contains(field.key.toString()));
    // Qt::ISODate writes a date as yyyy-MM-dd, the same form the field shows.
    QCOMPARE(record.value(u"incident_date"_s),
             qobject_cast<QDateEdit*>(input(u"incident_date"_s))->date().toString(Qt::ISODate));
    QCOMPARE(record.value(u"incident_time"_s),
             qobject_cast<TimeField*>(input(HOUR_KEY.toString()))->text() + u':' +
                 qobject_cast<TimeField*>(input(MINUTE_KEY.toString()))->text());
}

void TestReportForm::gather_trims_typed_japanese()
{
    // The ideographic space U+3000 is trimmed at both ends like a plain one, while the full-width
    // letter inside the name is kept as typed.
    commit_text(input(u"resident_name"_s), u"\u3000利用者Ａ\u3000"_s);
    commit_text(input(u"timeline"_s), u"\u3000事故\n\n"_s);
    // Only the ends are trimmed: the empty line between the two lines stays, and the space after
    // the last one goes.
    commit_text(input(u"cause_staff"_s), u"一行目\n\n二行目 "_s);
    // Full-width digits with spaces around them become 09 and the bare 5 becomes 05, so the time
    // is gathered as 09:05.
    qobject_cast<TimeField*>(input(HOUR_KEY.toString()))->set_text(u" ０９ "_s);
    qobject_cast<TimeField*>(input(MINUTE_KEY.toString()))->set_text(u"5"_s);
    // The last of the 17 categories, at index 16.
    qobject_cast<QComboBox*>(input(u"category"_s))->setCurrentIndex(16);
    const ReportRecord record = m_window->gather_data();
    QCOMPARE(record.value(u"resident_name"_s), u"利用者Ａ"_s);
    QCOMPARE(record.value(u"timeline"_s), u"事故"_s);
    QCOMPARE(record.value(u"cause_staff"_s), u"一行目\n\n二行目"_s);
    QCOMPARE(record.value(u"incident_time"_s), u"09:05"_s);
    QCOMPARE(record.value(u"category"_s), u"その他"_s);
}

void TestReportForm::gather_failure_leaves_form_as_it_was()
{
    commit_text(input(u"location"_s), u"食堂"_s);
    qobject_cast<TimeField*>(input(HOUR_KEY.toString()))->set_text(u"7.5"_s);
    // A fraction can be typed and stays in the field, but it makes no hour, so gathering ends with
    // an exception and gives no record at all.
    QVERIFY_THROWS_EXCEPTION(ReportError, m_window->gather_data());
    // The text must still be there as typed, neither rounded nor emptied, so the user can correct
    // it. The other inputs keep theirs as well.
    QCOMPARE(qobject_cast<TimeField*>(input(HOUR_KEY.toString()))->text(), u"7.5"_s);
    QCOMPARE(qobject_cast<QLineEdit*>(input(u"location"_s))->text(), u"食堂"_s);
}

// Creates the QApplication before the test object runs, which is why initTestCase() can already
// use qApp.
QTEST_MAIN(TestReportForm)
#include "test_report_form.moc"
