// What a screen reader is told: the time fields' numbers, ranges and steps, the window, the
// calendar while it is open. Read through QAccessible, as the platform bridges read it.

// The event recorder below is a plugin built into this program, not a library of its own.
#define QT_STATICPLUGIN

#include "report/field_catalogue.h"
#include "support/output_format.h"
#include "ui/app_setup.h"
#include "ui/report_app.h"
#include "ui/widgets/calendar_names.h"
#include "ui/widgets/time_field.h"

#include <QAccessible>
#include <QAccessibleBridgePlugin>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QtPlugin>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

struct ValueChange
{
    QObject* object;
    QVariant value;
};

QList<ValueChange>& value_changes()
{
    static QList<ValueChange> changes;
    return changes;
}

// A focus or description event as a reader gets it: what it names, and what that says then.
struct Told
{
    QAccessible::Event type;
    QObject* object;
    QString name;
    QString description;
};

QList<Told>& told()
{
    static QList<Told> events;
    return events;
}

// The platform hands every accessibility event to the bridges it finds as plugins, whether or not
// an assistive technology is active; offscreen, there is no other way to see them.
class ChangeRecorder : public QAccessibleBridge
{
public:
    void setRootObject(QAccessibleInterface*) override {}
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        if (event->type() == QAccessible::ValueChanged)
            value_changes().append(
                {event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value()});
        if (event->type() == QAccessible::Focus ||
            event->type() == QAccessible::DescriptionChanged) {
            // Read as a bridge reads it: through the interface, the focused cell's own included.
            QAccessibleInterface* iface = event->accessibleInterface();
            told().append({event->type(), iface ? iface->object() : event->object(),
                           iface ? iface->text(QAccessible::Name) : QString(),
                           iface ? iface->text(QAccessible::Description) : QString()});
        }
    }
};

class ChangeRecorderPlugin : public QAccessibleBridgePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "change_recorder.json")

public:
    // Qt keeps the bridges it makes to the end and never deletes one.
    QAccessibleBridge* create(const QString&) override
    {
        static ChangeRecorder recorder;
        return &recorder;
    }
};

// The values told for this object since the list was last cleared.
QVariantList values_told(QObject* object)
{
    QVariantList values;
    for (const ValueChange& change : value_changes()) {
        if (change.object == object)
            values.append(change.value);
    }
    return values;
}

} // namespace

Q_IMPORT_PLUGIN(ChangeRecorderPlugin)

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void time_fields_give_the_number_shown_data();
    void time_fields_give_the_number_shown();
    void time_field_actions_step_as_the_arrows_data();
    void time_field_actions_step_as_the_arrows();
    void time_field_value_can_be_set();
    void time_fields_tell_each_change_of_number();
    void refused_save_tells_the_reason_data();
    void refused_save_tells_the_reason();
    void date_is_read_as_its_text();
    void window_is_a_window_named_by_its_title();
    void calendar_is_a_window_while_open();
    void calendar_controls_are_named_data();
    void calendar_controls_are_named();
    void calendar_days_are_named_by_their_dates();

private:
    TimeField* field(const QString& key) const
    {
        return qobject_cast<TimeField*>(m_window->inputs().value(key).widget);
    }

    std::unique_ptr<ReportApp> m_window;
};

void TestAccessibility::initTestCase()
{
    prepare_application(*qApp);
}

void TestAccessibility::init()
{
    m_window = std::make_unique<ReportApp>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestAccessibility::cleanup()
{
    m_window.reset();
    value_changes().clear();
    told().clear();
}

void TestAccessibility::time_fields_give_the_number_shown_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("maximum");

    const QString hour = HOUR_KEY.toString();
    const QString minute = MINUTE_KEY.toString();
    QTest::addRow("hour") << hour << u"07"_s << QVariant(7) << 23;
    QTest::addRow("minute") << minute << u"59"_s << QVariant(59) << 59;
    QTest::addRow("full-width digits") << minute << u"３０"_s << QVariant(30) << 59;
    QTest::addRow("above the range") << hour << u"75"_s << QVariant(75) << 23;
    QTest::addRow("spaces around") << hour << u" 8 "_s << QVariant(8) << 23;
    QTest::addRow("letters") << hour << u"ab"_s << QVariant() << 23;
    QTest::addRow("empty") << minute << QString() << QVariant() << 59;
    QTest::addRow("below the range") << minute << u"-5"_s << QVariant(-5) << 59;
    QTest::addRow("decimal") << minute << u"7.5"_s << QVariant() << 59;
}

