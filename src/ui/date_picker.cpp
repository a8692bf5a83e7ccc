#include "ui/date_picker.h"

#include "report/gathering_rules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

DatePicker::DatePicker(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(u"yyyy-MM-dd"_s);
    setCalendarPopup(true);
    // An input method talks to the focused line edit inside, not to the picker.
    lineEdit()->installEventFilter(this);
}

QValidator::State DatePicker::validate(QString& input, int& pos) const
{
    // Digits of any script count as the digits they are, as in the time fields.
    input = with_ascii_digits(input);
    pos = std::min(pos, int(input.size()));
    return QDateEdit::validate(input, pos);
}

bool DatePicker::event(QEvent* event)
{
    // Tab leaves the picker for the next input instead of walking its year, month and day.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab &&
                                        !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(event);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Keys that move between the parts (a separator, Ctrl+arrows) stop at the first and the last
    // part: no key typed into the date may end up in the next input.
    const int to = currentSectionIndex() + (next ? 1 : -1);
    if (to >= 0 && to < sectionCount())
        QDateEdit::focusNextPrevChild(next);
    return true;
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->matches(QKeySequence::Paste)) {
        take_pasted(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    // Alt+Down and F4 open the calendar, as every drop-down does on Windows; Alt+Up steps nothing.
    const bool alt_only = modifiers == Qt::AltModifier;
    if ((alt_only && event->key() == Qt::Key_Down) ||
        (modifiers == Qt::NoModifier && event->key() == Qt::Key_F4)) {
        open_calendar();
        event->accept();
        return;
    }
    if (alt_only && event->key() == Qt::Key_Up) {
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        if (is_date_separator(text[0])) {
            type_separator();
            event->accept();
            return;
        }
        const QChar digit = with_ascii_digits(text)[0];
        if (digit >= u'0' && digit <= u'9') {
            type_digit(event, digit);
            return;
        }
    }
    m_moved_on = false;
    QDateEdit::keyPressEvent(event);
}

void DatePicker::type_digit(QKeyEvent* event, QChar digit)
{
    const int before = currentSectionIndex();
    QKeyEvent ascii(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), event->modifiers(),
                    QString(digit), event->isAutoRepeat(), event->count());
    QDateEdit::keyPressEvent(&ascii);
    event->setAccepted(ascii.isAccepted());
    m_moved_on = currentSectionIndex() != before;
}

void DatePicker::type_separator()
{
    if (std::exchange(m_moved_on, false))
        return;
    focusNextPrevChild(true);
}

bool DatePicker::take_input_method(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty())
        return false;
    // The composition ends as the input method says; what it committed is then taken as a whole
    // date, or as the keys it stands for, never inserted as text.
    QInputMethodEvent ended(event->preeditString(), event->attributes());
    QApplication::sendEvent(lineEdit(), &ended);
    if (read_report_date(commit)) {
        take_pasted(commit);
        return true;
    }
    for (QChar c : commit) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        keyPressEvent(&key);
    }
    return true;
}

void DatePicker::take_pasted(const QString& text)
{
    const std::optional<QDate> pasted = read_report_date(text);
    if (!pasted || *pasted < minimumDate() || *pasted > maximumDate())
        return;
    const Section shown = currentSection();
    setDate(*pasted);
    setSelectedSection(shown);
    m_moved_on = false;
}

void DatePicker::take_menu_paste(QObject* child)
{
    // The line edit's own menu, made anew for each right click, would paste into the text.
    auto* menu = qobject_cast<QMenu*>(child);
    if (!menu)
        return;
    // Known by its name where Qt gives one, else by the paste keys it shows after its text.
    const QString keys =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() != u"edit-paste" && !action->text().endsWith(keys))
            continue;
        disconnect(action, &QAction::triggered, lineEdit(), nullptr);
        connect(action, &QAction::triggered, this,
                [this] { take_pasted(QApplication::clipboard()->text()); });
    }
}

void DatePicker::open_calendar()
{
    // The picker opens its calendar only for a press on its arrow, so that is what it gets.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

void DatePicker::mousePressEvent(QMouseEvent* event)
{
    const QDate before = date();
    QDateEdit::mousePressEvent(event);
    // Found, not asked for: calendarWidget() would build the calendar for any press.
    if (auto* calendar = findChild<QCalendarWidget*>(); calendar && calendar->isVisible())
        watch_calendar(before);
}

void DatePicker::watch_calendar(QDate before)
{
    m_date_before_calendar = before;
    auto* days = calendarWidget()->findChild<QAbstractItemView*>();
    if (days)
        days->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::ChildPolished)
            take_menu_paste(static_cast<QChildEvent*>(event)->child());
        return event->type() == QEvent::InputMethod &&
               take_input_method(static_cast<QInputMethodEvent*>(event));
    }
    if (event->type() != QEvent::KeyPress)
        return QDateEdit::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    QCalendarWidget* calendar = calendarWidget();
    switch (key->key()) {
    case Qt::Key_Escape:
        // The arrows move the date along with the calendar; Escape takes back all of it.
        calendar->window()->close();
        setDate(m_date_before_calendar);
        return true;
    case Qt::Key_Space: {
        // Space picks the day, as Return does.
        QKeyEvent pick(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(watched, &pick);
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        calendar->setSelectedDate(
            calendar->selectedDate().addMonths(key->key() == Qt::Key_PageUp ? -1 : 1));
        return true;
    default:
        return false;
    }
}