void TestAccessibility::time_fields_give_the_number_shown()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(int, maximum);
    TimeField* time = field(key);
    time->set_text(text);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(time);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QCOMPARE(iface->text(QAccessible::Name), time->accessibleName());
    QCOMPARE(iface->text(QAccessible::Value), time->text());
    // No number is no value at all, never a zero that the text does not show: a reader reads
    // the text instead.
    QAccessibleValueInterface* number = iface->valueInterface();
    QCOMPARE(bool(number), value.isValid());
    if (number) {
        QCOMPARE(number->currentValue(), value);
        QCOMPARE(number->minimumValue(), QVariant(0));
        QCOMPARE(number->maximumValue(), QVariant(maximum));
        QCOMPARE(number->minimumStepSize(), QVariant(1));
    }
    // The text stays readable as text, as a spin box's is.
    QAccessibleTextInterface* shown = iface->textInterface();
    QVERIFY(shown);
    QCOMPARE(shown->text(0, shown->characterCount()), text);
}

void TestAccessibility::time_field_actions_step_as_the_arrows_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");

    const QString hour = HOUR_KEY.toString();
    const QString minute = MINUTE_KEY.toString();
    QTest::addRow("up") << hour << u"07"_s << true;
    QTest::addRow("down") << minute << u"30"_s << false;
    QTest::addRow("up at the maximum") << hour << u"23"_s << true;
    QTest::addRow("down at zero") << minute << u"00"_s << false;
    QTest::addRow("down from above the range") << minute << u"75"_s << false;
    QTest::addRow("up from no number") << hour << u"ab"_s << true;
}

void TestAccessibility::time_field_actions_step_as_the_arrows()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, up);
    TimeField* time = field(key);
    time->setFocus();
    time->set_text(text);
    QTest::keyClick(time, up ? Qt::Key_Up : Qt::Key_Down);
    const QString by_arrow = time->typed_text();

    time->set_text(text);
    QAccessibleActionInterface* actions =
        QAccessible::queryAccessibleInterface(time)->actionInterface();
    QVERIFY(actions);
    const QString action = up ? QAccessibleActionInterface::increaseAction()
                              : QAccessibleActionInterface::decreaseAction();
    QVERIFY(actions->actionNames().contains(action));
    actions->doAction(action);
    QCOMPARE(time->typed_text(), by_arrow);
}

void TestAccessibility::time_field_value_can_be_set()
{
    TimeField* minute = field(MINUTE_KEY.toString());
    QAccessibleValueInterface* number =
        QAccessible::queryAccessibleInterface(minute)->valueInterface();
    // A bridge hands the value on as a double; it is shown as the arrows would show it.
    number->setCurrentValue(5.0);
    QCOMPARE(minute->typed_text(), u"05"_s);
    number->setCurrentValue(80.0);
    QCOMPARE(minute->typed_text(), u"59"_s);
    number->setCurrentValue(u"no number"_s);
    QCOMPARE(minute->typed_text(), u"59"_s);
}

void TestAccessibility::time_fields_tell_each_change_of_number()
{
    TimeField* hour = field(HOUR_KEY.toString());
    hour->set_text(u"09"_s);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(hour);
    hour->setFocus();

    value_changes().clear();
    hour->selectAll();
    QTest::keyClicks(hour, u"15"_s);
    QVERIFY(values_told(hour).contains(QVariant(15)));

    value_changes().clear();
    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(values_told(hour), QVariantList{16});

    value_changes().clear();
    QTest::keyClick(hour, Qt::Key_Up);
    QVERIFY(values_told(hour).contains(QVariant(17)));

    // The same number written otherwise is no change of value.
    value_changes().clear();
    hour->set_text(u"017"_s);
    QCOMPARE(values_told(hour), QVariantList());

    // A number gone leaves no value to tell; one come back is told.
    value_changes().clear();
    hour->set_text(u"ab"_s);
    QCOMPARE(values_told(hour), QVariantList());
    QVERIFY(!iface->valueInterface());
    hour->set_text(u"ab1"_s);
    QCOMPARE(values_told(hour), QVariantList());
    hour->selectAll();
    QTest::keyClicks(hour, u"12"_s);
    QCOMPARE(values_told(hour), (QVariantList{1, 12}));
    QCOMPARE(iface->valueInterface()->currentValue(), QVariant(12));
}

void TestAccessibility::refused_save_tells_the_reason_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("reason");

    const QString hour = HOUR_KEY.toString();
    const QString minute = MINUTE_KEY.toString();
    QTest::addRow("hour of letters") << u"abc"_s << u"30"_s << hour
                                     << u"発生時刻の「時」は数字で入力してください（\"abc\"）。"_s;
    QTest::addRow("empty minute") << u"07"_s << QString() << minute
                                  << u"発生時刻の「分」を入力してください。"_s;
    QTest::addRow("both, the hour first")
        << u"x"_s << u"y"_s << hour << u"発生時刻の「時」は数字で入力してください（\"x\"）。"_s;
}

void TestAccessibility::refused_save_tells_the_reason()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, wrong);
    QFETCH(QString, reason);
    field(HOUR_KEY.toString())->set_text(hour);
    field(MINUTE_KEY.toString())->set_text(minute);
    TimeField* time = field(wrong);

    // Twice: a second refusal tells the same again, and one edit still clears it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_window->inputs().value(DATE_KEY.toString()).widget->setFocus();
        told().clear();
        m_window->save_as(output_format(u"csv"));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(QApplication::focusWidget(), time);
        QCOMPARE(time->accessibleDescription(), reason);
        // The focus lands on a field that already says why, so a reader hears both together.
        const auto focus = std::find_if(told().cbegin(), told().cend(), [](const Told& event) {
            return event.type == QAccessible::Focus;
        });
        QVERIFY(focus != told().cend());
        QCOMPARE(focus->object, time);
        QCOMPARE(focus->description, reason);
    }
    QTest::keyClick(time, Qt::Key_1);
    QCOMPARE(time->accessibleDescription(), QString());
    QCOMPARE(QAccessible::queryAccessibleInterface(time)->text(QAccessible::Description),
             QString());
}

void TestAccessibility::date_is_read_as_its_text()
{
    auto* date = qobject_cast<QDateEdit*>(m_window->inputs().value(DATE_KEY.toString()).widget);
    date->setDate(QDate(2025, 3, 7));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(date);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QCOMPARE(iface->text(QAccessible::Name), date->accessibleName());
    // A date is no number: no value, where Qt's own would say 0 in a range of 0 to 0.
    QVERIFY(!iface->valueInterface());
    QCOMPARE(iface->text(QAccessible::Value), u"2025-03-07"_s);
    QAccessibleTextInterface* shown = iface->textInterface();
    QVERIFY(shown);
    QCOMPARE(shown->text(0, shown->characterCount()), u"2025-03-07"_s);
    // Increase steps the part that holds the cursor, as Up does.
    date->setFocus();
    date->setSelectedSection(QDateTimeEdit::DaySection);
    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(date->date(), QDate(2025, 3, 8));
}

void TestAccessibility::window_is_a_window_named_by_its_title()
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), m_window->windowTitle());
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QCOMPARE(window->parent(), application);
    QCOMPARE(application->child(application->indexOfChild(window)), window);
}

void TestAccessibility::calendar_is_a_window_while_open()
{
    auto* picker = qobject_cast<QDateEdit*>(m_window->inputs().value(DATE_KEY.toString()).widget);
    name_calendar(picker->calendarWidget());
    picker->setDate(QDate(2025, 3, 7));
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    const int windows = application->childCount();

    // Opened as by a click on its arrow, which needs no key of the picker's own.
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      QPoint(picker->width() - 4, picker->height() / 2));
    QWidget* popup = picker->calendarWidget()->window();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), popup);

    QAccessibleInterface* calendar = QAccessible::queryAccessibleInterface(popup);
    QCOMPARE(calendar->role(), QAccessible::Window);
    // Named as its title names it, for the task switcher: by the date it sets, in Japanese.
    QCOMPARE(popup->windowTitle(), picker->accessibleName() + u"のカレンダー"_s);
    QCOMPARE(calendar->text(QAccessible::Name), popup->windowTitle());
    QCOMPARE(application->childCount(), windows + 1);
    QCOMPARE(application->child(windows), calendar);
    QCOMPARE(application->indexOfChild(calendar), windows);
    QCOMPARE(calendar->parent(), application);

    QAccessibleInterface* day = calendar->focusChild();
    QVERIFY(day);
    QCOMPARE(day->role(), QAccessible::ListItem);
    QCOMPARE(day->text(QAccessible::Name), u"2025年3月7日 金曜日"_s);
    QVERIFY(day->state().focused);
    QCOMPARE(day->tableCellInterface()->table(), day->parent());
    QCOMPARE(day->parent()->child(day->parent()->indexOfChild(day)), day);

    // Each move lands on a day named by its whole date, across a month's end and a page. (The
    // view tells of its moves only to an active bridge: the bus test hears those.)
    QWidget* days = picker->calendarWidget()->findChild<QTableView*>();
    const struct
    {
        Qt::Key key;
        int times;
        QString name;
    } moves[] = {{Qt::Key_Right, 1, u"2025年3月8日 土曜日"_s},
                 {Qt::Key_PageDown, 1, u"2025年4月8日 火曜日"_s},
                 {Qt::Key_Right, 23, u"2025年5月1日 木曜日"_s}};
    for (const auto& move : moves) {
        for (int i = 0; i < move.times; ++i)
            QTest::keyClick(days, move.key);
        QCOMPARE(calendar->focusChild()->text(QAccessible::Name), move.name);
    }

    popup->close();
    QCOMPARE(application->childCount(), windows);
    QCOMPARE(application->indexOfChild(calendar), -1);
}

void TestAccessibility::calendar_controls_are_named_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");

    QTest::addRow("previous month") << u"qt_calendar_prevmonth"_s << u"前の月"_s;
    QTest::addRow("next month") << u"qt_calendar_nextmonth"_s << u"次の月"_s;
    QTest::addRow("year field") << u"qt_calendar_yearedit"_s << u"年"_s;
    // Named by what they show.
    QTest::addRow("year button") << u"qt_calendar_yearbutton"_s << u"2025"_s;
    QTest::addRow("month button") << u"qt_calendar_monthbutton"_s << u"3月"_s;
}

void TestAccessibility::calendar_controls_are_named()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    auto* picker = qobject_cast<QDateEdit*>(m_window->inputs().value(DATE_KEY.toString()).widget);
    QCalendarWidget* calendar = picker->calendarWidget();
    name_calendar(calendar);
    calendar->setCurrentPage(2025, 3);
    auto* control = calendar->findChild<QWidget*>(object);
    QVERIFY(control);
    QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), name);
}

void TestAccessibility::calendar_days_are_named_by_their_dates()
{
    auto* picker = qobject_cast<QDateEdit*>(m_window->inputs().value(DATE_KEY.toString()).widget);
    QCalendarWidget* calendar = picker->calendarWidget();
    // An interface that Qt made before the calendar was named gives way.
    auto* view = calendar->findChild<QTableView*>(u"qt_calendar_calendarview"_s);
    QVERIFY(QAccessible::queryAccessibleInterface(view));
    name_calendar(calendar);
    calendar->setCurrentPage(2025, 3);

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
    // A list to a screen reader, which would read a table's whole week at each move to a row.
    QCOMPARE(grid->role(), QAccessible::List);
    QCOMPARE(grid->text(QAccessible::Name), u"2025年3月"_s);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);

    // Every shown day by its date, the neighbouring months' with their own; the numbers shown
    // stay the days' numbers.
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            QCOMPARE(cell->role(), QAccessible::ListItem);
            QCOMPARE(grid->child(grid->indexOfChild(cell)), cell);
            names.append(cell->text(QAccessible::Name));
            const QString shown = view->model()->index(row, column).data().toString();
            if (names.last().contains(u'年'))
                QVERIFY2(names.last().contains(u'月' + shown + u'日'), qPrintable(names.last()));
        }
    }
    QVERIFY(names.contains(u"2025年2月28日 金曜日"_s));
    QVERIFY(names.contains(u"2025年3月1日 土曜日"_s));
    QVERIFY(names.contains(u"2025年3月31日 月曜日"_s));
    QVERIFY(names.contains(u"2025年4月1日 火曜日"_s));

    // The month shown names the grid, and the same cells the new dates.
    QTest::mouseClick(calendar->findChild<QWidget*>(u"qt_calendar_nextmonth"_s), Qt::LeftButton);
    QCOMPARE(grid->text(QAccessible::Name), u"2025年4月"_s);
    QVERIFY(!names.contains(table->cellAt(3, 3)->text(QAccessible::Name)));
    calendar->setCurrentPage(2024, 12);
    QCOMPARE(grid->text(QAccessible::Name), u"2024年12月"_s);
    QCOMPARE(table->cellAt(table->rowCount() - 1, table->columnCount() - 1)
                 ->text(QAccessible::Name)
                 .left(7),
             u"2025年1月"_s);
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
